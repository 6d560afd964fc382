// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoordinateText.h"

#include "RealFormat.h"
#include "Surd.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Integers of up to 18 digits fit 63 bits, so the surd arithmetic stays exact.
constexpr std::size_t MaxIntegerDigits = 18;
// Enough for the longest shortest form of an 80-bit value ("-1.2345678901234567891e-4951").
constexpr std::size_t FormatBufferSize = 64;

// Reads the text left to right; each Take skips the blanks before its part.
class Scanner {
  public:
    explicit Scanner(std::string_view Text) : Text(Text) {}

    bool Take(std::string_view Word) {
        SkipBlanks();
        if (Text.substr(0, Word.size()) != Word)
            return false;
        Text.remove_prefix(Word.size());
        return true;
    }

    std::optional<std::int64_t> TakeInteger() {
        SkipBlanks();
        std::size_t Length = 0;
        while (Length < Text.size() && Text[Length] >= '0' && Text[Length] <= '9')
            ++Length;
        if (Length > MaxIntegerDigits)
            TooLong = true;
        if (Length == 0 || Length > MaxIntegerDigits)
            return std::nullopt;
        std::int64_t Value = 0;
        std::from_chars(Text.data(), Text.data() + Length, Value);
        Text.remove_prefix(Length);
        return Value;
    }

    bool AtEnd() {
        SkipBlanks();
        return Text.empty();
    }

    // Whether an integer had more digits than the arithmetic takes.
    bool TooLong = false;

  private:
    void SkipBlanks() {
        while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
            Text.remove_prefix(1);
    }

    std::string_view Text;
};

// [sign] a/b, [sign] [a*]sqrt(n)[/b].
CoordinateReading ReadSurd(std::string_view Text) {
    Scanner In(Text);
    const CoordinateReading NotANumber{std::nullopt, CoordinateRefusal::NotANumber};
    const CoordinateReading TooLarge{std::nullopt, CoordinateRefusal::TooLarge};
    std::int64_t Sign = 1;
    if (In.Take("-"))
        Sign = -1;
    else
        In.Take("+");
    std::int64_t Num = 1;
    std::int64_t Radicand = 1;
    std::int64_t Den = 1;
    const bool RootFirst = In.Take("sqrt");
    if (!RootFirst) {
        const std::optional<std::int64_t> A = In.TakeInteger();
        if (!A)
            return In.TooLong ? TooLarge : NotANumber;
        Num = *A;
    }
    if (RootFirst || In.Take("*")) {
        if (!RootFirst && !In.Take("sqrt"))
            return In.TooLong ? TooLarge : NotANumber;
        std::optional<std::int64_t> N;
        if (!In.Take("(") || !(N = In.TakeInteger()) || !In.Take(")"))
            return In.TooLong ? TooLarge : NotANumber;
        Radicand = *N;
        if (In.Take("/")) {
            const std::optional<std::int64_t> B = In.TakeInteger();
            if (!B)
                return In.TooLong ? TooLarge : NotANumber;
            Den = *B;
        }
    } else {
        // A plain integer is a decimal and was read before; here only a fraction remains.
        const std::optional<std::int64_t> B = In.Take("/") ? In.TakeInteger() : std::nullopt;
        if (!B)
            return In.TooLong ? TooLarge : NotANumber;
        Den = *B;
    }
    if (!In.AtEnd())
        return NotANumber;
    if (Den == 0)
        return NotANumber;
    // Beyond 63 bits once reduced: a form the arithmetic cannot hold.
    if (const std::optional<Real> Value = SurdValue(Sign * Num, Radicand, Den))
        return {Value};
    return TooLarge;
}

std::string_view Trimmed(std::string_view Text) {
    const std::size_t First = Text.find_first_not_of(" \t");
    if (First == std::string_view::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

} // namespace

std::optional<Real> ParseCoordinate(std::string_view Text) {
    return ReadCoordinate(Text).Value;
}

CoordinateReading ReadCoordinate(std::string_view Text) {
    Text = Trimmed(Text);
    if (const std::optional<Real> Decimal = ParseReal(Text))
        return {Decimal};
    if (RealOverflows(Text))
        return {std::nullopt, CoordinateRefusal::TooLarge};
    return ReadSurd(Text);
}

std::string FormatCoordinate(Real Value) {
    std::string Text;
    AppendCoordinate(Text, Value);
    return Text;
}

void AppendCoordinate(std::string& Out, Real Value) {
    std::array<char, FormatBufferSize> Buffer;
    const auto [End, Ec] = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value);
    if (Ec == std::errc{})
        Out.append(Buffer.data(), End);
}

namespace {

// Radicands tried for a surd form: the square-free ones a typed or snapped value is likely to carry.
constexpr std::array<std::int64_t, 19> Radicands{1,  2,  3,  5,  6,  7,  10, 11, 13, 14,
                                                 15, 17, 19, 21, 22, 23, 26, 29, 30};
// Numerators and denominators beyond this give texts longer than the decimal.
constexpr Real MaxTerm = 1e12L;

// The text ReadSurd reads as Num * sqrt(Radicand) / Den (Num, Den > 0), with Negative in front.
std::string SurdText(bool Negative, std::int64_t Num, std::int64_t Radicand, std::int64_t Den) {
    std::string Text;
    if (Negative)
        Text += '-';
    if (Radicand == 1) {
        Text += std::to_string(Num);
    } else {
        if (Num != 1) {
            Text += std::to_string(Num);
            Text += '*';
        }
        Text += "sqrt(";
        Text += std::to_string(Radicand);
        Text += ')';
    }
    if (Den != 1) {
        Text += '/';
        Text += std::to_string(Den);
    }
    return Text;
}

} // namespace

std::string ShortestCoordinate(Real Value) {
    std::string Best = FormatCoordinate(Value);
    if (!std::isfinite(Value) || Value == 0)
        return Best;
    const bool Negative = Value < 0;
    const Real Magnitude = Negative ? -Value : Value;
    for (const std::int64_t N : Radicands) {
        // The continued fraction of Magnitude / sqrt(N): every fraction close enough to it to have been
        // typed is one of its convergents.
        Real Rest = Magnitude / std::sqrt(static_cast<Real>(N));
        std::int64_t P0 = 1, Q0 = 0, P1 = 0, Q1 = 1;
        for (int Step = 0; Step < 64 && std::isfinite(Rest); ++Step) {
            const Real Whole = std::floor(Rest);
            // Checked in Real, which holds these integers exactly, before any can overflow.
            if (Whole * P0 + P1 > MaxTerm || Whole * Q0 + Q1 > MaxTerm)
                break;
            const auto A = static_cast<std::int64_t>(Whole);
            const std::int64_t P = A * P0 + P1;
            const std::int64_t Q = A * Q0 + Q1;
            P1 = P0;
            Q1 = Q0;
            P0 = P;
            Q0 = Q;
            if (P > 0) {
                const std::string Text = SurdText(Negative, P, N, Q);
                if (Text.size() < Best.size() && ParseCoordinate(Text) == Value)
                    Best = Text;
            }
            if (Rest == Whole)
                break;
            Rest = 1 / (Rest - Whole);
        }
    }
    return Best;
}
