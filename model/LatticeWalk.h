// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"
#include "Lattice.h"
#include "TSegAttr.h"

#include <cstdint>
#include <optional>
#include <vector>

// A lattice vector in integer coordinates: square a + b*i, triangular a + b*z with z = exp(i*pi/3), as
// Lattice::PointAt counts them. Both rings are closed under products and conjugation, which keeps every
// expanded curve on the lattice exactly.
struct LatticeVector {
    std::int64_t A{};
    std::int64_t B{};

    friend bool operator==(const LatticeVector&, const LatticeVector&) = default;
    friend auto operator<=>(const LatticeVector&, const LatticeVector&) = default;
};

// Unit directions of a lattice, counterclockwise from the x axis: 4 (90 degrees apart) or 6 (60 degrees).
int DirectionCount(LatticeKind Kind);
LatticeVector UnitVector(LatticeKind Kind, int Direction);

constexpr LatticeVector Add(LatticeVector P, LatticeVector Q) {
    return {P.A + Q.A, P.B + Q.B};
}
constexpr LatticeVector Subtract(LatticeVector P, LatticeVector Q) {
    return {P.A - Q.A, P.B - Q.B};
}
LatticeVector Multiply(LatticeKind Kind, LatticeVector P, LatticeVector Q);
LatticeVector Conjugate(LatticeKind Kind, LatticeVector P);
// The squared length in lattice steps.
std::int64_t Norm(LatticeKind Kind, LatticeVector P);
// P / Q when it is a lattice vector; empty otherwise or for Q zero.
std::optional<LatticeVector> Divide(LatticeKind Kind, LatticeVector P, LatticeVector Q);

// A generator made of unit lattice steps: step k goes in direction Steps[k] and is replaced with Attrs[k].
struct LatticeWalk {
    LatticeKind Kind = LatticeKind::Square;
    std::vector<int> Steps;
    std::vector<TSegAttr> Attrs;

    int Segments() const { return static_cast<int>(Steps.size()); }
    friend bool operator==(const LatticeWalk&, const LatticeWalk&) = default;
};

// The vertices from (0, 0), one more than the steps.
std::vector<LatticeVector> Vertices(const LatticeWalk& Walk);
LatticeVector EndPoint(const LatticeWalk& Walk);

// The walk as the editor's generator, already normalised: GenPts equal UnitPts, the chord from (0, 0) to
// (1, 0). Empty when the walk ends where it starts or has more than MaxSegments steps.
std::optional<Generator> ToGenerator(const LatticeWalk& Walk);

// The directions of the pieces of the curve at Depth of a walk whose segments all have Side 1: with the
// chord E^Depth every piece is one unit step, so the curve is a walk of N^Depth steps from (0, 0).
void UnitCurve(const LatticeWalk& Walk, int Depth, std::vector<std::uint8_t>& Out);

// The vertices of the walk's curve at Depth >= 0, exactly: the chord scaled to the integer Norm(E)^Depth on
// the x axis, E the walk's end point, so that every vertex is a lattice point. Empty when the coordinates
// would not stay far inside 64 bits, or for a walk that ends where it starts or has a plain segment.
std::optional<std::vector<LatticeVector>> ExactCurve(const LatticeWalk& Walk, int Depth);
