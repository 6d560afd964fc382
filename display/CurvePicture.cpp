// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePicture.h"

#include "LiangBarsky.h"
#include "LivePicture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr Real FitFill = 0.95L; // the fitted bounding box fills 95 % of the picture

struct GuardBox {
    Real XLo, XHi, YLo, YHi;

    bool Holds(TFPoint P) const { return P.X >= XLo && P.X <= XHi && P.Y >= YLo && P.Y <= YHi; }
    // One bit for each side of the box that P lies beyond; 0 for points inside and for NaNs.
    int Beyond(TFPoint P) const {
        return (P.X < XLo ? 1 : 0) | (P.X > XHi ? 2 : 0) | (P.Y < YLo ? 4 : 0) | (P.Y > YHi ? 8 : 0);
    }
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

// Collects the rounded points of one piece of the curve and draws them as polylines of at most
// MaxRunPoints points, each starting where the previous one ended. A run is drawn as soon as it is full,
// so the curve needs no buffer of its own.
class RunWriter {
  public:
    explicit RunWriter(Canvas& C) : C(C) {}

    void Push(ScreenPoint P) {
        Run[Used++] = P;
        if (Used == MaxRunPoints) {
            C.Polyline(Run);
            Run[0] = Run[MaxRunPoints - 1];
            Used = 1;
        }
    }
    bool PieceStarted() const { return Used > 0; }
    // Ends the piece: what is left is drawn when it still holds a segment.
    void Flush() {
        if (Used > 1)
            C.Polyline(std::span<const ScreenPoint>(Run.data(), Used));
        Used = 0;
    }

  private:
    Canvas& C;
    std::array<ScreenPoint, MaxRunPoints> Run;
    std::size_t Used = 0;
};

// Rounds a point known to lie in the guard box, far within the 32-bit range.
ScreenPoint RoundInside(TFPoint P) {
    return ScreenPoint{static_cast<std::int32_t>(std::lrint(P.X)),
                       static_cast<std::int32_t>(std::lrint(P.Y))};
}

// Draws the curve cut at the guard box in extended precision, so every rounded point stays near the
// picture. Pieces wholly outside are dropped; each remaining piece is drawn in runs. Map takes a stored
// point to picture units.
template <class MapFn>
void DrawClipped(const Tpolyline& Line, Canvas& C, const GuardBox& Guard, MapFn&& Map) {
    RunWriter Runs(C);
    // Only the rounded previous point is kept; the rare segment that needs cutting maps it again.
    // That leaves the x87 registers to the mapping.
    const TFPoint First = Map(Line.Pts[0]);
    bool PrevInside = Guard.Holds(First);
    int PrevBeyond = PrevInside ? 0 : Guard.Beyond(First);
    ScreenPoint PrevRounded = PrevInside ? RoundInside(First) : ScreenPoint{};
    for (std::int32_t I = 1; I <= Line.Count; ++I) {
        const TFPoint Cur = Map(Line.Pts[I]);
        const bool CurInside = Guard.Holds(Cur);
        const int CurBeyond = CurInside ? 0 : Guard.Beyond(Cur);
        if (PrevInside && CurInside) {
            // With both ends inside, the cut keeps the whole segment (rounding is monotonic), so it is
            // not worked out.
            if (!Runs.PieceStarted())
                Runs.Push(PrevRounded);
            PrevRounded = RoundInside(Cur);
            Runs.Push(PrevRounded);
        } else if ((PrevBeyond & CurBeyond) != 0) {
            // Both ends beyond the same side: nothing of the segment is inside. Most of a zoomed-in
            // curve is like this.
            Runs.Flush();
        } else {
            const TFPoint Prev = Map(Line.Pts[I - 1]);
            Real T0 = 0;
            Real T1 = 1;
            if (ClipSegment(Prev, Cur, Guard, T0, T1)) {
                if (T0 > 0 || !Runs.PieceStarted()) {
                    Runs.Flush();
                    Runs.Push(Round(CutPoint(Prev, Cur, T0, Guard)));
                }
                Runs.Push(Round(CutPoint(Prev, Cur, T1, Guard)));
                if (T1 < 1)
                    Runs.Flush();
            } else {
                Runs.Flush();
            }
            if (CurInside)
                PrevRounded = RoundInside(Cur);
        }
        PrevInside = CurInside;
        PrevBeyond = CurBeyond;
    }
    Runs.Flush();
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

    const GuardBox Guard{-ClipGuard, static_cast<Real>(MetaWidth) + ClipGuard, -ClipGuard, MetaH + ClipGuard};
    if (AutoFit) {
        DrawClipped(Line, C, Guard, [&, V = View](const TFPoint& W) {
            const TFPoint M = V.WorldToMeta(W);
            return FPoint(Factor * M.X + OffX, Factor * M.Y + OffY);
        });
    } else {
        // Without the fit the factor is 1 and the offsets 0, which change no rounded point.
        DrawClipped(Line, C, Guard, [V = View](const TFPoint& W) { return V.WorldToMeta(W); });
    }
}

namespace {
// An empty picture for the curve, with room reserved for its runs.
RecordingCanvas NewCurvePicture(const Tpolyline& Line, const Viewport& View) {
    RecordingCanvas Meta(MetaWidth, View.MetaHeight, static_cast<double>(View.MetaRatio));
    const std::size_t N = Line.Count < 0 ? 0 : static_cast<std::size_t>(Line.Count) + 1;
    const std::size_t Runs = N / (MaxRunPoints - 1) + 1;
    Meta.Reserve(Runs + 1, N + Runs + 2);
    return Meta;
}

void PaintCurvePicture(Canvas& C, const Tpolyline& Line, const Viewport& View,
                       const CurveSettings& Settings) {
    C.SetBrushStyle(BrushStyle::Solid);
    C.SetPenColor(Settings.PenColor);
    C.SetBrushColor(Settings.BackColor);
    C.SetPenWidth(Settings.PenWidthItem * PenUnitsPerItem);
    C.FillRect(0, 0, MetaWidth + BackgroundOverhang, View.MetaHeight + BackgroundOverhang);
    Draw(Line, C, View, Settings.AutoFit);
}
} // namespace

RecordingCanvas DrawCurvePicture(const Tpolyline& Line, const Viewport& View, const CurveSettings& Settings) {
    RecordingCanvas Meta = NewCurvePicture(Line, View);
    PaintCurvePicture(Meta, Line, View, Settings);
    return Meta;
}

CurveDrawing DrawCurvePictureAndImage(const Tpolyline& Line, const Viewport& View,
                                      const CurveSettings& Settings, QSize Size, int Threads) {
    CurveDrawing Out{NewCurvePicture(Line, View), QImage()};
    LivePicture Live(Out.Picture, Size, Threads);
    PaintCurvePicture(Live, Line, View, Settings);
    Out.Image = Live.TakeImage();
    return Out;
}
