// SPDX-License-Identifier: GPL-3.0-or-later
#include "Expansion.h"
#include "CurveBounds.h"
#include "CurveStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

Generator Tent(TSegAttr First, TSegAttr Second) {
    Generator G;
    G.SegCount = 2;
    G.GenPts[1] = FPoint(0.5L, 0.5L);
    G.GenPts[2] = FPoint(1, 0);
    G.SegAttr[0] = First;
    G.SegAttr[1] = Second;
    EXPECT_TRUE(G.Normalize());
    return G;
}

// N segments along the x axis, all replaced forward-left; the zig-zag keeps the shape normalisable.
Generator Replaced(int N) {
    Generator G;
    G.SegCount = N;
    for (int k = 0; k <= N; ++k)
        G.GenPts[k] = FPoint(k, (k % 2) * 0.25L);
    G.GenPts[N] = FPoint(N, 0);
    EXPECT_TRUE(G.Normalize());
    return G;
}

std::vector<TFPoint> Points(const Tpolyline& L) {
    return {L.Pts.begin(), L.Pts.begin() + L.Count + 1};
}

struct CurveCase {
    const char* Name;
    TSegAttr First, Second;
    int Depth;
    std::vector<TFPoint> Expected;
};

void PrintTo(const CurveCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class BuildCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(BuildCurveTest, StoresThePointsInCurveOrder) {
    const CurveCase& C = GetParam();
    const Generator G = Tent(C.First, C.Second);
    Tpolyline L;
    BuildCurve(G, L, C.Depth);
    const std::vector<TFPoint> Got = Points(L);
    ASSERT_EQ(Got.size(), C.Expected.size());
    for (size_t i = 0; i < Got.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(Got[i].X), static_cast<double>(C.Expected[i].X), 1e-15) << i;
        EXPECT_NEAR(static_cast<double>(Got[i].Y), static_cast<double>(C.Expected[i].Y), 1e-15) << i;
    }
}

constexpr TSegAttr FL{1, 1}, RL{-1, 1}, Plain{1, 0};

