// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoordinateText.h"
#include "Lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Computed as a Real throughout: a root taken as a double would differ in its last bits and fail
// the exact comparisons below.
const Real Sqrt3 = std::sqrt(Real{3});

TEST(ParseCoordinate, ReadsEachFormExactly) {
    struct Case {
        const char* Text;
        Real Expected;
    };
    // Different spellings of one value must give the same bits: sqrt(12)/12 is 2*sqrt(3)/12, hence
    // sqrt(3)/6, and -2 / 6 is -1/3.
    const Case Cases[] = {
        {"0.5", 0.5L},
        {"-1.25e-1", -0.125L},
        {"  +3 ", 3},
        // More digits than a double holds: the 80-bit value nearest the decimal, not a double's.
        {"0.1000000000000000000001", 0.1000000000000000000001L},
        {"0.33333333333333333333", 0.33333333333333333333L},
        {"1/3", Real{1} / 3},
        {"-2 / 6", Real{-1} / 3},
        {"sqrt(3)", Sqrt3},
        {"-sqrt(3)", -Sqrt3},
        {"sqrt(3)/6", Sqrt3 / 6},
        {"2*sqrt(3)/12", Sqrt3 / 6},
        {"sqrt(12)/12", Sqrt3 / 6},
        {" 3 * sqrt( 3 ) / 2 ", 3 * Sqrt3 / 2},
        {"sqrt(4)", 2},
        {"2*sqrt(2)", 2 * std::sqrt(Real{2})},
    };
    for (const Case& C : Cases) {
        const std::optional<Real> V = ParseCoordinate(C.Text);
        // Stops the test on a refusal, because the next line dereferences the value.
        ASSERT_TRUE(V) << C.Text;
        EXPECT_EQ(*V, C.Expected) << C.Text;
    }
}

// Shows how narrow the grammar is: a fraction takes whole numbers only, so 1.5/2 is refused, and a
// factor stands before a root and not after it. A decimal comma, hexadecimal, infinity and a zero
// divisor are refused as well.
TEST(ParseCoordinate, RefusesAnythingElse) {
    for (const char* Text :
         {"",          " ",       "0,5",    "1/0",      "sqrt(3)/0", "1/",    "/2",
          "sqrt(-3)",  "sqrt 3",  "sqrt(3", "2sqrt(3)", "2*3",       "1/2/3", "1.5/2",
          "sqrt(3)*2", "1e99999", "inf",    "nan",      "x",         "1 2",   "1234567890123456789/2",
          "0x10"})
        EXPECT_FALSE(ParseCoordinate(Text)) << Text;
}

TEST(ParseCoordinate, TypedFormsMeetTheLatticePointsBitForBit) {
    // The spacing is 1/3 and the second axis leans by half a step, so {1, 1} has x = (1 + 1/2)/3 =
    // 1/2 and y = sqrt(3)/2/3 = sqrt(3)/6. For {-2, 3}, x is (-2 + 3/2)/3 = -1/6.
    const Lattice Triangular{LatticeKind::Triangular, 3};
    const TFPoint P = Triangular.PointAt({1, 1});
    EXPECT_EQ(ParseCoordinate("1/2"), P.X);
    EXPECT_EQ(ParseCoordinate("sqrt(3)/6"), P.Y);
    const TFPoint Q = Triangular.PointAt({-2, 3});
    EXPECT_EQ(ParseCoordinate("-1/6"), Q.X);
    EXPECT_EQ(ParseCoordinate("sqrt(3)/2"), Q.Y);
}

TEST(FormatCoordinate, ReadsBackToTheSameBits) {
    // The ends of the range are included, the largest value and the smallest subnormal, where too
    // few digits or a careless conversion would show first.
    for (const Real V : {Real{0}, Real{1} / 3, -Sqrt3 / 6, Real{1e-300L}, std::numeric_limits<Real>::max(),
                         std::numeric_limits<Real>::denorm_min(), Real{0.5L}}) {
        const std::string Text = FormatCoordinate(V);
        EXPECT_EQ(ParseCoordinate(Text), V) << Text;
    }
    EXPECT_EQ(FormatCoordinate(0.5L), "0.5");
}

} // namespace

namespace {

TEST(ReadCoordinate, TellsAValueTooLargeFromNoNumber) {
    using R = CoordinateRefusal;
    // The size of the written numbers counts, not that of the result: 2/1234567890123456789 is
    // tiny, yet too large to read. In the root case the product is 20 times the factor. A zero
    // divisor or a negative root is no number at all.
    const std::pair<const char*, R> Cases[] = {
        {"1e5000", R::TooLarge},
        {"-1.5E+99999999999", R::TooLarge},
        {"1234567890123456789/2", R::TooLarge},
        {"2/1234567890123456789", R::TooLarge},
        {"999999999999999999*sqrt(400)", R::TooLarge},
        {"x", R::NotANumber},
        {"1e", R::NotANumber},
        {"1/0", R::NotANumber},
        {"sqrt(-3)", R::NotANumber},
        {"", R::NotANumber},
    };
    for (const auto& [Text, Why] : Cases) {
        const CoordinateReading Read = ReadCoordinate(Text);
        EXPECT_FALSE(Read.Value) << Text;
        EXPECT_EQ(Read.Refusal, Why) << Text;
    }
    // The smallest 80-bit subnormal is near 3.6e-4951.
    EXPECT_EQ(ReadCoordinate("1e-5000").Value, Real{0}) << "below every subnormal is zero, not refused";
}

TEST(ShortestCoordinate, ShowsTheShortestTextThatReadsBack) {
    // With a spacing of 1/6, {1, 1} has y = sqrt(3)/12 and {2, 3} has x = (2 + 3/2)/6 = 7/12.
    const Lattice Triangular{LatticeKind::Triangular, 6};
    const struct {
        Real Value;
        std::string Text;
    } Cases[] = {
        {0, "0"},
        {0.5L, "0.5"},
        {-3, "-3"},
        {0.1L, "0.1"},
        {Real{1} / 3, "1/3"},
        {Real{-2} / 3, "-2/3"},
        {Real{1000000} / 7, "1000000/7"},
        {Sqrt3 / 2, "sqrt(3)/2"},
        {-Sqrt3, "-sqrt(3)"},
        {std::sqrt(Real{2}) * 5 / 7, "5*sqrt(2)/7"},
        {Triangular.PointAt({1, 1}).Y, "sqrt(3)/12"},
        {Triangular.PointAt({2, 3}).X, "7/12"},
        {1e-300L, "1e-300"},
        {std::numeric_limits<Real>::max(), FormatCoordinate(std::numeric_limits<Real>::max())},
    };
    for (const auto& C : Cases) {
        const std::string Text = ShortestCoordinate(C.Value);
        EXPECT_EQ(Text, C.Text);
        // A short text is right only if it gives the value back exactly, so both are tested.
        EXPECT_EQ(ParseCoordinate(Text), C.Value) << Text;
    }
    // Whatever the value, never longer than the decimal and always the same bits back.
    for (const Real V :
         {std::nextafter(Real{1} / 3, Real{1}), Real{0.1234567890123456789L}, Sqrt3 / 6 + 1e-9L,
          -std::numeric_limits<Real>::denorm_min(), Real{1e6L} / 3 + Sqrt3}) {
        // The first value is one step above 1/3. Showing it as 1/3 would be short but would read
        // back as its neighbour.
        const std::string Text = ShortestCoordinate(V);
        EXPECT_LE(Text.size(), FormatCoordinate(V).size()) << Text;
        EXPECT_EQ(ParseCoordinate(Text), V) << Text;
    }
}

} // namespace
