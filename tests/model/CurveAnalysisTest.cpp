// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveAnalysis.h"
#include "Expansion.h"
#include "Generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace {

constexpr TSegAttr FL = MakeAttr(1, 1), RL = MakeAttr(1, -1), Plain = MakeAttr(0, 1);

// A figure eight: segment 2 crosses segment 0 at (1/8, 1/8), segment 3 crosses segments 0 and 1.
std::vector<TFPoint> FigureEight() {
    return {{0, 0}, {0.5L, 0.5L}, {0.5L, -0.25L}, {0, 0.25L}, {1, 0}};
}

struct ContactCase {
    const char* Name;
    std::vector<TFPoint> Points;
    SelfContact Kind;
    std::optional<ContactPoint> First;
};

void PrintTo(const ContactCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class FindSelfContactTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(FindSelfContactTest, FindsTheWorstKindAndItsFirstPair) {
    const ContactCase& C = GetParam();
    const ContactReport R = FindSelfContact(C.Points);
    EXPECT_EQ(R.Kind, C.Kind);
    ASSERT_EQ(R.First.has_value(), C.First.has_value());
    if (!C.First)
        return;
    EXPECT_EQ(R.First->First, C.First->First);
    EXPECT_EQ(R.First->Second, C.First->Second);
    EXPECT_NEAR(static_cast<double>(R.First->Point.X), static_cast<double>(C.First->Point.X), 1e-15);
    EXPECT_NEAR(static_cast<double>(R.First->Point.Y), static_cast<double>(C.First->Point.Y), 1e-15);
}

// Points of a path around (1, 1): in from the west, out to the north, round, back in from the east, out
// along Last. The second visit of (1, 1) is moved by Miss.
std::vector<TFPoint> TwoVisits(TFPoint Last, Real Miss = 0) {
    return {{0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {1 + Miss, 1 - Miss}, Last};
}

std::vector<TFPoint> WithPointRepeated(std::vector<TFPoint> Pts, std::size_t Index) {
    Pts.insert(Pts.begin() + static_cast<std::ptrdiff_t>(Index), Pts[Index]);
    return Pts;
}

INSTANTIATE_TEST_SUITE_P(
    Polylines, FindSelfContactTest,
    ::testing::Values(
        ContactCase{"StraightOnwards", {{0, 0}, {0.5L, 0}, {1, 0}}, SelfContact::None, std::nullopt},
        ContactCase{"TooFewPoints", {{0, 0}, {1, 0}}, SelfContact::None, std::nullopt},
        ContactCase{"Zigzag", {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, SelfContact::None, std::nullopt},
        ContactCase{"RunsBackOverTheOneBefore",
                    {{0, 0}, {1, 0}, {0.5L, 0}},
                    SelfContact::Overlapping,
                    ContactPoint{0, 1, {1, 0}}},
        // Piece 3 comes down onto piece 0 (a touch), piece 4 then runs along it: the overlap is worse.
        ContactCase{"RunsAlongAnEarlierPiece",
                    {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}, {1.5L, 0}},
                    SelfContact::Overlapping,
                    ContactPoint{0, 4, {1, 0}}},
        ContactCase{"EndsOnAnEarlierPiece",
                    {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}},
                    SelfContact::Touching,
                    ContactPoint{0, 3, {1, 0}}},
        ContactCase{"EndsOnAnEarlierPieceUpToRounding",
                    {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1e-15L}},
                    SelfContact::Touching,
                    ContactPoint{0, 3, {1, 1e-15L}}},
        // Pieces 0 and 4 lie side by side; their lines meet beyond the ends of both.
        ContactCase{"LinesMeetBeyondBothPieces",
                    {{0, 0}, {1, 1}, {2, 1}, {2, -1}, {0.9L, 0}, {1, 0.6L}},
                    SelfContact::None,
                    std::nullopt},
        ContactCase{"CornersMeet", TwoVisits({1, 0}), SelfContact::Touching, ContactPoint{0, 4, {1, 1}}},
        ContactCase{"CornersMeetUpToRounding", TwoVisits({1, 0}, 1e-15L), SelfContact::Touching,
                    ContactPoint{0, 4, {1, 1}}},
        ContactCase{"CornersMiss", TwoVisits({1, 0}, 1e-6L), SelfContact::None, std::nullopt},
        ContactCase{"CrossesAtAVertex", TwoVisits({0, 2}), SelfContact::Crossing, ContactPoint{0, 4, {1, 1}}},
        ContactCase{"FigureEight", FigureEight(), SelfContact::Crossing,
                    ContactPoint{0, 2, {0.125L, 0.125L}}},
        // A piece of no length is no contact of its neighbours, and the numbering counts it.
        ContactCase{"FigureEightWithAPointTwice", WithPointRepeated(FigureEight(), 1), SelfContact::Crossing,
                    ContactPoint{0, 3, {0.125L, 0.125L}}}));

