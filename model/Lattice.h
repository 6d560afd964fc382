// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TFPoint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum class LatticeKind { None, Square, Triangular };

// Integer coordinates of a lattice point along the lattice's two sides.
struct LatticeIndex {
    std::int64_t A{};
    std::int64_t B{};

    friend bool operator==(const LatticeIndex&, const LatticeIndex&) = default;
};

// The points vertices snap to, anchored at the world origin with one side along the x axis: square
// (a*s, b*s) or triangular (a*s + b*s/2, b*s*sqrt(3)/2), with the spacing s = 1 / Division.
class Lattice {
  public:
    static constexpr std::array<std::int32_t, 4> Divisions{2, 3, 4, 6};
    // Indices stay within this, so the integer arithmetic behind a point never overflows.
    static constexpr std::int64_t IndexLimit = std::int64_t{1} << 40;

    LatticeKind Kind = LatticeKind::None;
    std::int32_t Division = 2;

    // Computed from A and B alone each time, never accumulated: one lattice point is always the same bits,
    // and the same bits as its typed form (1/2, sqrt(3)/6). Kind None gives the origin.
    TFPoint PointAt(LatticeIndex I) const;
    // The lattice point nearest P; of equally near ones the one with the smaller B, then the smaller A.
    // Empty for kind None, a non-finite P, or one beyond IndexLimit cells.
    std::optional<LatticeIndex> NearestIndex(TFPoint P) const;
    // Where a vertex placed at P goes: the nearest lattice point, or P itself when there is none.
    TFPoint Snap(TFPoint P) const;
    // The lattice points with Min.X <= x <= Max.X and Min.Y <= y <= Max.Y; none when there are more
    // than Limit (or for kind None).
    std::vector<TFPoint> PointsIn(TFPoint Min, TFPoint Max, std::size_t Limit) const;

    friend bool operator==(const Lattice&, const Lattice&) = default;
};
