// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CopyWalk.h"
#include "ExpansionTables.h"
#include "Generator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The part of the plane a culling walk expands the curve in, in the coordinates of the points it hands
// on, y up.
struct CullingBox {
    Real XLo{}, XHi{}, YLo{}, YHi{};

    friend bool operator==(const CullingBox&, const CullingBox&) = default;
};

struct RealPoint {
    Real X, Y;
};

// Expands the copies of a generator whose bound disc (LimitBound) meets Box, each until it is shorter than
// Chord or nested Levels deep, and hands the curve's points in order to Out, an object with
//   bool Piece(const RealPoint& P, bool InView)  the next point, and whether the piece that ends there
//                                                belongs to a copy that meets the box; false: no more
//   bool Placing()                               before each copy is placed; false ends the walk, so that
//                                                a walk that places many copies and keeps few stops too
//   bool Deeper(const RealPoint& P)              as Piece, for a copy in the box drawn as its chord only
//                                                because it is nested Levels deep: the picture is cut there
// A copy out of the box, or shorter than Chord, gives just its end point: its chord, which lies in its disc.
//
// A sink that has void Counted(Real Piece) is also told, before each point in the box, which piece of the
// curve CountDepth levels below the walk's start (CountPiecesAt) the piece ending there lies in, counted
// from the walk's start: the piece's place in the curve at any zoom, for its colour.
//
// Num is the coordinate type of the vertices: Real for a walk in coordinates relative to the points', or a
// wider type (with +, -, * and a conversion to Real) for vertices in world coordinates far finer than
// Real resolves, with Origin the points' origin in them. A walk in a wider type hands every copy that is
// short enough to be placed in Real relative coordinates without visible error to Handoff, a callable
// bool(RealPoint A, RealPoint B, int Kind, int Level) that goes on with a Real walk (Segment), so that the
// per-point work stays in hardware arithmetic.
template <class Num, class Sink, class Handoff = std::nullptr_t> class CullingWalk {
  public:
    static constexpr bool InReal = std::is_same_v<Num, Real>;
    struct WidePoint {
        Num X, Y;
    };
    // In a Real walk a vertex is already relative to the origin.
    using Point = std::conditional_t<InReal, RealPoint, WidePoint>;

  private:
    struct WideStep {
        Num UX, V;
    };
    struct WideVertex {
        WidePoint W;
        RealPoint R; // W relative to the origin
    };
    // A wide walk's copies: the vertices in the wide type, with the tables' steps converted to it once, and
    // each relative to the origin.
    class WidePlacing {
      public:
        using Vertex = WideVertex;
        using Kind = int;

        WidePlacing(const ExpansionTables& Tables, const Point& Origin) : Tables(Tables), Origin(Origin) {
            for (int Kind = 0; Kind < ExpansionTables::ReplacedKinds; ++Kind)
                for (int j = 0; j <= Tables.N; ++j)
                    Wide[Kind][j] = WideStep{Num(Tables.Table[Kind][j].UX), Num(Tables.Table[Kind][j].V)};
        }

        int Count() const { return Tables.N; }
        static bool IsPlain(Kind K) { return K == ExpansionTables::PlainKind; }
        Kind ChildOf(Kind K, int Segment) const { return Tables.Child[K][Segment]; }
        const std::int8_t* Children(Kind K) const { return Tables.Child[K].data(); }

        // The whole copy of K on A-B (From is 0): a reversed copy runs from B to A, and the table holds its
        // vertices in the order they are stored.
        void Place(const Vertex& A, const Vertex& B, Kind K, int, Vertex* P) const {
            const int N = Tables.N;
            const bool Reversed = ExpansionTables::IsReversed(K);
            const WidePoint& S = Reversed ? B.W : A.W;
            const WidePoint& E = Reversed ? A.W : B.W;
            const Num DX = E.X - S.X, DY = E.Y - S.Y;
            // In the wide type the ends are the copy's ends, to far below a chord; only the inner vertices
            // are worth its arithmetic.
            const WideStep* T = Wide[K].data();
            const int From = Tables.NormalEnds ? 1 : 0, To = Tables.NormalEnds ? N - 1 : N;
            P[Reversed ? N : 0].W = S;
            P[Reversed ? 0 : N].W = E;
            for (int j = From; j <= To; ++j) {
                P[j].W.X = PlaceX(DX, DY, T[j], S.X);
                P[j].W.Y = PlaceY(DX, DY, T[j], S.Y);
            }
            for (int j = 1; j < N; ++j)
                P[j].R = Relative(P[j].W);
            // P[0] is A and P[N] is B, in either order of the copy.
            P[0].R = Tables.NormalEnds ? A.R : Relative(P[0].W);
            P[N].R = Tables.NormalEnds ? B.R : Relative(P[N].W);
        }

        RealPoint Relative(const WidePoint& P) const {
            return RealPoint{static_cast<Real>(P.X - Origin.X), static_cast<Real>(P.Y - Origin.Y)};
        }

      private:
        const ExpansionTables& Tables;
        Point Origin;
        std::array<std::array<WideStep, GeneratorSlots>, ExpansionTables::ReplacedKinds> Wide{};
    };

    using Placing = std::conditional_t<InReal, TablePlacing<RealPoint>, WidePlacing>;
    using Vertex = typename Placing::Vertex;

  public:
    // Tables are Gen's, and must cover it (ExpansionTables::Covers).
    CullingWalk(const Generator& Gen, const ExpansionTables& Tables, Real Bound, const CullingBox& Box,
                Real Chord, std::int32_t Levels, Sink& Out, Point Origin = {}, Handoff* Finer = nullptr)
        : Tables(Tables), N(Tables.N), Bound2(Bound * Bound), Box(Box), Chord2(Chord * Chord),
          Handoff2(Chord2 * HandoffChords * HandoffChords), Levels(Levels), Out(Out), Origin(Origin),
          Finer(Finer), Place(MakePlacing()), Walk(Gen, Place, *this, Levels) {
        Real Longest2 = 0;
        for (int k = 0; k < N; ++k) {
            if (Gen.SegAttr[k].Side == 0)
                continue;
            const Real UX = Gen.UnitPts[k + 1].X - Gen.UnitPts[k].X,
                       UY = Gen.UnitPts[k + 1].Y - Gen.UnitPts[k].Y;
            Longest2 = std::max(Longest2, UX * UX + UY * UY);
        }
        // Slightly more than the longest ratio, so that rounding never makes a child look shorter.
        Leaves2 = Chord2 / (Longest2 * (1 + LeafSlack));
    }

    void CountPiecesAt(int Depth) { CountDepth = Depth; }

    // The curve on A-B with attribute Attr, without A; false when the sink stopped it.
    bool Run(const Point& A, const Point& B, TSegAttr Attr) {
        return Segment(A, B, Relative(A), Relative(B), ExpansionTables::KindOf(Attr), 0);
    }

    // The copy of Kind (see ExpansionTables::KindOf) on A-B at nesting Level; RA and RB are A and B relative
    // to the origin.
    bool Segment(const Point& A, const Point& B, const RealPoint& RA, const RealPoint& RB, int Kind,
                 int Level) {
        if constexpr (InReal)
            return Walk.Run(RA, RB, Kind, Level);
        else
            return Walk.Run(WideVertex{A, RA}, WideVertex{B, RB}, Kind, Level);
    }

    // The walk's hooks.
    template <class W> CopyStep Visit(const W& At, const Vertex& A, const Vertex& B, int Kind) {
        const RealPoint& RA = Rel(A);
        const RealPoint& RB = Rel(B);
        const Real DX = RB.X - RA.X, DY = RB.Y - RA.Y;
        const Real Length2 = DX * DX + DY * DY;
        if (!Meets(RA, RB, Length2))
            return Done(Out.Piece(RB, false));
        if (Length2 < Chord2) {
            Tell(At);
            return Done(Out.Piece(RB, true));
        }
        if (At.Level() >= Levels) {
            Tell(At);
            return Done(Out.Deeper(RB));
        }
        if constexpr (InReal) {
            if (Length2 < Leaves2)
                return Done(Leaves(At, A, B, Kind));
        } else {
            if (Finer && Length2 < Handoff2)
                return Done((*Finer)(RA, RB, Kind, At.Level()));
        }
        return Out.Placing() ? CopyStep::Expand : CopyStep::Stop;
    }
    template <class W> bool Plain(const W& At, const Vertex& B) {
        Tell(At);
        return Out.Piece(Rel(B), true);
    }

  private:
    // Copies shorter than this many chords are placed in Real relative to the origin: the rounding of their
    // vertices stays below a millionth of a chord.
    static constexpr Real HandoffChords = 4294967296.0L;
    static constexpr Real LeafSlack = 1e-6L;

    Placing MakePlacing() const {
        if constexpr (InReal)
            return Placing(Tables);
        else
            return Placing(Tables, Origin);
    }

    static constexpr bool Counts = requires(Sink & S) { S.Counted(Real{}); };

    // Tells a counting sink the piece the walk has come to, or segment Child of the copy it has come to.
    template <class W> void Tell(const W& At) {
        if constexpr (Counts)
            Out.Counted(CountDepth > 0 ? At.PieceAt(CountDepth) : 0);
    }
    template <class W> void Tell(const W& At, int Child) {
        if constexpr (Counts)
            Out.Counted(CountDepth > 0 ? At.PieceAt(CountDepth, Child) : 0);
    }

    static CopyStep Done(bool Going) { return Going ? CopyStep::Done : CopyStep::Stop; }

    static const RealPoint& Rel(const Vertex& V) {
        if constexpr (InReal)
            return V;
        else
            return V.R;
    }

    RealPoint Relative(const Point& P) const {
        if constexpr (InReal)
            return P;
        else
            return Place.Relative(P);
    }

    // Whether the disc that holds the curve on A-B meets the box.
    bool Meets(const RealPoint& A, const RealPoint& B, Real Length2) const {
        const Real MX = (A.X + B.X) / 2, MY = (A.Y + B.Y) / 2;
        const Real Dx = MX < Box.XLo ? Box.XLo - MX : MX > Box.XHi ? MX - Box.XHi : 0;
        const Real Dy = MY < Box.YLo ? Box.YLo - MY : MY > Box.YHi ? MY - Box.YHi : 0;
        return Dx * Dx + Dy * Dy <= Bound2 * Length2;
    }

    // A copy whose segments are all shorter than a chord: its vertices are the chords' ends. Only a Real
    // walk comes here.
    template <class W> bool Leaves(const W& At, const Vertex& A, const Vertex& B, int Kind) {
        std::array<RealPoint, GeneratorSlots> P;
        Tables.PlaceCopy(Kind, A, B, 1, P.data());
        for (int k = 0; k < N; ++k) {
            Tell(At, k);
            if (!Out.Piece(P[k], true))
                return false;
        }
        return true;
    }

    const ExpansionTables& Tables;
    int N;
    Real Bound2;
    CullingBox Box;
    Real Chord2;
    Real Handoff2;
    Real Leaves2 = 0; // a copy shorter than this has only segments under a chord
    std::int32_t Levels;
    int CountDepth = 0;
    Sink& Out;
    Point Origin;
    Handoff* Finer;
    Placing Place;
    CopyWalk<Placing, CullingWalk> Walk;
};
