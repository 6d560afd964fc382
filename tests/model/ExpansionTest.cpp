#include "Expansion.h"

#include <gtest/gtest.h>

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

std::vector<TFPoint> Points(const Tpolyline& L) { return {L.Pts.begin(), L.Pts.begin() + L.Count + 1}; }

struct CurveCase {
    const char* Name;
    TSegAttr First, Second;
    int Depth;
    std::vector<TFPoint> Expected;
};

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
        CurveCase{"SecondPlainDepth3",
                  FL,
                  Plain,
                  3,
                  {{0, 0}, {-0.25L, 0.25L}, {0, 0.5L}, {0.5L, 0.5L}, {1, 0}}},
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

TEST(BuildCurve, IsBitIdenticalToTheReferenceRecursion) {
    Generator Mixed = Replaced(3);
    Mixed.SegAttr[1] = MakeAttr(-1, -1);
    Mixed.SegAttr[2] = MakeAttr(1, -1);
    struct Case {
        Generator G;
        int Depth;
    };
    // The last case overflows the store (531,441 pieces): the prefix kept must be the same.
    for (const Case& C : {Case{Mixed, 8}, Case{Tent(FL, RL), 14}, Case{Replaced(3), 12}}) {
        Tpolyline Fast, Reference;
        BuildCurve(C.G, Fast, C.Depth);
        Reference.Clear();
        Reference.Add(C.G.GenPts[0]);
        ReferenceExpand(C.G, Reference, C.Depth, C.G.GenPts[0], C.G.GenPts[C.G.SegCount], MakeAttr(1, 1));
        ASSERT_EQ(Fast.Count, Reference.Count);
        EXPECT_TRUE(Points(Fast) == Points(Reference)) << "depth " << C.Depth;
        EXPECT_EQ(Fast.MinX, Reference.MinX);
        EXPECT_EQ(Fast.MaxY, Reference.MaxY);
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
        {2, 16, 65536},     {3, 11, 177147},     {3, 12, 531441},
        {20, 4, 160000},    {20, 5, 3200000},    {20, 16, 2147483647},
        {4, 8, 65536},      {4, 9, 262144},      {1, 16, 1},
    };
    for (const CountCase& C : Cases)
        EXPECT_EQ(PointCount(Replaced(C.Segments), C.Depth), C.Expected)
            << C.Segments << " segments, depth " << C.Depth;
    EXPECT_EQ(PointCount(Generator(), 0), 1);
}

} // namespace
