// SPDX-License-Identifier: GPL-3.0-or-later
#include "HitTesting.h"

#include "Real.h"

#include <cstdlib>

// Differences and products are formed wider than 32 bits, so vertices dragged far off the image cannot
// overflow; for points on the image the results are those of 32-bit arithmetic.

bool NearPoint(std::int32_t X, std::int32_t Y, ScreenPoint P) {
    const std::int64_t Distance = std::llabs(std::int64_t{P.X} - X) + std::llabs(std::int64_t{P.Y} - Y);
    return Distance <= HitReach;
}

bool NearSegment(std::int32_t X, std::int32_t Y, ScreenPoint P1, ScreenPoint P2) {
    const std::int64_t Dx = std::int64_t{P1.X} - P2.X;
    const std::int64_t Dy = std::int64_t{P1.Y} - P2.Y;
    const std::int64_t Px = std::int64_t{P1.X} - X;
    const std::int64_t Py = std::int64_t{P1.Y} - Y;
    const Real Cross =
        static_cast<Real>(Dx) * static_cast<Real>(Py) - static_cast<Real>(Px) * static_cast<Real>(Dy);
    const std::int64_t Length = std::llabs(Dx) + std::llabs(Dy);
    const Real Distance = Length > 0 ? (Cross < 0 ? -Cross : Cross) / static_cast<Real>(Length)
                                     : static_cast<Real>(std::llabs(Px) + std::llabs(Py));

    std::int32_t XMax = P1.X;
    std::int32_t XMin = P2.X;
    std::int32_t YMax = P1.Y;
    std::int32_t YMin = P2.Y;
    SortDesc(XMax, XMin);
    SortDesc(YMax, YMin);
    return Distance <= HitReach && std::int64_t{XMin} - HitReach <= X && X <= std::int64_t{XMax} + HitReach &&
           std::int64_t{YMin} - HitReach <= Y && Y <= std::int64_t{YMax} + HitReach;
}

void SortDesc(std::int32_t& A, std::int32_t& B) {
    if (A < B) {
        const std::int32_t Swap = A;
        A = B;
        B = Swap;
    }
}
