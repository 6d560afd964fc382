// SPDX-License-Identifier: GPL-3.0-or-later
#include "Expansion.h"

#include "CurveStream.h"
#include "ExpansionTables.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KURVILON_SSE2 1
#else
#define KURVILON_SSE2 0
#endif

namespace {

constexpr int PlainKind = ExpansionTables::PlainKind;

using Vertex = Corner;

// Points of the last level are stored in blocks of at most this many, each point also rounded to double on
// the way. Rounding keeps order (a < b gives round(a) <= round(b)), so the point that Tpolyline::Add would
// keep as a bound always rounds to the block's extreme double; only the points that round to it are
// compared exactly. Room for the N * N points below one copy.
constexpr int BoundsBlock = 512;
static_assert(BoundsBlock >= MaxSegments * MaxSegments);
// Points the bounds scan takes in one step.
constexpr int BlockStep = 4;

// Real is the x87 80-bit format, whose sign and exponent sit in bytes 8 and 9.
constexpr bool ExtendedLayout =
    std::numeric_limits<Real>::digits == 64 && std::numeric_limits<Real>::is_iec559;

// The store's walk over the copies, with the expansion's tables: a tuned special case of CopyWalk. Each
// coordinate is still PlaceX and PlaceY with the same operands in the same order, so every point is
// bit-identical to the stream's.
// FixedN > 0 is the segment count known at compile time, so that the short loops of the deep curves of few
// segments unroll; FixedN = 0 reads it from the generator.
template <int FixedN> class Walk {
  public:
    Walk(const Generator& Gen, Tpolyline& Line) : Tables(Gen), Line(Line) {
        Last = Line.Pts.data() + (Tpolyline::Capacity - 1);
    }

    // Appends the curve on A-B of the given replaced kind at Depth, without A.
    bool Run(int Depth, const TFPoint& A, const TFPoint& B, int Kind) {
        Out = Line.Pts.data() + Line.Count + 1;
        MinX = Line.MinX;
        MaxX = Line.MaxX;
        MinY = Line.MinY;
        MaxY = Line.MaxY;
        bool Complete;
        if (Depth <= 1) {
            Complete = Leaf(A, B, Kind);
        } else {
            Vertex P[Slots];
            Place<0>(A, B, Kind, P);
            Complete = Depth == 2 ? AboveLeaves(P, Kind) : Below(P, Kind, Depth - 1);
        }
        Widen();
        Line.Count = static_cast<std::int32_t>(Out - Line.Pts.data()) - 1;
        Line.MinX = MinX;
        Line.MaxX = MaxX;
        Line.MinY = MinY;
        Line.MaxY = MaxY;
        return Complete;
    }

  private:
    static constexpr int Slots = FixedN > 0 ? FixedN + 1 : GeneratorSlots;

    int Count() const {
        if constexpr (FixedN > 0)
            return FixedN;
        else
            return Tables.N;
    }

    // Places vertices From..N of the copy of Kind on A-B into Dest[0..N - From], in output order. A reversed
    // copy runs from B to A, as PlaceGenerator swaps its ends; the table already holds its vertices in the
    // order they are stored.
    template <int From, class Pt, class Dst> void Place(const Pt& A, const Pt& B, int Kind, Dst* Dest) {
        const bool Reversed = Kind & 2;
        Span<From>(Reversed ? B : A, Reversed ? A : B, Tables.Table[Kind].data() + From, Dest);
    }

    // The N + 1 - Skip vertices of the table entries T[0..N - Skip] on the way S-E into Dest. S and E are
    // read before anything is written.
    template <int Skip, class Pt, class Dst> void Span(const Pt& S, const Pt& E, const Step* T, Dst* Dest) {
        const Real SX = S.X, SY = S.Y;
        const Real DX = E.X - SX;
        const Real DY = E.Y - SY;
        const int m = Count() + 1 - Skip;
        for (int j = 0; j < m; ++j) {
            const Real X = PlaceX(DX, DY, T[j], SX);
            const Real Y = PlaceY(DX, DY, T[j], SY);
            // Rounded first, so that each value is stored as a double without popping, then as itself.
            if constexpr (IntoStore<Dst>)
                Round(j, X, Y);
            Dest[j].X = X;
            Dest[j].Y = Y;
        }
        if constexpr (IntoStore<Dst>) {
            Out += m;
            Filled += m;
        }
    }

    // Places the whole copy of Kind on A-B into Q; on a way whose ends pass KeepsStart, its two end vertices
    // take shortcuts that give the same bits (see there). A forward copy starts with the vertex of
    // UnitPts[0] and ends with the one of UnitPts[N], a reversed one the other way round.
    void PlaceInner(const Vertex& A, const Vertex& B, int Kind, Vertex* Q) {
        const bool Reversed = Kind & 2;
        const Vertex& S = Reversed ? B : A;
        const Vertex& E = Reversed ? A : B;
        if (!Tables.NormalEnds || !KeepsStart(S, E)) {
            PlaceAll(A, B, Kind, Q);
            return;
        }
        const int n = Count();
        const Real SX = S.X, SY = S.Y;
        const Real DX = E.X - SX;
        const Real DY = E.Y - SY;
        std::memcpy(static_cast<void*>(Q + (Reversed ? n : 0)), &S, sizeof(Vertex));
        Vertex& Far = Q[Reversed ? 0 : n];
        Far.X = DX + SX;
        Far.Y = DY + SY;
        const Step* T = Tables.Table[Kind].data();
        for (int j = 1; j < n; ++j) {
            Q[j].X = PlaceX(DX, DY, T[j], SX);
            Q[j].Y = PlaceY(DX, DY, T[j], SY);
        }
    }

    // Kept out of line so that the common path above keeps its registers.
    KURVILON_COLD void PlaceAll(const Vertex& A, const Vertex& B, int Kind, Vertex* Q) {
        Place<0>(A, B, Kind, Q);
    }

    // Whether the vertices of UnitPts[0] and UnitPts[N] on the way S-E, D = E - S, are S and S + D bit for
    // bit. The first is (D.X * 0 - D.Y * 0) + S.X and its Y twin: with D finite the products are zeros, and
    // with S no zero the sum is S (a zero sum would take its sign from the zeros). The second is
    // (D.X * 1 - D.Y * 0) + S.X, (D.X * 0 + D.Y * 1) + S.Y: D and a zero make D unless D is a zero, and then
    // the sum is S either way. Read from the exponent fields: E and S below the top binade keep E - S
    // finite; S is normal, so not zero. Every vertex below the first copy is a result of this arithmetic,
    // so none is an unnormal or carries more precision than a sum would keep.
    static bool KeepsStart(const Vertex& S, const Vertex& E) {
        if constexpr (ExtendedLayout) {
            constexpr std::uint32_t Top = 0x7FFE;
            return Exponent(S.X) - 1 < Top - 1 && Exponent(S.Y) - 1 < Top - 1 && Exponent(E.X) < Top &&
                   Exponent(E.Y) < Top;
        } else {
            return false;
        }
    }

    static std::uint32_t Exponent(const Real& R) {
        std::uint16_t Word;
        std::memcpy(&Word, reinterpret_cast<const unsigned char*>(&R) + 8, sizeof(Word));
        return Word & 0x7FFFu;
    }

    template <class Dst> static constexpr bool IntoStore = std::is_same_v<Dst, TFPoint>;

    // The rounding of the point Out[i] for the bounds.
    void Round(int i, Real X, Real Y) {
        BlockX[Filled + i] = static_cast<double>(X);
        BlockY[Filled + i] = static_cast<double>(Y);
    }

    // Makes room in the block for Count more points.
    void Reserve(int Count) {
        if (Filled > BoundsBlock - Count)
            Widen();
    }

    // Widens the bounds by the block with the result of Tpolyline::Add's comparisons: the extreme doubles
    // name the candidates (a NaN never wins a comparison), and only those are compared exactly, in their
    // order, so ties and NaNs leave the same bound as Add would.
    void Widen() {
        double X0, X1, Y0, Y1;
        Extremes(X0, X1, Y0, Y1);
        const TFPoint* P = Out - Filled;
        if (!(X0 > static_cast<double>(MinX)))
            Candidates(BlockX, X0, [&](int i) {
                if (P[i].X < MinX)
                    MinX = P[i].X;
            });
        if (!(X1 < static_cast<double>(MaxX)))
            Candidates(BlockX, X1, [&](int i) {
                if (P[i].X > MaxX)
                    MaxX = P[i].X;
            });
        if (!(Y0 > static_cast<double>(MinY)))
            Candidates(BlockY, Y0, [&](int i) {
                if (P[i].Y < MinY)
                    MinY = P[i].Y;
            });
        if (!(Y1 < static_cast<double>(MaxY)))
            Candidates(BlockY, Y1, [&](int i) {
                if (P[i].Y > MaxY)
                    MaxY = P[i].Y;
            });
        Filled = 0;
    }

#if KURVILON_SSE2
    // The block's smallest and largest doubles, two lanes of two accumulators each. MINPD and MAXPD pick
    // their second operand unless the first wins, so a NaN, the padding included, never becomes an extreme.
    void Extremes(double& X0, double& X1, double& Y0, double& Y1) {
        for (int i = Filled; i % BlockStep != 0; ++i) {
            BlockX[i] = std::numeric_limits<double>::quiet_NaN();
            BlockY[i] = std::numeric_limits<double>::quiet_NaN();
        }
        const __m128d Inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
        const __m128d MinusInf = _mm_set1_pd(-std::numeric_limits<double>::infinity());
        __m128d X0a = Inf, X0b = Inf, X1a = MinusInf, X1b = MinusInf;
        __m128d Y0a = Inf, Y0b = Inf, Y1a = MinusInf, Y1b = MinusInf;
        for (int i = 0; i < Filled; i += BlockStep) {
            const __m128d Xa = _mm_load_pd(BlockX + i), Xb = _mm_load_pd(BlockX + i + 2);
            const __m128d Ya = _mm_load_pd(BlockY + i), Yb = _mm_load_pd(BlockY + i + 2);
            X0a = _mm_min_pd(Xa, X0a);
            X0b = _mm_min_pd(Xb, X0b);
            X1a = _mm_max_pd(Xa, X1a);
            X1b = _mm_max_pd(Xb, X1b);
            Y0a = _mm_min_pd(Ya, Y0a);
            Y0b = _mm_min_pd(Yb, Y0b);
            Y1a = _mm_max_pd(Ya, Y1a);
            Y1b = _mm_max_pd(Yb, Y1b);
        }
        X0 = Lowest(_mm_min_pd(X0a, X0b));
        X1 = Highest(_mm_max_pd(X1a, X1b));
        Y0 = Lowest(_mm_min_pd(Y0a, Y0b));
        Y1 = Highest(_mm_max_pd(Y1a, Y1b));
    }

    static double Lowest(__m128d V) {
        return _mm_cvtsd_f64(_mm_min_sd(V, _mm_unpackhi_pd(V, V)));
    }
    static double Highest(__m128d V) {
        return _mm_cvtsd_f64(_mm_max_sd(V, _mm_unpackhi_pd(V, V)));
    }

    // Calls Exact(i), in block order, for each point whose double equals Extreme. Extremes padded the block.
    template <class F> void Candidates(const double* Block, double Extreme, F Exact) const {
        const __m128d E = _mm_set1_pd(Extreme);
        for (int i = 0; i < Filled; i += 2) {
            const int Mask = _mm_movemask_pd(_mm_cmpeq_pd(_mm_load_pd(Block + i), E));
            if (Mask & 1)
                Exact(i);
            if (Mask & 2)
                Exact(i + 1);
        }
    }
#else
    void Extremes(double& X0, double& X1, double& Y0, double& Y1) const {
        X0 = Y0 = std::numeric_limits<double>::infinity();
        X1 = Y1 = -std::numeric_limits<double>::infinity();
        for (int i = 0; i < Filled; ++i) {
            X0 = BlockX[i] < X0 ? BlockX[i] : X0;
            X1 = BlockX[i] > X1 ? BlockX[i] : X1;
            Y0 = BlockY[i] < Y0 ? BlockY[i] : Y0;
            Y1 = BlockY[i] > Y1 ? BlockY[i] : Y1;
        }
    }

    template <class F> void Candidates(const double* Block, double Extreme, F Exact) const {
        for (int i = 0; i < Filled; ++i)
            if (Block[i] == Extreme)
                Exact(i);
    }
#endif

    // Stores one point; false when the store is full.
    template <class Pt> bool Store(const Pt& P) {
        if (Out > Last)
            return false;
        Reserve(1);
        std::memcpy(static_cast<void*>(Out), &P, sizeof(TFPoint));
        Round(0, P.X, P.Y);
        ++Out;
        ++Filled;
        return true;
    }

    // A copy on the last level: its points 1..N go straight into the store. Near the end of the store the
    // copy is placed aside and only the points that fit are kept, as Add would.
    template <class Pt> bool Leaf(const Pt& A, const Pt& B, int Kind) {
        if (Last - Out >= Count() - 1) {
            Reserve(Count());
            Place<1>(A, B, Kind, Out);
            return true;
        }
        Vertex P[Slots];
        Place<1>(A, B, Kind, P);
        for (int j = 0; j < Count(); ++j)
            if (!Store(P[j]))
                return false;
        return true;
    }

    // Appends the curve of the placed copy P of Kind, whose segments are expanded Levels >= 2 deep. The
    // copies just above the leaves are walked in the caller's loop, which saves a call per copy.
    bool Below(const Vertex* P, int Kind, int Levels) {
        const std::int8_t* C = Tables.Child[Kind].data();
        const int n = Count();
        for (int k = 0; k < n; ++k) {
            if (C[k] == PlainKind) {
                if (!Store(P[k + 1]))
                    return false;
                continue;
            }
            if constexpr (FixedN == 2) {
                if (Levels == 2 && Fusable(P[k], P[k + 1], C[k])) {
                    Fused(P[k], P[k + 1], C[k]);
                    continue;
                }
            }
            Vertex Q[Slots];
            PlaceInner(P[k], P[k + 1], C[k], Q);
            if (!(Levels == 2 ? AboveLeaves(Q, C[k]) : Below(Q, C[k], Levels - 1)))
                return false;
        }
        return true;
    }

    // Whether the copy of Kind on A-B, of two segments, and its two leaves can go through Fused.
    bool Fusable(const Vertex& A, const Vertex& B, int Kind) const {
        const bool Reversed = Kind & 2;
        return Tables.NormalEnds && KeepsStart(Reversed ? B : A, Reversed ? A : B) &&
               Tables.Child[Kind][0] != PlainKind && Tables.Child[Kind][1] != PlainKind && Last - Out >= 4;
    }

    // The copy of Kind on A-B of two segments and its two leaves, as PlaceInner and AboveLeaves would do
    // them, but the copy's middle vertex and its sum end stay in x87 registers instead of going through
    // memory, which saves four extended stores. Whatever is needed again later is read again from memory
    // (through Reload), as holding it would take more than the eight registers.
    void Fused(const Vertex& A, const Vertex& B, int Kind) {
        const int Shape = (Kind & 2) | (Tables.Child[Kind][0] & 2) >> 1 | (Tables.Child[Kind][1] & 2) << 1;
        switch (Shape) {
        case 0:
            return Fused<false, false, false>(A, B, Kind);
        case 1:
            return Fused<false, true, false>(A, B, Kind);
        case 2:
            return Fused<true, false, false>(A, B, Kind);
        case 3:
            return Fused<true, true, false>(A, B, Kind);
        case 4:
            return Fused<false, false, true>(A, B, Kind);
        case 5:
            return Fused<false, true, true>(A, B, Kind);
        case 6:
            return Fused<true, false, true>(A, B, Kind);
        default:
            return Fused<true, true, true>(A, B, Kind);
        }
    }

    template <bool Rev, bool Rev0, bool Rev1> void Fused(const Vertex& A, const Vertex& B, int Kind) {
        Reserve(4);
        const Vertex& S = Rev ? B : A;
        const Vertex& E = Rev ? A : B;
        const Step& U = Tables.Table[Kind][1];
        const Real SX = S.X, SY = S.Y;
        const Real DX = E.X - SX;
        const Real DY = E.Y - SY;
        const Held M{PlaceX(DX, DY, U, SX), PlaceY(DX, DY, U, SY)};
        // The copy runs Q0, M, Q2; S is Q0 in a forward copy and Q2 in a reversed one, S + D the other.
        const InMemory Start{S};
        if constexpr (Rev) {
            FusedLeaf<Rev0>(SumEnd(S, E), M, Tables.Child[Kind][0], 0);
            FusedLeaf<Rev1>(M, Start, Tables.Child[Kind][1], 2);
        } else {
            FusedLeaf<Rev0>(Start, M, Tables.Child[Kind][0], 0);
            FusedLeaf<Rev1>(M, SumEnd(S, E), Tables.Child[Kind][1], 2);
        }
        Out += 4;
        Filled += 4;
    }

    // A vertex of Fused held in registers, or one read from memory at every use.
    // Coord gives a coordinate as an operand: a value, or a volatile reference read where it is used.
    struct Held {
        Real X, Y;
        Real operator()(bool OfY) const { return OfY ? Y : X; }
        Real Coord(bool OfY) const { return OfY ? Y : X; }
    };
    struct InMemory {
        const Vertex& V;
        Real operator()(bool OfY) const { return Reload(OfY ? V.Y : V.X); }
        const volatile Real& Coord(bool OfY) const { return OfY ? V.Y : V.X; }
    };

    // S + D, as PlaceInner computes it, from S and E read again.
    static Held SumEnd(const Vertex& S, const Vertex& E) {
        const Real SX = Reload(S.X);
        const Real X = (Reload(E.X) - SX) + SX;
        const Real SY = Reload(S.Y);
        return Held{X, (Reload(E.Y) - SY) + SY};
    }

    // Points 1 and 2 of the leaf of Kind on P-Q into Out[i], Out[i + 1].
    template <bool Reversed, class PV, class QV> void FusedLeaf(const PV& P, const QV& Q, int Kind, int i) {
        if constexpr (Reversed)
            FusedLeafFrom(Q, P, Kind, i);
        else
            FusedLeafFrom(P, Q, Kind, i);
    }

    template <class SV, class EV> void FusedLeafFrom(const SV& S, const EV& E, int Kind, int i) {
        const Real DX = E(false) - S(false);
        const Real DY = E(true) - S(true);
        const Step* T = Tables.Table[Kind].data();
        for (int j = 1; j <= 2; ++j) {
            // Read from memory at every use, as Reload does.
            const volatile Step& U = T[j];
            const Real X = PlaceX(DX, DY, U, S.Coord(false));
            const Real Y = PlaceY(DX, DY, U, S.Coord(true));
            Round(i + j - 1, X, Y);
            Out[i + j - 1].X = X;
            Out[i + j - 1].Y = Y;
        }
    }

    static Real Reload(const Real& R) {
        return *static_cast<const volatile Real*>(&R);
    }

    // Appends the curve of the placed copy P of Kind whose segments are leaves.
    KURVILON_INLINE bool AboveLeaves(const Vertex* P, int Kind) {
        const std::int8_t* C = Tables.Child[Kind].data();
        const int n = Count();
        // At most N * N points follow; when they surely fit, no store needs checking.
        if (Last - Out < n * n) {
            for (int k = 0; k < n; ++k)
                if (C[k] == PlainKind ? !Store(P[k + 1]) : !Leaf(P[k], P[k + 1], C[k]))
                    return false;
            return true;
        }
        Reserve(n * n);
        for (int k = 0; k < n; ++k) {
            if (C[k] == PlainKind)
                Store(P[k + 1]);
            else
                Place<1>(P[k], P[k + 1], C[k], Out);
        }
        return true;
    }

    // First, so that the fields below keep the offsets the walk was tuned with.
    ExpansionTables Tables;
    Tpolyline& Line;
    TFPoint* Out = nullptr;
    const TFPoint* Last = nullptr;
    Real MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    int Filled = 0; // points in the block, the last ones stored
    // Rounded coordinates of the block, with room for the padding to a whole step.
    alignas(16) double BlockX[BoundsBlock + BlockStep - 1];
    alignas(16) double BlockY[BoundsBlock + BlockStep - 1];
};

template <int FixedN>
bool RunWalk(const Generator& Gen, Tpolyline& Line, std::int32_t Depth, TFPoint A, TFPoint B, int Kind) {
    Walk<FixedN> W(Gen, Line);
    return W.Run(Depth, A, B, Kind);
}

} // namespace

