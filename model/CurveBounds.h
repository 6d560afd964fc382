// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSink.h"
#include "Generator.h"
#include "Tpolyline.h"

#include <cstdint>
#include <functional>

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

    // Widens these bounds, of the points before, by those of the points that follow them, as if those
    // had come one by one: a later point only wins where it is strictly beyond.
    void Append(const CurveBounds& Later) {
        if (Later.MinX < MinX)
            MinX = Later.MinX;
        if (Later.MaxX > MaxX)
            MaxX = Later.MaxX;
        if (Later.MinY < MinY)
            MinY = Later.MinY;
        if (Later.MaxY > MaxY)
            MaxY = Later.MaxY;
        Count += Later.Count + 1;
    }

    bool Take(std::span<const TFPoint> Points) override {
        for (const TFPoint& P : Points)
            Tpolyline::Widen(P, MinX, MaxX, MinY, MaxY);
        Count += static_cast<std::int64_t>(Points.size());
        return true;
    }
};

// The bounds of StreamCurve's points, the two halves of the curve walked on two threads when Threads >= 2.
// Counted, when given, hears of every block's size, from either thread.
CurveBounds StreamBounds(const Generator& Gen, std::int32_t Depth, int Threads,
                         const std::function<void(std::int64_t)>& Counted = {});