INSTANTIATE_TEST_SUITE_P(
    ThreeTents, BuildCurveTest,
    ::testing::Values(
        CurveCase{"BothForwardDepth2", FL, FL, 2, {{0, 0}, {0, 0.5L}, {0.5L, 0.5L}, {1, 0.5L}, {1, 0}}},
        CurveCase{"BothForwardDepth3",
                  FL,
                  FL,
                  3,
                  {{0, 0},
                   {-0.25L, 0.25L},
                   {0, 0.5L},
                   {0.25L, 0.75L},
                   {0.5L, 0.5L},
                   {0.75L, 0.75L},
                   {1, 0.5L},
                   {1.25L, 0.25L},
                   {1, 0}}},
        CurveCase{"SecondReversedDepth2", FL, RL, 2, {{0, 0}, {0, 0.5L}, {0.5L, 0.5L}, {0.5L, 0}, {1, 0}}},
        CurveCase{"SecondReversedDepth3",
                  FL,
                  RL,
                  3,
                  {{0, 0},
                   {-0.25L, 0.25L},
                   {0, 0.5L},
                   {0.25L, 0.25L},
                   {0.5L, 0.5L},
                   {0.75L, 0.25L},
                   {0.5L, 0},
                   {0.75L, -0.25L},
                   {1, 0}}},
        CurveCase{"SecondPlainDepth2", FL, Plain, 2, {{0, 0}, {0, 0.5L}, {0.5L, 0.5L}, {1, 0}}},
        CurveCase{
            "SecondPlainDepth3", FL, Plain, 3, {{0, 0}, {-0.25L, 0.25L}, {0, 0.5L}, {0.5L, 0.5L}, {1, 0}}},
        CurveCase{"DepthZeroIsDepthOne", FL, FL, 0, {{0, 0}, {0.5L, 0.5L}, {1, 0}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BuildCurve, DefaultAndAllPlainGeneratorsStayAsDrawn) {
    const Generator Default;
    Generator AllPlain = Tent(Plain, Plain);
    AllPlain.SegAttr[0].Order = -1; // plain whatever the order
    for (int Depth : {1, 5, 16}) {
        Tpolyline L;
        BuildCurve(Default, L, Depth);
        EXPECT_EQ(Points(L), (std::vector<TFPoint>{{0, 0}, {1, 0}})) << Depth;
        BuildCurve(AllPlain, L, Depth);
        EXPECT_EQ(Points(L), (std::vector<TFPoint>{{0, 0}, {0.5L, 0.5L}, {1, 0}})) << Depth;
        EXPECT_EQ(PointCount(AllPlain, Depth), 2);
        EXPECT_EQ(PointCount(Default, Depth), 1);
    }
}

TEST(BuildCurve, NotifiesWhenTheCurveIsRebuilt) {
    int Calls = 0;
    Tpolyline L;
    BuildCurve(Generator(), L, 3, [&] { ++Calls; });
    EXPECT_EQ(Calls, 1);
}

TEST(BuildCurve, StoredCountMatchesThePrediction) {
    const Generator G = Tent(FL, Plain);
    for (int Depth = 1; Depth <= 16; ++Depth) {
        Tpolyline L;
        BuildCurve(G, L, Depth);
        EXPECT_EQ(L.Count, PointCount(G, Depth)) << Depth;
    }
}

TEST(DeepestOfferedDepth, IsTheLastDepthBelowThePieceLimit) {
    const struct {
        const char* Name;
        Generator G;
        std::int32_t Deepest;
    } Cases[] = {
        {"one replaced segment never grows", Generator{}, MaxDepth},
        {"two: 2^16 pieces", Replaced(2), 16},
        {"four: 4^8 = 65,536, 4^9 = 262,144", Replaced(4), 8},
        {"twenty: 20^4 = 160,000", Replaced(20), 4},
        {"one replaced, one plain", Tent(FL, Plain), MaxDepth},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(DeepestOfferedDepth(C.G), C.Deepest) << C.Name;
        EXPECT_LT(PointCount(C.G, C.Deepest), DepthPieceLimit) << C.Name;
        if (C.Deepest < MaxDepth) {
            EXPECT_GE(PointCount(C.G, C.Deepest + 1), DepthPieceLimit) << C.Name;
        }
    }
}

// The recursion exactly as first written: visits every piece and lets the store drop what does not fit.
void ReferenceExpand(const Generator& G, Tpolyline& L, int Depth, TFPoint A, TFPoint B, TSegAttr Attr) {
    if (Attr.Side == 0) {
        L.Add(B);
        return;
    }
    GenArray Placed;
    G.PlaceGenerator(A, B, Attr, Placed);
    if (Depth <= 1) {
        for (int k = 1; k <= G.SegCount; ++k)
            L.Add(Placed[k]);
        return;
    }
    for (int k = 0; k < G.SegCount; ++k) {
        const TSegAttr S = Attr.Order == 1 ? G.SegAttr[k] : G.SegAttr[G.SegCount - 1 - k];
        ReferenceExpand(G, L, Depth - 1, Placed[k], Placed[k + 1], CombineAttr(Attr, S));
    }
}

// The value bytes of a Real (the x87 format has six bytes of padding that carry nothing).
constexpr size_t ValueBytes = std::numeric_limits<Real>::digits == 64 ? 10 : sizeof(Real);

// Any two NaNs count as the same: which NaN the x87 unit hands on depends on the operand order the
// compiler picks for an expression (it differs between optimised and debug builds), and nothing in the
// program tells them apart. Everything else, -0 against +0 included, must match bit for bit.
bool SameBits(Real A, Real B) {
    if (std::isnan(A) && std::isnan(B))
        return true;
    return std::memcmp(&A, &B, ValueBytes) == 0;
}

// Compares everything a rebuild leaves in the store, bit for bit: -0 against +0 is a fault.
void ExpectSameStore(const Tpolyline& Fast, const Tpolyline& Reference) {
    ASSERT_EQ(Fast.Count, Reference.Count);
    int Differing = 0;
    for (int i = 0; i <= Fast.Count; ++i)
        if (!SameBits(Fast.Pts[i].X, Reference.Pts[i].X) || !SameBits(Fast.Pts[i].Y, Reference.Pts[i].Y))
            if (Differing++ == 0)
                ADD_FAILURE() << "first differing point " << i;
    EXPECT_EQ(Differing, 0);
    EXPECT_TRUE(SameBits(Fast.MinX, Reference.MinX));
    EXPECT_TRUE(SameBits(Fast.MaxX, Reference.MaxX));
    EXPECT_TRUE(SameBits(Fast.MinY, Reference.MinY));
    EXPECT_TRUE(SameBits(Fast.MaxY, Reference.MaxY));
}

// N segments with the five attributes in turn; every third vertex sits on an axis of the world, so exact
// zeros of both signs turn up among the points.
Generator Assorted(int N, TFPoint First = {0, 0}) {
    constexpr TSegAttr Cycle[] = {{1, 1}, {-1, -1}, {1, 0}, {-1, 1}, {1, -1}};
    Generator G;
    G.SegCount = N;
    for (int k = 0; k <= N; ++k)
        G.GenPts[k] = FPoint(First.X + k * 0.75L, k % 3 == 0 ? First.Y : First.Y + (k % 2 ? 0.4L : -0.3L));
    G.GenPts[N] = FPoint(First.X + N, First.Y);
    for (int k = 0; k < N; ++k)
        G.SegAttr[k] = Cycle[k % 5];
    EXPECT_TRUE(G.Normalize());
    return G;
}

Generator WithAttr(Generator G, int Segment, TSegAttr Attr) {
    G.SegAttr[Segment] = Attr;
    return G;
}

// UnitPts as a file may bring them: normalised only approximately, the first vertex not exactly at (0, 0).
Generator Loaded() {
    Generator G = Tent(MakeAttr(-1, 1), MakeAttr(1, -1));
    G.UnitPts[0] = FPoint(1e-19L, -0.0L);
    G.UnitPts[1] = FPoint(0.3333333333333333333L, 0.4L);
    G.UnitPts[2] = FPoint(1 - 1e-19L, 1e-19L);
    return G;
}

// A file's UnitPts with only the first or only the last vertex off its normalised place.
Generator LoadedOneEnd(bool First) {
    Generator G = Tent(MakeAttr(1, -1), FL);
    if (First)
        G.UnitPts[0] = FPoint(-1e-19L, 0);
    else
        G.UnitPts[2] = FPoint(1 - 1e-19L, 1e-19L);
    return G;
}

// Koch's curve along the x axis in direction Dir (+1 or -1); it stays on the left of its way, above the axis
// when it runs right and below when it runs left.
Generator Koch(Real Dir) {
    Generator G;
    G.SegCount = 4;
    G.GenPts[1] = FPoint(Dir, 0);
    G.GenPts[2] = FPoint(1.5L * Dir, 0.8660254037844386L * Dir);
    G.GenPts[3] = FPoint(2 * Dir, 0);
    G.GenPts[4] = FPoint(3 * Dir, 0);
    EXPECT_TRUE(G.Normalize());
    return G;
}

// The shape moved to start at Start. From (-0, -0), a curve that stays on one side of the x axis comes back
// to it with +0, and the bound on the axis must keep the first zero's sign; far out, many points round to
// the same double.
Generator Moved(Generator G, TFPoint Start) {
    for (int k = 1; k <= G.SegCount; ++k)
        G.GenPts[k] = FPoint(G.GenPts[k].X + Start.X, G.GenPts[k].Y + Start.Y);
    G.GenPts[0] = Start;
    EXPECT_TRUE(G.Normalize());
    return G;
}

// A tent of the given height whose first segment runs reversed and mirrored.
Generator Peak(Real Height) {
    Generator G = Tent(MakeAttr(-1, -1), FL);
    G.GenPts[1] = FPoint(0.5L, Height);
    EXPECT_TRUE(G.Normalize());
    return G;
}

// A lopsided tent, so that a copy run backwards differs from one run forwards.
Generator Tilted(TSegAttr First, TSegAttr Second) {
    Generator G = Tent(First, Second);
    G.GenPts[1] = FPoint(0.3L, 0.45L);
    EXPECT_TRUE(G.Normalize());
    return G;
}

// The shape laid from Start to End as it is, without normalising again (far out, that would overflow).
Generator Spanning(Generator G, TFPoint Start, TFPoint End) {
    G.GenPts[0] = Start;
    G.GenPts[G.SegCount] = End;
    return G;
}

// A first segment 10^4000 times longer than the base, which is plain; the second runs reversed. Laid on a
// base of 10^1000, the tip lies beyond the largest value, and the reversed copy on the second segment runs
// from a finite start to an infinite end. Its last vertex, a NaN, is stored through the plain segment.
Generator Spike(TFPoint End) {
    Generator G = Tent(Plain, MakeAttr(1, -1));
    // Set as Normalize would give it: far beyond what the editor or a file may hold, but the expansion
    // must still cope with what it is handed.
    G.GenPts[1] = G.UnitPts[1] = FPoint(0, 1e4000L);
    return Spanning(G, {1, 1}, End);
}

Generator SignedZeroOrigin() {
    Generator G = Assorted(4);
    G.UnitPts[0] = FPoint(-0.0L, -0.0L);
    return G;
}

// Three vertices on the start, laid from Start towards End so that a -0 of Start survives in all three;
// a copy running between two of them starts at +0 instead. The plain first segment stores that start in
// reversed copies.
Generator CollapsedStart(TFPoint Start, TFPoint End) {
    Generator G;
    G.SegCount = 3;
    G.GenPts[1] = FPoint(0, 0);
    G.GenPts[3] = FPoint(1, 0);
    G.SegAttr[0] = Plain;
    G.SegAttr[1] = MakeAttr(1, -1);
    EXPECT_TRUE(G.Normalize());
    return Spanning(G, Start, End);
}

// The apex twice: copies on the segment between the two copies run nowhere, D = (0, 0).
Generator RepeatedApex() {
    Generator G;
    G.SegCount = 3;
    G.GenPts[1] = FPoint(0.5L, 0.5L);
    G.GenPts[2] = FPoint(0.5L, 0.5L);
    G.GenPts[3] = FPoint(1, 0);
    G.SegAttr[1] = MakeAttr(-1, -1);
    G.SegAttr[2] = MakeAttr(1, -1);
    EXPECT_TRUE(G.Normalize());
    return Spanning(G, {0.25L, 2}, {-1, 3});
}

struct ReferenceCase {
    const char* Name;
    Generator G;
    int Depth;
};

void PrintTo(const ReferenceCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class ReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTest, IsBitIdenticalToTheReferenceRecursion) {
    const ReferenceCase& C = GetParam();
    Tpolyline Fast, Reference;
    BuildCurve(C.G, Fast, C.Depth);
    Reference.Add(C.G.GenPts[0]);
    ReferenceExpand(C.G, Reference, C.Depth, C.G.GenPts[0], C.G.GenPts[C.G.SegCount], MakeAttr(1, 1));
    ExpectSameStore(Fast, Reference);
}

// Hands streamed points to a store until it refuses one, then says stop; no block may come after that.
class StoringSink final : public CurveSink {
  public:
    explicit StoringSink(Tpolyline& Line) : Line(Line) {}
    bool Take(std::span<const TFPoint> Points) override {
        EXPECT_FALSE(Stopped) << "a block after the sink said stop";
        EXPECT_TRUE(!Points.empty() && Points.size() <= static_cast<std::size_t>(StreamBlock));
        for (const TFPoint& P : Points)
            if (!Line.Add(P))
                return !(Stopped = true);
        return true;
    }
    bool Stopped = false;

  private:
    Tpolyline& Line;
};

// The store's tuned walk stores, bit for bit, what CopyWalk hands the stream, and stops where the store
// is full.
TEST_P(ReferenceTest, StreamedPointsAreTheStoredOnes) {
    const ReferenceCase& C = GetParam();
    Tpolyline Stored, Streamed;
    BuildCurve(C.G, Stored, C.Depth);
    StoringSink Sink(Streamed);
    const bool Complete = StreamCurve(C.G, C.Depth, Sink);
    EXPECT_EQ(Complete, !Sink.Stopped);
    ExpectSameStore(Streamed, Stored);
}

// The bounds of a stream, whether every point is looked at or only those of copies that might widen them,
// are the store's to the bit: the first of equal extremes (a -0 before a +0) stays, NaNs never win.
TEST_P(ReferenceTest, StreamBoundsAreTheStoredOnes) {
    const ReferenceCase& C = GetParam();
    if (PieceCount(C.G, C.Depth) >= Tpolyline::Capacity)
        GTEST_SKIP() << "the store holds only a prefix of this curve";
    Tpolyline Stored;
    BuildCurve(C.G, Stored, C.Depth);
    CurveBounds Every;
    StreamCurve(C.G, C.Depth, Every);
    for (const CurveBounds& B : {Every, StreamBounds(C.G, C.Depth)}) {
        EXPECT_EQ(B.Count, Stored.Count);
        EXPECT_TRUE(SameBits(B.MinX, Stored.MinX) && SameBits(B.MaxX, Stored.MaxX) &&
                    SameBits(B.MinY, Stored.MinY) && SameBits(B.MaxY, Stored.MaxY));
    }
}

Generator Mixed() {
    Generator G = Replaced(3);
    G.SegAttr[1] = MakeAttr(-1, -1);
    G.SegAttr[2] = MakeAttr(1, -1);
    return G;
}

// Cases marked "overflow" ask for more points than the store holds: the prefix kept must be the same.
INSTANTIATE_TEST_SUITE_P(
    Curves, ReferenceTest,
    ::testing::Values(
        ReferenceCase{"Mixed", Mixed(), 8}, ReferenceCase{"TentReversed", Tent(FL, RL), 14},
        ReferenceCase{"BothReversedEvenDepth",
                      Spanning(Tilted(RL, MakeAttr(-1, -1)), {1.25L, 2.5L}, {3.5L, 2.75L}), 12},
        ReferenceCase{"BothReversedOddDepth",
                      Spanning(Tilted(RL, MakeAttr(-1, -1)), {1.25L, 2.5L}, {3.5L, 2.75L}), 13},
        ReferenceCase{"ThreeOverflow", Replaced(3), 12}, ReferenceCase{"TwoDeep", Replaced(2), 17},
        ReferenceCase{"TwentyDepth4", Replaced(20), 4}, ReferenceCase{"OneSegment", Replaced(1), 16},
        ReferenceCase{"OneReversedMirrored", WithAttr(Replaced(1), 0, MakeAttr(-1, -1)), 9},
        ReferenceCase{"AssortedFive", Assorted(5), 7}, ReferenceCase{"AssortedSevenOverflow", Assorted(7), 8},
        ReferenceCase{"AssortedTwentyOverflow", Assorted(20), 5},
        ReferenceCase{"NegativeZeroStart", Assorted(4, {-0.0L, -0.0L}), 8},
        ReferenceCase{"ZeroTiesAbove", Moved(Koch(1), {-0.0L, -0.0L}), 5},
        ReferenceCase{"ZeroTiesBelow", Moved(Koch(-1), {-0.0L, -0.0L}), 5},
        ReferenceCase{"FarFromTheOrigin", Assorted(6, {-3e5L, 2.5e5L}), 6},
        ReferenceCase{"BeyondDoublePrecisionUp", Moved(Koch(1), {1e17L, 1e17L}), 6},
        ReferenceCase{"BeyondDoublePrecisionDown", Moved(Koch(-1), {-1e17L, -1e17L}), 6},
        ReferenceCase{"LoadedUnitPoints", Loaded(), 15},
        ReferenceCase{"LoadedFirstUnitPoint", LoadedOneEnd(true), 12},
        ReferenceCase{"LoadedLastUnitPoint", LoadedOneEnd(false), 12},
        ReferenceCase{"RepeatedApex", RepeatedApex(), 7},
        ReferenceCase{"SignedZeroOrigin", Spanning(SignedZeroOrigin(), {-0.0L, 0.0L}, {1, -0.0L}), 8},
        ReferenceCase{"SpikeUp", Spike({1 + 1e1000L, 1}), 3},
        ReferenceCase{"SpikeLeft", Spike({1, 1 + 1e1000L}), 3},
        ReferenceCase{"CollapsedOnMinusZeroX", CollapsedStart({-0.0L, 5}, {-1, 6}), 4},
        ReferenceCase{"CollapsedOnMinusZeroY", CollapsedStart({5, -0.0L}, {4, -1}), 4},
        ReferenceCase{"InfiniteEnd",
                      Spanning(Assorted(4), {0, 1}, {std::numeric_limits<Real>::infinity(), 2}), 6},
        ReferenceCase{"NaNEnd", Spanning(Assorted(4), {1, 0}, {2, std::numeric_limits<Real>::quiet_NaN()}),
                      6},
        ReferenceCase{"IntoSubnormals", Spanning(Peak(0.4L), {-0.0L, 1e-4925L}, {1e-4930L, 0}), 14},
        ReferenceCase{"OddOrder", WithAttr(Assorted(3), 1, TSegAttr{0, 1}), 9},
        ReferenceCase{"OddSide", WithAttr(Assorted(3), 0, TSegAttr{1, 2}), 9}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Expand on its own appends to whatever the store holds, for any attribute of the base segment, and stops
// with the store full exactly where the reference's Adds start being refused.
TEST(Expand, AppendsTheSamePointsToAPartlyFilledStore) {
    const TFPoint A{0.25L, -1}, B{-2, 3};
    for (const Generator& G : {Assorted(6), Tilted(FL, FL)})
        for (int Filled : {0, 1000, 199990}) {
            for (const TSegAttr Attr : {MakeAttr(1, 1), MakeAttr(-1, 1), MakeAttr(1, -1), MakeAttr(-1, -1)}) {
                Tpolyline Fast, Reference;
                for (int i = 0; i < Filled; ++i) {
                    Fast.Add(FPoint(i % 7, -i % 5));
                    Reference.Add(FPoint(i % 7, -i % 5));
                }
                const bool Complete = Expand(G, Fast, 5, A, B, Attr);
                ReferenceExpand(G, Reference, 5, A, B, Attr);
                SCOPED_TRACE(::testing::Message() << G.SegCount << " segments, " << Filled << " filled, side "
                                                  << Attr.Side << " order " << Attr.Order);
                EXPECT_EQ(Complete, Filled + PointCount(G, 5) <= Tpolyline::Capacity);
                ExpectSameStore(Fast, Reference);
            }
        }
}

TEST(StreamExpand, GivesExpandsPointsForEveryBaseAttribute) {
    const TFPoint A{0.25L, -1}, B{-2, 3};
    for (const Generator& G : {Assorted(6), Tilted(FL, FL), WithAttr(Assorted(3), 1, TSegAttr{0, 1})})
        for (const TSegAttr Attr : {MakeAttr(1, 1), MakeAttr(-1, 1), MakeAttr(1, -1), MakeAttr(-1, -1),
                                    MakeAttr(0, 1), TSegAttr{3, 1}}) {
            SCOPED_TRACE(::testing::Message()
                         << G.SegCount << " segments, side " << Attr.Side << " order " << Attr.Order);
            Tpolyline Stored, Streamed;
            Expand(G, Stored, 5, A, B, Attr);
            StoringSink Sink(Streamed);
            EXPECT_TRUE(StreamExpand(G, 5, A, B, Attr, Sink));
            ExpectSameStore(Streamed, Stored);
        }
}

TEST(BuildCurve, AnOverfullRebuildReturnsWithAFullStore) {
    // 20^16 pieces; visiting them all would keep the window busy for ages.
    const Generator G = Replaced(20);
    Tpolyline L;
    BuildCurve(G, L, 16);
    EXPECT_EQ(L.Count, 200000);
    EXPECT_EQ(L.Pts[0], G.GenPts[0]);
}

struct CountCase {
    int Segments, Depth, Expected;
};

TEST(PointCount, MatchesTheDepthButtonThresholds) {
    const CountCase Cases[] = {
        {2, 16, 65536},       {3, 11, 177147}, {3, 12, 531441}, {20, 4, 160000}, {20, 5, 3200000},
        {20, 16, 2147483647}, {4, 8, 65536},   {4, 9, 262144},  {1, 16, 1},
    };
    for (const CountCase& C : Cases)
        EXPECT_EQ(PointCount(Replaced(C.Segments), C.Depth), C.Expected)
            << C.Segments << " segments, depth " << C.Depth;
    EXPECT_EQ(PointCount(Generator(), 0), 1);
}

} // namespace
