// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tpolyline.h"

#include <gtest/gtest.h>

namespace {

// Checks how Tpolyline keeps its count and bounding box while points are added, refused and
// cleared. The comparisons are exact because bounds are coordinates taken over from points, with
// no arithmetic to round them.
void ExpectBounds(const Tpolyline& L, Real MinX, Real MaxX, Real MinY, Real MaxY) {
    EXPECT_EQ(L.MinX, MinX);
    EXPECT_EQ(L.MaxX, MaxX);
    EXPECT_EQ(L.MinY, MinY);
    EXPECT_EQ(L.MaxY, MaxY);
}

TEST(Tpolyline, ClearRestoresTheSentinels) {
    Tpolyline L;
    L.Add(FPoint(5, 5));
    L.Clear();
    EXPECT_EQ(L.Count, -1);
    ExpectBounds(L, 100000, -100000, 100000, -100000);
}

TEST(Tpolyline, BoundsFollowThePoints) {
    struct Case {
        const char* Name;
        std::vector<TFPoint> Points;
        Real MinX, MaxX, MinY, MaxY;
    };
    // With falling X each point lowers MinX, yet MaxX must still come from the first one. If the
    // maximum were tested only when the minimum had not changed, it would stay at -100000.
    const Case Cases[] = {
        {"single point", {{2, 3}}, 2, 2, 3, 3},
        {"to the right", {{0, 0}, {1, 0}}, 0, 1, 0, 0},
        {"to the left", {{1, 0}, {0, 0}}, 0, 1, 0, 0},
        {"falling X", {{9, 1}, {4, -2}, {-3, 5}}, -3, 9, -2, 5},
        {"beyond the sentinels", {{100000, -100000}, {250000, -300000}}, 100000, 250000, -300000, -100000},
    };
    for (const Case& C : Cases) {
        Tpolyline L;
        for (const TFPoint& P : C.Points)
            EXPECT_TRUE(L.Add(P));
        EXPECT_EQ(L.Count, static_cast<int>(C.Points.size()) - 1) << C.Name;
        SCOPED_TRACE(C.Name);
        ExpectBounds(L, C.MinX, C.MaxX, C.MinY, C.MaxY);
    }
}

TEST(Tpolyline, AFullStoreRefusesUntilCleared) {
    Tpolyline L;
    for (int i = 0; i < Tpolyline::Capacity; ++i)
        ASSERT_TRUE(L.Add(FPoint(i, 0)));
    // Count is the last index, so Capacity is 200001 points.
    EXPECT_EQ(L.Count, 200000);
    EXPECT_FALSE(L.Add(FPoint(-5, 7)));
    EXPECT_EQ(L.Count, 200000);
    EXPECT_EQ(L.Pts[200000], FPoint(200000, 0));
    // The refused point would have moved MinX to -5 and MaxY to 7, so a refusal must leave the
    // bounds alone too.
    ExpectBounds(L, 0, 200000, 0, 0);
    L.Clear();
    EXPECT_TRUE(L.Add(FPoint(-5, 7)));
    EXPECT_EQ(L.Count, 0);
}

} // namespace
