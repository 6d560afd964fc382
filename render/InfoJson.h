// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveAnalysis.h"

#include <string>

// A real as JSON: the shortest text that reads back to the same double, with "." whatever the locale;
// null for a value beyond a double's range. Every real of the JSON is written by it.
std::string JsonReal(Real V);

// The facts as one JSON object, a key a line; ends with a newline.
std::string InfoJson(const CurveAnalysis& A);
