// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitBound.h"
#include "Expansion.h"
#include "Generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks LimitBound both by comparing its answer with curves that are really built and by fixed
// values. A Shape's vertices and attributes become a Generator through Make, and the two
// parameterised suites split the shapes by whether their replaced segments shrink. For shrinking
// shapes the bound, a multiple of the base line's length, is the radius of a disc around the
// base's midpoint that a deep curve must stay in. For the others LimitBound must return an empty
// optional.
struct Shape {
    const char* Name;
    std::vector<TFPoint> Pts;
    std::vector<TSegAttr> Attrs;
};

Generator Make(const Shape& S) {
    return FromVertices(S.Pts, S.Attrs);
}

// The first argument picks the side, the second the direction; a first argument of 0, as in Plain,
// marks a segment that is not replaced by a copy.
const TSegAttr FL = MakeAttr(1, 1);
const TSegAttr FR = MakeAttr(-1, 1);
const TSegAttr RL = MakeAttr(1, -1);
const TSegAttr Plain = MakeAttr(0, 1);

class LimitBoundHolds : public ::testing::TestWithParam<Shape> {};

// The curve at a deep depth, on a base line away from the generator's own frame, stays in the disc.
TEST_P(LimitBoundHolds, EveryPointOfADeepCurveLiesInTheDisc) {
    Generator G = Make(GetParam());
    const std::optional<Real> R = LimitBound(G);
    ASSERT_TRUE(R);
    // R is taken before this call, so it belongs to the generator's own frame. The new base is
    // about 4.92 long, and A and B below must be read after the placing.
    G.PlaceGenerator(FPoint(-3, 2), FPoint(1.5L, 4), FL, G.GenPts);
    int Depth = 1;
    while (Depth < MaxDepth && PointCount(G, Depth + 1) < DepthPieceLimit)
        ++Depth;
    Tpolyline L;
    BuildCurve(G, L, Depth);
    const TFPoint A = G.GenPts[0], B = G.GenPts[G.SegCount];
    const Real Radius = *R * std::hypot(B.X - A.X, B.Y - A.Y);
    Real Farthest = 0;
    // Count is the index of the last point, hence the inclusive end.
    for (int i = 0; i <= L.Count; ++i)
        Farthest = std::max(Farthest, std::hypot(L.Pts[i].X - (A.X + B.X) / 2, L.Pts[i].Y - (A.Y + B.Y) / 2));
    EXPECT_LE(Farthest, Radius);
    // Not uselessly loose either: the curves here reach at least half of it.
    EXPECT_GE(Farthest, Radius / 2);
}

// Every replaced segment here is shorter than its base: the largest ratio is about 0.728, for
// ReversedHook's first segment. Koch spans a base of 3 instead of 1, which exercises the scaling
// by base length.
INSTANTIATE_TEST_SUITE_P(
    Shrinking, LimitBoundHolds,
    ::testing::Values(Shape{"Dragon", {FPoint(0, 0), FPoint(0.5L, 0.5L), FPoint(1, 0)}, {FL, FR}},
                      Shape{"Terdragon",
                            {FPoint(0, 0), FPoint(0.5L, 0.288675134594813L),
                             FPoint(0.5L, -0.288675134594813L), FPoint(1, 0)},
                            {FL, FL, FL}},
                      Shape{
                          "Koch",
                          {FPoint(0, 0), FPoint(1, 0), FPoint(1.5L, 0.8660254L), FPoint(2, 0), FPoint(3, 0)},
                          {FL, FL, FL, FL}},
                      Shape{"ReversedHook",
                            {FPoint(0, 0), FPoint(0.2L, 0.7L), FPoint(0.6L, 0.1L), FPoint(1, 0)},
                            {RL, FR, FL}},
                      // A plain segment longer than the base line does not grow from copy to copy.
                      Shape{"LongPlainTail",
                            {FPoint(0, 0), FPoint(0.3L, 0.3L), FPoint(0.3L, 1.8L), FPoint(1, 0)},
                            {FL, Plain, Plain}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LimitBound, DragonHasTheFixedPointOfItsHalves) {
    // Each half is 1/sqrt(2) long with its midpoint sqrt(2)/4 from the base's: R = (sqrt(2)/4) / (1 -
    // 1/sqrt(2)).
    const Generator G = Make(Shape{"", {FPoint(0, 0), FPoint(0.5L, 0.5L), FPoint(1, 0)}, {FL, FR}});
    // A half's disc fits when its midpoint distance plus R / sqrt(2) is at most R; equality gives
    // 0.35355 / 0.29289, about 1.2071.
    const Real Expected = (std::sqrt(2.0L) / 4) / (1 - 1 / std::sqrt(2.0L));
    EXPECT_NEAR(static_cast<double>(*LimitBound(G)), static_cast<double>(Expected), 1e-8);
}

class NoLimitBound : public ::testing::TestWithParam<Shape> {};

TEST_P(NoLimitBound, CopiesThatDoNotShrinkHaveNone) {
    EXPECT_FALSE(LimitBound(Make(GetParam())));
}

// The longest replaced segments measure 1, 1.3 and 1 times the base, so a ratio of exactly 1
// already counts as not shrinking.
INSTANTIATE_TEST_SUITE_P(NotShrinking, NoLimitBound,
                         ::testing::Values(Shape{"DefaultLine", {FPoint(0, 0), FPoint(1, 0)}, {FL}},
                                           Shape{"LongReplacedSegment",
                                                 {FPoint(0, 0), FPoint(0.5L, 1.2L), FPoint(1, 0)},
                                                 {RL, Plain}},
                                           Shape{"AsLongAsTheBase",
                                                 {FPoint(0, 0), FPoint(1, 0), FPoint(1, 0.5L), FPoint(1, 0)},
                                                 {FL, Plain, Plain}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LimitBound, OnlyPlainSegmentsGiveTheFarthestVertex) {
    const Generator G = Make(Shape{"", {FPoint(0, 0), FPoint(0.5L, 2), FPoint(1, 0)}, {Plain, Plain}});
    // The vertex (0.5, 2) is 2 from the midpoint (0.5, 0), while the end points are only 0.5 away.
    EXPECT_NEAR(static_cast<double>(*LimitBound(G)), 2.0, 1e-8);
}

TEST(LimitBound, OddAttributesHaveNone) {
    Generator G = Make(Shape{"", {FPoint(0, 0), FPoint(0.5L, 0.5L), FPoint(1, 0)}, {FL, FL}});
    // Both halves would shrink, so only this attribute, set after building, can take the bound
    // away.
    G.SegAttr[1] = MakeAttr(2, 1);
    EXPECT_FALSE(LimitBound(G));
}

} // namespace
