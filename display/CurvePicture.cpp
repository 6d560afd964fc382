#include "CurvePicture.h"

#include "LiangBarsky.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr Real FitFill = 0.95L; // the fitted bounding box fills 95 % of the picture
constexpr int PenUnitsPerItem = 10;

struct GuardBox {
    Real XLo, XHi, YLo, YHi;

    bool Holds(TFPoint P) const { return P.X >= XLo && P.X <= XHi && P.Y >= YLo && P.Y <= YHi; }
};

ScreenPoint Round(TFPoint P) {
    return ScreenPoint{RoundHalfEven(P.X), RoundHalfEven(P.Y)};
}

// Narrows [T0, T1] to the part of A-B inside the guard box; false when nothing is inside.
bool ClipSegment(TFPoint A, TFPoint B, const GuardBox& G, Real& T0, Real& T1) {
    const Real Dx = B.X - A.X;
    const Real Dy = B.Y - A.Y;
    if (!std::isfinite(Dx) || !std::isfinite(Dy) || !std::isfinite(A.X) || !std::isfinite(A.Y))
        return false;
    return ClipToBox(A.X, A.Y, Dx, Dy, G.XLo, G.YLo, G.XHi, G.YHi, T0, T1);
}

// The point at T along A-B. A cut point far from both ends loses precision to cancellation, so it is
// held to the box it was cut at.
TFPoint CutPoint(TFPoint A, TFPoint B, Real T, const GuardBox& G) {
    if (T == 0)
        return A;
    if (T == 1)
        return B;
    return FPoint(std::clamp(A.X + T * (B.X - A.X), G.XLo, G.XHi),
                  std::clamp(A.Y + T * (B.Y - A.Y), G.YLo, G.YHi));
}

// Polylines of at most MaxRunPoints points, each starting where the previous one ended.
void DrawRuns(Canvas& C, const ScreenPoint* P, std::size_t N) {
    std::size_t S = 0;
    while (S + 1 < N) {
        const std::size_t Run = std::min<std::size_t>(N - S, MaxRunPoints);
        C.Polyline(std::span<const ScreenPoint>(P + S, Run));
        S += Run - 1;
    }
}
} // namespace

void Draw(const Tpolyline& Line, Canvas& C, const Viewport& View, bool AutoFit) {
    Real Factor = 1;
    Real OffX = 0;
    Real OffY = 0;
    const Real MetaH = View.MetaHeight;
    if (AutoFit) {
        const TFPoint A = View.WorldToMeta(FPoint(Line.MinX, Line.MinY));
        const TFPoint B = View.WorldToMeta(FPoint(Line.MaxX, Line.MaxY));
        const Real SpanX = std::fabs(B.X - A.X);
        const Real SpanY = std::fabs(B.Y - A.Y);
        // A span of 0 with distinct bounds only happens before the first ViewResized; treat it as 1.
        const Real Fx = (Line.MinX == Line.MaxX || SpanX == 0) ? 1 : MetaWidth / SpanX;
        const Real Fy = (Line.MinY == Line.MaxY || SpanY == 0) ? 1 : MetaH / SpanY;
        Factor = Fy < Fx ? Fy : Fx;
        Factor = Factor * FitFill;
        OffX = (MetaWidth - Factor * (A.X + B.X)) / 2;
        OffY = (MetaH - Factor * (A.Y + B.Y)) / 2;
    }
    if (Line.Count < 1)
        return;

    const auto Map = [&](const TFPoint& W) {
        const TFPoint M = View.WorldToMeta(W);
        return FPoint(Factor * M.X + OffX, Factor * M.Y + OffY);
    };
    const GuardBox Guard{-ClipGuard, static_cast<Real>(MetaWidth) + ClipGuard, -ClipGuard, MetaH + ClipGuard};
    const std::size_t N = static_cast<std::size_t>(Line.Count) + 1;

    std::vector<ScreenPoint> P(N);
    bool AllInside = true;
    for (std::size_t I = 0; I < N && AllInside; ++I) {
        const TFPoint M = Map(Line.Pts[I]);
        AllInside = Guard.Holds(M);
        P[I] = Round(M);
    }
    if (AllInside) {
        DrawRuns(C, P.data(), N);
        return;
    }

    // Deep zoom: cut the curve at the guard box in extended precision, so every rounded point stays
    // near the picture. Pieces wholly outside are dropped; each remaining piece is drawn in runs.
    std::size_t PieceStart = 0;
    std::size_t Used = 0;
    const auto Flush = [&] {
        DrawRuns(C, P.data() + PieceStart, Used - PieceStart);
        PieceStart = Used;
    };
    const auto Push = [&](TFPoint M) {
        if (Used == P.size())
            P.resize(P.size() * 2);
        P[Used++] = Round(M);
    };
    TFPoint Prev = Map(Line.Pts[0]);
    for (std::size_t I = 1; I < N; ++I) {
        const TFPoint Cur = Map(Line.Pts[I]);
        Real T0 = 0;
        Real T1 = 1;
        if (ClipSegment(Prev, Cur, Guard, T0, T1)) {
            if (T0 > 0 || Used == PieceStart) {
                Flush();
                Push(CutPoint(Prev, Cur, T0, Guard));
            }
            Push(CutPoint(Prev, Cur, T1, Guard));
            if (T1 < 1)
                Flush();
        } else {
            Flush();
        }
        Prev = Cur;
    }
    Flush();
}

RecordingCanvas DrawCurvePicture(const Tpolyline& Line, const Viewport& View, const CurveSettings& Settings) {
    RecordingCanvas Meta(MetaWidth, View.MetaHeight);
    const std::size_t N = Line.Count < 0 ? 0 : static_cast<std::size_t>(Line.Count) + 1;
    const std::size_t Runs = N / (MaxRunPoints - 1) + 1;
    Meta.Reserve(Runs + 1, N + Runs + 2);
    Meta.SetBrushStyle(BrushStyle::Solid);
    Meta.SetPenColor(Settings.PenColor);
    Meta.SetBrushColor(Settings.BackColor);
    Meta.SetPenWidth(Settings.PenWidthItem * PenUnitsPerItem);
    Meta.FillRect(0, 0, MetaWidth + BackgroundOverhang, View.MetaHeight + BackgroundOverhang);
    Draw(Line, Meta, View, Settings.AutoFit);
    return Meta;
}
