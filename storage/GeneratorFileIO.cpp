// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFileIO.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

GeneratorReadResult ReadGenerator(QIODevice& Device) {
    const ByteSource Source = [&](char* Buf, std::size_t Size) -> std::ptrdiff_t {
        return static_cast<std::ptrdiff_t>(Device.read(Buf, static_cast<qint64>(Size)));
    };
    return ReadGenerator(Source);
}

GeneratorReadResult ReadGeneratorFile(const QString& Path) {
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {std::nullopt, ReadError::CannotOpen};
    return ReadGenerator(File);
}

std::optional<QString> SaveGeneratorFile(const QString& Path, const Generator& Gen) {
    if (std::optional<SaveFailure> Failure = SaveGeneratorFileWithCause(Path, Gen))
        return Failure->SystemText;
    return std::nullopt;
}

std::optional<QString> SaveFile(const QString& Path, const QByteArray& Bytes) {
    if (std::optional<SaveFailure> Failure = SaveFileWithCause(Path, Bytes))
        return Failure->SystemText;
    return std::nullopt;
}

std::optional<SaveFailure> SaveGeneratorFileWithCause(const QString& Path, const Generator& Gen) {
    const std::optional<std::string> Bytes = WriteGenerator(Gen);
    if (!Bytes)
        return SaveFailure{
            SaveFailure::Cause::Unstorable,
            QCoreApplication::translate("Kurvilon", "The generator holds values that cannot be stored.")};
    // Binary mode: the format's CR LF are in the bytes already.
    return SaveFileWithCause(Path, QByteArray::fromStdString(*Bytes));
}
