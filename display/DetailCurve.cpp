// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailCurve.h"

#include "CopyFrames.h"
#include "CurveStream.h"
#include "LimitBound.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {
// Pixels of room beyond the pen's reach, for the rounding of picture units and the smooth pen's edge.
constexpr Real EdgePixels = 2;
// Coarser lengths tried when the predicted one still gives too many pieces, a factor sqrt(2) each.
constexpr int Retries = 6;
// The first count is taken at this many pixels.
constexpr Real FirstProbe = 8;
// Lengths beyond this many pixels are not probed.
constexpr Real MaxProbe = 1024;
// The share of the budget a predicted count aims at. Pieces come in whole levels, so the count jumps by the
// number of segments from one level to the next; the rest of the budget takes such a jump.
constexpr Real BudgetFill = 0.2L;

// A point of the curve (Kind < 0, at B) or a copy for the walk in Real.
constexpr int PointInView = -1;
constexpr int PointOutOfView = -2;
struct PlanStep {
    RealPoint A, B;
    int Kind;
    // The copy's level and the piece of the curve at the colours' depth its first piece lies in; for a point,
    // the piece that ends there.
    int Level = 0;
    Real First = 0;
};

// Copies shorter than 2^this pixels go to the walk in Real: their vertices' rounding stays below 2^-15 of
// a pixel.
constexpr Real HandoffLog2 = 48;
// Points farther than 2^this pixels from the centre are drawn at that distance, in their direction: far out
// of the picture either way, and within Real's range at any zoom.
constexpr Real FarLog2 = 60;
// A bound disc is taken this much larger, so that rounding never culls a copy that reaches the view.
constexpr Real DiscSlack = 1e-12L;
// A box 2^this times smaller than a copy's unit is taken as its centre point (far below DiscSlack).
constexpr std::int64_t BoxVanishes = 64;

// The clock is read once per this many pieces.
constexpr std::int64_t ClockEvery = 4096;

// Takes a culling walk's points into Fn, a callable bool(Real X, Real Y, bool InView), within the
// picture's budget of pieces and time.
template <class Fn> class BudgetedSink {
  public:
    BudgetedSink(DetailProgress& Progress, Fn& Out) : Progress(Progress), Out(Out) {}

    // Only for a sink that colours the pieces (see CullingWalk).
    void Counted(Real Piece) requires requires(Fn& F) { F.Counted(Piece); }
    { Out.Counted(Piece); }

    // Pieces out of view are bounded by the copies placed, each of which has at most 20.
    bool Piece(const RealPoint& P, bool InView) {
        Progress.InView += InView;
        if (InView && ++Progress.Pieces > Progress.Budget.Pieces) {
            Progress.End = DetailEnd::OutOfPieces;
            return false;
        }
        if (!Placing())
            return false;
        if (Out(P.X, P.Y, InView))
            return true;
        Progress.End = DetailEnd::OutOfPieces; // the store is full
        return false;
    }

    bool Deeper(const RealPoint& P) {
        if (!Progress.Deeper) {
            Progress.Deeper = true;
            Progress.DeeperAt = P;
        }
        return Piece(P, true);
    }

    // Counts a step of the walk and reads the clock now and then; false once the time is spent. Copies
    // placed count as well as points.
    bool Placing() {
        if (++Progress.Placed > Progress.Budget.Pieces * PlacingsPerPiece + Progress.ExtraPlacings) {
            Progress.End = DetailEnd::OutOfPieces;
            return false;
        }
        if (--Progress.ClockIn >= 0)
            return true;
        Progress.ClockIn = ClockEvery;
        if (std::chrono::steady_clock::now() <= Progress.Deadline)
            return true;
        Progress.End = DetailEnd::OutOfTime;
        return false;
    }

  private:
    DetailProgress& Progress;
    Fn& Out;
};

// World units per pixel of the fitted picture: the scale Draw gives the plain curve's bounding box.
Real FittedPixel(const CurveBounds& Fitted, const Viewport& View) {
    const Real W = MetaWidth / View.MetaRatio;
    const Real H = View.MetaHeight / View.MetaRatio;
    const Real SpanX = Fitted.MaxX - Fitted.MinX;
    const Real SpanY = Fitted.MaxY - Fitted.MinY;
    Real PerUnit = std::numeric_limits<Real>::infinity();
    if (SpanX > 0)
        PerUnit = std::min(PerUnit, W / SpanX);
    if (SpanY > 0)
        PerUnit = std::min(PerUnit, H / SpanY);
    if (!std::isfinite(PerUnit))
        PerUnit = View.Scale;
    return 1 / (PerUnit * FitFill);
}

// An arm's turn (see DetailArm): its points come from a walk of the curve in the view turned back, and are
// turned forward about the view's centre as they are stored.
struct Turning {
    Real Cos = 1, Sin = 0;
    bool Turns = false;

    Turning() = default;
    explicit Turning(const DetailArm* Arm) {
        if (!Arm || Arm->Arms <= 1 || Arm->Arm % Arm->Arms == 0)
            return;
        const Real Angle = 2 * std::numbers::pi_v<Real> * Arm->Arm / Arm->Arms;
        Cos = std::cos(Angle);
        Sin = std::sin(Angle);
        Turns = true;
    }
    RealPoint operator()(RealPoint P) const {
        return Turns ? RealPoint{Cos * P.X - Sin * P.Y, Sin * P.X + Cos * P.Y} : P;
    }
    // The box that holds Box turned back.
    CullingBox Back(const CullingBox& Box) const {
        if (!Turns)
            return Box;
        CullingBox Held{std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity(),
                        std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity()};
        for (const Real X : {Box.XLo, Box.XHi})
            for (const Real Y : {Box.YLo, Box.YHi}) {
                const Real TX = Cos * X + Sin * Y, TY = Cos * Y - Sin * X;
                Held = {std::min(Held.XLo, TX), std::max(Held.XHi, TX), std::min(Held.YLo, TY),
                        std::max(Held.YHi, TY)};
            }
        return Held;
    }
};

// Keeps a walk's points in the store, with every run of pieces out of view replaced by a way around the
// view's box: out to a circle about it, along the circle in steps it cannot cut, and back. What is drawn
// is the same (nothing of such a run reaches the box), but a view deep inside the curve, whose copies
// above it leave thousands of pieces all around, keeps its store for the pieces in view.
template <class Store> class StoringSink {
  public:
    StoringSink(Store& Line, const CullingBox& Box, const Turning& Turn = {}) : Line(Line), Turn(Turn) {
        const Real X = std::max(std::fabs(Box.XLo), std::fabs(Box.XHi));
        const Real Y = std::max(std::fabs(Box.YLo), std::fabs(Box.YHi));
        Around = 4 * std::hypot(X, Y);
        Compress = std::isfinite(Around) && Around > 0;
    }

    bool Start(RealPoint P) {
        Last = P;
        return Add(FPoint(P.X, P.Y));
    }

    // From now on Runs gets where the colour of the pieces in view changes, as SetColour gives it.
    void KeepColours(std::vector<ColourRun>& Runs) { Drawn = &Runs; }
    void SetColour(TColor C) { Colour = C; }

    bool operator()(Real X, Real Y, bool InView) {
        if (!InView && Compress) {
            if (!InRun)
                RunStart = Last;
            InRun = true;
            RunEnd = {X, Y};
            return true;
        }
        if (!Finish())
            return false;
        // The piece ending at this point is the one after the points stored so far.
        if (Drawn && (Drawn->empty() || Drawn->back().Colour != Colour))
            Drawn->push_back({static_cast<Real>(Stored - 1), Colour});
        Last = {X, Y};
        return Add(FPoint(X, Y));
    }

    // Stores the run of pieces out of view now going on.
    bool Finish() {
        if (!InRun)
            return true;
        InRun = false;
        const Real From = std::atan2(RunStart.Y, RunStart.X);
        Real Sweep = std::atan2(RunEnd.Y, RunEnd.X) - From;
        constexpr Real Pi = std::numbers::pi_v<Real>;
        if (Sweep > Pi)
            Sweep -= 2 * Pi;
        if (Sweep < -Pi)
            Sweep += 2 * Pi;
        // A chord of a sixth of the circle passes the centre at 0.87 of its radius.
        const int Steps = static_cast<int>(std::ceil(std::fabs(Sweep) / (Pi / 3)));
        const auto OnCircle = [&](Real Angle) {
            return FPoint(Around * std::cos(Angle), Around * std::sin(Angle));
        };
        bool Going = Add(OnCircle(From));
        for (int S = 1; S <= Steps && Going; ++S)
            Going = Add(OnCircle(From + Sweep * S / Steps));
        Last = RunEnd;
        return Going && Add(FPoint(RunEnd.X, RunEnd.Y));
    }

  private:
    bool Add(const TFPoint& P) {
        ++Stored;
        if (!Turn.Turns)
            return Line.Add(P);
        const RealPoint T = Turn(RealPoint{P.X, P.Y});
        return Line.Add(FPoint(T.X, T.Y));
    }

    Store& Line;
    Turning Turn;
    std::int64_t Stored = 0;
    std::vector<ColourRun>* Drawn = nullptr;
    TColor Colour = 0;
    Real Around = 0;
    bool Compress = false;
    bool InRun = false;
    RealPoint Last{}, RunStart{}, RunEnd{};
};

