// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CullingWalk.h"
#include "ExpansionTables.h"
#include "Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

// Points as complex numbers: a copy's frame is z -> Start + Base * z, its base line from 0 to 1.
inline RealPoint operator+(RealPoint A, RealPoint B) {
    return {A.X + B.X, A.Y + B.Y};
}
inline RealPoint operator-(RealPoint A, RealPoint B) {
    return {A.X - B.X, A.Y - B.Y};
}
inline RealPoint operator*(RealPoint A, RealPoint B) {
    return {A.X * B.X - A.Y * B.Y, A.X * B.Y + A.Y * B.X};
}
inline RealPoint operator*(RealPoint A, Real K) {
    return {A.X * K, A.Y * K};
}
// A real divisor divides each part, so that a frame without a turn gives the bits a Viewport gives.
inline RealPoint operator/(RealPoint A, RealPoint B) {
    if (B.Y == 0)
        return {A.X / B.X, A.Y / B.X};
    const Real D = B.X * B.X + B.Y * B.Y;
    return {(A.X * B.X + A.Y * B.Y) / D, (A.Y * B.X - A.X * B.Y) / D};
}
inline bool operator==(RealPoint A, RealPoint B) {
    return A.X == B.X && A.Y == B.Y;
}
// The parts are kept near 1 wherever this is used, so the square cannot overflow.
inline Real Abs(RealPoint A) {
    return std::sqrt(A.X * A.X + A.Y * A.Y);
}
// A times 2^E, exactly while nothing overflows or vanishes.
inline RealPoint Ldexp(RealPoint A, std::int64_t E) {
    if (E == 0)
        return A;
    const int Clamped = static_cast<int>(E < -40000 ? -40000 : E > 40000 ? 40000 : E);
    return {std::ldexp(A.X, Clamped), std::ldexp(A.Y, Clamped)};
}
// The binary exponent that brings the larger part of A to [1, 2); 0 for zero. The deep walks ask it for
// every copy, so the x87 extended format's exponent is read straight from its bits where it can be.
inline std::int64_t ExponentOf(RealPoint A) {
    const Real M = std::max(std::fabs(A.X), std::fabs(A.Y));
    if constexpr (std::numeric_limits<Real>::digits == 64 && sizeof(Real) >= 10) {
        struct {
            std::uint64_t Mantissa;
            std::uint16_t SignExponent;
        } Bits;
        std::memcpy(&Bits, &M, 10);
        const int Biased = Bits.SignExponent & 0x7FFF;
        // Zeros, subnormals, infinities and NaNs take the slow road.
        if (Biased != 0 && Biased != 0x7FFF)
            return Biased - 16383;
    }
    return M == 0 || !std::isfinite(M) ? 0 : std::ilogb(M);
}

// The frames of a generator's copies, for views that lie deep inside the curve: each copy's vertices in
// its own frame and its segments' kinds. A copy of kind K is placed on a segment P(k)-P(k+1) of its parent;
// a point z of its frame is Q[K][k] + (Q[K][k + 1] - Q[K][k]) * z in the parent's.
class CopyFrames {
  public:
    explicit CopyFrames(const Generator& Gen);

    int N = 0;
    // LimitBound, or none when the copies do not shrink; then no view goes below the world.
    std::optional<Real> Bound;
    RealPoint Start{}, Base{}; // the whole curve's frame in world units: GenPts[0], GenPts[N] - GenPts[0]
    int TopKind = 0;           // the whole curve's kind
    bool NormalEnds = false;   // a copy's ends are its base line's ends exactly
    std::array<std::array<RealPoint, GeneratorSlots>, ExpansionTables::ReplacedKinds> Q{};
    std::array<std::array<std::int8_t, MaxSegments>, ExpansionTables::ReplacedKinds> Child{};

    RealPoint Step(int Kind, int k) const { return Q[Kind][k + 1] - Q[Kind][k]; }

    friend bool operator==(const CopyFrames& A, const CopyFrames& B);
};
