// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveSource.h"

#include "CurveStream.h"

#include <algorithm>

// Reads the polyline anew at each call of the source, from its first point, and stops at the first
// block the sink refuses.
CurveSource StoredCurve(const Tpolyline& Line) {
    return [&Line](CurveSink& Sink) {
        // Count is the last point's index: 0 gives one point, negative gives none, so the sink
        // gets no block and the result is true.
        const std::size_t N = Line.Count < 0 ? 0 : static_cast<std::size_t>(Line.Count) + 1;
        for (std::size_t I = 0; I < N; I += StreamBlock)
            if (!Sink.Take(
                    std::span<const TFPoint>(Line.Pts.data() + I, std::min<std::size_t>(StreamBlock, N - I))))
                return false;
        return true;
    };
}