// Where a copy lies in the curve: its level, and the piece of the curve at the colours' depth its first
// piece lies in.
struct CurvePlace {
    int Level = 0;
    Real First = 0;
};

// Finds where copies lie in the curve at ColourDepth, whose pieces Counter counts.
struct PlaceCounting {
    const CopyFrames& F;
    const PieceCounter& Counter;
    int ColourDepth;

    // Where segment Child of the copy of Kind at W lies.
    CurvePlace ChildOf(const CurvePlace& W, int Kind, int Child) const {
        const int Levels = ColourDepth - W.Level - 1;
        if (Levels < 0)
            return {W.Level + 1, W.First};
        return {W.Level + 1, W.First + Counter.Before(Child, Levels, [&](int k) {
                    return F.Child[Kind][k] != ExpansionTables::PlainKind;
                })};
    }
};

// The copies from the whole curve down to those small enough for a walk in Real, as a plan of points and
// copies in view units (2^-ScaleExponent world units, relative to the view's centre). A copy is given as
// its ends times 2^Exp, so that copies far larger than Real's range around the view are walked too; its
// vertices are placed from its ends, and ends shared with the copy above are kept bit for bit, so that a
// view about a vertex sees the copies on both sides of it meet there at any depth.
class DeepPlanner {
  public:
    // Pieces are counted in the curve at ColourDepth, whose pieces Counter counts.
    DeepPlanner(const CopyFrames& Frames, const CullingBox& Box, Real Log2Scale, std::vector<PlanStep>& Plan,
                DetailProgress& Progress, const PieceCounter& Counter, int ColourDepth)
        : F(Frames), N(Frames.N), Bound(*Frames.Bound * (1 + DiscSlack)), Box(Box), Log2Scale(Log2Scale),
          FarRadius(std::exp2(FarLog2 - Log2Scale)), HandoffExp(ExponentAt(HandoffLog2, Log2Scale)),
          FarExp(ExponentAt(FarLog2, Log2Scale)), Plan(Plan),
          Progress(Progress), Places{Frames, Counter, ColourDepth} {
        const Real Reach =
            std::max({std::fabs(Box.XLo), std::fabs(Box.XHi), std::fabs(Box.YLo), std::fabs(Box.YHi)});
        BoxExp = std::isfinite(Reach) ? ExponentOf(RealPoint{Reach, 0}) : std::numeric_limits<int>::max() / 2;
    }

    using Where = CurvePlace;
    Where ChildOf(const Where& W, int Kind, int Child) const { return Places.ChildOf(W, Kind, Child); }

    // The point the curve starts at, A times 2^Exp.
    RealPoint StartAt(RealPoint A, std::int64_t Exp) const { return Near(A, Exp); }

    // The copy of Kind on A-B (times 2^Exp) and all in it, in order, without A; false when the work ran out.
    bool Copy(RealPoint A, RealPoint B, std::int64_t Exp, int Kind, const Where& At) {
        const std::size_t Base = Levels.size();
        switch (Visit(A, B, Exp, Kind, At)) {
        case CopyStep::Stop:
            return false;
        case CopyStep::Done:
            return true;
        case CopyStep::Expand:
            Push(A, B, Exp, Kind, At);
        }
        while (Levels.size() > Base) {
            Level& L = Levels.back();
            if (L.Next == N) {
                Levels.pop_back();
                Vertices.resize(Vertices.size() - static_cast<std::size_t>(N + 1));
                continue;
            }
            const int i = L.Next++;
            const RealPoint* P = &Vertices[Vertices.size() - static_cast<std::size_t>(N + 1)];
            const std::int64_t E = L.Exp;
            const int C = F.Child[L.Kind][i];
            const Where CW = ChildOf(L.At, L.Kind, i);
            if (C == ExpansionTables::PlainKind) {
                Segment(P[i], P[i + 1], E, true, CW);
                continue;
            }
            RealPoint CA = P[i], CB = P[i + 1];
            std::int64_t CE = E;
            Rescale(CA, CB, CE);
            const CopyStep Step = Visit(CA, CB, CE, C, CW);
            if (Step == CopyStep::Stop)
                return false;
            if (Step == CopyStep::Expand)
                Push(CA, CB, CE, C, CW);
        }
        return true;
    }

    // A copy of Kind on A-B (times 2^Exp), or a straight piece for the plain kind, and all in it.
    bool Whole(RealPoint A, RealPoint B, std::int64_t Exp, int Kind, const Where& At) {
        if (Kind == ExpansionTables::PlainKind) {
            Segment(A, B, Exp, true, At);
            return true;
        }
        Rescale(A, B, Exp);
        return Copy(A, B, Exp, Kind, At);
    }

    // A point of the curve out of view, P times 2^Exp, where pieces left out end.
    void Passed(RealPoint P, std::int64_t Exp, Real First) { Point(Near(P, Exp), PointOutOfView, First); }

    // The vertices of a copy of Kind on A-B, ends kept.
    void Place(RealPoint A, RealPoint B, int Kind, RealPoint* P) const {
        const RealPoint D = B - A;
        for (int j = 1; j < N; ++j)
            P[j] = A + D * F.Q[Kind][j];
        P[0] = A;
        P[N] = B;
    }

    // Segment Child of the copy of Kind at At whose vertices are P (times 2^Exp).
    bool Child(const RealPoint* P, std::int64_t Exp, int Kind, int Child, const Where& At) {
        const int C = F.Child[Kind][Child];
        const Where CW = ChildOf(At, Kind, Child);
        if (C == ExpansionTables::PlainKind) {
            Segment(P[Child], P[Child + 1], Exp, true, CW);
            return true;
        }
        RealPoint A = P[Child], B = P[Child + 1];
        Rescale(A, B, Exp);
        return Copy(A, B, Exp, C, CW);
    }

  private:
    struct Level {
        std::int64_t Exp;
        int Kind;
        int Next;
        Where At;
    };

    // The least exponent of a length of at least 2^Log2 pixels, in view units.
    static std::int64_t ExponentAt(Real Log2, Real Log2Scale) {
        return static_cast<std::int64_t>(std::ceil(Log2 - Log2Scale));
    }

    // Keeps a copy's length near 1, by powers of 2 only.
    static void Rescale(RealPoint& A, RealPoint& B, std::int64_t& Exp) {
        const std::int64_t E = ExponentOf(B - A);
        if (E > -32 && E < 32)
            return;
        A = Ldexp(A, -E);
        B = Ldexp(B, -E);
        Exp += E;
    }

    void Push(RealPoint A, RealPoint B, std::int64_t Exp, int Kind, const Where& At) {
        Levels.push_back(Level{Exp, Kind, 0, At});
        Vertices.resize(Vertices.size() + static_cast<std::size_t>(N + 1));
        Place(A, B, Kind, &Vertices[Vertices.size() - static_cast<std::size_t>(N + 1)]);
    }

