// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recurrence.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>

namespace {

// The recurrence is found modulo this prime and its coefficients read back as the nearest integers; the
// exact check on every term then rules out a wrong reading.
constexpr std::uint64_t Prime = (std::uint64_t{1} << 61) - 1;
// Iterations of the simultaneous root search; it settles in a few dozen for the degrees met here.
constexpr int RootSteps = 500;
// Roots whose sizes differ by less than this fraction are equally large.
constexpr Real RootTolerance = 1e-9L;

using Wide = __int128;

std::uint64_t Mod(std::int64_t V) {
    const std::int64_t R = V % static_cast<std::int64_t>(Prime);
    return static_cast<std::uint64_t>(R < 0 ? R + static_cast<std::int64_t>(Prime) : R);
}

std::uint64_t MulMod(std::uint64_t A, std::uint64_t B) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(A) * B % Prime);
}

std::uint64_t PowMod(std::uint64_t A, std::uint64_t E) {
    std::uint64_t R = 1;
    for (; E > 0; E >>= 1, A = MulMod(A, A))
        if (E & 1)
            R = MulMod(R, A);
    return R;
}

// Berlekamp-Massey modulo Prime: the connection polynomial 1 + c1 x + ... + cL x^L of the shortest
// recurrence, so that the sum of c_i T[n - i] over i = 0..L is 0 for n >= L.
std::vector<std::uint64_t> Connection(std::span<const std::int64_t> Terms) {
    std::vector<std::uint64_t> C{1}, B{1};
    std::size_t L = 0, M = 1;
    std::uint64_t Last = 1;
    for (std::size_t N = 0; N < Terms.size(); ++N) {
        std::uint64_t D = 0;
        for (std::size_t I = 0; I <= L && I < C.size(); ++I)
            D = (D + MulMod(C[I], Mod(Terms[N - I]))) % Prime;
        if (D == 0) {
            ++M;
            continue;
        }
        const std::uint64_t Factor = MulMod(D, PowMod(Last, Prime - 2));
        const std::vector<std::uint64_t> Before = C;
        C.resize(std::max(C.size(), B.size() + M), 0);
        for (std::size_t I = 0; I < B.size(); ++I)
            C[I + M] = (C[I + M] + Prime - MulMod(Factor, B[I])) % Prime;
        if (2 * L <= N) {
            L = N + 1 - L;
            B = Before;
            Last = D;
            M = 1;
        } else {
            ++M;
        }
    }
    C.resize(L + 1, 0);
    return C;
}

// The roots of a monic polynomial with real coefficients (highest power first), all at once.
std::vector<std::complex<Real>> Roots(std::span<const Real> P) {
    const std::size_t Degree = P.size() - 1;
    Real Bound = 0;
    for (std::size_t I = 1; I < P.size(); ++I)
        Bound = std::max(Bound, std::abs(P[I]));
    Bound += 1;
    const auto Value = [&](std::complex<Real> Z) {
        std::complex<Real> V = 0;
        for (const Real A : P)
            V = V * Z + A;
        return V;
    };
    std::vector<std::complex<Real>> Z(Degree);
    const std::complex<Real> Seed(0.4L, 0.9L);
    std::complex<Real> Power = Bound / std::abs(Seed);
    for (std::size_t K = 0; K < Degree; ++K) {
        Power *= Seed;
        Z[K] = Power;
    }
    for (int Step = 0; Step < RootSteps; ++Step) {
        Real Moved = 0;
        for (std::size_t K = 0; K < Degree; ++K) {
            std::complex<Real> Den = 1;
            for (std::size_t J = 0; J < Degree; ++J)
                if (J != K)
                    Den *= Z[K] - Z[J];
            if (Den == std::complex<Real>(0))
                continue;
            const std::complex<Real> Delta = Value(Z[K]) / Den;
            Z[K] -= Delta;
            Moved = std::max(Moved, std::abs(Delta) / std::max(Real{1}, std::abs(Z[K])));
        }
        if (Moved < 1e-18L)
            break;
    }
    return Z;
}

std::vector<Real> AsReals(std::span<const std::int64_t> P) {
    std::vector<Real> R(P.begin(), P.end());
    for (Real& A : R)
        A /= static_cast<Real>(P.front());
    return R;
}

} // namespace

