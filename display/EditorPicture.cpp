// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorPicture.h"

#include "PainterCanvas.h"
#include "RecordingCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {
constexpr int GridPenWidth = 1;
constexpr int EditorPenWidth = 2;
constexpr int MarkSegmentPenWidth = 4;
constexpr Real GridStep = 1.0L / 6;
constexpr Real ArrowAngle = std::numbers::pi_v<Real> / 5; // 36 degrees between shaft and barb
constexpr Real ArrowFraction = 5;                         // the barb is a fifth of the segment long

TColor SegmentColor(std::int32_t Side) {
    if (Side == 1)
        return EditorPicture::LeftColor;
    if (Side == -1)
        return EditorPicture::RightColor;
    return EditorPicture::PlainColor;
}

// A vertex's circle runs VertexRadius beyond it; a vertex far off the image lies at the end of the 32-bit
// range, so the corners are formed wider and saturate there.
std::int32_t Beyond(std::int32_t V, std::int32_t By) {
    const std::int64_t Sum = std::int64_t{V} + By;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(Sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void VertexCircle(Canvas& C, ScreenPoint V, std::int32_t Radius) {
    C.Ellipse(Beyond(V.X, -Radius), Beyond(V.Y, -Radius), Beyond(V.X, Radius), Beyond(V.Y, Radius));
}

} // namespace

void GenToScreen(const Generator& Gen, const Viewport& View, ScreenArray& Pts) {
    for (std::int32_t I = 0; I <= Gen.SegCount; ++I)
        Pts[static_cast<std::size_t>(I)] = View.WorldToScreen(Gen.GenPts[static_cast<std::size_t>(I)]);
}

void EditorPicture::Resize(int W, int H, qreal DevicePixelRatio) {
    if (W < 1 || H < 1 || !(DevicePixelRatio > 0))
        return;
    // Drawn in device pixels on HiDPI screens; all drawing still speaks logical pixels.
    Img = QImage(qRound(W * DevicePixelRatio), qRound(H * DevicePixelRatio), QImage::Format_RGB32);
    Img.setDevicePixelRatio(DevicePixelRatio);
    Img.fill(Qt::white);
    SurfaceState = CanvasState{};
}

QString EditorPicture::FormatLabel(Real R) {
    // Keep two decimals, or fewer from 10 upwards so that at most three significant digits remain;
    // halves go away from zero.
    int Decimals = 2;
    if (R >= 10)
        Decimals = 2 - static_cast<int>(std::floor(std::log10(R)));
    const Real Unit = std::pow(10.0L, static_cast<Real>(Decimals));
    const Real Rounded = std::round(R * Unit) / Unit;
    return QString::number(static_cast<double>(Rounded), 'f', 2);
}

void EditorPicture::SetupPens(Canvas& C) const {
    C.SetPenWidth(EditorPenWidth);
    C.SetFontSize(LabelFontSize);
}

void EditorPicture::DrawGrid(Canvas& C, const Viewport& View) const {
    C.SetPenColor(GridColor);
    C.SetPenWidth(GridPenWidth);
    const auto Join = [&](TFPoint A, TFPoint B) {
        const ScreenPoint P = View.WorldToScreen(A);
        const ScreenPoint Q = View.WorldToScreen(B);
        C.MoveTo(P.X, P.Y);
        C.LineTo(Q.X, Q.Y);
    };
    for (int K = -2; K <= 4; ++K)
        Join(FPoint(-GridStep, K * GridStep), FPoint(7 * GridStep, K * GridStep));
    for (int K = -1; K <= 7; ++K)
        Join(FPoint(K * GridStep, -2 * GridStep), FPoint(K * GridStep, 4 * GridStep));
}

void EditorPicture::DrawLatticeDots(Canvas& C, const Generator& Gen, const Viewport& View) const {
    if (Dots.Kind == LatticeKind::None || Img.isNull())
        return;
    const QSizeF Size = Img.deviceIndependentSize();
    const TFPoint Corner1 = View.ScreenToWorld({0, static_cast<int>(Size.height())});
    const TFPoint Corner2 = View.ScreenToWorld({static_cast<int>(Size.width()), 0});
    TFPoint Min = FPoint(std::min(Corner1.X, Corner2.X), std::min(Corner1.Y, Corner2.Y));
    TFPoint Max = FPoint(std::max(Corner1.X, Corner2.X), std::max(Corner1.Y, Corner2.Y));
    std::vector<TFPoint> Points = Dots.PointsIn(Min, Max, MaxLatticeDots);
    if (Points.empty()) {
        // Too many in view: only those around the generator, a cell beyond its extent.
        const Real Margin = Real{1} / Dots.Division;
        TFPoint Low = Gen.GenPts[0];
        TFPoint High = Gen.GenPts[0];
        for (std::int32_t I = 1; I <= Gen.SegCount; ++I) {
            const TFPoint P = Gen.GenPts[static_cast<std::size_t>(I)];
            Low = FPoint(std::min(Low.X, P.X), std::min(Low.Y, P.Y));
            High = FPoint(std::max(High.X, P.X), std::max(High.Y, P.Y));
        }
        Min = FPoint(std::max(Min.X, Low.X - Margin), std::max(Min.Y, Low.Y - Margin));
        Max = FPoint(std::min(Max.X, High.X + Margin), std::min(Max.Y, High.Y + Margin));
        Points = Dots.PointsIn(Min, Max, MaxLatticeDots);
    }
    C.SetBrushStyle(BrushStyle::Solid);
    C.SetBrushColor(LatticeDotColor);
    for (const TFPoint P : Points) {
        const ScreenPoint S = View.WorldToScreen(P);
        C.FillRect(S.X - LatticeDotRadius, S.Y - LatticeDotRadius, S.X + LatticeDotRadius + 1,
                   S.Y + LatticeDotRadius + 1);
    }
}

void EditorPicture::DrawSegArrow(Canvas& C, int X1, int Y1, int X2, int Y2, TSegAttr Attr,
                                 Real BaseLen) const {
    ScreenPoint A{X1, Y1};
    ScreenPoint B{X2, Y2};
    if (Attr.Order == -1)
        std::swap(A, B);
    const Real T = Attr.Side == 1 ? ArrowAngle : -ArrowAngle;
    const Real Vx = static_cast<Real>(std::int64_t{A.X} - B.X) / ArrowFraction;
    const Real Vy = static_cast<Real>(std::int64_t{A.Y} - B.Y) / ArrowFraction;

    const std::array<ScreenPoint, 3> Head{
        B,
        ScreenPoint{RoundHalfEven(B.X + Vx * std::cos(T) - Vy * std::sin(T)),
                    RoundHalfEven(B.Y + Vx * std::sin(T) + Vy * std::cos(T))},
        ScreenPoint{RoundHalfEven(B.X + 2 * Vx / 3), RoundHalfEven(B.Y + 2 * Vy / 3)}};

    C.SetBrushStyle(BrushStyle::Solid);
    C.SetBrushColor(C.State().PenColor);
    C.MoveTo(A.X, A.Y);
    C.LineTo(B.X, B.Y);
    if (Attr.Side != 0)
        C.Polygon(Head);

    C.SetBrushStyle(BrushStyle::Clear);
    // With the ends on one pixel there is no length to compare with, so no label.
    if (BaseLen > 0) {
        const Real R = ArrowFraction * std::sqrt(Vx * Vx + Vy * Vy) / BaseLen;
        const auto Mid = [](int P, int Q) { return static_cast<int>((std::int64_t{P} + Q) / 2); };
        C.TextOut(Mid(X1, X2), Mid(Y1, Y2), FormatLabel(R));
    }
}

void EditorPicture::DrawEditorOn(Canvas& C, Generator& Gen, const Viewport& View,
                                 const std::function<void()>& RefreshDepthButtons) {
    ScreenArray P{};
    DrawGroundOn(C, Gen, View, RefreshDepthButtons, P);
    DrawShapeOn(C, Gen, P);
}

void EditorPicture::DrawGroundOn(Canvas& C, Generator& Gen, const Viewport& View,
                                 const std::function<void()>& RefreshDepthButtons, ScreenArray& P) {
    C.SetState(SurfaceState);
    GenToScreen(Gen, View, P);
    if (RefreshDepthButtons)
        RefreshDepthButtons();
    Gen.Normalize();

    C.SetBrushStyle(BrushStyle::Solid);
    C.SetBrushColor(EditorBackColor);
    C.FillRect(0, 0, Img.width(), Img.height());
    DrawGrid(C, View);
    DrawLatticeDots(C, Gen, View);
    SurfaceState = C.State();
}

void EditorPicture::DrawShapeOn(Canvas& C, const Generator& Gen, const ScreenArray& P) {
    C.SetState(SurfaceState);
    SetupPens(C);

    C.SetPenColor(MarkColor);
    C.SetBrushStyle(BrushStyle::Solid);
    C.SetBrushColor(EditorBackColor);
    for (std::int32_t I = 0; I <= Gen.SegCount; ++I) {
        VertexCircle(C, P[static_cast<std::size_t>(I)], VertexRadius);
    }

    const ScreenPoint First = P[0];
    const ScreenPoint Last = P[static_cast<std::size_t>(Gen.SegCount)];
    C.SetPenColor(BaseLineColor);
    const std::int64_t Dx = std::int64_t{First.X} - Last.X;
    const std::int64_t Dy = std::int64_t{First.Y} - Last.Y;
    // Squared in extended reals: the differences of two far vertices need 33 bits, their squares 66.
    const Real BaseLen = std::sqrt(static_cast<Real>(Dx) * Dx + static_cast<Real>(Dy) * Dy);
    DrawSegArrow(C, First.X, First.Y, Last.X, Last.Y, MakeAttr(1, 1), BaseLen);

    for (std::int32_t K = 0; K < Gen.SegCount; ++K) {
        const auto Ks = static_cast<std::size_t>(K);
        C.SetPenColor(SegmentColor(Gen.SegAttr[Ks].Side));
        DrawSegArrow(C, P[Ks].X, P[Ks].Y, P[Ks + 1].X, P[Ks + 1].Y, Gen.SegAttr[Ks], BaseLen);
    }
    Marked = false;
    SurfaceState = C.State();
}

void EditorPicture::MarkPointOn(Canvas& C, const Generator& Gen, const Viewport& View, int Index) {
    if (Index < 0 || Index > Gen.SegCount)
        return;
    C.SetState(SurfaceState);
    const ScreenPoint V = View.WorldToScreen(Gen.GenPts[static_cast<std::size_t>(Index)]);
    C.SetBrushStyle(BrushStyle::Solid);
    C.SetBrushColor(MarkColor);
    VertexCircle(C, V, VertexRadius);
    C.SetBrushColor(EditorBackColor);
    Marked = true;
    SurfaceState = C.State();
}

void EditorPicture::MarkSegmentOn(Canvas& C, const Generator& Gen, const Viewport& View, int Index) {
    if (Index < 0 || Index >= Gen.SegCount)
        return;
    C.SetState(SurfaceState);
    const ScreenPoint P1 = View.WorldToScreen(Gen.GenPts[static_cast<std::size_t>(Index)]);
    const ScreenPoint P2 = View.WorldToScreen(Gen.GenPts[static_cast<std::size_t>(Index) + 1]);
    C.SetPenWidth(MarkSegmentPenWidth);
    C.SetPenColor(MarkColor);
    C.MoveTo(P1.X, P1.Y);
    C.LineTo(P2.X, P2.Y);
    C.SetPenColor(EditorBackColor);
    Marked = true;
    SurfaceState = C.State();
}

void EditorPicture::WithSurface(const std::function<void(Canvas&)>& Paint) {
    if (Img.isNull()) {
        // No image yet: the steps still run (depth buttons, Normalize, Marked), drawing nowhere.
        RecordingCanvas Nowhere;
        Paint(Nowhere);
        return;
    }
    QPainter Painter(&Img);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    PainterCanvas C(Painter);
    Paint(C);
}

void EditorPicture::DrawEditor(Generator& Gen, const Viewport& View,
                               const std::function<void()>& RefreshDepthButtons, const Layer& Under) {
    if (!Under || Img.isNull()) {
        WithSurface([&](Canvas& C) { DrawEditorOn(C, Gen, View, RefreshDepthButtons); });
        return;
    }
    // The layer paints the image's pixels itself, so no painter may be open on it meanwhile.
    ScreenArray P{};
    WithSurface([&](Canvas& C) { DrawGroundOn(C, Gen, View, RefreshDepthButtons, P); });
    Under(Img);
    WithSurface([&](Canvas& C) { DrawShapeOn(C, Gen, P); });
}

void EditorPicture::MarkPoint(const Generator& Gen, const Viewport& View, int Index) {
    WithSurface([&](Canvas& C) { MarkPointOn(C, Gen, View, Index); });
}

void EditorPicture::MarkSegment(const Generator& Gen, const Viewport& View, int Index) {
    WithSurface([&](Canvas& C) { MarkSegmentOn(C, Gen, View, Index); });
}
