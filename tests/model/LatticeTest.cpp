// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lattice.h"
#include "Surd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

// Cases over the lattices print the lattice's name.
static void PrintTo(LatticeKind Kind, std::ostream* Os) {
    *Os << (Kind == LatticeKind::Square ? "square" : Kind == LatticeKind::Triangular ? "triangular" : "none");
}

namespace {

// Expected coordinates are worked out from this one root in Real, which lets EXPECT_EQ demand
// equal bits from SurdValue and PointAt.
const Real Sqrt3 = std::sqrt(Real{3});

TEST(Surd, OneValueWrittenTwoWaysGivesTheSameBits) {
    struct Case {
        const char* What;
        std::int64_t Num, Radicand, Den;
        Real Expected;
    };
    // Each row stands for Num * sqrt(Radicand) / Den. For the first, sqrt(12) is 2 * sqrt(3), and
    // over 4 that leaves sqrt(3) / 2. The square of 999999937 is just under 1e18 and still fits in
    // 64 signed bits.
    const Case Cases[] = {
        {"sqrt(12)/4 is sqrt(3)/2", 1, 12, 4, Sqrt3 / 2},
        {"3*sqrt(27)/9 is sqrt(3)", 3, 27, 9, Sqrt3},
        {"2*sqrt(3)/12 is sqrt(3)/6", 2, 3, 12, Sqrt3 / 6},
        {"a negative denominator", 1, 3, -6, -Sqrt3 / 6},
        {"a perfect square", 1, 999999937LL * 999999937LL, 1, 999999937},
        {"a plain fraction", 6, 1, 4, Real{1.5L}},
        {"a third", 1, 1, 3, Real{1} / 3},
        {"no root of zero", 5, 0, 7, 0},
    };
    for (const Case& C : Cases) {
        const std::optional<Real> V = SurdValue(C.Num, C.Radicand, C.Den);
        ASSERT_TRUE(V) << C.What;
        EXPECT_EQ(*V, C.Expected) << C.What;
    }
}

TEST(Surd, RefusesWhatHasNoFiniteOrExactValue) {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    EXPECT_FALSE(SurdValue(1, 3, 0));
    EXPECT_FALSE(SurdValue(1, -3, 1));
    EXPECT_FALSE(SurdValue(Max, 4, 1)); // 2 * Max leaves 63 bits
    // The lowest value is refused although it would fit a Real: its magnitude, 2^63, is one more
    // than the largest signed 64-bit number.
    EXPECT_FALSE(SurdValue(std::numeric_limits<std::int64_t>::min(), 1, 1));
}

// The pointer given in lattice coordinates (U along the x side, V along the other), mapped here
// independently of the code under test.
TFPoint InWorld(LatticeKind Kind, std::int32_t Division, Real U, Real V) {
    if (Kind == LatticeKind::Square)
        return FPoint(U / Division, V / Division);
    // The second lattice direction leans 60 degrees, so one step along V adds half a step to x and
    // sqrt(3)/2 of a step to y.
    return FPoint((U + V / 2) / Division, V * Sqrt3 / 2 / Division);
}

// U and V are in lattice steps, not world units, so the same case serves every spacing.
struct NearestCase {
    const char* What;
    Real U, V;
    LatticeIndex Expected;
};

class NearestLatticePoint : public testing::TestWithParam<std::tuple<LatticeKind, std::int32_t>> {};

TEST_P(NearestLatticePoint, GoesToTheNearestPointAndItsExactValue) {
    const LatticeKind Kind = std::get<0>(GetParam());
    const std::int32_t Division = std::get<1>(GetParam());
    const Lattice L{Kind, Division};
    // Cases that hold for both lattices; halfway marks only where the pointer is exactly halfway.
    const NearestCase Common[] = {
        {"near the origin", 0.2L, 0.1L, {0, 0}},
        {"negative", -3.3L, -1.1L, {-3, -1}},
        {"far out", 1e9L + 0.3L, -1e9L - 0.2L, {1'000'000'000, -1'000'000'000}},
        {"halfway along x goes to the smaller a", 0.5L, 0, {0, 0}},
        {"halfway along x below zero", -0.5L, 0, {-1, 0}},
    };
    // Ties go to the smaller index on each axis separately: the cell centre (0.5, -0.5) lies
    // between 0 and 1 and between -1 and 0, which gives (0, -1).
    const NearestCase SquareOnly[] = {
        {"halfway along y goes to the smaller b", 0, 0.5L, {0, 0}},
        {"centre of a cell", 0.5L, -0.5L, {0, -1}},
        {"rounds each axis", 0.6L, 0.55L, {1, 1}},
    };
    // Rounding each lattice coordinate alone would give (1, 1) and (-2, -1) here.
    const NearestCase TriangularOnly[] = {
        {"across the short diagonal", 0.6L, 0.55L, {1, 0}},
        {"across the short diagonal, negative", -1.6L, -0.55L, {-2, 0}},
        {"upper triangle", 0.2L, 0.7L, {0, 1}},
    };
    const auto Check = [&](const NearestCase& C) {
        const TFPoint P = InWorld(Kind, Division, C.U, C.V);
        const std::optional<LatticeIndex> I = L.NearestIndex(P);
        // Inside the lambda a failed ASSERT returns from this one check only, so the remaining
        // cases still run.
        ASSERT_TRUE(I) << C.What;
        EXPECT_EQ(*I, C.Expected) << C.What << ": got (" << I->A << ", " << I->B << ")";
        EXPECT_EQ(L.Snap(P), L.PointAt(C.Expected)) << C.What;
        const TFPoint Q =
            InWorld(Kind, Division, static_cast<Real>(C.Expected.A), static_cast<Real>(C.Expected.B));
        // The tolerance is wide because of the far-out case: around 1e9 neighbouring doubles are
        // about 1.2e-7 apart.
        EXPECT_NEAR(static_cast<double>(L.PointAt(C.Expected).X), static_cast<double>(Q.X), 1e-6) << C.What;
        EXPECT_NEAR(static_cast<double>(L.PointAt(C.Expected).Y), static_cast<double>(Q.Y), 1e-6) << C.What;
    };
    for (const NearestCase& C : Common)
        Check(C);
    if (Kind == LatticeKind::Square) {
        for (const NearestCase& C : SquareOnly)
            Check(C);
    } else {
        // For the pointer (0.6, 0.55) the squared distance, du * du + du * dv + dv * dv in steps,
        // is 0.2425 to (1, 0), 0.2925 to (0, 1) and 0.5425 to (1, 1). The nearest point is
        // therefore (1, 0), although both coordinates round up.
        for (const NearestCase& C : TriangularOnly)
            Check(C);
    }

    // Beyond the index range, or not a point at all: no lattice point, and a snap leaves the pointer alone.
    for (const TFPoint P : {FPoint(1e13L, 0.1L), FPoint(0.1L, -1e13L)}) {
        EXPECT_FALSE(L.NearestIndex(P));
        EXPECT_EQ(L.Snap(P), P);
    }
    // Snap is not compared here, since a NaN is unequal even to itself.
    EXPECT_FALSE(L.NearestIndex(FPoint(std::nanl(""), 0)));
}

// Runs the test for each pairing of the two lattices with an entry of Lattice::Divisions. Kind and
// divisor together keep the names distinct, such as Square_1_6.
INSTANTIATE_TEST_SUITE_P(EveryLatticeAndSpacing, NearestLatticePoint,
                         testing::Combine(testing::Values(LatticeKind::Square, LatticeKind::Triangular),
                                          testing::ValuesIn(Lattice::Divisions)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param) == LatticeKind::Square
                                                    ? "Square"
                                                    : "Triangular") +
                                    "_1_" + std::to_string(std::get<1>(Info.param));
                         });

