// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveAnalysis.h"

#include <string>

// Significant digits of every real in the JSON: enough for a double to read back exactly.
constexpr int InfoDigits = 17;

// The facts as one JSON object, a key a line, numbers with "." whatever the locale; ends with a newline.
std::string InfoJson(const CurveAnalysis& A);
