// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFileIO.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>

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
    const std::optional<std::string> Bytes = WriteGenerator(Gen);
    if (!Bytes)
        return QCoreApplication::translate("Kurvilon", "The generator holds values that cannot be stored.");
    // Binary mode: the format's CR LF are in the bytes already.
    return SaveFileAtomically(Path, QByteArray::fromStdString(*Bytes));
}

std::optional<QString> SaveFileAtomically(const QString& Path, const QByteArray& Bytes) {
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        return File.errorString();
    if (File.write(Bytes) != Bytes.size()) {
        const QString Reason = File.errorString();
        File.cancelWriting();
        return Reason;
    }
    if (!File.commit())
        return File.errorString();
    return std::nullopt;
}
