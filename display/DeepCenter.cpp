// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeepCenter.h"

#include <cctype>
#include <string>

namespace {
// Exponents beyond this are refused: their numbers overflow or vanish in DeepReal anyway.
constexpr std::size_t MaxExponentDigits = 5;
} // namespace

DeepCenter::DeepCenter(const Viewport& View)
    : X(View.ViewCenter.X), Y(View.ViewCenter.Y), Seen(View.ViewCenter) {}

DeepCenter::DeepCenter(const DeepReal& X, const DeepReal& Y)
    : X(X), Y(Y), Seen(FPoint(static_cast<Real>(X), static_cast<Real>(Y))) {}

void DeepCenter::Follow(const Viewport& Before, int PX, int PY) {
    Sync(Before);
    if (Before.Scale == 0)
        return;
    // The offsets are a view wide at most; their rounding in Real is far below a pixel.
    const std::int64_t Dx = std::int64_t{PX} - Before.OrgX;
    const std::int64_t Dy = std::int64_t{Before.OrgY} - PY;
    X += DeepReal(static_cast<Real>(Dx) / Before.Scale);
    Y += DeepReal(static_cast<Real>(Dy) / Before.Scale);
    Seen = Before.ScreenToWorld(ScreenPoint{PX, PY});
}

void DeepCenter::Sync(const Viewport& View) {
    if (!(View.ViewCenter == Seen))
        *this = DeepCenter(View);
}

namespace {
// Digits from I on; returns how many.
std::size_t SkipDigits(std::string_view T, std::size_t& I) {
    const std::size_t From = I;
    while (I < T.size() && std::isdigit(static_cast<unsigned char>(T[I])))
        ++I;
    return I - From;
}

// Whether Text has the form [+-]digits[.digits][e[+-]digits], with a digit on one side of the point.
// Boost reads the value; this only keeps it from text it would throw at.
bool IsDecimal(std::string_view T) {
    std::size_t I = 0;
    if (I < T.size() && (T[I] == '+' || T[I] == '-'))
        ++I;
    std::size_t Digits = SkipDigits(T, I);
    if (I < T.size() && T[I] == '.') {
        ++I;
        Digits += SkipDigits(T, I);
    }
    if (Digits == 0)
        return false;
    if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
        ++I;
        if (I < T.size() && (T[I] == '+' || T[I] == '-'))
            ++I;
        const std::size_t ExponentDigits = SkipDigits(T, I);
        if (ExponentDigits == 0 || ExponentDigits > MaxExponentDigits)
            return false;
    }
    return I == T.size();
}
} // namespace

std::optional<DeepReal> DeepCenter::ParseDecimal(std::string_view Text) {
    if (!IsDecimal(Text))
        return std::nullopt;
    const DeepReal V{std::string(Text)};
    if (!boost::multiprecision::isfinite(V))
        return std::nullopt;
    return V;
}