TEST(Lattice, OnePointReachedThroughDifferentSpacingsIsTheSameBits) {
    struct Case {
        LatticeKind Kind;
        std::int32_t Division;
        LatticeIndex I;
        TFPoint Expected;
    };
    // Rows with equal Expected name one point by different indices. At 1/3, (1, 1) gives x = 1.5 /
    // 3 and y = sqrt(3) / 6; at 1/6, (2, 2) gives x = 3 / 6 and y = 2 * sqrt(3) / 12, the same
    // point. Exact comparison fails if the spacing leaves a trace in the rounding.
    const Case Cases[] = {
        {LatticeKind::Triangular, 3, {1, 1}, FPoint(0.5L, Sqrt3 / 6)},
        {LatticeKind::Triangular, 6, {2, 2}, FPoint(0.5L, Sqrt3 / 6)},
        {LatticeKind::Triangular, 2, {0, 1}, FPoint(0.25L, Sqrt3 / 4)},
        {LatticeKind::Triangular, 4, {0, 2}, FPoint(0.25L, Sqrt3 / 4)},
        {LatticeKind::Triangular, 6, {0, 3}, FPoint(0.25L, Sqrt3 / 4)},
        {LatticeKind::Triangular, 6, {-3, 4}, FPoint(Real{-1} / 6, Sqrt3 / 3)},
        {LatticeKind::Square, 3, {1, -2}, FPoint(Real{1} / 3, Real{-2} / 3)},
        {LatticeKind::Square, 6, {2, -4}, FPoint(Real{1} / 3, Real{-2} / 3)},
    };
    for (const Case& C : Cases)
        EXPECT_EQ((Lattice{C.Kind, C.Division}.PointAt(C.I)), C.Expected)
            << "1/" << C.Division << " (" << C.I.A << ", " << C.I.B << ")";
}

