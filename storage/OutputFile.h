// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SaveFailure.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QFileDevice;
class QIODevice;

// A file every save writes through. A new name or a regular file is written to a temporary file that
// Commit renames into place, so a failure leaves no partial file and any old one intact. An existing
// target that is no regular file (a device such as /dev/null, a FIFO, a terminal, /dev/stdout) is opened
// and written in place, as other tools do: replacing it would destroy it. A folder is refused.
class OutputFile {
  public:
    explicit OutputFile(QString Path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Cancels what was not committed.
    ~OutputFile();

    // Creates the file (or opens the target); the failure if it cannot be written.
    std::optional<SaveFailure> Open();
    // The open file to write to.
    QIODevice& Device();
    // Writes Bytes whole; the failure when the system took only part of them (a full disk or a file size
    // limit part way, which Qt reports as a short write, not as an error).
    std::optional<SaveFailure> WriteAll(const QByteArray& Bytes);
    // Puts what was written in place; the first failure of any write or of the commit itself. After a
    // failure a temporary file is removed and an existing regular file left as it was.
    std::optional<SaveFailure> Commit();
    // Drops what was written, where that can be done.
    void Cancel();
    // Whether a write has failed so far.
    bool Failed() const;

  private:
    SaveFailure FailureNow() const;

    QString Path;
    std::unique_ptr<QFileDevice> File;
    bool InPlace = false;
};

// Writes Bytes to Path through an OutputFile: whole or not at all where Path is or becomes a regular file.
std::optional<SaveFailure> SaveFileWithCause(const QString& Path, const QByteArray& Bytes);