    // Whether P times 2^Exp is at least 2^Log2 pixels long, to a factor 2, Exponent being ExponentOf the
    // view unit's length at 2^Log2 pixels (exponents only: this is the walk's inner loop).
    static bool Beyond(RealPoint P, std::int64_t Exp, std::int64_t Exponent) {
        return (P.X != 0 || P.Y != 0) && ExponentOf(P) + Exp >= Exponent;
    }

    CopyStep Visit(RealPoint A, RealPoint B, std::int64_t Exp, int Kind, const Where& At) {
        const RealPoint D = B - A;
        if (!Beyond(D, Exp, HandoffExp)) {
            Plan.push_back(PlanStep{Ldexp(A, Exp), Ldexp(B, Exp), Kind, At.Level, At.First});
            return CopyStep::Done;
        }
        const RealPoint M = (A + B) * 0.5L;
        Real Dx, Dy;
        if (Exp > BoxExp + BoxVanishes) {
            // To a copy this large the box is a point at the centre, far below the disc's slack.
            Dx = std::fabs(M.X);
            Dy = std::fabs(M.Y);
        } else {
            const RealPoint Lo = Ldexp(RealPoint{Box.XLo, Box.YLo}, -Exp);
            const RealPoint Hi = Ldexp(RealPoint{Box.XHi, Box.YHi}, -Exp);
            Dx = M.X < Lo.X ? Lo.X - M.X : M.X > Hi.X ? M.X - Hi.X : 0;
            Dy = M.Y < Lo.Y ? Lo.Y - M.Y : M.Y > Hi.Y ? M.Y - Hi.Y : 0;
        }
        if (Dx * Dx + Dy * Dy > Bound * Bound * (D.X * D.X + D.Y * D.Y)) {
            Segment(A, B, Exp, false, At);
            return CopyStep::Done;
        }
        if (++Progress.Placed > Progress.Budget.Pieces * PlacingsPerPiece + Progress.ExtraPlacings) {
            Progress.End = DetailEnd::OutOfPieces;
            return CopyStep::Stop;
        }
        return CopyStep::Expand;
    }

    // P times 2^Exp in view units, or its direction at 2^FarLog2 pixels when it lies farther.
    RealPoint Near(RealPoint P, std::int64_t Exp) const {
        if (!Beyond(P, Exp, FarExp))
            return Ldexp(P, Exp);
        return P * (FarRadius / Abs(P));
    }

    // A point of the plan. Of a run of points out of view only the last counts (a walk stores the run as a
    // way around the view from the point before it), so it takes the place of the one before.
    void Point(RealPoint B, int Kind, Real First) {
        if (Kind == PointOutOfView && !Plan.empty() && Plan.back().Kind == PointOutOfView)
            Plan.back().B = B;
        else
            Plan.push_back(PlanStep{{}, B, Kind, 0, First});
    }

    // The straight piece A-B (times 2^Exp), with the part of it within 2^FarLog2 pixels kept exactly.
    void Segment(RealPoint A, RealPoint B, std::int64_t Exp, bool InView, const Where& At) {
        // Of a run out of view only its last point is drawn (a way around the view to it), so such a piece
        // need not be cut where it comes near.
        if (!InView) {
            Point(Near(B, Exp), PointOutOfView, At.First);
            return;
        }
        const int Kind = PointInView;
        if (!Beyond(A, Exp, FarExp) && !Beyond(B, Exp, FarExp)) {
            Point(Ldexp(B, Exp), Kind, At.First);
            return;
        }
        // log2 of the near square's half side, in units of 2^Exp
        const Real Reach = FarLog2 - Log2Scale - static_cast<Real>(Exp);
        const Real R = std::exp2(std::max<Real>(Reach, -16000));
        Real T0 = 0, T1 = 1;
        const RealPoint D = B - A;
        const auto Clip = [&](Real P, Real Q) {
            if (P == 0)
                return Q >= 0;
            const Real T = Q / P;
            if (P < 0)
                T0 = std::max(T0, T);
            else
                T1 = std::min(T1, T);
            return T0 <= T1;
        };
        if (Clip(-D.X, A.X + R) && Clip(D.X, R - A.X) && Clip(-D.Y, A.Y + R) && Clip(D.Y, R - A.Y)) {
            if (T0 > 0)
                Point(Ldexp(A + D * T0, Exp), PointOutOfView, At.First);
            Point(Ldexp(A + D * T1, Exp), Kind, At.First);
        }
        if (T1 < 1 || T0 > T1)
            Point(Near(B, Exp), PointOutOfView, At.First);
    }

    const CopyFrames& F;
    int N;
    Real Bound;
    CullingBox Box;
    std::int64_t BoxExp; // the box's reach from the centre, as a binary exponent
    Real Log2Scale;
    Real FarRadius;                  // 2^FarLog2 pixels in view units
    std::int64_t HandoffExp, FarExp; // the exponents of 2^HandoffLog2 and 2^FarLog2 pixels in view units
    std::vector<PlanStep>& Plan;
    DetailProgress& Progress;
    PlaceCounting Places;
    std::vector<Level> Levels;
    std::vector<RealPoint> Vertices;
};

// The ends of the copies on the way from the copy at From down to the view's copy, worked out upwards from
// the view's copy so that the ends it shares with them are exact: End[l - From] is the copy at address
// length l + 1, times 2^Exp.
struct PathEnd {
    RealPoint A, B;
    std::int64_t Exp;
};

std::vector<PathEnd> PathEnds(const CopyFrames& F, const DeepView& View, std::size_t From) {
    const std::size_t L = View.Address.size();
    std::vector<PathEnd> End(L - From);
    const DeepStep& Last = View.Address.back();
    const RealPoint U = View.Centre;
    End[L - 1 - From] = {Last.Size * (RealPoint{0, 0} - U), Last.Size * (RealPoint{1, 0} - U),
                         Last.SizeExp + View.ScaleExponent()};
    for (std::size_t l = L - 1; l-- > From;) {
        const int K = View.Address[l].Kind;
        const int k = View.Address[l + 1].Child;
        const PathEnd& C = End[l + 1 - From];
        const RealPoint D = (C.B - C.A) / F.Step(K, k);
        RealPoint A = k == 0 ? C.A : C.A - D * F.Q[K][k];
        RealPoint B = k == F.N - 1 ? C.B : C.A + D * (F.Q[K][F.N] - F.Q[K][k]);
        std::int64_t Exp = C.Exp;
        const std::int64_t E = ExponentOf(B - A);
        A = Ldexp(A, -E);
        B = Ldexp(B, -E);
        End[l - From] = {A, B, Exp + E};
    }
    return End;
}

// The frontier: at a level of the view's address, the copies of that level whose bound discs hold the
// view's centre, in curve order, each placed relative to the address's copy of the level. Copies this far
// above the view take it for a point, and that point moves by a vanishing part of them from click to click,
// so a level holds for every view below it: kept from picture to picture, a level is built once from the
// one above it, and a picture plans only the levels below its frontier.

// The address's copy of the frontier's level is at least 2^this pixels long.
constexpr std::int64_t FrontierLog2 = 120;
// A copy of the frontier is expanded into its children while it is at least 2^this of the address's copy;
// a shorter one is kept whole, to be expanded once the address's copies are small enough beside it.
constexpr std::int64_t ExpandAbove = -16;
// A copy shorter than 2^this of the address's copy is kept untested: the view need not be a point to it.
constexpr std::int64_t TestAbove = -32;
// A kept level holds while the centre has moved less than this, in the length of the address's copy.
constexpr Real CentreMoves = 0x1p-100L;
// Every this many levels one is kept, so that a zoom out builds few levels again.
constexpr std::size_t MarkEvery = 64;
// Copies a level may hold, and copies placed per level built (beyond a fixed allowance): a generator whose
// bound discs are far larger than its copies holds the centre in ever more of them, and is left to the
// planner and its budget from the last level within these on.
constexpr std::size_t MaxFrontierCopies = 1024;
constexpr std::size_t FrontierWorkPerLevel = 64;
constexpr std::size_t FrontierWorkAllowance = 65536;

