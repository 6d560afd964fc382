// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

namespace {

// Checks the conversion between Real and the text in generator files, in both directions.
// FormatReal must give a field of fixed width with 15 significant digits, while ParseReal and
// ParseInteger must take a whole token or refuse it with an empty optional. Each function has its
// own case type, printer and parameterised test, and the extreme values formatted in the first
// table return as tokens in the second.
struct FormatCase {
    Real Value;
    const char* Text;
};

void PrintTo(const FormatCase& Case, std::ostream* Out) {
    *Out << Case.Text;
}

class FormatRealTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatRealTest, WritesTheFixedForm) {
    const std::string Text = FormatReal(GetParam().Value);
    // Compared as whole text, so sign column, digits and exponent are all fixed.
    EXPECT_EQ(Text, GetParam().Text);
    // The field has 23 characters: a sign or blank, one digit, the point, 14 digits, "E", the
    // exponent's sign and four exponent digits.
    EXPECT_EQ(Text.size(), static_cast<std::size_t>(RealFieldWidth));
}

// Negative zero is written like zero, with a blank in the sign column. The three limits at the end
// are those of the 80-bit extended format, so the expected texts hold only where Real has that
// format. Four exponent digits are enough for it, even for the smallest subnormal value near
// 1e-4951.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatRealTest,
    testing::Values(FormatCase{1, " 1.00000000000000E+0000"}, FormatCase{0, " 0.00000000000000E+0000"},
                    FormatCase{-0.0L, " 0.00000000000000E+0000"}, FormatCase{0.5L, " 5.00000000000000E-0001"},
                    FormatCase{-0.25L, "-2.50000000000000E-0001"},
                    FormatCase{2.0L / 3.0L, " 6.66666666666667E-0001"},
                    FormatCase{123.456L, " 1.23456000000000E+0002"},
                    FormatCase{0.1L, " 1.00000000000000E-0001"},
                    // The mantissa rounds up to 10: one digit, exponent one higher.
                    FormatCase{0.9999999999999999L, " 1.00000000000000E+0000"},
                    FormatCase{999999999999999.5L, " 1.00000000000000E+0015"},
                    FormatCase{-1e-5L, "-1.00000000000000E-0005"},
                    // Exactly half rounds up even onto an odd digit (half-even would give ...342).
                    FormatCase{1234567890123425.0L, " 1.23456789012343E+0015"},
                    // The 16th digit alone decides: 4 followed by 9 rounds down (no double rounding).
                    FormatCase{12345678901234249.0L, " 1.23456789012342E+0016"},
                    FormatCase{0x1p-20L, " 9.53674316406250E-0007"}, // 9.5367431640625e-7 exactly
                    FormatCase{0x1p-30L, " 9.31322574615479E-0010"}, // 9.31322574615478515625e-10
                    FormatCase{-1e1000L, "-1.00000000000000E+1000"},
                    FormatCase{std::numeric_limits<Real>::max(), " 1.18973149535723E+4932"},
                    FormatCase{std::numeric_limits<Real>::min(), " 3.36210314311209E-4932"},
                    FormatCase{std::numeric_limits<Real>::denorm_min(), " 3.64519953188247E-4951"}));

TEST(FormatReal, NonFiniteValuesGiveAFieldTheReaderRefuses) {
    for (const Real Value : {std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity(),
                             std::numeric_limits<Real>::quiet_NaN()}) {
        const std::string Text = FormatReal(Value);
        // Even a value that can't be stored fills the full width, so the columns keep their place.
        EXPECT_EQ(Text.size(), static_cast<std::size_t>(RealFieldWidth));
        // ParseReal takes a bare token, so the padding is removed first; otherwise the refusal
        // could come from the blanks instead of the word.
        EXPECT_FALSE(ParseReal(Text.substr(Text.find_first_not_of(' '))).has_value()) << Text;
    }
}

struct RealTokenCase {
    const char* Token;
    // An empty optional means that the token must be refused.
    std::optional<Real> Value;
};

// The quotes make the empty token visible in a failure message.
void PrintTo(const RealTokenCase& Case, std::ostream* Out) {
    *Out << '"' << Case.Token << '"';
}

