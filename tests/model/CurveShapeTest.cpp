// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveBoundary.h"
#include "CurveHull.h"
#include "Generators.h"
#include "Recurrence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

namespace {

constexpr TSegAttr FL = MakeAttr(1, 1), Plain = MakeAttr(0, 1);
const Real Sqrt3 = std::sqrt(Real{3});

Generator LevyC() {
    return FromVertices({{0, 0}, {0.5L, 0.5L}, {1, 0}}, {FL, FL});
}
Generator Koch() {
    return FromVertices({{0, 0}, {Real{1} / 3, 0}, {0.5L, Sqrt3 / 6}, {Real{2} / 3, 0}, {1, 0}},
                        {FL, FL, FL, FL});
}

struct BoundaryCase {
    const char* Name;
    Generator Gen;
    std::vector<std::int64_t> FirstLengths; // empty: the curve is on no lattice
    std::vector<std::int64_t> Polynomial;
    double Dimension;
    bool Exact;
};

void PrintTo(const BoundaryCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class BoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(BoundaryTest, LengthsRecurrenceAndDimension) {
    const BoundaryCase& C = GetParam();
    const std::optional<BoundaryFacts> B = AnalyseLatticeShape(C.Gen).Boundary;
    ASSERT_EQ(B.has_value(), !C.FirstLengths.empty());
    if (!B)
        return;
    ASSERT_EQ(B->Lengths.size(), static_cast<std::size_t>(DeepestLevel(C.Gen)) + 1);
    EXPECT_TRUE(std::equal(C.FirstLengths.begin(), C.FirstLengths.end(), B->Lengths.begin()));
    EXPECT_EQ(B->Exact, C.Exact);
    EXPECT_EQ(B->Polynomial, C.Polynomial);
    ASSERT_TRUE(B->Dimension.has_value());
    if (C.Exact) {
        EXPECT_NEAR(static_cast<double>(*B->Dimension), C.Dimension, 1e-13);
    }
}

// Dimensions: the dragon's 2 log(x) / log 2, x the real root of x^3 - x^2 - 2 (a factor of the polynomial
// found, with x - 1); the terdragon's outline is made of Koch curves, log 4 / log 3; the Koch curve is its
// own outline, both sides out. The Levy C curve's levels run back over themselves and hold no recurrence
// short enough to confirm by depth 16, so its dimension is an estimate.
INSTANTIATE_TEST_SUITE_P(
    Curves, BoundaryTest,
    ::testing::Values(
        BoundaryCase{"Dragon",
                     Dragon(),
                     {2, 4, 8, 16, 28, 48, 84, 144, 244, 416, 708, 1200},
                     {1, -2, 1, -2, 2},
                     1.5236270862024918,
                     true},
        BoundaryCase{
            "Terdragon", Terdragon(), {2, 6, 12, 24, 48, 96}, {1, -2}, std::log(4.0) / std::log(3.0), true},
        BoundaryCase{"Koch", Koch(), {2, 8, 32, 128, 512}, {1, -4}, std::log(4.0) / std::log(3.0), true},
        BoundaryCase{"LevyC", LevyC(), {2, 4, 8, 16, 30, 56, 102}, {}, 0, false},
        BoundaryCase{
            "OffTheLattice", FromVertices({{0, 0}, {0.3L, 0.2L}, {1, 0}}, {FL, FL}), {}, {}, 0, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Recurrence, IsConfirmedOnlyByTermsItWasNotFittedTo) {
    const std::vector<std::int64_t> Fibonacci{1, 1, 2, 3, 5, 8, 13, 21};
    const std::optional<LinearRecurrence> R = FindRecurrence(Fibonacci);
    ASSERT_TRUE(R.has_value());
    EXPECT_EQ(R->Polynomial(), (std::vector<std::int64_t>{1, -1, -1}));
    EXPECT_NEAR(static_cast<double>(LargestRoot(R->Polynomial()).value()), (1 + std::sqrt(5.0)) / 2, 1e-15);

    std::vector<std::int64_t> Broken = Fibonacci;
    Broken.back() += 1; // fits the fitted terms, not the held one
    EXPECT_FALSE(FindRecurrence(Broken).has_value());
    // Too few terms to pin an order-2 recurrence down.
    EXPECT_FALSE(FindRecurrence(std::vector<std::int64_t>{1, 1, 2, 3, 5}).has_value());
}

TEST(TileArea, OfTheDragonsAndNoneWhereItDoesNotApply) {
    EXPECT_NEAR(static_cast<double>(AnalyseLatticeShape(Dragon()).TileArea.value()), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(AnalyseLatticeShape(Terdragon()).TileArea.value()), std::sqrt(3.0) / 6,
                1e-15);
    EXPECT_FALSE(AnalyseLatticeShape(LevyC()).TileArea.has_value()); // runs back over itself
    EXPECT_FALSE(AnalyseLatticeShape(Koch()).TileArea.has_value());  // fills no area
}

TEST(LimitHull, OfTheKochCurveIsTheTriangleUnderItsApex) {
    const std::optional<HullFacts> H = LimitHull(Koch());
    ASSERT_TRUE(H.has_value());
    const double Area = std::sqrt(3.0) / 12, Perimeter = 1 + 2 / std::sqrt(3.0);
    EXPECT_NEAR(static_cast<double>(H->Area), Area, 1e-9 * Area);
    EXPECT_NEAR(static_cast<double>(H->Perimeter), Perimeter, 1e-9 * Perimeter);
    const std::vector<TFPoint> P = LimitHullPolygon(Koch()).value();
    const TFPoint Top = *std::max_element(P.begin(), P.end(), [](auto& A, auto& B) { return A.Y < B.Y; });
    EXPECT_NEAR(static_cast<double>(Top.X), 0.5, 1e-12);
    EXPECT_NEAR(static_cast<double>(Top.Y), std::sqrt(3.0) / 6, 1e-12);

    // Plain segments stay as they are; copies as long as the base line have no limit.
    const std::optional<HullFacts> Bent =
        LimitHull(FromVertices({{0, 0}, {0.5L, 1}, {1, 0}}, {Plain, Plain}));
    ASSERT_TRUE(Bent.has_value());
    EXPECT_NEAR(static_cast<double>(Bent->Area), 0.5, 1e-15);
    EXPECT_FALSE(LimitHull(Generator()).has_value());
}

} // namespace