// Whether building Levels levels may go on after Work copies placed, the last level holding Copies.
bool FrontierGoesOn(std::size_t Copies, std::size_t Work, std::size_t Levels) {
    return Copies <= MaxFrontierCopies && Work <= FrontierWorkAllowance + FrontierWorkPerLevel * Levels;
}

struct FrontierCopy {
    RealPoint Off{}, Ratio{}; // its start and base line in the frame of the address's copy, times 2^Exp
    std::int64_t Exp = 0;
    int Kind = 0; // the plain kind: a straight piece
    // Which end of the address's copy (0 its start, 1 its end) the copy's start and end are, exactly; -1
    // for neither. Such an end is taken from the address's copy bit for bit, so that copies meeting at a
    // vertex meet at any depth.
    std::int8_t StartOn = -1, EndOn = -1;
    bool Gap = false;       // pieces of the curve not in the frontier come before it
    bool OnAddress = false; // the address's copy itself
    CurvePlace At;
};

// The curve's start or end in the frame of the address's copy, Off times 2^Exp, or which end of the copy it
// is (On).
struct FrontierPoint {
    RealPoint Off{};
    std::int64_t Exp = 0;
    std::int8_t On = -1;
};

struct FrontierLevel {
    std::size_t Level = 0;
    std::uint64_t Path = 0; // the address's hash at this level
    RealPoint Centre{};     // the centre the copies were tested at, in the frame of the address's copy
    std::vector<FrontierCopy> Copies;
    bool GapAfter = false; // pieces of the curve not in the frontier come after the last copy
    FrontierPoint CurveStart, CurveEnd;
};

// Vertex j of a copy of Kind in its own frame, as DeepPlanner::Place puts it.
RealPoint VertexOf(const CopyFrames& F, int Kind, int j) {
    return j == 0 ? RealPoint{0, 0} : j == F.N ? RealPoint{1, 0} : F.Q[Kind][j];
}

// Whether vertex j of X is vertex i of the address's copy, exactly.
bool SameVertex(const FrontierCopy& X, int j, int i, int N) {
    if (X.OnAddress)
        return j == i;
    const int End = j == 0 ? X.StartOn : j == N ? X.EndOn : -1;
    return End >= 0 && i == (End == 0 ? 0 : N);
}

// Which end of the address's copy's child k vertex j of X is.
std::int8_t OnChild(const FrontierCopy& X, int j, int k, int N) {
    return SameVertex(X, j, k, N) ? 0 : SameVertex(X, j, k + 1, N) ? 1 : -1;
}

// The level of the whole curve.
FrontierLevel TopLevel(const CopyFrames& F, const DeepView& Deep) {
    FrontierLevel Top;
    Top.Path = Deep.Address[0].Path;
    FrontierCopy Whole;
    Whole.Ratio = {1, 0};
    Whole.Kind = F.TopKind;
    Whole.StartOn = 0;
    Whole.EndOn = 1;
    Whole.OnAddress = true;
    Top.Copies.push_back(Whole);
    Top.CurveStart.On = 0;
    Top.CurveEnd.On = 1;
    return Top;
}

// Below becomes the level below Above, whose address's copy is Step, segment Step.Child of the copy of Kind
// above, with the centre at Centre in its frame: the copies whose bound discs come within Reach of the
// centre, in lengths of the address's copy.
void LevelBelow(const PlaceCounting& Places, Real Bound, const FrontierLevel& Above, int Kind,
                const DeepStep& Step, RealPoint Centre, FrontierLevel& Below, Real Reach = 0) {
    const CopyFrames& F = Places.F;
    const int N = F.N, k = Step.Child;
    const RealPoint Start = F.Q[Kind][k], Inverse = RealPoint{1, 0} / F.Step(Kind, k);
    Below.Copies.clear();
    Below.Level = Above.Level + 1;
    Below.Path = Step.Path;
    Below.Centre = Centre;
    // A point of the frame above, times 2^Exp, in the frame below.
    const auto Into = [&](RealPoint P, std::int64_t Exp) { return (P - Ldexp(Start, -Exp)) * Inverse; };
    const auto Settled = [](FrontierCopy& C) {
        const std::int64_t E = ExponentOf(C.Ratio);
        C.Ratio = Ldexp(C.Ratio, -E);
        C.Off = Ldexp(C.Off, -E);
        C.Exp += E;
        if (C.StartOn >= 0)
            C.Off = Ldexp(RealPoint{static_cast<Real>(C.StartOn), 0}, -C.Exp);
    };
    const auto Meets = [&](const FrontierCopy& C) {
        const RealPoint Away = Ldexp(Centre, -C.Exp) - (C.Off + C.Ratio * 0.5L);
        const Real R =
            (C.Kind == ExpansionTables::PlainKind ? 0.5L * (1 + DiscSlack) : Bound) * Abs(C.Ratio) +
            Ldexp(RealPoint{Reach, 0}, -C.Exp).X;
        return Away.X * Away.X + Away.Y * Away.Y <= R * R;
    };
    bool Skipped = false;
    const auto Keep = [&](FrontierCopy C) {
        C.Gap = Skipped;
        Skipped = false;
        Below.Copies.push_back(C);
    };
    for (const FrontierCopy& X : Above.Copies) {
        Skipped = Skipped || X.Gap;
        if (X.Kind == ExpansionTables::PlainKind || (X.Exp < ExpandAbove && !X.OnAddress)) {
            FrontierCopy C = X;
            C.Off = Into(X.Off, X.Exp);
            C.Ratio = X.Ratio * Inverse;
            C.StartOn = OnChild(X, 0, k, N);
            C.EndOn = OnChild(X, N, k, N);
            Settled(C);
            Keep(C);
            continue;
        }
        for (int j = 0; j < N; ++j) {
            FrontierCopy C;
            C.At = Places.ChildOf(X.At, X.Kind, j);
            C.Kind = F.Child[X.Kind][j];
            if (X.OnAddress && j == k) {
                C.Ratio = {1, 0};
                C.StartOn = 0;
                C.EndOn = 1;
                C.OnAddress = true;
                Keep(C);
                continue;
            }
            const RealPoint From = VertexOf(F, X.Kind, j), To = VertexOf(F, X.Kind, j + 1);
            C.Off = Into(X.Off + X.Ratio * From, X.Exp);
            C.Ratio = X.Ratio * (To - From) * Inverse;
            C.Exp = X.Exp;
            C.StartOn = OnChild(X, j, k, N);
            C.EndOn = OnChild(X, j + 1, k, N);
            Settled(C);
            if (C.Exp >= TestAbove && !Meets(C)) {
                Skipped = true;
                continue;
            }
            Keep(C);
        }
    }
    Below.GapAfter = Skipped || Above.GapAfter;
    for (auto [P, Was] :
         {std::pair{&Below.CurveStart, &Above.CurveStart}, {&Below.CurveEnd, &Above.CurveEnd}}) {
        const int Vertex = Was->On < 0 ? -1 : Was->On == 0 ? 0 : N;
        P->On = Vertex < 0 ? -1 : Vertex == k ? 0 : Vertex == k + 1 ? 1 : -1;
        if (P->On >= 0) {
            *P = {{static_cast<Real>(P->On), 0}, 0, P->On};
            continue;
        }
        const RealPoint Off = Was->On >= 0 ? RealPoint{static_cast<Real>(Was->On), 0} : Was->Off;
        const std::int64_t Exp = Was->On >= 0 ? 0 : Was->Exp;
        P->Off = Into(Off, Exp);
        const std::int64_t E = ExponentOf(P->Off);
        P->Off = Ldexp(P->Off, -E);
        P->Exp = Exp + E;
    }
}

} // namespace