namespace {
// Takes streamed points into the store until it is full.
class StoreSink final : public CurveSink {
  public:
    explicit StoreSink(Tpolyline& Line) : Line(Line) {}
    bool Take(std::span<const TFPoint> Points) override {
        for (const TFPoint& P : Points)
            if (!Line.Add(P))
                return false;
        return true;
    }

  private:
    Tpolyline& Line;
};
} // namespace

bool Expand(const Generator& Gen, Tpolyline& Line, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr) {
    const int Kind = ExpansionTables::KindOf(Attr);
    if (Kind == PlainKind)
        return Line.Add(B);
    if (!ExpansionTables::Covers(Gen, Attr)) {
        // Only attributes outside the five the editor offers come here; the stream places those copies
        // with PlaceGenerator itself.
        StoreSink Sink(Line);
        return StreamExpand(Gen, Depth, A, B, Attr, Sink);
    }
    switch (Gen.SegCount) {
    case 2:
        return RunWalk<2>(Gen, Line, Depth, A, B, Kind);
    case 3:
        return RunWalk<3>(Gen, Line, Depth, A, B, Kind);
    default:
        return RunWalk<0>(Gen, Line, Depth, A, B, Kind);
    }
}

void BuildCurve(const Generator& Gen, Tpolyline& Line, std::int32_t Depth,
                const std::function<void()>& CurveChanged) {
    Line.Clear();
    Line.Add(Gen.GenPts[0]);
    Expand(Gen, Line, Depth, Gen.GenPts[0], Gen.GenPts[Gen.SegCount], MakeAttr(1, 1));
    if (CurveChanged)
        CurveChanged();
}

PieceGrowth::PieceGrowth(const Generator& Gen) {
    for (int k = 0; k < Gen.SegCount; ++k) {
        if (Gen.SegAttr[k].Side == 0)
            Plain += 1;
        else
            Replaced += 1;
    }
}

Real PieceCount(const Generator& Gen, std::int32_t N) {
    const PieceGrowth Growth(Gen);
    Real x = 1;
    for (int i = 0; i < N; ++i)
        x = Growth.Next(x);
    return x;
}

std::int32_t DeepestOfferedDepth(const Generator& Gen) {
    std::int32_t Deepest = 1;
    for (std::int32_t n = 2; n <= MaxDepth && PointCount(Gen, n) < DepthPieceLimit; ++n)
        Deepest = n;
    return Deepest;
}

std::int32_t PointCount(const Generator& Gen, std::int32_t N) {
    Real x = PieceCount(Gen, N);
    if (x > 2147483647.0L)
        x = 2147483647.0L;
    return static_cast<std::int32_t>(std::llrint(x));
}