std::vector<std::int64_t> LinearRecurrence::Polynomial() const {
    std::vector<std::int64_t> P{1};
    for (const std::int64_t A : C)
        P.push_back(-A);
    while (P.size() > 1 && P.back() == 0)
        P.pop_back();
    return P;
}

std::optional<LinearRecurrence> FindRecurrence(std::span<const std::int64_t> Terms, int Held) {
    if (Held < 0 || Terms.size() <= static_cast<std::size_t>(Held))
        return std::nullopt;
    const std::size_t Fitted = Terms.size() - static_cast<std::size_t>(Held);
    const std::vector<std::uint64_t> Conn = Connection(Terms.first(Fitted));
    const std::size_t L = Conn.size() - 1;
    if (2 * L > Fitted)
        return std::nullopt;
    LinearRecurrence R;
    for (std::size_t I = 1; I <= L; ++I) {
        // -c_i read as the integer nearest zero.
        const std::uint64_t Minus = (Prime - Conn[I]) % Prime;
        R.C.push_back(Minus > Prime / 2 ? -static_cast<std::int64_t>(Prime - Minus)
                                        : static_cast<std::int64_t>(Minus));
    }
    for (std::size_t N = L; N < Terms.size(); ++N) {
        Wide Sum = 0;
        for (std::size_t I = 1; I <= L; ++I)
            Sum += static_cast<Wide>(R.C[I - 1]) * Terms[N - I];
        if (Sum != Terms[N])
            return std::nullopt;
    }
    return R;
}

std::optional<Real> LargestRoot(std::span<const std::int64_t> Polynomial) {
    if (Polynomial.size() < 2 || Polynomial.front() == 0)
        return std::nullopt;
    const std::vector<Real> P = AsReals(Polynomial);
    const std::vector<std::complex<Real>> Z = Roots(P);
    Real Largest = 0;
    for (const auto& R : Z)
        Largest = std::max(Largest, std::abs(R));
    std::optional<Real> Root;
    for (const auto& R : Z)
        if (std::abs(R) >= Largest * (1 - RootTolerance) && std::abs(R.imag()) <= RootTolerance * Largest &&
            R.real() > 0)
            Root = R.real();
    if (!Root)
        return std::nullopt;
    // Newton's steps on the real line take the root to the last bit.
    Real X = *Root;
    for (int Step = 0; Step < 8; ++Step) {
        Real V = 0, D = 0;
        for (const Real A : P) {
            D = D * X + V;
            V = V * X + A;
        }
        if (D == 0)
            break;
        X -= V / D;
    }
    return std::isfinite(X) && std::abs(X - *Root) <= RootTolerance * std::abs(*Root) ? X : *Root;
}

std::optional<Real> LeadingFactor(std::span<const std::int64_t> Terms, const LinearRecurrence& R,
                                  std::int64_t Mu) {
    const std::size_t L = R.C.size();
    if (L == 0 || Terms.size() < L)
        return std::nullopt;
    // The characteristic polynomial divided by (x - Mu), highest power first.
    std::vector<Wide> Q;
    Wide Carry = 1;
    for (std::size_t I = 0; I < L; ++I) {
        Q.push_back(Carry);
        Carry = Carry * Mu - R.C[I];
    }
    if (Carry != 0)
        return std::nullopt;
    Wide AtMu = 0;
    for (const Wide A : Q)
        AtMu = AtMu * Mu + A;
    if (AtMu == 0)
        return std::nullopt;
    // Every other root must be smaller than Mu.
    std::vector<std::int64_t> Rest;
    for (const Wide A : Q)
        Rest.push_back(static_cast<std::int64_t>(A));
    while (Rest.size() > 1 && Rest.back() == 0)
        Rest.pop_back();
    if (Rest.size() > 1) {
        const std::vector<Real> P = AsReals(Rest);
        for (const auto& Z : Roots(P))
            if (std::abs(Z) >= static_cast<Real>(Mu) * (1 - RootTolerance))
                return std::nullopt;
    }
    // Q(E) applied to the terms leaves only their Mu^n part: Q(Mu) A Mu^n.
    Wide First = 0;
    for (std::size_t J = 0; J < L; ++J)
        First += Q[L - 1 - J] * Terms[J];
    return static_cast<Real>(First) / static_cast<Real>(AtMu);
}
