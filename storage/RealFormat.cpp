// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>
#include <vector>

namespace {

constexpr std::uint32_t LimbBase = 1000000000; // nine decimal digits per limb
constexpr int LimbDigits = 9;
constexpr std::uint32_t PowerOfTwoStep = 1u << 29; // largest steps that keep limb * step + carry in 64 bits
constexpr int PowerOfTwoStepBits = 29;
constexpr std::uint32_t PowerOfFiveStep = 1220703125; // 5^13
constexpr int PowerOfFiveStepExp = 13;
constexpr int ExponentDigits = 4;
// Exponents are clamped here while parsing: far beyond any range, yet far above the digits a token can have.
constexpr std::int64_t ExponentCap = 100000000;

// A non-negative integer in base 10^9, least significant limb first; just enough to print a binary
// floating-point value exactly.
class BigDecimal {
  public:
    explicit BigDecimal(std::uint64_t Value) {
        do {
            Limbs.push_back(static_cast<std::uint32_t>(Value % LimbBase));
            Value /= LimbBase;
        } while (Value != 0);
    }

    void MultiplyBy(std::uint32_t Factor) {
        std::uint64_t Carry = 0;
        for (std::uint32_t& Limb : Limbs) {
            const std::uint64_t Product = std::uint64_t{Limb} * Factor + Carry;
            Limb = static_cast<std::uint32_t>(Product % LimbBase);
            Carry = Product / LimbBase;
        }
        while (Carry != 0) {
            Limbs.push_back(static_cast<std::uint32_t>(Carry % LimbBase));
            Carry /= LimbBase;
        }
    }

    void MultiplyByPowerOfTwo(int Exp) {
        for (; Exp >= PowerOfTwoStepBits; Exp -= PowerOfTwoStepBits)
            MultiplyBy(PowerOfTwoStep);
        MultiplyBy(1u << Exp);
    }

    void MultiplyByPowerOfFive(int Exp) {
        for (; Exp >= PowerOfFiveStepExp; Exp -= PowerOfFiveStepExp)
            MultiplyBy(PowerOfFiveStep);
        std::uint32_t Rest = 1;
        for (; Exp > 0; --Exp)
            Rest *= 5;
        MultiplyBy(Rest);
    }

    std::string Digits() const {
        std::string Out = std::to_string(Limbs.back());
        for (std::size_t i = Limbs.size() - 1; i-- > 0;) {
            const std::string Part = std::to_string(Limbs[i]);
            Out.append(LimbDigits - Part.size(), '0');
            Out += Part;
        }
        return Out;
    }