// The levels kept: every MarkEvery-th one from the whole curve down, and the last one built.
struct DetailFrontier::Kept {
    CopyFrames Frames;
    int ColourDepth = 0;
    std::vector<FrontierLevel> Marks;
    std::optional<FrontierLevel> Last;
    // The level that took more than a frontier may, and the address's hash there: not tried again.
    std::optional<std::pair<std::size_t, std::uint64_t>> Blocked;
};

DetailFrontier::DetailFrontier() = default;
DetailFrontier::~DetailFrontier() = default;
DetailFrontier::DetailFrontier(DetailFrontier&&) noexcept = default;
DetailFrontier& DetailFrontier::operator=(DetailFrontier&&) noexcept = default;

DetailFrontier DetailFrontier::Copy() const {
    DetailFrontier Copied;
    if (Levels)
        Copied.Levels = std::make_unique<Kept>(Kept{Levels->Frames, Levels->ColourDepth, {}, Levels->Last});
    return Copied;
}

namespace {

// The frontier at level Level of Deep's address, from the levels Kept holds where they still hold, the
// levels built on the way kept in it; at a level above it where building it would take too much.
const FrontierLevel& FrontierAt(DetailFrontier::Kept& Kept, const PlaceCounting& Places, Real Bound,
                                const DeepView& Deep, std::size_t Level) {
    const CopyFrames& F = Places.F;
    if (Kept.Blocked && Kept.Blocked->first <= Level &&
        Deep.Address[Kept.Blocked->first].Path == Kept.Blocked->second)
        Level = Kept.Blocked->first - 1;
    // The centres from the deepest level looked at down, computed upwards as far as needed: the range at
    // least doubles each time, so that trying the marks one by one up the address stays linear in it.
    std::size_t CentresFrom = Level;
    std::vector<RealPoint> Centres = Deep.CentresFrom(F, Level);
    const auto CentreAt = [&](std::size_t l) {
        if (l < CentresFrom) {
            const std::size_t Span = Deep.Address.size() - CentresFrom;
            CentresFrom = std::min(l, CentresFrom > Span ? CentresFrom - Span : 0);
            Centres = Deep.CentresFrom(F, CentresFrom);
        }
        return Centres[l - CentresFrom];
    };
    const auto Holds = [&](const FrontierLevel& L) {
        return L.Level <= Level && L.Path == Deep.Address[L.Level].Path &&
               (L.Level == 0 || Abs(CentreAt(L.Level) - L.Centre) <= CentreMoves);
    };
    if (Kept.Marks.empty())
        Kept.Marks.push_back(TopLevel(F, Deep));
    const FrontierLevel* From = nullptr;
    if (Kept.Last && Holds(*Kept.Last)) {
        From = &*Kept.Last;
    } else {
        std::size_t M = std::min(Level / MarkEvery, Kept.Marks.size() - 1);
        while (M > 0 && !Holds(Kept.Marks[M]))
            --M;
        Kept.Marks.resize(M + 1);
        From = &Kept.Marks[M];
    }
    Kept.Marks.resize(std::min(Kept.Marks.size(), From->Level / MarkEvery + 1));
    // From may be a mark, which the marks pushed below move.
    FrontierLevel Built = *From, Next;
    const std::size_t Levels = Level - Built.Level;
    std::size_t Work = 0;
    while (Built.Level < Level) {
        const std::size_t l = Built.Level;
        LevelBelow(Places, Bound, Built, Deep.Address[l].Kind, Deep.Address[l + 1], CentreAt(l + 1), Next);
        Work += Next.Copies.size();
        if (!FrontierGoesOn(Next.Copies.size(), Work, Levels)) {
            Kept.Blocked.emplace(l + 1, Deep.Address[l + 1].Path);
            break;
        }
        std::swap(Built, Next);
        if (Built.Level % MarkEvery == 0)
            Kept.Marks.push_back(Built);
    }
    Kept.Last = std::move(Built);
    return *Kept.Last;
}

// What the walks of one detailed picture share: its view and the plan of the copies above the ones small
// enough for Real.
struct DetailSetup {
    Viewport Relative; // the view that draws the points
    DetailView Seen;
    std::vector<PlanStep> Plan;
    RealPoint First{};
    DetailEnd PlanEnd = DetailEnd::Complete;
    RealPoint PlanLast{};
    std::int64_t PlanPlaced = 0;
    std::int64_t ExtraPlacings = 0;
};

// The deepest level of Deep's address whose copy is at least 2^Log2 pixels long; 0 when none is.
std::size_t LevelAtLeast(const DeepView& Deep, std::int64_t Log2) {
    const std::int64_t Scale = Deep.ScaleExponent() + ExponentOf(RealPoint{Deep.ScaleMantissa(), 0});
    std::size_t l = Deep.Address.size();
    while (l-- > 1) {
        const DeepStep& S = Deep.Address[l];
        if (ExponentOf(S.Size) + S.SizeExp + Scale >= Log2)
            return l;
    }
    return 0;
}

// The plan counts pieces in Counter's curve at ColourDepth (0: no colours, nothing counted). The levels
// far above the view come from Frontier, which keeps them for the next picture.
std::optional<DetailSetup> SetUp(const CopyFrames& Frames, const Viewport& Sizes, const DeepView& Deep,
                                 const CurveSettings& Settings, const CurveBounds& Fitted,
                                 const DetailBudget& Budget, const PieceCounter& Counter, int ColourDepth,
                                 const Turning& Turn, DetailFrontier* Frontier) {
    const Real Scale = Deep.ScaleMantissa(); // pixels per view unit
    if (!Frames.Bound || !(Scale > 0 && std::isfinite(Scale)) || Sizes.MetaRatio <= 0)
        return std::nullopt;
    DetailSetup S;
    S.Relative = Sizes;
    S.Relative.Scale = Scale;
    S.Relative.ViewCenter = FPoint(0, 0);
    S.Relative.OrgX = Deep.OrgX;
    S.Relative.OrgY = Deep.OrgY;
    if (Settings.AutoFit) {
        constexpr Real Everywhere = std::numeric_limits<Real>::infinity();
        S.Seen =
            DetailView{{-Everywhere, Everywhere, -Everywhere, Everywhere}, FittedPixel(Fitted, S.Relative)};
    } else {
        const Real W = MetaWidth / Sizes.MetaRatio;
        const Real H = Sizes.MetaHeight / Sizes.MetaRatio;
        const Real Reach = Settings.PenWidthItem * PenUnitsPerItem / Sizes.MetaRatio / 2 + EdgePixels;
        S.Seen = DetailView{Turn.Back({(-Reach - Deep.OrgX) / Scale, (W + Reach - Deep.OrgX) / Scale,
                                       (Deep.OrgY - H - Reach) / Scale, (Deep.OrgY + Reach) / Scale}),
                            1 / Scale};
    }

    // The copies down to where Real takes over do not depend on the pixel: they are walked once into a plan
    // of points and copies that each walk in Real below goes through.
    DetailProgress Progress{Budget};
    Progress.Restart(Budget.Pieces);
    S.ExtraPlacings = 4 * static_cast<std::int64_t>(Deep.Address.size());
    Progress.ExtraPlacings = S.ExtraPlacings;
    std::vector<PlanStep>& Plan = S.Plan;
    RealPoint& First = S.First;
    // The pixels per view unit, as the pieces' length gives them (a fitted picture has a scale of its own).
    DeepPlanner Planner(Frames, S.Seen.Box, -std::log2(S.Seen.Pixel), Plan, Progress, Counter, ColourDepth);
    if (Deep.Address.empty()) {
        const RealPoint A = Frames.Start - Deep.Centre, B = Frames.Start + Frames.Base - Deep.Centre;
        First = Planner.StartAt(A, Deep.ScaleExponent());
        Planner.Copy(A, B, Deep.ScaleExponent(), Frames.TopKind, {});
    } else {
        const PlaceCounting Places{Frames, Counter, ColourDepth};
        const Real Bound = *Frames.Bound * (1 + DiscSlack);
        std::size_t Far = LevelAtLeast(Deep, FrontierLog2);
        DetailFrontier Own;
        DetailFrontier& Kept = Frontier ? *Frontier : Own;
        if (!Kept.Levels || !(Kept.Levels->Frames == Frames) || Kept.Levels->ColourDepth != ColourDepth)
            Kept.Levels =
                std::make_unique<DetailFrontier::Kept>(DetailFrontier::Kept{Frames, ColourDepth, {}, {}});
        FrontierLevel Level = FrontierAt(*Kept.Levels, Places, Bound, Deep, Far);
        Far = Level.Level;
        // Below the frontier the copies that reach the view are found the same way, each placed relative to
        // the address's copy of its level, down to the level whose copy Real walks: so copies that meet in
        // the view are placed from it, to a 2^-15 of a pixel, wherever they parted (and exactly, where the
        // generator's frames are dyadic).
        std::size_t Top = std::max(Far, LevelAtLeast(Deep, static_cast<std::int64_t>(HandoffLog2)));
        if (Top > Far) {
            const std::vector<RealPoint> Centres = Deep.CentresFrom(Frames, Far + 1);
            const CullingBox& Box = S.Seen.Box;
            const Real Reach = std::hypot(std::max(std::fabs(Box.XLo), std::fabs(Box.XHi)),
                                          std::max(std::fabs(Box.YLo), std::fabs(Box.YHi)));
            FrontierLevel Next;
            std::size_t Work = 0;
            for (std::size_t l = Far; l < Top; ++l) {
                const DeepStep& Step = Deep.Address[l + 1];
                const Real Here =
                    Ldexp(RealPoint{Reach / Abs(Step.Size), 0}, -(Step.SizeExp + Deep.ScaleExponent())).X;
                LevelBelow(Places, Bound, Level, Deep.Address[l].Kind, Step, Centres[l - Far], Next, Here);
                Work += Next.Copies.size();
                if (!FrontierGoesOn(Next.Copies.size(), Work, Top - Far)) {
                    Top = l;
                    break;
                }
                std::swap(Level, Next);
            }
        }
        const std::vector<PathEnd> Ends = PathEnds(Frames, Deep, Top);
        const std::size_t L = Ends.size();
        // The frontier's copies in view units, from the ends of the address's copy of its level.
        const PathEnd& C = Ends[0];
        const RealPoint D = C.B - C.A;
        const auto EndOf = [&](std::int8_t On, std::int64_t Exp) { return Ldexp(On == 0 ? C.A : C.B, -Exp); };
        const auto PointOf = [&](const FrontierPoint& P) {
            return P.On >= 0 ? PathEnd{EndOf(P.On, 0), {}, C.Exp}
                             : PathEnd{Ldexp(C.A, -P.Exp) + D * P.Off, {}, C.Exp + P.Exp};
        };
        const auto EndsOf = [&](const FrontierCopy& X) {
            RealPoint A = X.StartOn >= 0 ? EndOf(X.StartOn, X.Exp) : Ldexp(C.A, -X.Exp) + D * X.Off;
            const RealPoint B = X.EndOn >= 0 ? EndOf(X.EndOn, X.Exp) : A + D * X.Ratio;
            if (X.StartOn < 0 && X.EndOn >= 0)
                A = B - D * X.Ratio; // placed from the end it shares exactly
            return PathEnd{A, B, C.Exp + X.Exp};
        };
        const FrontierCopy& Front = Level.Copies.front();
        const PathEnd Start = Front.Gap ? PointOf(Level.CurveStart) : EndsOf(Front);
        First = Planner.StartAt(Start.A, Start.Exp);
        std::array<RealPoint, GeneratorSlots> P;
        bool Going = true;
        for (const FrontierCopy& X : Level.Copies) {
            if (!Going)
                break;
            const PathEnd E = EndsOf(X);
            if (X.Gap)
                Planner.Passed(E.A, E.Exp, X.At.First);
            if (!X.OnAddress) {
                Going = Planner.Whole(E.A, E.B, E.Exp, X.Kind, X.At);
                continue;
            }
            std::vector<DeepPlanner::Where> At(L);
            At[0] = X.At;
            for (std::size_t l = 0; l + 1 < L; ++l)
                At[l + 1] =
                    Planner.ChildOf(At[l], Deep.Address[Top + l].Kind, Deep.Address[Top + l + 1].Child);
            // The copies on the way: those before the way down, the view's copy, those after it.
            const auto Around = [&](std::size_t l, bool Before) {
                const int K = Deep.Address[Top + l].Kind;
                const int k = Deep.Address[Top + l + 1].Child;
                Planner.Place(Ends[l].A, Ends[l].B, K, P.data());
                P[static_cast<std::size_t>(k)] = Ldexp(Ends[l + 1].A, Ends[l + 1].Exp - Ends[l].Exp);
                P[static_cast<std::size_t>(k) + 1] = Ldexp(Ends[l + 1].B, Ends[l + 1].Exp - Ends[l].Exp);
                for (int i = Before ? 0 : k + 1; i < (Before ? k : Frames.N); ++i)
                    if (!Planner.Child(P.data(), Ends[l].Exp, K, i, At[l]))
                        return false;
                return true;
            };
            for (std::size_t l = 0; Going && l + 1 < L; ++l)
                Going = Around(l, true);
            Going = Going && Planner.Copy(Ends[L - 1].A, Ends[L - 1].B, Ends[L - 1].Exp,
                                          Deep.Address.back().Kind, At[L - 1]);
            for (std::size_t l = L - 1; Going && l-- > 0;)
                Going = Around(l, false);
        }
        if (Going && Level.GapAfter) {
            const PathEnd End = PointOf(Level.CurveEnd);
            Planner.Passed(End.A, End.Exp, Level.Copies.back().At.First);
        }
    }
    // A plan cut short is a picture cut short, however the walks below go.
    S.PlanEnd = Progress.End;
    S.PlanLast = Plan.empty() ? First : Plan.back().B;
    S.PlanPlaced = Progress.Placed;
    return S;
}

// Tells a StoringSink the colour of each piece in view from its place in the curve at the colours' depth,
// counted from where the plan's step being walked starts (StartAt). The pieces come in curve order, so the
// runs are passed once.
template <class Store> class ColouringSink {
  public:
    ColouringSink(StoringSink<Store>& To, const std::vector<ColourRun>& Runs) : To(To), Runs(Runs) {}

    void StartAt(Real First) { Base = First; }
    void Counted(Real Piece) {
        while (Run + 1 < Runs.size() && Runs[Run + 1].First <= Base + Piece)
            ++Run;
        To.SetColour(Runs[Run].Colour);
    }
    bool operator()(Real X, Real Y, bool InView) { return To(X, Y, InView); }

  private:
    StoringSink<Store>& To;
    const std::vector<ColourRun>& Runs;
    std::size_t Run = 0;
    Real Base = 0;
};

// Walks the plan's copies in Real down to Pixel, the points going to Out within Progress's budget; false
// when the walk was stopped. A ColouringSink is told where each step lies in the curve at ColourDepth.
template <class Fn>
bool WalkPlan(const DetailSetup& S, const Generator& Gen, const ExpansionTables& Tables, Real Bound,
              Real Pixel, DetailProgress& Progress, Fn& Out, int ColourDepth) {
    BudgetedSink Budgeted(Progress, Out);
    CullingWalk<Real, decltype(Budgeted)> Fine(Gen, Tables, Bound, S.Seen.Box, Pixel, Progress.Budget.Levels,
                                               Budgeted);
    for (const PlanStep& P : S.Plan) {
        if constexpr (requires { Out.StartAt(Real{}); }) {
            Out.StartAt(P.First);
            if (P.Kind < 0)
                Out.Counted(0);
            else
                Fine.CountPiecesAt(ColourDepth - P.Level);
        }
        const bool Going = P.Kind < 0 ? Budgeted.Piece(P.B, P.Kind == PointInView)
                                      : Fine.Segment(P.A, P.B, P.A, P.B, P.Kind, 0);
        if (!Going)
            return false;
    }
    return true;
}

// How a walk of the plan ended and where the picture is cut: the walk's own end at Last, the last point it
// stored; else the plan's end; else the first copy left as a chord for nesting too deep. The places are
// turned as the points are.
void SayEnd(DetailResult& Result, const DetailProgress& Progress, const DetailSetup& S, const Turning& Turn,
            std::optional<RealPoint> Last) {
    Result.End = Progress.End;
    Result.CutAt.reset();
    // A walk stopped before its second point is cut from the curve's start.
    if (Progress.End != DetailEnd::Complete)
        Result.CutAt = Last ? *Last : Turn(S.First);
    if (Result.End == DetailEnd::Complete && S.PlanEnd != DetailEnd::Complete) {
        Result.End = S.PlanEnd;
        Result.CutAt = Turn(S.PlanLast);
    }
    if (Result.End == DetailEnd::Complete && Progress.Deeper) {
        Result.End = DetailEnd::TooDeep;
        Result.CutAt = Turn(Progress.DeeperAt);
    }
}

// The depth a plan counts pieces at: none without colours.
int ColourDepthOf(const DetailArm* Arm) {
    return Arm && !Arm->Runs.empty() ? Arm->Depth : 0;
}

// The view an arm is walked in: the view turned back by the arm's turn, made in Turned when the arm turns (a
// deep view's address is long: the view itself is not copied).
const DeepView& ViewOfArm(const CopyFrames& Frames, const Viewport& Sizes, const DeepView& Deep,
                          const DetailArm* Arm, std::optional<DeepView>& Turned) {
    if (!Turning(Arm).Turns || !Frames.Bound || Sizes.MetaRatio <= 0)
        return Deep;
    const int W = static_cast<int>(std::lround(MetaWidth / Sizes.MetaRatio));
    const int H = static_cast<int>(std::lround(Sizes.MetaHeight / Sizes.MetaRatio));
    return Turned.emplace(Deep.TurnedBack(Frames, Arm->Arm, Arm->Arms, W, H));
}

} // namespace

