// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Real.h"

#include <optional>
#include <string>
#include <string_view>

// A coordinate as the user types it, read exactly into a Real: a decimal with any number of digits
// ("." whatever the locale, an exponent allowed), a fraction "a/b", "sqrt(n)" or "a*sqrt(n)/b" with
// integers a, b, n and an optional sign in front. Blanks may stand around the parts. Empty when the text
// is none of these or names no finite value (b = 0).
std::optional<Real> ParseCoordinate(std::string_view Text);

// The shortest decimal that ParseCoordinate reads back to exactly Value, whatever the locale.
std::string FormatCoordinate(Real Value);
// The same appended to Out, for a long run of numbers without a string for each.
void AppendCoordinate(std::string& Out, Real Value);
