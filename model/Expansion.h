// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"
#include "Tpolyline.h"

#include <cstdint>
#include <functional>

// Depths the depth buttons can offer; 0 (nothing chosen yet) expands like 1.
constexpr std::int32_t MaxDepth = 16;
// A depth is offered only when its curve has fewer straight pieces than this.
constexpr std::int32_t DepthPieceLimit = 200000;

// Appends PlaceGenerator's copy on segment A-B, without A, then recurses into its non-plain segments.
// Returns false as soon as the store refuses a point: the rest of the curve could not be stored anyway.
bool Expand(const Generator& Gen, Tpolyline& Line, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr);

// Rebuilds Line from the generator at Depth, then calls CurveChanged (the window redraws its picture).
void BuildCurve(const Generator& Gen, Tpolyline& Line, std::int32_t Depth,
                const std::function<void()>& CurveChanged = {});

// How the straight pieces grow from one depth to the next: a replaced copy expanded one level deeper has
// Replaced times the pieces of one level less, plus Plain.
struct PieceGrowth {
    Real Replaced = 0; // replaced segments of the generator
    Real Plain = 0;    // plain segments
    explicit PieceGrowth(const Generator& Gen);
    Real Next(Real Pieces) const { return Replaced * Pieces + Plain; }
};

// Straight pieces the expansion makes at depth N >= 1, capped at 2147483647; the store then holds one
// point more.
std::int32_t PointCount(const Generator& Gen, std::int32_t N);
// The same count without the cap (exact up to 2^64, then the nearest extended real).
Real PieceCount(const Generator& Gen, std::int32_t N);
// The deepest depth, 1 to MaxDepth, whose curve has fewer than DepthPieceLimit pieces (1 when none has):
// the counts only grow with the depth, so every depth up to it is offered and none beyond.
std::int32_t DeepestOfferedDepth(const Generator& Gen);
