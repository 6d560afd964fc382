// SPDX-License-Identifier: GPL-3.0-or-later
#include "Surd.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace {

// Trial square factors up to this; a larger one is still found when the rest is a perfect square.
constexpr std::int64_t SquareFactorLimit = 1 << 16;

// A * B into Out unless the product leaves (-2^63, 2^63); both factors are taken above INT64_MIN.
bool Multiply(std::int64_t A, std::int64_t B, std::int64_t& Out) {
    if (A != 0 && std::abs(B) > std::numeric_limits<std::int64_t>::max() / std::abs(A))
        return false;
    Out = A * B;
    return true;
}

// The integer root of N when N is a perfect square.
std::optional<std::int64_t> ExactRoot(std::int64_t N) {
    auto R = static_cast<std::int64_t>(std::sqrt(static_cast<Real>(N)));
    for (std::int64_t C = R > 0 ? R - 1 : 0; C <= R + 1; ++C) {
        std::int64_t Square = 0;
        if (Multiply(C, C, Square) && Square == N)
            return C;
    }
    return std::nullopt;
}

} // namespace

std::optional<Real> SurdValue(std::int64_t Num, std::int64_t Radicand, std::int64_t Den) {
    constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
    if (Den == 0 || Radicand < 0 || Num == Lowest || Den == Lowest)
        return std::nullopt;
    if (Radicand == 0 || Num == 0)
        return Real{0};
    std::int64_t Outside = 1;
    for (std::int64_t K = 2; K <= SquareFactorLimit && K * K <= Radicand; ++K) {
        while (Radicand % (K * K) == 0) {
            Radicand /= K * K;
            Outside *= K;
        }
    }
    if (const std::optional<std::int64_t> Root = ExactRoot(Radicand)) {
        Radicand = 1;
        if (!Multiply(Outside, *Root, Outside))
            return std::nullopt;
    }
    if (!Multiply(Num, Outside, Num))
        return std::nullopt;
    if (Den < 0) {
        Num = -Num;
        Den = -Den;
    }
    const std::int64_t Common = std::gcd(Num, Den);
    Num /= Common;
    Den /= Common;
    // Every 63-bit integer is exact in the 64-bit mantissa, so each line below rounds once.
    if (Radicand == 1)
        return static_cast<Real>(Num) / static_cast<Real>(Den);
    return static_cast<Real>(Num) * std::sqrt(static_cast<Real>(Radicand)) / static_cast<Real>(Den);
}
