// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Real.h"

#include <cstdint>
#include <optional>

// Num * sqrt(Radicand) / Den rounded from one canonical form: square factors leave the root and the
// fraction is reduced, so one value written two ways (sqrt(12)/4, sqrt(3)/2) gives the same bits.
// Empty for Den 0, a negative Radicand, or a canonical numerator or denominator beyond 63 bits.
std::optional<Real> SurdValue(std::int64_t Num, std::int64_t Radicand, std::int64_t Den);
