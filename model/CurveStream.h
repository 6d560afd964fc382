// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSink.h"
#include "Generator.h"

#include <cstdint>

// The expansion without a store: the points BuildCurve and Expand would store, bit for bit and in the
// same order, handed to a sink in blocks of at most StreamBlock points. Memory stays a block and one
// copy per level, however many pieces the curve has. Both return false when the sink stopped them.

constexpr int StreamBlock = 4096;

// GenPts[0], then the rest of the curve at Depth (0 expands like 1).
bool StreamCurve(const Generator& Gen, std::int32_t Depth, CurveSink& Sink);
// The curve replacing A-B with Attr at Depth, without A.
bool StreamExpand(const Generator& Gen, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr,
                  CurveSink& Sink);
