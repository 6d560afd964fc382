// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Real.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every real in a generator file takes exactly this many characters: sign or blank, one digit, ".",
// 14 digits, "E", the exponent's sign and 4 exponent digits.
constexpr int RealFieldWidth = 23;
constexpr int RealSignificantDigits = 15;

// The file's fixed form of a real, e.g. " 5.00000000000000E-0001": 15 significant digits rounded half up
// from the exact binary value, "." whatever the C locale says. Non-finite values give a field the reader
// refuses ("  INF", " NAN" padded to the field width).
std::string FormatReal(Real Value);

// One number token of the file: optional sign, digits with at most one ".", optional exponent ("E" or "e",
// optional sign, digits). Empty when the token is malformed or the value does not fit.
std::optional<Real> ParseReal(std::string_view Token);
// Whether Token has the shape ParseReal reads but a value too large for a Real ("1e5000").
bool RealOverflows(std::string_view Token);
std::optional<std::int32_t> ParseInteger(std::string_view Token);