// Depth 1 is the generator itself. At depth 2 the copy on segment 0 has its piece 2 at y = 1/8 from x = 3/8
// back to -1/8, and the copy on segment 1 (from (1/2, 1/2) down to (1/2, -1/4)) runs its piece 1, piece 5 of
// the curve, along the same line from x = 7/8 back to 5/16: they share a stretch that starts at (3/8, 1/8).
TEST(CurveAnalysisTest, FigureEightGeneratorFirstContacts) {
    const Generator G =
        FromVertices({{0, 0}, {0.5L, 0.5L}, {0.5L, -0.25L}, {0, 0.25L}, {1, 0}}, {FL, FL, FL, FL});
    const struct {
        std::int32_t Depth;
        SelfContact Kind;
        ContactPoint First;
    } Cases[] = {{1, SelfContact::Crossing, {0, 2, {0.125L, 0.125L}}},
                 {2, SelfContact::Overlapping, {2, 5, {0.375L, 0.125L}}}};
    for (const auto& C : Cases) {
        Tpolyline Line;
        BuildCurve(G, Line, C.Depth);
        const CurveAnalysis A = AnalyseCurve(G, C.Depth, Line);
        EXPECT_EQ(A.Contact.Kind, C.Kind) << C.Depth;
        ASSERT_TRUE(A.Contact.First.has_value());
        EXPECT_EQ(A.Contact.First->First, C.First.First);
        EXPECT_EQ(A.Contact.First->Second, C.First.Second);
        EXPECT_NEAR(static_cast<double>(A.Contact.First->Point.X), static_cast<double>(C.First.Point.X),
                    1e-15);
        EXPECT_NEAR(static_cast<double>(A.Contact.First->Point.Y), static_cast<double>(C.First.Point.Y),
                    1e-15);
    }
}

struct GeneratorCase {
    const char* Name;
    Generator Gen;
    std::optional<double> Dimension;
    std::int32_t Depth;
    double Length;
};

void PrintTo(const GeneratorCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class GeneratorFactsTest : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(GeneratorFactsTest, DimensionAndLength) {
    const GeneratorCase& C = GetParam();
    const std::optional<Real> D = SimilarityDimension(C.Gen);
    ASSERT_EQ(D.has_value(), C.Dimension.has_value());
    if (D) {
        EXPECT_NEAR(static_cast<double>(*D), *C.Dimension, 1e-15);
    }
    EXPECT_NEAR(static_cast<double>(CurveLength(C.Gen, C.Depth)), C.Length, 1e-13 * C.Length);
}

const double Sqrt2 = std::sqrt(2.0);

INSTANTIATE_TEST_SUITE_P(
    Generators, GeneratorFactsTest,
    ::testing::Values(
        GeneratorCase{"Default", Generator{}, 1.0, 7, 1.0},
        GeneratorCase{"AllPlain", FromVertices({{0, 0}, {0, 1}, {1, 0}}, {Plain, Plain}), 1.0, 5, 1 + Sqrt2},
        GeneratorCase{"DepthZeroIsDepthOne", FromVertices({{0, 0}, {0.5L, 0.5L}, {1, 0}}, {FL, RL}), 2.0, 0,
                      Sqrt2},
        GeneratorCase{"Tent", FromVertices({{0, 0}, {0.5L, 0.5L}, {1, 0}}, {FL, RL}), 2.0, 9,
                      std::pow(Sqrt2, 9)},
        // Only replaced copies count towards the dimension; the plain half adds its length.
        GeneratorCase{"HalfPlainTent", FromVertices({{0, 0}, {0.5L, 0.5L}, {1, 0}}, {FL, Plain}), 0.0, 3,
                      // L(d) = r + r L(d - 1), r = 1 / sqrt 2, L(0) = 1
                      [] {
                          double L = 1;
                          for (int D = 0; D < 3; ++D)
                              L = (1 + L) / Sqrt2;
                          return L;
                      }()},
        // Copies that do not shrink have no dimension.
        GeneratorCase{"CopiesDoNotShrink", FromVertices({{0, 0}, {1, 1}, {1, 0}}, {FL, FL}), std::nullopt, 2,
                      (Sqrt2 + 1) * (Sqrt2 + 1)},
        GeneratorCase{"CollinearParts", FromVertices({{0, 0}, {0.5L, 0}, {0.75L, 0}, {1, 0}}, {FL, FL, FL}),
                      1.0, 6, 1.0},
        // 2 (1/2)^D + (1/sqrt 2)^D = 1 at D = 2.
        GeneratorCase{"UnequalParts", FromVertices({{0, 0}, {0.5L, 0}, {0.5L, 0.5L}, {1, 0}}, {FL, FL, FL}),
                      2.0, 6, std::pow(1 + Sqrt2 / 2, 6)}));

TEST(CurveAnalysisTest, DepthBeyondTheStoreIsMarkedIncomplete) {
    const Generator G = FromVertices({{0, 0}, {0.5L, 0.5L}, {1, 0}}, {FL, RL});
    Tpolyline Line;
    BuildCurve(G, Line, 18);
    const CurveAnalysis A = AnalyseCurve(G, 18, Line);
    EXPECT_FALSE(A.Complete);
    EXPECT_EQ(A.Pieces, 1 << 18);
    BuildCurve(G, Line, 16);
    EXPECT_TRUE(AnalyseCurve(G, 16, Line).Complete);
}

} // namespace
