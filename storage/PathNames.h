// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The one extension generator files get, compared byte for byte.
inline constexpr char KvlExtension[] = ".kvl";

// Path with ".kvl" appended unless the extension of its last component (from the last "." on, the dot
// included) is exactly ".kvl": abc -> abc.kvl, abc.KVL -> abc.KVL.kvl, abc. -> abc..kvl.
QString WithKvlExtension(const QString& Path);

// Path made absolute against the current directory, "." and empty components dropped, every existing
// component spelt as the file system stores it; components from the first missing one on stay as written.
// Uses "/" as separator. Empty for an empty Path.
QString LongPathName(const QString& Path);

// The file name part of Path, as the caption shows it.
QString FileNamePart(const QString& Path);
