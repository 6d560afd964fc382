// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LatticeWalk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The name of a walk's shape: its curve at Depth, exactly, in whichever of its four forms with the chord
// from (0, 0) to (1, 0) (as drawn, mirrored, reversed, both) comes first, hashed. Walks whose curves are one
// up to the lattice's rotations and reflections, translation and reversal get the same key; it reads like
// "T7-0123456789abcdef" (lattice, segments, hash). Empty when ExactCurve has no answer.
std::optional<std::string> ShapeKey(const LatticeWalk& Walk, int Depth);

// The same key from the walk's UnitCurve at Depth (all segments with Side 1), when that is at hand.
std::string ShapeKeyOfUnitCurve(LatticeKind Kind, int Segments, std::vector<std::uint8_t> Directions);
