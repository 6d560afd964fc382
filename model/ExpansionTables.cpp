// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpansionTables.h"

// Goes through the unit shape once per kind and stores the copy's vertices and child kinds in
// output order.
ExpansionTables::ExpansionTables(const Generator& Gen) : N(Gen.SegCount) {
    for (int Kind = 0; Kind < ReplacedKinds; ++Kind) {
        const bool Reversed = IsReversed(Kind);
        const TSegAttr Attr = MakeAttr(Kind & 1 ? -1 : 1, Reversed ? -1 : 1);
        const Real Side = Attr.Side;
        for (int j = 0; j <= N; ++j) {
            const TFPoint U = Gen.UnitPts[Reversed ? N - j : j];
            Table[Kind][j] = StepOf(U.X, U.Y, Side);
        }
        // Read backwards, segment k is generator segment N - 1 - k: with N = 3, k = 0 takes
        // segment 2.
        for (int k = 0; k < N; ++k)
            Child[Kind][k] = static_cast<std::int8_t>(
                KindOf(CombineAttr(Attr, Reversed ? Gen.SegAttr[N - 1 - k] : Gen.SegAttr[k])));
    }
    NormalEnds =
        Gen.UnitPts[0].X == 0 && Gen.UnitPts[0].Y == 0 && Gen.UnitPts[N].X == 1 && Gen.UnitPts[N].Y == 0;
}
