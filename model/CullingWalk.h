// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExpansionTables.h"
#include "Generator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// The part of the plane a detailed picture shows, in world units relative to the view's centre, y up.
struct DetailView {
    Real XLo{}, XHi{}, YLo{}, YHi{};
    Real Pixel{}; // a copy shorter than this is drawn as its chord

    friend bool operator==(const DetailView&, const DetailView&) = default;
};

// Straight pieces one detailed picture may have. The length of the pieces is chosen for about 20 % of this in
// view (see BuildDetailCurve), so a plane-filling curve seen whole draws in a frame; the rest is room for
// curves whose pieces multiply by up to 20 from one level to the next.
constexpr std::int64_t DetailPieceBudget = 200000;
// Copies nested deeper than this are drawn as chords; with the deepest zoom kept in view it is never
// reached by copies that shrink by 0.9 or less.
constexpr std::int32_t DetailLevelLimit = 4000;
// A walk that takes longer than this stops where it is.
constexpr std::chrono::milliseconds DetailTimeBudget{250};

struct DetailBudget {
    std::int64_t Pieces = DetailPieceBudget;
    std::int32_t Levels = DetailLevelLimit;
    std::chrono::steady_clock::duration Time = DetailTimeBudget;

    // The budget of a picture that must come out the same however busy the machine is (a file written
    // by the renderer): the pieces and levels bound it, the clock does not.
    static DetailBudget Untimed() {
        DetailBudget Budget;
        Budget.Time = std::chrono::hours(24);
        return Budget;
    }
};

enum class DetailEnd { Complete, OutOfPieces, OutOfTime };

// What the walks of one picture share: the budget and what is left of it.
struct DetailProgress {
    DetailBudget Budget;
    std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::now() + Budget.Time;
    std::int64_t Pieces = 0;
    std::int64_t InView = 0;  // the pieces of copies that meet the view
    std::int64_t ClockIn = 0; // pieces until the clock is read again
    DetailEnd End = DetailEnd::Complete;

    // Starts counting pieces again, under the same deadline.
    void Restart(std::int64_t MaxPieces) {
        Budget.Pieces = MaxPieces;
        Pieces = 0;
        InView = 0;
        ClockIn = 0;
        End = DetailEnd::Complete;
    }
};

// Expands the copies of a generator whose bound disc (LimitBound) meets the view, each until it is
// shorter than a pixel, and hands the curve's points in order to Sink: a callable bool(Real X, Real Y,
// bool InView) taking points relative to the view's centre, and whether the piece that ends there belongs
// to a copy that meets the view, that returns false when it takes no more. A copy out of
// view, or under a pixel, gives just its end point: its chord, which lies in its disc.
//
// Num is the coordinate type of the vertices: Real for a walk in coordinates relative to the view, or a
// wider type (with +, -, * and a conversion to Real) for vertices in world coordinates far finer than
// Real resolves. A walk in a wider type hands every copy that is short enough to be placed in Real
// relative coordinates without visible error to Handoff, a callable bool(RealPoint A, RealPoint B, int
// Kind, int Level) that goes on with a Real walk (Segment), so that the per-point work stays in hardware
// arithmetic.
struct RealPoint {
    Real X, Y;
};

