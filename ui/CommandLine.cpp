// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QFileInfo>

// Turns the program's arguments into the text to print, or into nullopt when the window should
// open. The existing-file test must stay ahead of both comparisons. Joining adds no separator, so
// --help followed by x becomes --helpx and matches neither option.
std::optional<QString> InformationRequest(const QStringList& Arguments) {
    // Joined as the window joins them for the file to open.
    const QString Joined = Arguments.join(QString());
    if (QFileInfo::exists(Joined))
        return std::nullopt;
    if (Joined == QLatin1String("--version"))
        return QStringLiteral("kurvilon " KURVILON_VERSION "\n");
    if (Joined == QLatin1String("--help"))
        return QStringLiteral(R"(Usage: kurvilon [FILE.kvl]
Kurvilon )" KURVILON_VERSION R"( draws self-similar replacement curves.
Opens the generator file FILE.kvl when one is given.

  --help      show this help and exit
  --version   show the version and exit

Kurvilon is free software under the GNU General Public License, version 3 or later.
)");
    return std::nullopt;
}
