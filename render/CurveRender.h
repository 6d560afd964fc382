// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RenderOptions.h"

#include <cstdio>

constexpr int ExitSuccess = 0;
constexpr int ExitFileError = 1; // a file cannot be read, is refused, or cannot be written
constexpr int ExitUsage = 2;     // bad arguments, or a depth too deep for the file

// Reads the generator file, expands it and writes what the options ask for: the picture, the points on Out,
// or a one-line summary on Out. Reasons for failure go to Err. Returns the exit status.
int RenderCurve(const RenderOptions& Options, std::FILE* Out, std::FILE* Err);
