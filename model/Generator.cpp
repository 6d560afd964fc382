// SPDX-License-Identifier: GPL-3.0-or-later
#include "Generator.h"

#include "Placing.h"

#include <cmath>
#include <limits>
#include <utility>

// Derives the generator's normalised shape, places copies of it and edits its vertices. Moves and
// insertions build their result in a copy and take it over only when NormalizeInto finds no fault
// in it. The edits change GenPts but leave UnitPts alone, so Normalize has to run after them
// before PlaceGenerator, which reads UnitPts, gives the new shape.
void Generator::ResetGenerator() {
    SegCount = 1;
    GenPts[0] = FPoint(0, 0);
    GenPts[1] = FPoint(1, 0);
    SegAttr.fill(TSegAttr{1, 1});
}

namespace {

// How far the normalised point U lies from the base line, (0, 0) to (1, 0), squared.
Real ReachSquared(TFPoint U) {
    // Zero between the ends, otherwise the overshoot past the nearer one: (1.5, 2) gives 0.5 * 0.5
    // + 2 * 2 = 4.25.
    const Real Along = U.X < 0 ? -U.X : (U.X > 1 ? U.X - 1 : 0);
    return Along * Along + U.Y * U.Y;
}

} // namespace

ShapeFault Generator::NormalizeInto(const GenArray& Pts, GenArray& Out) const {
    // Both written so that a NaN fails them too.
    const auto Within = [](TFPoint U) { return ReachSquared(U) <= MaxReach * MaxReach; };
    const auto FitsDouble = [](Real V) { return std::fabs(V) <= std::numeric_limits<double>::max(); };
    // Starts from Out so that the final copy back leaves the slots above SegCount as they were.
    GenArray U = Out;
    for (int k = 0; k <= SegCount; ++k) {
        if (!FitsDouble(Pts[k].X) || !FitsDouble(Pts[k].Y))
            return ShapeFault::TooFar;
        U[k].X = Pts[k].X - Pts[0].X;
        U[k].Y = Pts[k].Y - Pts[0].Y;
    }
    const TFPoint E = U[SegCount];
    const Real G = E.X * E.X + E.Y * E.Y;
    if (std::isnan(G) || std::isinf(G))
        return ShapeFault::TooFar;
    if (!(G > 0))
        return ShapeFault::Collapsed;
    for (int k = 0; k <= SegCount; ++k) {
        const TFPoint u = U[k];
        // Divides u by E as complex numbers, which turns and scales E onto (1, 0): E = (0, 2) and
        // u = (1, 1) give (0.5, -0.5).
        U[k].X = (E.X * u.X + E.Y * u.Y) / G;
        U[k].Y = (E.X * u.Y - E.Y * u.X) / G;
        if (!Within(U[k]))
            return ShapeFault::TooFar;
    }
    Out = U;
    return ShapeFault::None;
}

bool Generator::Normalize() {
    return NormalizeInto(GenPts, UnitPts) == ShapeFault::None;
}

ShapeFault Generator::Fault() const {
    GenArray Probe{};
    return NormalizeInto(GenPts, Probe);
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
        // With the ends swapped the slots fill backwards, so Out still runs from A to B: of 3
        // segments, unit vertex 0 lands on B in Out[3].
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
        // Rebuilds the vertices from UnitPts, so UnitPts must match GenPts before the call.
        PlaceGenerator(Next[0], P, MakeAttr(1, 1), Next);
    }
    GenArray Probe{};
    if (NormalizeInto(Next, Probe) != ShapeFault::None)
        return false;
    GenPts = Next;
    return true;
}

ShapeFault Generator::MoveExactly(std::int32_t Index, TFPoint P) {
    if (Index < 0 || Index > SegCount || Index > MaxSegments)
        return ShapeFault::Collapsed;
    const auto At = static_cast<std::size_t>(Index);
    Generator Next = *this;
    if (!Next.MovePoint(Index, P)) {
        // Tell why: the plain move's refusal is the fault of the shape it would have made.
        Next.GenPts[At] = P;
        // Vertex 0 drags the whole shape, so the fault of moving it alone would mislead.
        const ShapeFault Why = Index == 0 ? ShapeFault::TooFar : Next.Fault();
        return Why == ShapeFault::None ? ShapeFault::TooFar : Why;
    }
    Next.GenPts[At] = P;
    // Setting the exact point changes the shape MovePoint checked, so it is checked again.
    if (const ShapeFault Why = Next.Fault(); Why != ShapeFault::None)
        return Why;
    *this = Next;
    return ShapeFault::None;
}

bool Generator::MovePointExactly(std::int32_t Index, TFPoint P) {
    return MoveExactly(Index, P) == ShapeFault::None;
}

ShapeFault Generator::MoveFault(std::int32_t Index, TFPoint P) const {
    Generator Next = *this;
    return Next.MoveExactly(Index, P);
}

bool Generator::InsertPoint(std::int32_t SegIndex, TFPoint P) {
    if (SegCount >= MaxSegments || SegIndex < 0 || SegIndex >= SegCount)
        return false;
    Generator Next = *this;
    const int J = SegIndex + 1;
    // With 3 segments and SegIndex 1, J is 2 and vertices 2 and 3 move to 3 and 4.
    for (int i = SegCount; i >= J; --i) {
        Next.GenPts[i + 1] = GenPts[i];
        Next.SegAttr[i + 1] = SegAttr[i];
    }
    Next.GenPts[J] = P;
    Next.SegAttr[J] = SegAttr[J - 1];
    ++Next.SegCount;
    if (Next.Fault() != ShapeFault::None)
        return false;
    *this = Next;
    return true;
}

// Both end vertices stay, so the base line does too, and a shape that could be normalised still
// can be; hence no fault check.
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
