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

// Why ParseCoordinate found no value in a text.
enum class CoordinateRefusal {
    NotANumber, // none of the forms, or a fraction over 0
    TooLarge,   // one of the forms, but a value or an integer beyond what a Real or the surd arithmetic holds
};
// ParseCoordinate, telling a value too large from a text that is no number.
struct CoordinateReading {
    std::optional<Real> Value;
    CoordinateRefusal Refusal = CoordinateRefusal::NotANumber; // when Value is empty

    friend bool operator==(const CoordinateReading&, const CoordinateReading&) = default;
};
CoordinateReading ReadCoordinate(std::string_view Text);

// The shortest decimal that ParseCoordinate reads back to exactly Value, whatever the locale.
std::string FormatCoordinate(Real Value);
// The same appended to Out, for a long run of numbers without a string for each.
void AppendCoordinate(std::string& Out, Real Value);

// The shortest text that ParseCoordinate reads back to exactly Value: FormatCoordinate's decimal, or a
// fraction or surd ("1/3", "sqrt(3)/2", "-2*sqrt(2)/3") where that is shorter. For showing a value to edit.
std::string ShortestCoordinate(Real Value);
