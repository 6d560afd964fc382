// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveAnalysis.h"
#include "Generator.h"

#include <optional>
#include <vector>

// Relative error to which LimitHull gives area and perimeter.
constexpr Real HullPrecision = 1e-9L;

// The convex hull of the limit curve on the normalised generator (base line from (0, 0) to (1, 0)),
// counterclockwise; none when some replaced copy does not shrink, so that there is no limit.
std::optional<std::vector<TFPoint>> LimitHullPolygon(const Generator& Gen);

// Its area and perimeter.
std::optional<HullFacts> LimitHull(const Generator& Gen);
