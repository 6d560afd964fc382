// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFileIO.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <cerrno>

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

std::optional<QString> SaveFileAtomically(const QString& Path, const QByteArray& Bytes) {
    if (std::optional<SaveFailure> Failure = SaveFileAtomicallyWithCause(Path, Bytes))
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
    return SaveFileAtomicallyWithCause(Path, QByteArray::fromStdString(*Bytes));
}

namespace {

// The failure of the step that just failed; errno is read before anything else can change it.
SaveFailure FailureOf(const QSaveFile& File, const QString& Path) {
    const int Errno = errno;
    SaveFailure::Cause Why = SaveFailureCause(Errno);
    // Qt refuses an existing file it may not write before the system is asked, so errno tells nothing.
    const QFileInfo Existing(Path);
    if (Existing.exists() && !Existing.isDir() && !Existing.isWritable())
        Why = SaveFailure::Cause::NoPermission;
    // A failed flush leaves Qt's generic text (a full disk says "Unknown error"); the system names it.
    QString Text = File.errorString();
    if (Errno != 0 && (Text.isEmpty() || Text == QCoreApplication::translate("QIODevice", "Unknown error")))
        Text = qt_error_string(Errno);
    return SaveFailure{Why, Text};
}

} // namespace

std::optional<SaveFailure> SaveFileAtomicallyWithCause(const QString& Path, const QByteArray& Bytes) {
    // A folder is never replaced; said before a temporary file is made beside it.
    if (QFileInfo(Path).isDir())
        return SaveFailure{SaveFailure::Cause::NameIsFolder, QStringLiteral("Is a directory")};
    QSaveFile File(Path);
    errno = 0;
    if (!File.open(QIODevice::WriteOnly))
        return FailureOf(File, Path);
    if (File.write(Bytes) != Bytes.size()) {
        const SaveFailure Failure = FailureOf(File, Path);
        File.cancelWriting();
        return Failure;
    }
    if (!File.commit())
        return FailureOf(File, Path);
    return std::nullopt;
}
