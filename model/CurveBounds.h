// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSink.h"
#include "Generator.h"
#include "Tpolyline.h"

#include <cstdint>

// The count and bounding box a store would hold after taking the streamed points, without storing them:
// the same sentinels and comparisons as Tpolyline::Add, but no limit on the count.
struct CurveBounds final : public CurveSink {
    std::int64_t Count = -1; // index of the last point, -1 when none came
    Real MinX = Tpolyline::MinSentinel;
    Real MaxX = Tpolyline::MaxSentinel;
    Real MinY = Tpolyline::MinSentinel;
    Real MaxY = Tpolyline::MaxSentinel;

    static CurveBounds Of(const Tpolyline& Line) {
        CurveBounds B;
        B.Count = Line.Count;
        B.MinX = Line.MinX;
        B.MaxX = Line.MaxX;
        B.MinY = Line.MinY;
        B.MaxY = Line.MaxY;
        return B;
    }

    bool Take(std::span<const TFPoint> Points) override {
        for (const TFPoint& P : Points)
            Tpolyline::Widen(P, MinX, MaxX, MinY, MaxY);
        Count += static_cast<std::int64_t>(Points.size());
        return true;
    }
};

// The count and bounds of StreamCurve's points without visiting them all: copies that cannot widen the
// bounds of the points before them are skipped whole.
CurveBounds StreamBounds(const Generator& Gen, std::int32_t Depth);