DetailArm DetailArmOf(const CurvePaint& Paint, int Arm, int Depth) {
    DetailArm Detailed;
    Detailed.Arm = Arm;
    Detailed.Arms = Paint.Style.Arms;
    if (static_cast<std::size_t>(Arm) < Paint.Runs.size())
        Detailed.Runs = Paint.Runs[static_cast<std::size_t>(Arm)];
    Detailed.Depth = Depth;
    return Detailed;
}

CurvePaint DetailPaintOf(const CurvePaint& Paint, const std::vector<DetailArm>& Arms) {
    CurvePaint Detailed;
    Detailed.Style = Paint.Style;
    Detailed.ArmsTurned = true;
    for (const DetailArm& Arm : Arms)
        if (!Arm.Runs.empty())
            Detailed.Runs.push_back(Arm.Drawn);
    return Detailed;
}

DetailResult BuildDetailCurve(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                              const CurveSettings& Settings, const CurveBounds& Fitted, Tpolyline& Line,
                              const DetailBudget& Budget, DetailArm* Arm, DetailFrontier* Frontier) {
    DetailResult Result;
    // Attributes outside the editor's five have no bound either.
    const CopyFrames Frames(Gen);
    const int ColourDepth = ColourDepthOf(Arm);
    const Turning Turn(Arm);
    std::optional<DeepView> Turned;
    std::optional<DetailSetup> Set =
        SetUp(Frames, Sizes, ViewOfArm(Frames, Sizes, Deep, Arm, Turned), Settings, Fitted, Budget,
              PieceCounter(Gen), ColourDepth, Turn, Frontier);
    if (!Set)
        return Result;
    const std::optional<Real> Bound = Frames.Bound;
    const ExpansionTables Tables(Gen);
    const DetailView& Seen = Set->Seen;
    const RealPoint First = Set->First;
    const std::int64_t PlanPlaced = Set->PlanPlaced;
    const auto Count = [](Real, Real, bool) { return true; };
    DetailProgress Progress{Budget};

    // The pieces in view at a given pixel; the walk stops after MaxPieces pieces in view.
    const auto Walk = [&]<class Fn>(Fn& Sink, Real Pixel, std::int64_t MaxPieces) {
        if (Progress.End == DetailEnd::OutOfTime)
            return Progress.Pieces;
        Progress.Restart(MaxPieces);
        Progress.Placed = PlanPlaced;
        Progress.ExtraPlacings = Set->ExtraPlacings;
        WalkPlan(*Set, Gen, Tables, *Bound, Pixel, Progress, Sink, ColourDepth);
        return Progress.InView;
    };

    // A count at 8 pixels of the pieces in view (those out of view cost little and depend on how deep the
    // view lies), taken again at twice the length while it overflows, tells the length that keeps
    // within the budget before the walk that stores the curve. The pieces are taken to grow as for a curve
    // that fills the plane, by 4 when their length halves: the most they can, so a thinner curve only ends
    // up with fewer pieces than it could have had.
    const Real Wanted = Budget.Pieces * BudgetFill;
    Real Pixel = Seen.Pixel;
    Real Probe = Pixel * FirstProbe;
    std::int64_t Coarse = Walk(Count, Probe, Budget.Pieces);
    while (Progress.End == DetailEnd::OutOfPieces && Probe < Pixel * MaxProbe)
        Coarse = Walk(Count, Probe *= 2, Budget.Pieces);
    if (Progress.End != DetailEnd::OutOfTime && Coarse * (Probe / Pixel) * (Probe / Pixel) > Wanted)
        Pixel = Probe * std::sqrt(Coarse / Wanted);
    if (Progress.End == DetailEnd::OutOfTime) {
        // The counts took the time: the curve is drawn as coarse as the last count, in a second allowance.
        Pixel = std::max(Pixel, Probe);
        Progress.Deadline = std::chrono::steady_clock::now() + Budget.Time;
        Progress.End = DetailEnd::Complete;
    }
    for (int Try = 0; Progress.End != DetailEnd::OutOfTime; ++Try) {
        Line.Clear();
        StoringSink Store(Line, Seen.Box, Turn);
        Store.Start(First);
        if (ColourDepth > 0) {
            Arm->Drawn.clear();
            Store.KeepColours(Arm->Drawn);
            ColouringSink Coloured(Store, Arm->Runs);
            Walk(Coloured, Pixel, Budget.Pieces);
        } else {
            Walk(Store, Pixel, Budget.Pieces);
        }
        if (Progress.End == DetailEnd::Complete && !Store.Finish())
            Progress.End = DetailEnd::OutOfPieces;
        // A retry started on a spent clock would end before its first piece: the cut curve is better.
        if (Progress.End != DetailEnd::OutOfPieces || Try == Retries ||
            std::chrono::steady_clock::now() > Progress.Deadline)
            break;
        Pixel *= std::sqrt(2.0L);
    }
    std::optional<RealPoint> Last;
    if (Line.Count > 0)
        Last = RealPoint{Line.Pts[static_cast<std::size_t>(Line.Count)].X,
                         Line.Pts[static_cast<std::size_t>(Line.Count)].Y};
    SayEnd(Result, Progress, *Set, Turn, Last);
    Result.Pixel = Pixel;
    Result.DrawView = Set->Relative;
    return Result;
}