TEST(Lattice, PointsInARectangleAndNoneBeyondTheLimit) {
    struct Case {
        LatticeKind Kind;
        TFPoint Min, Max;
        std::size_t Count;
    };
    // The spacing is 1/2 throughout. Triangular rows are sqrt(3)/4, about 0.433, apart, so the
    // heights 0, 0.433 and 0.866 fit below 0.9; the middle row is shifted by 0.25 and loses a
    // point.
    const Case Cases[] = {
        {LatticeKind::Square, FPoint(0, 0), FPoint(1, 1), 9}, // edges included
        {LatticeKind::Square, FPoint(-0.1L, -0.6L), FPoint(0.1L, -0.4L), 1},
        {LatticeKind::Triangular, FPoint(0, 0), FPoint(1, 0.9L), 8}, // rows of 3, 2 and 3
        {LatticeKind::Triangular, FPoint(0.3L, 0.5L), FPoint(0.4L, 0.6L), 0},
    };
    for (const Case& C : Cases) {
        const Lattice L{C.Kind, 2};
        const std::vector<TFPoint> Points = L.PointsIn(C.Min, C.Max, 100);
        EXPECT_EQ(Points.size(), C.Count);
        for (const TFPoint P : Points)
            EXPECT_EQ(L.Snap(P), P) << "every point is a lattice point";
        // One point over the limit gives an empty list, not a shortened one. Empty rectangles are
        // left out because Count is unsigned and 0 - 1 would wrap to a huge limit.
        if (C.Count > 0) {
            EXPECT_TRUE(L.PointsIn(C.Min, C.Max, C.Count - 1).empty());
        }
    }
    const Lattice Fine{LatticeKind::Square, 6};
    // This rectangle holds about 1.2e10 points along each side, far too many to list before
    // applying the limit.
    EXPECT_TRUE(Fine.PointsIn(FPoint(-1e9L, -1e9L), FPoint(1e9L, 1e9L), 5000).empty());
}

TEST(Lattice, OffSnapsNothing) {
    // A default Lattice is switched off: it offers no index, and Snap returns the pointer
    // unchanged.
    const Lattice Off;
    EXPECT_FALSE(Off.NearestIndex(FPoint(0.3L, 0.4L)));
    EXPECT_EQ(Off.Snap(FPoint(0.3L, 0.4L)), FPoint(0.3L, 0.4L));
}

} // namespace
