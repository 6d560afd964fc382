// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveStyle.h"

#include "CopyDescent.h"
#include "Expansion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

CurvePaint MakeCurvePaint(const CurveStyle& Style, const Generator& Gen, int Depth) {
    CurvePaint Paint;
    Paint.Style = Style;
    Paint.Style.Arms = std::max(1, Style.Arms);
    Paint.Origin = Gen.GenPts[0];
    if (Style.Colour == ColourMode::One)
        return Paint;
    // The units coloured: the pieces of the curve at Level, arm after arm, each arm one more copy above.
    const int Level = Style.Colour == ColourMode::Along ? Depth : std::clamp(Style.CopyLevel, 0, Depth);
    const int Arms = Paint.Style.Arms;
    const Real PerArm = Level < 1 ? Real{1} : PieceCount(Gen, Level);
    const Real Units = PerArm * Arms;
    const Real Steps = std::min(Units, Real{MaxColourSteps});
    const auto ColourOf = [&](Real Step) {
        return PaletteColour(Style.Ramp, static_cast<double>((Step + 0.5L) / Steps));
    };
    std::vector<std::vector<Real>> Starts(static_cast<std::size_t>(Arms));
    std::vector<std::vector<TColor>> Colours(static_cast<std::size_t>(Arms));
    for (Real Step = 0; Step < Steps; ++Step) {
        const Real Unit = std::ceil(Step * Units / Steps);
        const int Arm = std::min(static_cast<int>(std::floor(Unit / PerArm)), Arms - 1);
        Starts[static_cast<std::size_t>(Arm)].push_back(Unit - Arm * PerArm);
        Colours[static_cast<std::size_t>(Arm)].push_back(ColourOf(Step));
    }
    // An arm that begins within a step begins in that step's colour.
    for (int Arm = 1; Arm < Arms; ++Arm) {
        auto& S = Starts[static_cast<std::size_t>(Arm)];
        if (S.empty() || S.front() > 0) {
            S.insert(S.begin(), 0);
            Colours[static_cast<std::size_t>(Arm)].insert(Colours[static_cast<std::size_t>(Arm)].begin(),
                                                          ColourOf(std::floor(Arm * PerArm * Steps / Units)));
        }
    }
    for (int Arm = 0; Arm < Arms; ++Arm) {
        const auto& S = Starts[static_cast<std::size_t>(Arm)];
        const std::vector<Real> First = Level == Depth ? S : FirstDescendants(Gen, Level, Depth, S);
        std::vector<ColourRun> Runs;
        for (std::size_t i = 0; i < First.size(); ++i)
            Runs.push_back({First[i], Colours[static_cast<std::size_t>(Arm)][i]});
        Paint.Runs.push_back(std::move(Runs));
    }
    return Paint;
}

namespace {
TFPoint TurnAbout(const TFPoint& O, Real Cos, Real Sin, const TFPoint& P) {
    const Real X = P.X - O.X, Y = P.Y - O.Y;
    return FPoint(O.X + Cos * X - Sin * Y, O.Y + Sin * X + Cos * Y);
}
} // namespace

CurveBounds ArmsBounds(const CurveBounds& Box, const CurvePaint& Paint) {
    const int Arms = Paint.Style.Arms;
    if (Arms <= 1 || Box.Count < 0 || Paint.ArmsTurned)
        return Box;
    CurveBounds All;
    All.Count = Box.Count;
    for (int Arm = 0; Arm < Arms; ++Arm) {
        const Real Angle = 2 * std::numbers::pi_v<Real> * Arm / Arms;
        for (const TFPoint& Corner : {FPoint(Box.MinX, Box.MinY), FPoint(Box.MaxX, Box.MinY),
                                      FPoint(Box.MinX, Box.MaxY), FPoint(Box.MaxX, Box.MaxY)})
            Tpolyline::Widen(TurnAbout(Paint.Origin, std::cos(Angle), std::sin(Angle), Corner), All.MinX,
                             All.MaxX, All.MinY, All.MaxY);
    }
    return All;
}

CurveStyler::CurveStyler(const CurvePaint& Paint, int Arm, StyledSink& Out)
    : Out(Out), Paint(Paint), Round(Paint.Style.Round) {
    if (static_cast<std::size_t>(Arm) < Paint.Runs.size())
        Runs = &Paint.Runs[static_cast<std::size_t>(Arm)];
    NextStart = StartOf(0);
    if (Arm != 0 && !Paint.ArmsTurned) {
        const Real Angle = 2 * std::numbers::pi_v<Real> * Arm / Paint.Style.Arms;
        Cos = std::cos(Angle);
        Sin = std::sin(Angle);
        Turned = true;
    }
}