DetailResult BuildDetailCurve(const Generator& Gen, const Viewport& View, const DeepCenter& Center,
                              const CurveSettings& Settings, const CurveBounds& Fitted, Tpolyline& Line,
                              const DetailBudget& Budget, DetailArm* Arm) {
    const CopyFrames Frames(Gen);
    if (Settings.AutoFit || !Frames.Bound || View.Scale <= 0 || View.MetaRatio <= 0)
        return BuildDetailCurve(Gen, View, DeepView(View), Settings, Fitted, Line, Budget, Arm);
    const int W = static_cast<int>(std::lround(MetaWidth / View.MetaRatio));
    const int H = static_cast<int>(std::lround(View.MetaHeight / View.MetaRatio));
    return BuildDetailCurve(Gen, View, DeepView::About(Frames, View, Center, W, H), Settings, Fitted, Line,
                            Budget, Arm);
}

DetailResult BuildDetailArms(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                             const CurveSettings& Settings, const CurveBounds& Fitted,
                             std::vector<std::unique_ptr<Tpolyline>>& Lines, const DetailBudget& Budget,
                             std::optional<CurvePaint>& Paint, int Depth,
                             std::vector<DetailFrontier>* Frontiers) {
    const int Arms = Paint ? Paint->Style.Arms : 1;
    while (static_cast<int>(Lines.size()) < Arms)
        Lines.push_back(std::make_unique<Tpolyline>());
    if (Frontiers && static_cast<int>(Frontiers->size()) < Arms)
        Frontiers->resize(static_cast<std::size_t>(Arms));
    // The arms share the picture's budget, so that a picture of several keeps to its frame.
    DetailBudget Share = Budget;
    Share.Pieces = std::max<std::int64_t>(1, Budget.Pieces / Arms);
    Share.Time = Budget.Time / Arms;
    DetailResult First;
    std::vector<DetailArm> Drawn;
    for (int A = 0; A < Arms; ++A) {
        Drawn.push_back(Paint ? DetailArmOf(*Paint, A, Depth) : DetailArm{});
        const DetailResult R =
            BuildDetailCurve(Gen, Sizes, Deep, Settings, Fitted, *Lines[static_cast<std::size_t>(A)], Share,
                             &Drawn.back(), Frontiers ? &(*Frontiers)[static_cast<std::size_t>(A)] : nullptr);
        if (!R.DrawView)
            return R;
        const Real Pixel = std::max(First.Pixel, R.Pixel);
        if (A == 0 || (First.End == DetailEnd::Complete && R.End != DetailEnd::Complete))
            First = R;
        First.Pixel = Pixel;
    }
    if (Paint)
        Paint = DetailPaintOf(*Paint, Drawn);
    return First;
}