  private:
    std::vector<std::uint32_t> Limbs;
};

std::string NonFiniteField(Real Value) {
    const std::string Text = std::isnan(Value) ? "NAN" : (Value < 0 ? "-INF" : "INF");
    return std::string(RealFieldWidth - Text.size(), ' ') + Text;
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

} // namespace

std::string FormatReal(Real Value) {
    if (!std::isfinite(Value))
        return NonFiniteField(Value);

    std::string Mantissa(RealSignificantDigits, '0');
    int Exponent = 0;
    if (Value != 0) {
        // |Value| = M * 2^E exactly, with M a whole number of at most `digits` bits.
        constexpr int MantissaBits = std::numeric_limits<Real>::digits;
        int BinaryExp = 0;
        const Real Fraction = std::frexp(std::fabs(Value), &BinaryExp);
        const auto M = static_cast<std::uint64_t>(std::ldexp(Fraction, MantissaBits));
        const int E = BinaryExp - MantissaBits;

        // Exact decimal digits: M * 2^E, or for E < 0 the digits of M * 5^-E shifted by E places.
        BigDecimal Big(M);
        if (E >= 0)
            Big.MultiplyByPowerOfTwo(E);
        else
            Big.MultiplyByPowerOfFive(-E);
        const std::string Digits = Big.Digits();
        Exponent = static_cast<int>(Digits.size()) - 1 + (E < 0 ? E : 0);

        for (int i = 0; i < RealSignificantDigits && i < static_cast<int>(Digits.size()); ++i)
            Mantissa[i] = Digits[i];
        const bool RoundUp =
            static_cast<int>(Digits.size()) > RealSignificantDigits && Digits[RealSignificantDigits] >= '5';
        if (RoundUp) {
            int i = RealSignificantDigits - 1;
            for (; i >= 0 && Mantissa[i] == '9'; --i)
                Mantissa[i] = '0';
            if (i >= 0) {
                ++Mantissa[i];
            } else {
                // 9.99...95 and up: the mantissa becomes 10, written as 1 with the exponent one higher.
                Mantissa[0] = '1';
                ++Exponent;
            }
        }
    }

    std::string Out;
    Out.reserve(RealFieldWidth);
    Out += std::signbit(Value) && Value != 0 ? '-' : ' ';
    Out += Mantissa[0];
    Out += '.';
    Out.append(Mantissa, 1, std::string::npos);
    Out += 'E';
    Out += Exponent < 0 ? '-' : '+';
    const std::string ExpText = std::to_string(Exponent < 0 ? -Exponent : Exponent);
    Out.append(ExponentDigits - ExpText.size(), '0');
    Out += ExpText;
    return Out;
}

namespace {

// ParseReal; Overflow tells a well-formed token too large for a Real from a malformed one.
std::optional<Real> ReadReal(std::string_view Token, bool& Overflow) {
    Overflow = false;
    // Check the shape ourselves: from_chars would also take "inf", "nan" and refuses a leading "+".
    std::size_t i = 0;
    bool Negative = false;
    if (i < Token.size() && (Token[i] == '+' || Token[i] == '-'))
        Negative = Token[i++] == '-';
    const std::size_t Start = i;
    std::size_t MantissaDigits = 0;
    for (; i < Token.size() && IsDigit(Token[i]); ++i)
        ++MantissaDigits;
    if (i < Token.size() && Token[i] == '.')
        for (++i; i < Token.size() && IsDigit(Token[i]); ++i)
            ++MantissaDigits;
    if (MantissaDigits == 0)
        return std::nullopt;
    const std::size_t MantissaEnd = i;
    std::int64_t Exp = 0;
    if (i < Token.size() && (Token[i] == 'E' || Token[i] == 'e')) {
        ++i;
        bool ExpNegative = false;
        if (i < Token.size() && (Token[i] == '+' || Token[i] == '-'))
            ExpNegative = Token[i++] == '-';
        if (i == Token.size())
            return std::nullopt;
        for (; i < Token.size() && IsDigit(Token[i]); ++i)
            if (Exp < ExponentCap)
                Exp = Exp * 10 + (Token[i] - '0');
        if (ExpNegative)
            Exp = -Exp;
    }
    if (i != Token.size())
        return std::nullopt;

    // Rebuilt from the checked parts, so from_chars sees only a plain unsigned number.
    const std::string_view Mantissa = Token.substr(Start, MantissaEnd - Start);
    const auto Convert = [&](std::int64_t Exponent, Real& Out) {
        std::string Text(Mantissa);
        Text += 'e';
        Text += std::to_string(Exponent);
        return std::from_chars(Text.data(), Text.data() + Text.size(), Out).ec;
    };
    Real Value = 0;
    const std::errc Ec = Convert(Exp, Value);
    if (Ec == std::errc::result_out_of_range) {
        // Overflow is refused. Underflow gives the subnormal value (converted scaled up, then scaled back)
        // or zero below that.
        const std::size_t Point = std::min(Mantissa.find('.'), Mantissa.size());
        const std::size_t FirstNonZero = Mantissa.find_first_not_of("0.");
        const std::int64_t Leading = static_cast<std::int64_t>(FirstNonZero) - (FirstNonZero > Point ? 1 : 0);
        const std::int64_t Magnitude = Exp + static_cast<std::int64_t>(Point) - Leading - 1;
        if (Magnitude >= 0) {
            Overflow = true;
            return std::nullopt;
        }
        constexpr int UnderflowShift = 64;
        Real Scaled = 0;
        Value = Convert(Exp + UnderflowShift, Scaled) == std::errc{} ? Scaled / 1e64L : 0;
    } else if (Ec != std::errc{}) {
        return std::nullopt;
    }
    if (!std::isfinite(Value)) {
        Overflow = true;
        return std::nullopt;
    }
    return Negative ? -Value : Value;
}

} // namespace

std::optional<Real> ParseReal(std::string_view Token) {
    bool Overflow = false;
    return ReadReal(Token, Overflow);
}

bool RealOverflows(std::string_view Token) {
    bool Overflow = false;
    return !ReadReal(Token, Overflow) && Overflow;
}

std::optional<std::int32_t> ParseInteger(std::string_view Token) {
    std::size_t Start = 0;
    if (!Token.empty() && (Token.front() == '+' || Token.front() == '-'))
        Start = 1;
    if (Start == Token.size())
        return std::nullopt;
    for (std::size_t i = Start; i < Token.size(); ++i)
        if (!IsDigit(Token[i]))
            return std::nullopt;
    if (Token.front() == '+')
        Token.remove_prefix(1);
    std::int32_t Value = 0;
    const auto [Ptr, Ec] = std::from_chars(Token.data(), Token.data() + Token.size(), Value);
    if (Ec != std::errc{} || Ptr != Token.data() + Token.size())
        return std::nullopt;
    return Value;
}
