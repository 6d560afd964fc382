// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TFPoint.h"

#include <span>

// Receives a curve's points in curve order, a block at a time, as the expansion makes them. Each block
// goes on from the last point of the one before, so consecutive points are the curve's straight pieces.
class CurveSink {
  public:
    virtual ~CurveSink() = default;
    // The next points; false stops the expansion (a store is full, a budget spent). The span is only
    // valid during the call.
    virtual bool Take(std::span<const TFPoint> Points) = 0;
};
