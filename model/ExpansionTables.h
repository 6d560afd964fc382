// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"
#include "Placing.h"

#include <array>
#include <cstdint>

// A vertex of a copy in the making; unlike TFPoint it is not zeroed first.
struct Corner {
    Real X;
    Real Y;
};

// What PlaceGenerator and CombineAttr would compute over and over in an expansion, once per generator:
// for each of the four replaced attributes ("kinds") the vertices of its copy in output order and the kinds
// of its segments. Every walk over the copies places them with PlaceX and PlaceY (PlaceCopy for a whole
// copy), as PlaceGenerator does, so all of them give the same bits.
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
    // Whether the tables place every copy of Gen on a base of attribute Base: no attribute on the way is
    // of OddKind. The walks hand the rest to PlaceGenerator itself.
    static bool Covers(const Generator& Gen, TSegAttr Base) {
        if (KindOf(Base) == OddKind)
            return false;
        for (int k = 0; k < Gen.SegCount; ++k)
            if (KindOf(Gen.SegAttr[k]) == OddKind)
                return false;
        return true;
    }

    explicit ExpansionTables(const Generator& Gen);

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

    int N = 0;               // segments
    bool NormalEnds = false; // UnitPts[0] is (0, 0) and UnitPts[N] is (1, 0), signs of zeros aside
    std::array<std::array<Step, GeneratorSlots>, ReplacedKinds> Table;
    std::array<std::array<std::int8_t, MaxSegments>, ReplacedKinds> Child;
};
