// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TFPoint.h"

#include <cstdint>
#include <vector>

// The expanded curve: up to 200,001 points in curve order with their bounding box. Storage for all of
// them is reserved once, so Add never allocates.
class Tpolyline {
  public:
    static constexpr std::int32_t Capacity = 200001;
    // Bounds of an empty store; a point beyond them in some axis leaves that bound at its sentinel.
    static constexpr Real MinSentinel = 100000;
    static constexpr Real MaxSentinel = -100000;

    std::vector<TFPoint> Pts = std::vector<TFPoint>(Capacity);
    std::int32_t Count = -1; // index of the last stored point, -1 when empty
    Real MinX = MinSentinel;
    Real MaxX = MaxSentinel;
    Real MinY = MinSentinel;
    Real MaxY = MaxSentinel;

    void Clear() {
        Count = -1;
        MinX = MinSentinel;
        MaxX = MaxSentinel;
        MinY = MinSentinel;
        MaxY = MaxSentinel;
    }

    // Appends P and widens the bounds; returns false and changes nothing when the store is full.
    bool Add(TFPoint P) {
        if (Count >= Capacity - 1)
            return false;
        Pts[++Count] = P;
        Widen(P, MinX, MaxX, MinY, MaxY);
        return true;
    }

    // Widens the bounds by P as Add does; each test on its own, so a first point sets both bounds.
    static void Widen(const TFPoint& P, Real& MinX, Real& MaxX, Real& MinY, Real& MaxY) {
        if (P.X < MinX)
            MinX = P.X;
        if (P.X > MaxX)
            MaxX = P.X;
        if (P.Y < MinY)
            MinY = P.Y;
        if (P.Y > MaxY)
            MaxY = P.Y;
    }
};
