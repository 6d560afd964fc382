// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <optional>

// How far the curve on a segment A-B can reach, at any depth and in the limit: every point lies within
// the disc about (A + B) / 2 of radius LimitBound * |B - A|, whatever the segment's attribute. Empty when
// the copies do not shrink (a replaced segment at least as long as the base line, or an attribute outside
// the five the editor offers): such a generator has no limit curve that fits anywhere.
std::optional<Real> LimitBound(const Generator& Gen);