// The piece where run I begins, as a whole number to compare every piece with; beyond the last run or
// beyond 2^64 pieces, never.
std::uint64_t CurveStyler::StartOf(std::size_t I) const {
    if (!Runs || I >= Runs->size() || (*Runs)[I].First >= 0x1p64L)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::ceil((*Runs)[I].First));
}

void CurveStyler::Send() {
    if (!Pending.empty())
        Out.Points(Pending);
    Pending.clear();
}

void CurveStyler::Emit(const TFPoint& P, std::uint64_t Piece) {
    if (Piece >= NextStart) {
        while (NextRun + 1 < Runs->size() && (*Runs)[NextRun + 1].First <= static_cast<Real>(Piece))
            ++NextRun;
        // The stroke so far ends at the point before; the new colour goes on from there.
        Send();
        Out.Colour((*Runs)[NextRun].Colour);
        ++NextRun;
        NextStart = StartOf(NextRun);
    }
    Pending.push_back(P);
    if (Pending.size() >= 512)
        Send();
}

// The corner at V between piece Piece (A-V) and the next (V-B): the quadratic from the cut end of the one
// to the cut start of the other about V, its first half in the colour of the first piece.
void CurveStyler::Corner(const TFPoint& A, const TFPoint& V, const TFPoint& B, std::uint64_t Piece) {
    const Real F = static_cast<Real>(Round);
    const TFPoint P0 = FPoint(V.X - F * (V.X - A.X), V.Y - F * (V.Y - A.Y));
    const TFPoint P2 = FPoint(V.X + F * (B.X - V.X), V.Y + F * (B.Y - V.Y));
    const auto At = [&](Real S) {
        const Real U = 1 - S;
        return FPoint(U * U * P0.X + 2 * S * U * V.X + S * S * P2.X,
                      U * U * P0.Y + 2 * S * U * V.Y + S * S * P2.Y);
    };
    Emit(P0, Piece);
    Emit(At(0.25L), Piece);
    Emit(At(0.5L), Piece);
    Emit(At(0.75L), Piece + 1);
    Emit(P2, Piece + 1);
}

bool CurveStyler::Take(std::span<const TFPoint> Points) {
    if (Round == 0 && !Turned) {
        // Nothing to reshape: the points go on as they came, cut where a colour run begins.
        while (!Points.empty()) {
            // The first point that ends a piece of the next run (point k ends piece k - 1, and point 0
            // begins piece 0).
            const std::uint64_t Starts = NextStart == 0 ? 0 : NextStart + 1;
            if (NextStart != std::numeric_limits<std::uint64_t>::max() && Starts <= Seen) {
                Emit(Points.front(), Seen == 0 ? 0 : Seen - 1);
                Send();
                ++Seen;
                Points = Points.subspan(1);
                continue;
            }
            const std::size_t Ahead =
                NextStart == std::numeric_limits<std::uint64_t>::max()
                    ? Points.size()
                    : static_cast<std::size_t>(std::min<std::uint64_t>(Points.size(), Starts - Seen));
            Send();
            Out.Points(Points.first(Ahead));
            Seen += Ahead;
            Points = Points.subspan(Ahead);
        }
        return true;
    }
    for (const TFPoint& Q : Points) {
        const TFPoint P = Turned ? TurnAbout(Paint.Origin, Cos, Sin, Q) : Q;
        if (Round == 0) {
            Emit(P, Seen == 0 ? 0 : Seen - 1);
        } else {
            if (Seen == 0)
                Emit(P, 0);
            else if (Seen >= 2)
                Corner(Before, Last, P, Seen - 2);
            Before = Last;
            Last = P;
        }
        ++Seen;
    }
    return true;
}

void CurveStyler::Finish() {
    if (Round != 0 && Seen >= 2)
        Emit(Last, Seen - 2);
    Send();
}

StyledCurveDrawer::StyledCurveDrawer(Canvas& C, const Viewport& View, bool AutoFit, const CurveBounds& Box,
                                     const CurvePaint& Paint, int Arm)
    : C(C), Inner(C, View, AutoFit, Box, LongRunPoints), Styler(Paint, Arm, *this) {}

void StyledCurveDrawer::Colour(TColor Colour) {
    Inner.Finish();
    C.SetPenColor(Colour);
}

void StyledCurveDrawer::Finish() {
    Styler.Finish();
    Inner.Finish();
}
