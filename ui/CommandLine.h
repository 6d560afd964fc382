// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What `kurvilon` prints on standard output, exiting with status 0 instead of opening the window, when its
// arguments joined are exactly --help or --version and name no existing file; empty otherwise, so a file
// really named so still opens.
std::optional<QString> InformationRequest(const QStringList& Arguments);