template <class Num, class Sink, class Handoff = std::nullptr_t> class CullingWalk {
  public:
    static constexpr bool InReal = std::is_same_v<Num, Real>;
    struct WidePoint {
        Num X, Y;
    };
    // In a Real walk a vertex is already relative to the view.
    using Point = std::conditional_t<InReal, RealPoint, WidePoint>;

    // Origin is the view's centre in the vertices' coordinates (zero for a Real walk). Tables are Gen's,
    // and must have no segment of OddKind.
    CullingWalk(const Generator& Gen, const ExpansionTables& Tables, Real Bound, const DetailView& View,
                DetailProgress& Progress, Sink& Out, Point Origin = {}, Handoff* Finer = nullptr)
        : Tables(Tables), N(Tables.N), Bound2(Bound * Bound), View(View), Pixel2(View.Pixel * View.Pixel),
          Handoff2(Pixel2 * HandoffPixels * HandoffPixels), Progress(Progress), Out(Out), Origin(Origin),
          Finer(Finer) {
        Real Longest2 = 0;
        for (int k = 0; k < N; ++k) {
            if (Gen.SegAttr[k].Side == 0)
                continue;
            const Real UX = Gen.UnitPts[k + 1].X - Gen.UnitPts[k].X,
                       UY = Gen.UnitPts[k + 1].Y - Gen.UnitPts[k].Y;
            Longest2 = std::max(Longest2, UX * UX + UY * UY);
        }
        // Slightly more than the longest ratio, so that rounding never makes a child look shorter.
        Leaves2 = Pixel2 / (Longest2 * (1 + LeafSlack));
        if constexpr (!InReal) {
            // The table's entries once in the wide type, not at every product.
            for (int Kind = 0; Kind < ExpansionTables::ReplacedKinds; ++Kind)
                for (int j = 0; j <= N; ++j)
                    Wide[Kind][j] = WideStep{Num(Tables.Table[Kind][j].UX), Num(Tables.Table[Kind][j].V)};
        }
        Placed.reserve(static_cast<std::size_t>(Progress.Budget.Levels) + 1);
        if constexpr (!InReal)
            Relatives.reserve(static_cast<std::size_t>(Progress.Budget.Levels) + 1);
    }

    // The curve on A-B with attribute Attr, without A; false when the sink or the budget stopped it.
    bool Run(const Point& A, const Point& B, TSegAttr Attr) {
        const int Kind = ExpansionTables::KindOf(Attr);
        const RealPoint RA = Relative(A), RB = Relative(B);
        return Kind == ExpansionTables::PlainKind ? Emit(RB) : Segment(A, B, RA, RB, Kind, 0);
    }

    // The copy of Kind (see ExpansionTables::KindOf) on A-B at nesting Level; RA and RB are A and B relative
    // to the view.
    bool Segment(const Point& A, const Point& B, const RealPoint& RA, const RealPoint& RB, int Kind,
                 int Level) {
        const Real DX = RB.X - RA.X, DY = RB.Y - RA.Y;
        const Real Length2 = DX * DX + DY * DY;
        if (!Meets(RA, RB, Length2))
            return Emit(RB, false);
        if (Length2 < Pixel2 || Level >= Progress.Budget.Levels)
            return Emit(RB);
        if constexpr (InReal) {
            if (Length2 < Leaves2)
                return Leaves(A, B, Kind);
        } else {
            if (Finer && Length2 < Handoff2)
                return (*Finer)(RA, RB, Kind, Level);
        }
        return Expand(A, B, RA, RB, Kind, Level);
    }

    // Passes one point of the curve to the sink, within the budget.
    bool Emit(const RealPoint& P, bool InView = true) {
        Progress.InView += InView;
        if (++Progress.Pieces > Progress.Budget.Pieces) {
            Progress.End = DetailEnd::OutOfPieces;
            return false;
        }
        return Tick() && Out(P.X, P.Y, InView);
    }

  private:
    struct WideStep {
        Num UX, V;
    };
    using Copy = std::array<Point, GeneratorSlots>;
    // Copies shorter than this many pixels are placed in Real relative to the view: the rounding of their
    // vertices stays below a millionth of a pixel.
    static constexpr Real HandoffPixels = 4294967296.0L;
    // The clock is read once per this many pieces.
    static constexpr std::int64_t ClockEvery = 4096;
    static constexpr Real LeafSlack = 1e-6L;

    // Counts a step of the walk and reads the clock now and then; false once the time is spent. Copies
    // placed count as well as points, so a walk that places many copies and keeps few points stops too.
    bool Tick() {
        if (--Progress.ClockIn >= 0)
            return true;
        Progress.ClockIn = ClockEvery;
        if (std::chrono::steady_clock::now() <= Progress.Deadline)
            return true;
        Progress.End = DetailEnd::OutOfTime;
        return false;
    }

    RealPoint Relative(const Point& P) const {
        if constexpr (InReal)
            return RealPoint{P.X, P.Y};
        else
            return RealPoint{static_cast<Real>(P.X - Origin.X), static_cast<Real>(P.Y - Origin.Y)};
    }

    // Whether the disc that holds the curve on A-B meets the view.
    bool Meets(const RealPoint& A, const RealPoint& B, Real Length2) const {
        const Real MX = (A.X + B.X) / 2, MY = (A.Y + B.Y) / 2;
        const Real Dx = MX < View.XLo ? View.XLo - MX : MX > View.XHi ? MX - View.XHi : 0;
        const Real Dy = MY < View.YLo ? View.YLo - MY : MY > View.YHi ? MY - View.YHi : 0;
        return Dx * Dx + Dy * Dy <= Bound2 * Length2;
    }

    // The copy of Kind on A-B with the shared tables' arithmetic: a reversed copy runs from B to A, and
    // the table holds its vertices in the order they are stored.
    void Place(const Point& A, const Point& B, int Kind, Copy& P) const {
        if constexpr (InReal) {
            Tables.PlaceCopy(Kind, A, B, 0, P.data());
        } else {
            const bool Reversed = ExpansionTables::IsReversed(Kind);
            const Point& S = Reversed ? B : A;
            const Point& E = Reversed ? A : B;
            const Num DX = E.X - S.X, DY = E.Y - S.Y;
            // In the wide type the ends are the copy's ends, to far below a pixel; only the inner vertices
            // are worth its arithmetic.
            const WideStep* T = Wide[Kind].data();
            const int From = Tables.NormalEnds ? 1 : 0, To = Tables.NormalEnds ? N - 1 : N;
            P[Reversed ? N : 0] = S;
            P[Reversed ? 0 : N] = E;
            for (int j = From; j <= To; ++j) {
                P[j].X = ExpansionTables::PlaceX(DX, DY, T[j], S.X);
                P[j].Y = ExpansionTables::PlaceY(DX, DY, T[j], S.Y);
            }
        }
    }

    // A copy whose segments are all shorter than a pixel: its vertices are the chords' ends. Only a Real
    // walk comes here.
    bool Leaves(const Point& A, const Point& B, int Kind) {
        Copy P;
        Tables.PlaceCopy(Kind, A, B, 1, P.data());
        for (int k = 0; k < N; ++k)
            if (!Emit(P[k]))
                return false;
        return true;
    }

    // Places the copy of Kind on A-B and walks its segments.
    bool Expand(const Point& A, const Point& B, const RealPoint& RA, const RealPoint& RB, int Kind,
                int Level) {
        if (!Tick())
            return false;
        // Room for every level was reserved, so growing keeps the copies of the levels above in place.
        const auto At = static_cast<std::size_t>(Level);
        if (At >= Placed.size()) {
            Placed.resize(At + 1);
            if constexpr (!InReal)
                Relatives.resize(At + 1);
        }
        Copy& P = Placed[At];
        Place(A, B, Kind, P);
        const RealPoint* R;
        if constexpr (InReal) {
            R = P.data();
        } else {
            std::array<RealPoint, GeneratorSlots>& Rel = Relatives[At];
            for (int j = 1; j < N; ++j)
                Rel[j] = Relative(P[j]);
            // Placed[0] is A and Placed[N] is B, in either order of the copy.
            Rel[0] = Tables.NormalEnds ? RA : Relative(P[0]);
            Rel[N] = Tables.NormalEnds ? RB : Relative(P[N]);
            R = Rel.data();
        }
        const std::int8_t* C = Tables.Child[Kind].data();
        for (int k = 0; k < N; ++k) {
            const bool Going = C[k] == ExpansionTables::PlainKind
                                   ? Emit(R[k + 1])
                                   : Segment(P[k], P[k + 1], R[k], R[k + 1], C[k], Level + 1);
            if (!Going)
                return false;
        }
        return true;
    }

    const ExpansionTables& Tables;
    int N;
    Real Bound2;
    DetailView View;
    Real Pixel2;
    Real Handoff2;
    Real Leaves2 = 0; // a copy shorter than this has only segments under a pixel
    DetailProgress& Progress;
    Sink& Out;
    Point Origin;
    Handoff* Finer;
    // The tables' steps in the wide type; empty for a Real walk.
    std::array<std::array<WideStep, InReal ? 0 : GeneratorSlots>, InReal ? 0 : ExpansionTables::ReplacedKinds>
        Wide{};
    std::vector<Copy> Placed; // the copy placed at each level
    // A wide walk's copies relative to the view; kept off the stack, which thousands of levels would
    // overflow.
    std::vector<std::array<RealPoint, GeneratorSlots>> Relatives;
};
