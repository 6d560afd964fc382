#include "ScreenPoint.h"

#include <cmath>
#include <limits>

std::int32_t RoundHalfEven(Real V) {
    constexpr Real Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr Real Highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(V))
        return 0;
    if (V <= Lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (V >= Highest)
        return std::numeric_limits<std::int32_t>::max();
    // V - floor(V) is exact, so the tie test sees the true fraction.
    Real Whole = std::floor(V);
    const Real Frac = V - Whole;
    if (Frac > 0.5L || (Frac == 0.5L && std::fmod(Whole, 2.0L) != 0))
        Whole += 1;
    return static_cast<std::int32_t>(Whole);
}
