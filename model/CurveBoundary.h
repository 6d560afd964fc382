// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveAnalysis.h"
#include "Generator.h"
#include "Lattice.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// One level of a curve whose pieces all lie on a square or triangular lattice with one length: the
// pieces as edges of that lattice.
struct LatticeLevel {
    LatticeKind Kind = LatticeKind::Square;
    std::int64_t Boundary = 0; // piece sides facing the unbounded region
    std::int64_t Vertices = 0; // distinct lattice points the curve visits
    bool SelfAvoiding = true;  // no piece drawn twice and no pass crossing another at a shared point

    friend bool operator==(const LatticeLevel&, const LatticeLevel&) = default;
};

// Level 0 is the base line alone, level k >= 1 the curve at depth k. None when the pieces of that level
// do not lie on one lattice with one length, or when *Stop turned true.
std::optional<LatticeLevel> AnalyseLatticeLevel(const Generator& Gen, std::int32_t Level,
                                                const std::atomic<bool>* Stop = nullptr);

// The deepest level whose curve the store holds, as the depth buttons offer it.
std::int32_t DeepestLevel(const Generator& Gen);

struct LatticeShape {
    std::optional<BoundaryFacts> Boundary;
    std::optional<Real> TileArea;
};

// The boundary facts from levels 0 .. DeepestLevel, and the tile area of a plane-filling curve that is
// self-avoiding at the deepest level: from the recurrence of the visited lattice points, the count
// growing as copies^k times the area over a lattice point's cell. Both none when some level is not on a
// lattice; the area none without a confirmed recurrence. Meaningless once *Stop turned true.
LatticeShape AnalyseLatticeShape(const Generator& Gen, const std::atomic<bool>* Stop = nullptr);
