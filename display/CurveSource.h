// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSink.h"
#include "Tpolyline.h"

#include <functional>

// Hands a curve's points in order to the sink, e.g. through StreamCurve; false when the sink stopped it.
using CurveSource = std::function<bool(CurveSink&)>;

// The points of a store, handed on in blocks as the walk hands them. Line must outlive the source.
CurveSource StoredCurve(const Tpolyline& Line);
