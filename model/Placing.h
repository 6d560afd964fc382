// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Real.h"

// Hints that keep the rare paths out of the walks' loops and their inner levels inside them.
#if defined(__GNUC__)
#define KURVILON_COLD [[gnu::cold, gnu::noinline]]
#define KURVILON_INLINE [[gnu::always_inline]]
#else
#define KURVILON_COLD
#define KURVILON_INLINE
#endif

// One vertex of a placed copy: U.X and V = Side * U.Y of the generator vertex U that lands there.
struct Step {
    Real UX;
    Real V;
};

constexpr Step StepOf(Real UX, Real UY, Real Side) {
    return Step{UX, Side * UY};
}

// The vertex of step T on the way S-E, DX = E.X - S.X and DY = E.Y - S.Y: every copy of the generator,
// in Real or in a wider number type Num, is placed by these two, so all walks give the same bits. T and
// the start may be volatile, so that a walk short of x87 registers reads them where they are used.
template <class Num, class StepT, class StartT>
KURVILON_INLINE inline Num PlaceX(const Num& DX, const Num& DY, const StepT& T, const StartT& SX) {
    return (DX * T.UX - DY * T.V) + SX;
}
template <class Num, class StepT, class StartT>
KURVILON_INLINE inline Num PlaceY(const Num& DX, const Num& DY, const StepT& T, const StartT& SY) {
    return (DX * T.V + DY * T.UX) + SY;
}
