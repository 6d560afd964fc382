#include "Expansion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

bool AddPlaced(const Generator& Gen, Tpolyline& Line, const GenArray& Placed) {
    for (int k = 1; k <= Gen.SegCount; ++k)
        if (!Line.Add(Placed[k]))
            return false;
    return true;
}

namespace {

// The recursion in its plain form. Only attributes outside the five the editor offers (an Order other than
// +-1, a Side other than -1, 0, 1) come here; the walk below handles everything else with the same results.
bool ExpandInto(const Generator& Gen, Tpolyline& Line, std::int32_t Depth, TFPoint A, TFPoint B,
                TSegAttr Attr, GenArray* Scratch) {
    if (Attr.Side == 0)
        return Line.Add(B);
    GenArray& Placed = Scratch[0];
    Gen.PlaceGenerator(A, B, Attr, Placed);
    if (Depth <= 1)
        return AddPlaced(Gen, Line, Placed);
    const int N = Gen.SegCount;
    for (int k = 0; k < N; ++k) {
        // In a reversed copy, segment k is the image of generator segment N - 1 - k.
        const TSegAttr S = Attr.Order == 1 ? Gen.SegAttr[k] : Gen.SegAttr[N - 1 - k];
        if (!ExpandInto(Gen, Line, Depth - 1, Placed[k], Placed[k + 1], CombineAttr(Attr, S), Scratch + 1))
            return false;
    }
    return true;
}

// The four replaced attributes are numbered 0..3: bit 0 set for Side -1, bit 1 set for Order -1.
constexpr int ReplacedKinds = 4;
constexpr int PlainKind = -1;
constexpr int OddKind = -2;

int KindOf(TSegAttr A) {
    if (A.Side == 0)
        return PlainKind;
    if ((A.Order != 1 && A.Order != -1) || (A.Side != 1 && A.Side != -1))
        return OddKind;
    return (A.Side == -1 ? 1 : 0) | (A.Order == -1 ? 2 : 0);
}

// One vertex of a placed copy in output order: U.X and V = Side * U.Y of the generator vertex that lands
// there. V is computed with the same product PlaceGenerator uses, so the table only saves the work.
struct Step {
    Real UX;
    Real V;
};

// Everything PlaceGenerator and the attribute combination would compute over and over, once per expansion,
// and the walk over the copies that uses it. Each coordinate is still (D.X * U.X - D.Y * V) + A.X and
// (D.X * V + D.Y * U.X) + A.Y with the same operands in the same order, so every point is bit-identical.
class Walk {
  public:
    Walk(const Generator& Gen, Tpolyline& Line) : N(Gen.SegCount), Line(Line) {
        for (int Kind = 0; Kind < ReplacedKinds; ++Kind) {
            const bool Reversed = Kind & 2;
            const TSegAttr Attr = MakeAttr(Kind & 1 ? -1 : 1, Reversed ? -1 : 1);
            const Real Side = Attr.Side;
            for (int j = 0; j <= N; ++j) {
                const TFPoint U = Gen.UnitPts[Reversed ? N - j : j];
                Table[Kind][j] = Step{U.X, Side * U.Y};
            }
            for (int k = 0; k < N; ++k)
                Child[Kind][k] = static_cast<std::int8_t>(
                    KindOf(CombineAttr(Attr, Reversed ? Gen.SegAttr[N - 1 - k] : Gen.SegAttr[k])));
        }
        Last = Line.Pts.data() + (Tpolyline::Capacity - 1);
    }

    // Appends the curve on A-B of the given replaced kind at Depth >= 1, without A.
    bool Run(int Depth, TFPoint A, TFPoint B, int Kind) {
        Out = Line.Pts.data() + Line.Count + 1;
        Widened = Out;
        Bounds = {Line.MinX, Line.MaxX, Line.MinY, Line.MaxY};
        const bool Complete = Depth <= 1 ? Leaf(A, B, Kind) : Nodes(Depth, A, B, Kind);
        Widen();
        Line.Count = static_cast<std::int32_t>(Out - Line.Pts.data()) - 1;
        Line.MinX = Bounds[0];
        Line.MaxX = Bounds[1];
        Line.MinY = Bounds[2];
        Line.MaxY = Bounds[3];
        return Complete;
    }

  private:
    struct Frame {
        std::array<TFPoint, GeneratorSlots> P;
        int Kind;
        int Next; // the next segment of P to descend into
    };

    // Places the copy of Kind on A-B into P[From..N], in output order. A reversed copy runs from B to A,
    // as PlaceGenerator swaps its ends; the table already holds its vertices in the order they are stored.
    void Place(TFPoint A, TFPoint B, int Kind, TFPoint* P, int From) const {
        if (Kind & 2)
            std::swap(A, B);
        const Real DX = B.X - A.X;
        const Real DY = B.Y - A.Y;
        const Step* T = Table[Kind].data();
        for (int j = From; j <= N; ++j)
            P[j] = TFPoint{(DX * T[j].UX - DY * T[j].V) + A.X, (DX * T[j].V + DY * T[j].UX) + A.Y};
    }

