// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Real.h"

// A point in world coordinates, y axis pointing up.
struct TFPoint {
    Real X{};
    Real Y{};

    friend bool operator==(const TFPoint&, const TFPoint&) = default;
};

constexpr TFPoint FPoint(Real X, Real Y) {
    return TFPoint{X, Y};
}
