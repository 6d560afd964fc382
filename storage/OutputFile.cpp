// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <utility>

OutputFile::OutputFile(QString Path) : Path(std::move(Path)) {}

OutputFile::~OutputFile() {
    Cancel();
}

std::optional<SaveFailure> OutputFile::Open() {
    const QFileInfo Target(Path);
    // A folder is never replaced; said before a temporary file is made beside it.
    if (Target.isDir())
        return SaveFailure{SaveFailure::Cause::NameIsFolder, qt_error_string(EISDIR)};
    // exists() and isFile() follow links, so /dev/stdout is its pipe or terminal.
    InPlace = Target.exists() && !Target.isFile();
    if (InPlace)
        File = std::make_unique<QFile>(Path);
    else
        File = std::make_unique<QSaveFile>(Path);
    errno = 0;
    if (!File->open(QIODevice::WriteOnly)) {
        const SaveFailure Failure = FailureNow();
        File.reset();
        return Failure;
    }
    return std::nullopt;
}

QIODevice& OutputFile::Device() {
    return *File;
}

std::optional<SaveFailure> OutputFile::WriteAll(const QByteArray& Bytes) {
    errno = 0;
    if (File->write(Bytes) == Bytes.size())
        return std::nullopt;
    return FailureNow();
}

bool OutputFile::Failed() const {
    return File && File->error() != QFileDevice::NoError;
}

std::optional<SaveFailure> OutputFile::Commit() {
    if (!File)
        return SaveFailure{SaveFailure::Cause::Other, qt_error_string(EBADF)};
    std::optional<SaveFailure> Failure;
    if (Failed())
        Failure = FailureNow();
    else if (InPlace ? !File->flush() : !static_cast<QSaveFile&>(*File).commit())
        Failure = FailureNow();
    Cancel();
    return Failure;
}

void OutputFile::Cancel() {
    if (!File)
        return;
    // A save file that was not committed is dropped; committing closed it already.
    if (InPlace)
        File->close();
    else
        static_cast<QSaveFile&>(*File).cancelWriting();
    File.reset();
}

// The failure of the step that just failed; errno is read before anything else can change it.
SaveFailure OutputFile::FailureNow() const {
    const int Errno = errno;
    SaveFailure::Cause Why = SaveFailureCause(Errno);
    // Qt refuses an existing file it may not write before the system is asked, so errno tells nothing.
    const QFileInfo Existing(Path);
    if (Existing.exists() && !Existing.isDir() && !Existing.isWritable())
        Why = SaveFailure::Cause::NoPermission;
    QString Text = File ? File->errorString() : QString();
    // Qt leaves some failures of a buffered write unnamed; the system's own words name them.
    if ((Text.isEmpty() || Text == QLatin1String("Unknown error")) && Errno != 0)
        Text = qt_error_string(Errno);
    return SaveFailure{Why, Text};
}

std::optional<SaveFailure> SaveFileWithCause(const QString& Path, const QByteArray& Bytes) {
    OutputFile File(Path);
    if (std::optional<SaveFailure> Failure = File.Open())
        return Failure;
    if (std::optional<SaveFailure> Failure = File.WriteAll(Bytes)) {
        File.Cancel();
        return Failure;
    }
    return File.Commit();
}
