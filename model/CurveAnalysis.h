// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"
#include "Tpolyline.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// How the expanded curve meets itself, from harmless to worst.
enum class SelfContact {
    None,        // never meets itself
    Touching,    // meets itself only where the two passes do not cross
    Crossing,    // somewhere one pass goes from one side of the other to its other side
    Overlapping, // two pieces share a stretch of positive length
};

// Two points, or two pieces, closer than this fraction of the shorter piece's length are one.
constexpr Real ContactTolerance = 1e-9L;
// A similarity dimension this close to 2 fills the plane.
constexpr Real PlaneFillingTolerance = 1e-9L;

// Where the curve meets itself: piece First runs from point First to point First + 1, First < Second.
struct ContactPoint {
    std::int32_t First = 0;
    std::int32_t Second = 0;
    TFPoint Point;

    friend bool operator==(const ContactPoint&, const ContactPoint&) = default;
};

struct ContactReport {
    SelfContact Kind = SelfContact::None;
    // The contact of that kind whose pair has the smallest Second, then the smallest First.
    std::optional<ContactPoint> First;

    friend bool operator==(const ContactReport&, const ContactReport&) = default;
};

// The outline of the curve's levels 0 .. K, K the deepest depth the store allows, for curves whose pieces
// at each level lie on a lattice with one length.
struct BoundaryFacts {
    // Sides of pieces that face the unbounded region around each level, a piece counted twice when both
    // of its sides do.
    std::vector<std::int64_t> Lengths;
    // The characteristic polynomial of the shortest recurrence of Lengths, highest power first, without
    // factors x; empty when none was confirmed.
    std::vector<std::int64_t> Polynomial;
    // The polynomial's largest root, or the ratio of the last two lengths when there is none.
    Real Growth = 1;
    // log Growth / log(1 / r) when every replaced segment has the one ratio r < 1.
    std::optional<Real> Dimension;
    bool Exact = false; // Growth and Dimension come from a confirmed recurrence, not the last levels

    friend bool operator==(const BoundaryFacts&, const BoundaryFacts&) = default;
};

// The convex hull of the limit curve, relative to the base line: area in its length squared.
struct HullFacts {
    Real Area = 0;
    Real Perimeter = 0;

    friend bool operator==(const HullFacts&, const HullFacts&) = default;
};

// The facts of one generator's curve at one depth.
struct CurveAnalysis {
    std::int32_t Segments = 1;
    std::int32_t Replaced = 1; // segments that are not plain
    std::int32_t Depth = 1;
    std::int32_t Pieces = 1; // as PointCount counts them, capped likewise
    std::optional<Real> SimilarityDimension;
    bool PlaneFilling = false;
    Real Length = 1; // relative to the base line
    // Whether the store held the whole curve. When it did not, Contact and the bounds describe only the
    // stored beginning of it.
    bool Complete = true;
    ContactReport Contact;
    Real MinX = 0;
    Real MinY = 0;
    Real MaxX = 0;
    Real MaxY = 0;
    // Facts of the limit curve, the same at every depth; none where they do not apply.
    std::optional<BoundaryFacts> Boundary;
    // The area a self-avoiding plane-filling curve covers, relative to the base line's length squared.
    std::optional<Real> TileArea;
    std::optional<HullFacts> Hull;

    friend bool operator==(const CurveAnalysis&, const CurveAnalysis&) = default;
};

// The D with sum r_k^D = 1 over the replaced segments, r_k a segment's length relative to the base line.
// 1 without a replaced segment of positive length or for one of ratio 1; none when copies do not shrink.
std::optional<Real> SimilarityDimension(const Generator& Gen);

// The sum of the lengths of the pieces at Depth (0 counts as 1), relative to the base line.
Real CurveLength(const Generator& Gen, std::int32_t Depth);

// The worst self-contact of the polyline through Pts and its first contact of that kind. Pieces that are
// consecutive (or separated only by pieces of no length) meet at their shared vertex without contact.
// The time grows with the pieces and the pairs of them that come close; a curve denser than the plane has
// many such pairs. When *Stop turns true the search ends early and its report means nothing.
ContactReport FindSelfContact(std::span<const TFPoint> Pts, const std::atomic<bool>* Stop = nullptr);

// Everything above for the points Pts of the curve of Gen at Depth, as BuildCurve or StreamCurve gives
// them; fewer points than the curve has mark the analysis incomplete.
CurveAnalysis AnalyseCurve(const Generator& Gen, std::int32_t Depth, std::span<const TFPoint> Pts,
                           const std::atomic<bool>* Stop = nullptr);
// The same for the points a store holds.
CurveAnalysis AnalyseCurve(const Generator& Gen, std::int32_t Depth, const Tpolyline& Line,
                           const std::atomic<bool>* Stop = nullptr);
