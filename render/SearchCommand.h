// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdio>

// Whether the arguments ask for a curve search (--search) or a merge of its shards (--merge).
bool IsSearchCommand(const QStringList& Arguments);

// Runs the search or the merge: the JSON on Out, progress and complaints on Err. Returns the exit status.
// A contact sheet needs a GUI application object; this makes one when -o asks for it.
int RunSearchCommand(int& argc, char** argv, const QStringList& Arguments, std::FILE* Out, std::FILE* Err);

// What --search --help prints.
QString SearchHelpText();