    // Widens the bounds by the points stored since the last call, with the comparisons of Tpolyline::Add in
    // the same order, so ties and NaNs leave the same bound. Called per block while it is still in cache.
    void Widen() {
        Real MinX = Bounds[0], MaxX = Bounds[1], MinY = Bounds[2], MaxY = Bounds[3];
        for (const TFPoint* P = Widened; P != Out; ++P) {
            if (P->X < MinX)
                MinX = P->X;
            if (P->X > MaxX)
                MaxX = P->X;
            if (P->Y < MinY)
                MinY = P->Y;
            if (P->Y > MaxY)
                MaxY = P->Y;
        }
        Bounds = {MinX, MaxX, MinY, MaxY};
        Widened = Out;
    }

    // Stores one point; false when the store is full.
    bool Store(TFPoint P) {
        if (Out > Last)
            return false;
        *Out++ = P;
        return true;
    }

    // The last level: the copy's points 1..N go straight into the store. Near the end of the store the copy
    // is placed aside and only the points that fit are kept, as Add would.
    bool Leaf(TFPoint A, TFPoint B, int Kind) {
        if (Last - Out >= N - 1) {
            Place(A, B, Kind, Out - 1, 1);
            Out += N;
            return true;
        }
        std::array<TFPoint, GeneratorSlots> P;
        Place(A, B, Kind, P.data(), 1);
        for (int j = 1; j <= N; ++j)
            if (!Store(P[j]))
                return false;
        return true;
    }

    // Depth >= 2: depth first over the copies without recursion; Stack[L] is the copy at level L.
    bool Nodes(int Depth, TFPoint A, TFPoint B, int Kind) {
        const int Bottom = Depth - 2; // the level whose segments are leaves
        Stack.resize(Bottom + 1);
        int L = 0;
        Place(A, B, Kind, Stack[0].P.data(), 0);
        Stack[0].Kind = Kind;
        Stack[0].Next = 0;
        for (;;) {
            Frame& F = Stack[L];
            if (L == Bottom) {
                const std::int8_t* C = Child[F.Kind].data();
                for (int k = 0; k < N; ++k) {
                    if (C[k] == PlainKind ? !Store(F.P[k + 1]) : !Leaf(F.P[k], F.P[k + 1], C[k]))
                        return false;
                }
                F.Next = N;
                Widen();
            }
            if (F.Next == N) {
                if (L == 0)
                    return true;
                --L;
                continue;
            }
            const int k = F.Next++;
            const int C = Child[F.Kind][k];
            if (C == PlainKind) {
                if (!Store(F.P[k + 1]))
                    return false;
                continue;
            }
            Frame& G = Stack[L + 1];
            Place(F.P[k], F.P[k + 1], C, G.P.data(), 0);
            G.Kind = C;
            G.Next = 0;
            ++L;
        }
    }

    int N;
    Tpolyline& Line;
    std::array<std::array<Step, GeneratorSlots>, ReplacedKinds> Table;
    std::array<std::array<std::int8_t, MaxSegments>, ReplacedKinds> Child;
    std::vector<Frame> Stack;
    TFPoint* Out = nullptr;
    const TFPoint* Last = nullptr;
    const TFPoint* Widened = nullptr;
    std::array<Real, 4> Bounds{};
};

} // namespace

bool Expand(const Generator& Gen, Tpolyline& Line, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr) {
    const int Kind = KindOf(Attr);
    if (Kind == PlainKind)
        return Line.Add(B);
    bool Odd = Kind == OddKind;
    for (int k = 0; k < Gen.SegCount; ++k)
        Odd = Odd || KindOf(Gen.SegAttr[k]) == OddKind;
    if (Odd) {
        std::vector<GenArray> Scratch(std::max(Depth, 1));
        return ExpandInto(Gen, Line, Depth, A, B, Attr, Scratch.data());
    }
    Walk W(Gen, Line);
    return W.Run(Depth, A, B, Kind);
}

void BuildCurve(const Generator& Gen, Tpolyline& Line, std::int32_t Depth,
                const std::function<void()>& CurveChanged) {
    Line.Clear();
    Line.Add(Gen.GenPts[0]);
    Expand(Gen, Line, Depth, Gen.GenPts[0], Gen.GenPts[Gen.SegCount], MakeAttr(1, 1));
    if (CurveChanged)
        CurveChanged();
}

std::int32_t PointCount(const Generator& Gen, std::int32_t N) {
    Real b = 0, c = 0;
    for (int k = 0; k < Gen.SegCount; ++k) {
        if (Gen.SegAttr[k].Side == 0)
            c += 1;
        else
            b += 1;
    }
    Real x = 1;
    for (int i = 0; i < N; ++i)
        x = b * x + c;
    if (x > 2147483647.0L)
        x = 2147483647.0L;
    return static_cast<std::int32_t>(std::llrint(x));
}
