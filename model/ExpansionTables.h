// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <array>
#include <cstdint>
#include <type_traits>

// Hints that keep the rare paths out of the walks' loops and their inner levels inside them.
#if defined(__GNUC__)
#define KURVILON_COLD [[gnu::cold, gnu::noinline]]
#define KURVILON_INLINE [[gnu::always_inline]]
#else
#define KURVILON_COLD
#define KURVILON_INLINE
#endif

// One vertex of a placed copy in output order: U.X and V = Side * U.Y of the generator vertex that lands
// there. V is computed with the same product PlaceGenerator uses, so the table only saves the work.
struct Step {
    Real UX;
    Real V;
};

// A vertex of a copy in the making; unlike TFPoint it is not zeroed first.
struct Corner {
    Real X;
    Real Y;
};

// What PlaceGenerator and CombineAttr would compute over and over in an expansion, once per generator:
// for each of the four replaced attributes ("kinds") the vertices of its copy in output order and the kinds
// of its segments. Every walk over the copies places them with PlaceX and PlaceY (PlaceCopy for a whole
// copy), so all of them give the same bits.
class ExpansionTables {
  public:
    // The four replaced attributes are numbered 0..3: bit 0 set for Side -1, bit 1 set for Order -1.
    static constexpr int ReplacedKinds = 4;
    static constexpr int PlainKind = -1;
    // An Order other than +-1 or a Side other than -1, 0, 1: only PlaceGenerator itself places those.
    static constexpr int OddKind = -2;

    static constexpr int KindOf(TSegAttr A) {
        if (A.Side == 0)
            return PlainKind;
        if ((A.Order != 1 && A.Order != -1) || (A.Side != 1 && A.Side != -1))
            return OddKind;
        return (A.Side == -1 ? 1 : 0) | (A.Order == -1 ? 2 : 0);
    }
    static constexpr bool IsReversed(int Kind) { return (Kind & 2) != 0; }
    // Whether some segment of Gen is of OddKind.
    static bool AnyOddIn(const Generator& Gen) {
        for (int k = 0; k < Gen.SegCount; ++k)
            if (KindOf(Gen.SegAttr[k]) == OddKind)
                return true;
        return false;
    }

    explicit ExpansionTables(const Generator& Gen);

    // The vertex of table entry T on the way S-E, DX = E.X - S.X and DY = E.Y - S.Y, S the start of the
    // copy (B for a reversed copy on A-B). The operands and their order are PlaceGenerator's. T and the
    // start may be volatile, so that a walk short of x87 registers reads them where they are used.
    template <class StepT, class StartT>
    KURVILON_INLINE static Real PlaceX(Real DX, Real DY, const StepT& T, const StartT& SX) {
        return (DX * T.UX - DY * T.V) + SX;
    }
    template <class StepT, class StartT>
    KURVILON_INLINE static Real PlaceY(Real DX, Real DY, const StepT& T, const StartT& SY) {
        return (DX * T.V + DY * T.UX) + SY;
    }

    // Vertices From..N of the copy of Kind on A-B into Dest[0..N - From], in output order: a reversed
    // copy runs from B to A, as PlaceGenerator swaps its ends.
    template <class Pt, class Dst>
    void PlaceCopy(int Kind, const Pt& A, const Pt& B, int From, Dst* Dest) const {
        const bool Reversed = IsReversed(Kind);
        const Pt& S = Reversed ? B : A;
        const Pt& E = Reversed ? A : B;
        const Real SX = S.X, SY = S.Y;
        const Real DX = E.X - SX;
        const Real DY = E.Y - SY;
        const Step* T = Table[Kind].data();
        for (int j = From; j <= N; ++j) {
            Dest[j - From].X = PlaceX(DX, DY, T[j], SX);
            Dest[j - From].Y = PlaceY(DX, DY, T[j], SY);
        }
    }

    // The same in a number type wider than Real (the detailed picture's view far down), with the steps
    // converted to it once.
    template <class Num, class StepT>
    requires(!std::is_same_v<Num, Real>) static Num
        PlaceX(const Num& DX, const Num& DY, const StepT& T, const Num& SX) {
        return (DX * T.UX - DY * T.V) + SX;
    }
    template <class Num, class StepT>
    requires(!std::is_same_v<Num, Real>) static Num
        PlaceY(const Num& DX, const Num& DY, const StepT& T, const Num& SY) {
        return (DX * T.V + DY * T.UX) + SY;
    }

    int N = 0;               // segments
    bool AnyOdd = false;     // some segment's attribute is of OddKind
    bool NormalEnds = false; // UnitPts[0] is (0, 0) and UnitPts[N] is (1, 0), signs of zeros aside
    std::array<std::array<Step, GeneratorSlots>, ReplacedKinds> Table;
    std::array<std::array<std::int8_t, MaxSegments>, ReplacedKinds> Child;
};
