// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Real.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A linear recurrence with integer coefficients that a whole sequence satisfies from its first term:
// T[n] = C[0] T[n-1] + ... + C[L-1] T[n-L] for n >= L. Trailing zero coefficients let the first terms
// stand outside the pattern.
struct LinearRecurrence {
    std::vector<std::int64_t> C;

    // x^L - C[0] x^(L-1) - ... - C[L-1], highest power first, its factors x (the first terms' part) left
    // out.
    std::vector<std::int64_t> Polynomial() const;

    friend bool operator==(const LinearRecurrence&, const LinearRecurrence&) = default;
};

// The shortest recurrence of the terms, found on all but the last Held terms and confirmed on those: none
// unless the fitted terms pin it down (at least twice its order) and it also gives the held ones. Terms
// must be below 2^53 in size.
std::optional<LinearRecurrence> FindRecurrence(std::span<const std::int64_t> Terms, int Held = 2);

// The root of largest size of a polynomial with integer coefficients, highest power first; none for a
// constant or when that root is not real and positive.
std::optional<Real> LargestRoot(std::span<const std::int64_t> Polynomial);

// The factor A with Terms[n] = A Mu^n + (terms of roots smaller than Mu) for a recurrence of the terms
// whose characteristic polynomial has the simple root Mu, every other root smaller; none otherwise. Exact
// as a fraction, then rounded once.
std::optional<Real> LeadingFactor(std::span<const std::int64_t> Terms, const LinearRecurrence& R,
                                  std::int64_t Mu);