namespace {
// Points handed to a sink in blocks, as a store would take them one by one.
class BlockStore {
  public:
    explicit BlockStore(CurveSink& Sink) : Sink(Sink) { Block.reserve(StreamBlock); }
    bool Add(const TFPoint& P) {
        Last = P;
        Block.push_back(P);
        return Block.size() < static_cast<std::size_t>(StreamBlock) || Flush();
    }
    bool Flush() {
        if (Block.empty())
            return true;
        const bool Going = Sink.Take(Block);
        Block.clear();
        Refused = Refused || !Going;
        return Going;
    }
    bool Refused = false;
    TFPoint Last{};

  private:
    CurveSink& Sink;
    std::vector<TFPoint> Block;
};
} // namespace

CurveSource RefinedDetailCurve(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                               const CurveSettings& Settings, const CurveBounds& Fitted,
                               const std::shared_ptr<DetailResult>& Result, Real PiecePixels,
                               std::int64_t MaxPieces, const std::shared_ptr<DetailArm>& Arm,
                               DetailFrontier* Frontier) {
    auto Frames = std::make_shared<const CopyFrames>(Gen);
    const int ColourDepth = ColourDepthOf(Arm.get());
    const Turning Turn(Arm.get());
    std::optional<DeepView> Turned;
    auto Set = std::make_shared<const std::optional<DetailSetup>>(
        SetUp(*Frames, Sizes, ViewOfArm(*Frames, Sizes, Deep, Arm.get(), Turned), Settings, Fitted,
              DetailBudget::Untimed(), PieceCounter(Gen), ColourDepth, Turn, Frontier));
    if (!*Set)
        return {};
    const Real PenPixels = Settings.PenWidthItem * PenUnitsPerItem / Sizes.MetaRatio;
    const Real Pixel = (*Set)->Seen.Pixel * (PiecePixels > 0 ? PiecePixels : std::max<Real>(1, PenPixels));
    Result->DrawView = (*Set)->Relative;
    Result->Pixel = Pixel;
    return [Frames, Set, Result, Pixel, MaxPieces, Gen, Arm, ColourDepth, Turn](CurveSink& Sink) {
        const DetailSetup& S = **Set;
        const ExpansionTables Tables(Gen);
        DetailBudget Budget = DetailBudget::Untimed();
        Budget.Pieces = MaxPieces;
        DetailProgress Progress{Budget};
        Progress.Restart(MaxPieces);
        Progress.Placed = S.PlanPlaced;
        Progress.ExtraPlacings = S.ExtraPlacings;
        BlockStore Store(Sink);
        StoringSink<BlockStore> Storing(Store, S.Seen.Box, Turn);
        bool Going = Storing.Start(S.First);
        // The colours are kept on the first pass; the passes after it (the same walk) find them there, for
        // whatever draws the points as they come.
        if (ColourDepth > 0 && Arm->Drawn.empty()) {
            Storing.KeepColours(Arm->Drawn);
            ColouringSink Coloured(Storing, Arm->Runs);
            Going = Going && WalkPlan(S, Gen, Tables, *Frames->Bound, Pixel, Progress, Coloured, ColourDepth);
        } else {
            Going = Going && WalkPlan(S, Gen, Tables, *Frames->Bound, Pixel, Progress, Storing, ColourDepth);
        }
        if (Going)
            Storing.Finish();
        Store.Flush();
        // A sink that refused ends the walk as the store filling up would; that is the sink's to say.
        if (Store.Refused)
            return false;
        SayEnd(*Result, Progress, S, Turn, RealPoint{Store.Last.X, Store.Last.Y});
        return true;
    };
}

namespace {
// Hands the points on until Stop is set; then refuses the next block, which ends the walk.
class StoppingSink final : public CurveSink {
  public:
    StoppingSink(CurveSink& Next, const std::atomic<bool>& Stop) : Next(Next), Stop(Stop) {}
    bool Take(std::span<const TFPoint> Points) override {
        return !Stop.load(std::memory_order_relaxed) && Next.Take(Points);
    }

  private:
    CurveSink& Next;
    const std::atomic<bool>& Stop;
};
} // namespace

QImage RefinedDetailImage(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                          const CurveSettings& Settings, const CurveBounds& Fitted, const CurvePaint* Paint,
                          int Depth, Real PiecePixels, QSize Size, const std::atomic<bool>* Stop,
                          std::vector<DetailFrontier>* Frontiers) {
    const auto Stopped = [Stop] { return Stop && Stop->load(std::memory_order_relaxed); };
    const int Arms = Paint ? Paint->Style.Arms : 1;
    std::vector<std::shared_ptr<DetailArm>> Drawn;
    std::vector<CurveSource> Sources;
    const auto Result = std::make_shared<DetailResult>();
    CurveBounds Box;
    for (int A = 0; A < Arms; ++A) {
        Drawn.push_back(std::make_shared<DetailArm>(Paint ? DetailArmOf(*Paint, A, Depth) : DetailArm{}));
        DetailFrontier* Frontier = Frontiers && static_cast<std::size_t>(A) < Frontiers->size()
                                       ? &(*Frontiers)[static_cast<std::size_t>(A)]
                                       : nullptr;
        CurveSource Refined = RefinedDetailCurve(Gen, Sizes, Deep, Settings, Fitted, Result, PiecePixels,
                                                 RefinedPieceLimit, Drawn.back(), Frontier);
        if (!Refined || Stopped())
            return {};
        if (Stop)
            Refined = [Refined, Stop](CurveSink& Sink) {
                StoppingSink Stopping(Sink, *Stop);
                return Refined(Stopping);
            };
        // A first pass keeps the colours and gives the box, which only a fitted picture reads.
        if (Paint || Settings.AutoFit)
            Refined(Box);
        Sources.push_back(std::move(Refined));
    }
    if (Stopped())
        return {};
    std::optional<CurvePaint> Detailed;
    if (Paint) {
        std::vector<DetailArm> Arm;
        for (const auto& D : Drawn)
            Arm.push_back(*D);
        Detailed = DetailPaintOf(*Paint, Arm);
    }
    const QImage Image = DrawStreamedCurveImage(Sources, Box, *Result->DrawView, Settings, Size,
                                                DefaultThreads(), Detailed ? &*Detailed : nullptr);
    return Stopped() ? QImage() : Image;
}
