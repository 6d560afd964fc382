// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScreenPoint.h"

#include <cstdint>

// How far, in pixels, the pointer may be from a vertex or a segment and still find it.
constexpr std::int32_t HitReach = 5;

// True when the Manhattan distance from (X, Y) to P is at most HitReach.
bool NearPoint(std::int32_t X, std::int32_t Y, ScreenPoint P);

// True when (X, Y) lies within HitReach of the line through P1 and P2, measured as the cross product over
// the segment's Manhattan length, and inside the segment's bounding box widened by HitReach (inclusive).
// A segment of no length falls back to the Manhattan distance from P1.
bool NearSegment(std::int32_t X, std::int32_t Y, ScreenPoint P1, ScreenPoint P2);

// Afterwards A >= B.
void SortDesc(std::int32_t& A, std::int32_t& B);
