// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TFPoint.h"
#include "TSegAttr.h"

#include <array>
#include <cstdint>

constexpr std::int32_t MaxSegments = 20;
constexpr int GeneratorSlots = MaxSegments + 1;

// No vertex may lie farther than this many base lengths from the base line (the segment from the first
// to the last vertex). Far beyond any curve worth drawing, and near enough that every length, point and
// count the curve gives stays finite. Its world coordinates must also fit a double, as pictures and
// writers take them.
constexpr Real MaxReach = 1e6L;

// Why a shape has no normalised form.
enum class ShapeFault {
    None,
    Collapsed, // the first and last vertex coincide (or are too close to tell apart)
    TooFar,    // a vertex lies beyond MaxReach, or a world coordinate does not fit a double
};

using GenArray = std::array<TFPoint, GeneratorSlots>;
using AttrArray = std::array<TSegAttr, GeneratorSlots>;

// The shape the user edits: an open polyline of 1 to 20 segments. Entries above SegCount are never read.
// SegAttr[k] is the attribute of segment k (vertex k to k + 1); SegAttr[SegCount] belongs to no segment
// but travels with the last vertex and is stored in files.
class Generator {
  public:
    std::int32_t SegCount = 1;
    GenArray GenPts{};  // world coordinates
    GenArray UnitPts{}; // normalised: first vertex (0, 0), last (1, 0)
    AttrArray SegAttr{};

    Generator() {
        ResetGenerator();
        Normalize();
    }

    // One segment from (0, 0) to (1, 0), every attribute slot forward-left. UnitPts are left as they are.
    void ResetGenerator();

    // Recomputes UnitPts[0..SegCount] from GenPts. Returns false and leaves UnitPts unchanged when GenPts
    // has a fault.
    bool Normalize();
    // Why GenPts[0..SegCount] cannot be normalised; None when it can.
    ShapeFault Fault() const;

    // Writes into Out[0..SegCount] the copy of the normalised shape that runs from A to B with Attr.
    // Out may be GenPts itself: A and B are taken by value.
    void PlaceGenerator(TFPoint A, TFPoint B, TSegAttr Attr, GenArray& Out) const;

    // Vertex 0 drags the whole generator, the last vertex turns and scales it about vertex 0 (using the
    // current UnitPts), any other vertex moves alone. Returns false and changes nothing when the result
    // could not be normalised (a ShapeFault).
    bool MovePoint(std::int32_t Index, TFPoint P);
    // MovePoint, but vertex Index ends at exactly P: turning and scaling may round the last vertex an ulp
    // off P, which a snapped or typed point must not be.
    bool MovePointExactly(std::int32_t Index, TFPoint P);
    // Why MovePointExactly(Index, P) would refuse; None when it would take the move. An Index that names
    // no vertex counts as Collapsed.
    ShapeFault MoveFault(std::int32_t Index, TFPoint P) const;

    // Splits segment SegIndex at P; both halves keep its attribute. Returns false, changing nothing, at
    // 20 segments, for an index that names no segment, or for a P the result could not be normalised with.
    bool InsertPoint(std::int32_t SegIndex, TFPoint P);

    // Removes the inner vertex Index; the merged segment keeps the attribute of the one that ended there.
    // Returns false, changing nothing, unless 1 <= Index <= SegCount - 1.
    bool DeletePoint(std::int32_t Index);

    friend bool operator==(const Generator&, const Generator&) = default;

  private:
    // The normalised form of Pts[0..SegCount] into Out, or why it does not exist (Out then unchanged).
    ShapeFault NormalizeInto(const GenArray& Pts, GenArray& Out) const;
    ShapeFault MoveExactly(std::int32_t Index, TFPoint P);
};
