// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailCurve.h"

#include "LimitBound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Pixels of room beyond the pen's reach, for the rounding of picture units and the smooth pen's edge.
constexpr Real EdgePixels = 2;
// Coarser lengths tried when the predicted one still gives too many pieces, a factor sqrt(2) each.
constexpr int Retries = 6;
// Counts below this say too little about how the pieces grow; the pixel is then tried as it is.
constexpr std::int64_t MinCountForGrowth = 64;
// Growth of the pieces when their length halves: 2 for a curve of dimension 1, 4 for one that fills the
// plane; the clamp keeps a noisy count from a wild guess.
constexpr Real MinGrowth = 1.5L;
constexpr Real MaxGrowth = 4.5L;
// Lengths beyond this many pixels are not probed.
constexpr Real MaxProbe = 1024;
// The share of the budget a predicted count aims at, leaving room for the prediction's error.
constexpr Real BudgetFill = 0.6L;

struct DeepPoint {
    DeepReal X, Y;
};

// A point of the curve (Kind < 0, at B) or a copy for the walk in Real.
struct PlanStep {
    RealPoint A, B;
    int Kind;
    int Level;
};
constexpr int PenUnitsPerItem = 10;

// World units per pixel of the fitted picture: the scale Draw gives the plain curve's bounding box.
Real FittedPixel(const Tpolyline& Fitted, const Viewport& View) {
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
    return 1 / (PerUnit * 0.95L);
}
} // namespace

DetailResult BuildDetailCurve(const Generator& Gen, const Viewport& View, const DeepCenter& Center,
                              const CurveSettings& Settings, const Tpolyline& Fitted, Tpolyline& Line,
                              const DetailBudget& Budget) {
    DetailResult Result;
    // Attributes outside the editor's five have no bound either.
    const std::optional<Real> Bound = LimitBound(Gen);
    if (!Bound || View.Scale <= 0 || View.MetaRatio <= 0)
        return Result;
    const ExpansionTables Tables(Gen);

    DetailView Seen;
    if (Settings.AutoFit) {
        constexpr Real Everywhere = std::numeric_limits<Real>::infinity();
        Seen = DetailView{-Everywhere, Everywhere, -Everywhere, Everywhere, FittedPixel(Fitted, View)};
    } else {
        const Real W = MetaWidth / View.MetaRatio;
        const Real H = View.MetaHeight / View.MetaRatio;
        const Real Reach = Settings.PenWidthItem * PenUnitsPerItem / View.MetaRatio / 2 + EdgePixels;
        Seen = DetailView{(-Reach - View.OrgX) / View.Scale, (W + Reach - View.OrgX) / View.Scale,
                          (View.OrgY - H - Reach) / View.Scale, (View.OrgY + Reach) / View.Scale,
                          1 / View.Scale};
    }

    const auto Add = [&Line](Real X, Real Y) { return Line.Add(FPoint(X, Y)); };
    const auto Count = [](Real, Real) { return true; };
    const DeepPoint A{DeepReal(Gen.GenPts[0].X), DeepReal(Gen.GenPts[0].Y)};
    const DeepPoint B{DeepReal(Gen.GenPts[Gen.SegCount].X), DeepReal(Gen.GenPts[Gen.SegCount].Y)};
    const DeepPoint Origin{Center.X, Center.Y};

    // The copies down to where Real takes over do not depend on the pixel: they are walked once, in
    // DeepReal, into a plan of points and copies that each walk in Real below goes through.
    DetailProgress Progress{Budget};
    Progress.Restart(std::numeric_limits<std::int64_t>::max());
    std::vector<PlanStep> Plan;
    const auto PlanPoint = [&Plan](Real X, Real Y) {
        Plan.push_back(PlanStep{{}, {X, Y}, -1, 0});
        return true;
    };
    const auto PlanCopy = [&Plan](RealPoint RA, RealPoint RB, int Kind, int Level) {
        Plan.push_back(PlanStep{RA, RB, Kind, Level});
        return true;
    };
    {
        using DeepWalk = CullingWalk<DeepReal, decltype(PlanPoint) const, decltype(PlanCopy) const>;
        DeepWalk Deep(Gen, Tables, *Bound, Seen, Progress, PlanPoint, {Origin.X, Origin.Y}, &PlanCopy);
        Deep.Run({A.X, A.Y}, {B.X, B.Y}, MakeAttr(1, 1));
    }

    // The pieces the view needs at a given pixel, counted up to MaxPieces.
    const auto Walk = [&]<class Fn>(const Fn& Sink, Real Pixel, std::int64_t MaxPieces) {
        if (Progress.End == DetailEnd::OutOfTime)
            return Progress.Pieces;
        Progress.Restart(MaxPieces);
        DetailView At = Seen;
        At.Pixel = Pixel;
        CullingWalk<Real, const Fn> Fine(Gen, Tables, *Bound, At, Progress, Sink);
        for (const PlanStep& S : Plan) {
            const bool Going = S.Kind < 0
                                   ? Fine.Emit(S.B)
                                   : Fine.Segment({S.A.X, S.A.Y}, {S.B.X, S.B.Y}, S.A, S.B, S.Kind, S.Level);
            if (!Going)
                break;
        }
        return Progress.Pieces;
    };

    // Counts at 8 and 4 pixels tell how fast the pieces grow as they shrink (by 2 to the curve's
    // dimension when the length halves); from them the length that keeps within the budget is chosen
    // before the walk that stores the curve. A count that overflows is taken again at twice the length.
    const Real Wanted = Budget.Pieces * BudgetFill;
    Real Pixel = Seen.Pixel;
    Real Probe = Pixel * 8;
    std::int64_t Coarse = Walk(Count, Probe, Budget.Pieces);
    while (Progress.End == DetailEnd::OutOfPieces && Probe < Pixel * MaxProbe)
        Coarse = Walk(Count, Probe *= 2, Budget.Pieces);
    const std::int64_t Finer = Walk(Count, Probe / 2, Budget.Pieces);
    Real Growth = MaxGrowth;
    Real Known = Coarse; // a count at Probe, or at half of it once Finer is in the budget
    if (Progress.End == DetailEnd::Complete) {
        if (Coarse >= MinCountForGrowth)
            Growth = std::clamp(static_cast<Real>(Finer) / Coarse, MinGrowth, MaxGrowth);
        Known = Finer;
        Probe /= 2;
    }
    if (Progress.End != DetailEnd::OutOfTime && Known * std::pow(Probe / Pixel, std::log2(Growth)) > Wanted)
        Pixel = Probe * std::pow(Known / Wanted, 1 / std::log2(Growth));
    if (Progress.End == DetailEnd::OutOfTime) {
        // The counts took the time: the curve is drawn as coarse as the last count, in a second allowance.
        Pixel = std::max(Pixel, Probe);
        Progress.Deadline = std::chrono::steady_clock::now() + Budget.Time;
        Progress.End = DetailEnd::Complete;
    }
    for (int Try = 0; Progress.End != DetailEnd::OutOfTime; ++Try) {
        Line.Clear();
        Line.Add(FPoint(static_cast<Real>(A.X - Origin.X), static_cast<Real>(A.Y - Origin.Y)));
        Walk(Add, Pixel, Budget.Pieces);
        if (Progress.End != DetailEnd::OutOfPieces || Try == Retries)
            break;
        Pixel *= std::sqrt(2.0L);
    }
    Seen.Pixel = Pixel;
    Result.End = Progress.End;
    Result.Pixel = Seen.Pixel;
    Viewport Relative = View;
    Relative.ViewCenter = FPoint(0, 0);
    Result.DrawView = Relative;
    return Result;
}
