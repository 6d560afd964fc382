// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GeneratorFile.h"
#include "OutputFile.h"
#include "SaveFailure.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// Reads a generator from an open device, at most MaxReadBytes of it.
GeneratorReadResult ReadGenerator(QIODevice& Device);

// Opens Path and reads it; a file that cannot be opened gives ReadError::CannotOpen.
GeneratorReadResult ReadGeneratorFile(const QString& Path);

// Writes Gen to Path through an OutputFile: on failure any existing file stays as it was and the reason is
// returned (for the warning that names the file); std::nullopt on success.
std::optional<QString> SaveGeneratorFile(const QString& Path, const Generator& Gen);

// Writes Bytes to Path through an OutputFile; the reason on failure, std::nullopt on success.
std::optional<QString> SaveFile(const QString& Path, const QByteArray& Bytes);

// The generator's save, telling the cause of a failure as well as the system's text.
std::optional<SaveFailure> SaveGeneratorFileWithCause(const QString& Path, const Generator& Gen);