class ParseRealTest : public testing::TestWithParam<RealTokenCase> {};

TEST_P(ParseRealTest, ReadsDecimalNumbersOnly) {
    // Compares optionals: a refusal equals only a refusal, so an unexpected 0 doesn't pass for
    // one. As -0 and 0 compare equal, the sign of zero plays no part.
    EXPECT_EQ(ParseReal(GetParam().Token), GetParam().Value);
}

// Too small and too large are treated differently: "1e-6000" becomes 0, but "1e99999" is refused.
// The largest value is formatted with its digits rounded down, so that text reads back, whereas
// one more in the last digit already exceeds the range. Hexadecimal, "inf" and "nan" are refused
// although the C library's strtold accepts them.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ParseRealTest,
    testing::Values(RealTokenCase{"5.00000000000000E-0001", 0.5L}, RealTokenCase{"+5e-1", 0.5L},
                    RealTokenCase{"-.25", -0.25L}, RealTokenCase{"5.", 5}, RealTokenCase{"1E+0003", 1000},
                    RealTokenCase{"-0", -0.0L}, RealTokenCase{"007", 7},
                    RealTokenCase{"1.18973149535723E+4932", 1.18973149535723E+4932L},
                    // Below the normal range: the subnormal value, or zero.
                    RealTokenCase{"3.64519953188247E-4951", std::numeric_limits<Real>::denorm_min()},
                    RealTokenCase{"1e-6000", 0}, RealTokenCase{"", std::nullopt},
                    RealTokenCase{"+", std::nullopt}, RealTokenCase{"-", std::nullopt},
                    RealTokenCase{".", std::nullopt}, RealTokenCase{"e5", std::nullopt},
                    RealTokenCase{"1e", std::nullopt}, RealTokenCase{"1e+", std::nullopt},
                    RealTokenCase{"1,5", std::nullopt}, RealTokenCase{"0x1p3", std::nullopt},
                    RealTokenCase{"inf", std::nullopt}, RealTokenCase{"nan", std::nullopt},
                    RealTokenCase{"1.2.3", std::nullopt}, RealTokenCase{"1e5.0", std::nullopt},
                    RealTokenCase{"--1", std::nullopt}, RealTokenCase{"+-1", std::nullopt},
                    RealTokenCase{"1e99999", std::nullopt},
                    RealTokenCase{"1.18973149535724E+4932", std::nullopt}));

struct IntegerTokenCase {
    const char* Token;
    std::optional<std::int32_t> Value;
};

void PrintTo(const IntegerTokenCase& Case, std::ostream* Out) {
    *Out << '"' << Case.Token << '"';
}

class ParseIntegerTest : public testing::TestWithParam<IntegerTokenCase> {};

TEST_P(ParseIntegerTest, ReadsDecimalIntegersOnly) {
    EXPECT_EQ(ParseInteger(GetParam().Token), GetParam().Value);
}

// Both ends of the 32-bit range are accepted, and 2147483648 is refused rather than wrapped round.
// The smallest value is written as -2147483647 - 1 because the literal 2147483648 doesn't fit a
// 32-bit int. "1.0" and "1e1" are refused although their values are whole.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ParseIntegerTest,
    testing::Values(IntegerTokenCase{"1", 1}, IntegerTokenCase{"-1", -1}, IntegerTokenCase{"+20", 20},
                    IntegerTokenCase{"007", 7}, IntegerTokenCase{"2147483647", 2147483647},
                    IntegerTokenCase{"-2147483648", -2147483647 - 1}, IntegerTokenCase{"", std::nullopt},
                    IntegerTokenCase{"-", std::nullopt}, IntegerTokenCase{"+", std::nullopt},
                    IntegerTokenCase{"1.0", std::nullopt}, IntegerTokenCase{"1e1", std::nullopt},
                    IntegerTokenCase{"2147483648", std::nullopt}, IntegerTokenCase{"+-1", std::nullopt},
                    IntegerTokenCase{"0x1", std::nullopt}, IntegerTokenCase{"1a", std::nullopt}));

} // namespace
