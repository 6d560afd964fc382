// SPDX-License-Identifier: GPL-3.0-or-later
#include "Generator.h"

#include "Placing.h"

#include <cmath>
#include <utility>

void Generator::ResetGenerator() {
    SegCount = 1;
    GenPts[0] = FPoint(0, 0);
    GenPts[1] = FPoint(1, 0);
    SegAttr.fill(TSegAttr{1, 1});
}

bool Generator::NormalizeInto(const GenArray& Pts, GenArray& Out) const {
    GenArray U = Out;
    for (int k = 0; k <= SegCount; ++k) {
        U[k].X = Pts[k].X - Pts[0].X;
        U[k].Y = Pts[k].Y - Pts[0].Y;
    }
    const TFPoint E = U[SegCount];
    const Real G = E.X * E.X + E.Y * E.Y;
    if (!(G > 0) || !std::isfinite(G))
        return false;
    for (int k = 0; k <= SegCount; ++k) {
        const TFPoint u = U[k];
        U[k].X = (E.X * u.X + E.Y * u.Y) / G;
        U[k].Y = (E.X * u.Y - E.Y * u.X) / G;
        if (!std::isfinite(U[k].X) || !std::isfinite(U[k].Y))
            return false;
    }
    Out = U;
    return true;
}

bool Generator::Normalize() {
    return NormalizeInto(GenPts, UnitPts);
}

void Generator::PlaceGenerator(TFPoint A, TFPoint B, TSegAttr Attr, GenArray& Out) const {
    if (Attr.Order == -1)
        std::swap(A, B);
    const Real DX = B.X - A.X;
    const Real DY = B.Y - A.Y;
    const Real Side = Attr.Side;
    for (int k = 0; k <= SegCount; ++k) {
        const Step T = StepOf(UnitPts[k].X, UnitPts[k].Y, Side);
        const TFPoint Q{PlaceX(DX, DY, T, A.X), PlaceY(DX, DY, T, A.Y)};
        Out[Attr.Order == 1 ? k : SegCount - k] = Q;
    }
}

bool Generator::MovePoint(std::int32_t Index, TFPoint P) {
    if (Index < 0 || Index > SegCount)
        return false;
    GenArray Next = GenPts;
    const TFPoint Old = Next[Index];
    Next[Index] = P;
    if (Index == 0) {
        for (int j = 1; j <= SegCount; ++j) {
            Next[j].X = (Next[j].X + P.X) - Old.X;
            Next[j].Y = (Next[j].Y + P.Y) - Old.Y;
        }
    } else if (Index == SegCount) {
        PlaceGenerator(Next[0], P, MakeAttr(1, 1), Next);
    }
    GenArray Probe{};
    if (!NormalizeInto(Next, Probe))
        return false;
    GenPts = Next;
    return true;
}

bool Generator::MovePointExactly(std::int32_t Index, TFPoint P) {
    Generator Next = *this;
    if (!Next.MovePoint(Index, P))
        return false;
    Next.GenPts[Index] = P;
    GenArray Probe{};
    if (!Next.NormalizeInto(Next.GenPts, Probe))
        return false;
    *this = Next;
    return true;
}

bool Generator::InsertPoint(std::int32_t SegIndex, TFPoint P) {
    if (SegCount >= MaxSegments || SegIndex < 0 || SegIndex >= SegCount)
        return false;
    if (!std::isfinite(P.X) || !std::isfinite(P.Y))
        return false;
    const int J = SegIndex + 1;
    for (int i = SegCount; i >= J; --i) {
        GenPts[i + 1] = GenPts[i];
        SegAttr[i + 1] = SegAttr[i];
    }
    GenPts[J] = P;
    SegAttr[J] = SegAttr[J - 1];
    ++SegCount;
    return true;
}

bool Generator::DeletePoint(std::int32_t Index) {
    if (Index < 1 || Index > SegCount - 1)
        return false;
    for (int i = Index + 1; i <= SegCount; ++i) {
        GenPts[i - 1] = GenPts[i];
        SegAttr[i - 1] = SegAttr[i];
    }
    --SegCount;
    return true;
}
