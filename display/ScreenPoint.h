#pragma once

#include "Real.h"

#include <cstdint>

// A pixel of an image or a unit of the curve picture: origin top left, y downwards.
struct ScreenPoint {
    std::int32_t X{};
    std::int32_t Y{};

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// To the nearest integer, an exact half to the even neighbour. Values beyond the 32-bit range saturate
// at its ends and NaN gives 0, so the result is always defined.
std::int32_t RoundHalfEven(Real V);
