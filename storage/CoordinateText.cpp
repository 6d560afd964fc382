// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoordinateText.h"

#include "RealFormat.h"
#include "Surd.h"

#include <array>
#include <charconv>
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

  private:
    void SkipBlanks() {
        while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
            Text.remove_prefix(1);
    }

    std::string_view Text;
};

// [sign] a/b, [sign] [a*]sqrt(n)[/b].
std::optional<Real> ParseSurd(std::string_view Text) {
    Scanner In(Text);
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
            return std::nullopt;
        Num = *A;
    }
    if (RootFirst || In.Take("*")) {
        if (!RootFirst && !In.Take("sqrt"))
            return std::nullopt;
        std::optional<std::int64_t> N;
        if (!In.Take("(") || !(N = In.TakeInteger()) || !In.Take(")"))
            return std::nullopt;
        Radicand = *N;
        if (In.Take("/")) {
            const std::optional<std::int64_t> B = In.TakeInteger();
            if (!B)
                return std::nullopt;
            Den = *B;
        }
    } else {
        // A plain integer is a decimal and was read before; here only a fraction remains.
        const std::optional<std::int64_t> B = In.Take("/") ? In.TakeInteger() : std::nullopt;
        if (!B)
            return std::nullopt;
        Den = *B;
    }
    if (!In.AtEnd())
        return std::nullopt;
    return SurdValue(Sign * Num, Radicand, Den);
}

std::string_view Trimmed(std::string_view Text) {
    const std::size_t First = Text.find_first_not_of(" \t");
    if (First == std::string_view::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

} // namespace

std::optional<Real> ParseCoordinate(std::string_view Text) {
    Text = Trimmed(Text);
    if (const std::optional<Real> Decimal = ParseReal(Text))
        return Decimal;
    return ParseSurd(Text);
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
