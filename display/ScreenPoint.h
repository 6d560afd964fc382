// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Real.h"

#include <cmath>
#include <cstdint>
#include <limits>

// A pixel of an image or a unit of the curve picture: origin top left, y downwards.
struct ScreenPoint {
    std::int32_t X{};
    std::int32_t Y{};

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// To the nearest integer, an exact half to the even neighbour. Values beyond the 32-bit range saturate
// at its ends and NaN gives 0, so the result is always defined. Inline because the curve picture rounds
// every point of the curve through it.
inline std::int32_t RoundHalfEven(Real V) {
    constexpr Real Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr Real Highest = std::numeric_limits<std::int32_t>::max();
    // The default rounding mode is to nearest, ties to even; the display library is built without errno
    // for maths, so this is one store of the x87 unit rather than a call.
    if (V > Lowest && V < Highest)
        return static_cast<std::int32_t>(std::lrint(V));
    if (std::isnan(V))
        return 0;
    return V <= Lowest ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
}
