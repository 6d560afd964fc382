// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePicture.h"
#include "Expansion.h"
#include "Scenes.h"
#include "ZoomClick.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using Points = std::vector<ScreenPoint>;

constexpr int ImageW = 320;
constexpr int ImageH = 316;
constexpr TColor Back = DefaultBackColor;
constexpr TColor Pen = DefaultPenColor;

struct Scene {
    Tpolyline Line;
    Viewport View;
    CurveSettings Settings;
};

// A curve for an image ImageW x ImageH, zoomed in by clicks on the image's centre.
Scene SceneOf(Generator (*Shape)(), int Depth, int ZoomClicks, int PenItem) {
    Scene S;
    S.View.ViewResized(ImageW, ImageH);
    S.View.ResetView(ImageW, ImageH);
    for (int I = 0; I < ZoomClicks; ++I)
        ApplyZoomClick(S.View, MouseButton::Left, KeySet{}, ImageW / 2, ImageH / 2, ImageW, ImageH);
    BuildCurve(Shape(), S.Line, Depth);
    S.Settings = CurveSettings{Back, Pen, PenItem, false};
    return S;
}

RecordingCanvas CurveOf(Generator (*Shape)(), int Depth, int ZoomClicks, int PenItem) {
    const Scene S = SceneOf(Shape, Depth, ZoomClicks, PenItem);
    return DrawCurvePicture(S.Line, S.View, S.Settings);
}

// A picture 8000 x 8000 of the background and the given polylines in the default pen colour.
RecordingCanvas PictureOf(const std::vector<Points>& Lines, int PenWidth) {
    RecordingCanvas C(MetaWidth, MetaWidth);
    C.SetBrushColor(Back);
    C.FillRect(0, 0, MetaWidth, MetaWidth);
    C.SetPenColor(Pen);
    C.SetPenWidth(PenWidth);
    for (const Points& L : Lines)
        C.Polyline(L);
    return C;
}

// QPainter with antialiasing, every chain of polylines drawn one after another with one pen stroked as
// one path with round caps and joins, as a careful vector program shows the curve.
QImage PainterImage(const RecordingCanvas& C, QSize Size, bool Smooth) {
    QImage Img(Size, QImage::Format_RGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing, Smooth);
    P.scale(static_cast<qreal>(Size.width()) / C.Width(), static_cast<qreal>(Size.height()) / C.Height());
    QPainterPath Path;
    CanvasState PathState;
    const auto Stroke = [&] {
        QPen Pen(ToQColor(PathState.PenColor), PathState.PenWidth, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        Pen.setCosmetic(PathState.PenWidth == 0);
        P.strokePath(Path, Pen);
        Path = QPainterPath();
    };
    for (const RecordedOp& Op : C.Ops()) {
        const auto Pts = C.PointsOf(Op);
        if (Op.What == RecordedOp::Kind::FillRect) {
            P.fillRect(QRectF(Pts[0].X, Pts[0].Y, Pts[1].X - Pts[0].X, Pts[1].Y - Pts[0].Y),
                       ToQColor(Op.State.BrushColor));
            continue;
        }
        if (!Path.isEmpty() && !(Op.State == PathState))
            Stroke();
        PathState = Op.State;
        if (Path.isEmpty())
            Path.moveTo(Pts[0].X, Pts[0].Y);
        for (const ScreenPoint& Pt : Pts)
            Path.lineTo(Pt.X, Pt.Y);
    }
    if (!Path.isEmpty())
        Stroke();
    return Img;
}

// The reference: PainterImage drawn four times larger and averaged back, so each pixel takes the share
// of its area that the stroke covers. (In one pass QPainter draws strokes under a pixel wide as
// one-pixel lines and over-counts where a dense stroke's outline overlaps itself inside a pixel.)
QImage Reference(const RecordingCanvas& C, QSize Size) {
    constexpr int Factor = 4;
    constexpr int Samples = Factor * Factor;
    const QImage Big = PainterImage(C, Size * Factor, true);
    QImage Img(Size, QImage::Format_RGB32);
    for (int Y = 0; Y < Size.height(); ++Y)
        for (int X = 0; X < Size.width(); ++X) {
            int R = 0, G = 0, B = 0;
            for (int J = 0; J < Factor; ++J)
                for (int I = 0; I < Factor; ++I) {
                    const QRgb P = Big.pixel(X * Factor + I, Y * Factor + J);
                    R += qRed(P);
                    G += qGreen(P);
                    B += qBlue(P);
                }
            const auto Avg = [](int Sum) { return (Sum + Samples / 2) / Samples; };
            Img.setPixel(X, Y, qRgb(Avg(R), Avg(G), Avg(B)));
        }
    return Img;
}

struct Difference {
    double Mean = 0; // per channel, over every pixel compared
    int Max = 0;     // the largest difference of one channel
};

// A's pixels in Area against B's pixels moved by (Dx, Dy).
Difference Compare(const QImage& A, const QImage& B, QRect Area, int Dx = 0, int Dy = 0) {
    Difference D;
    long long Sum = 0;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            for (const int Shift : {0, 8, 16}) {
                const int Ca = static_cast<int>((A.pixel(X, Y) >> Shift) & 0xFF);
                const int Cb = static_cast<int>((B.pixel(X + Dx, Y + Dy) >> Shift) & 0xFF);
                Sum += std::abs(Ca - Cb);
                D.Max = std::max(D.Max, std::abs(Ca - Cb));
            }
    D.Mean = static_cast<double>(Sum) / (3.0 * Area.width() * Area.height());
    return D;
}

RecordingCanvas LevelLine() {
    return PictureOf({{{1000, 3000}, {7000, 3013}}}, 50);
}
RecordingCanvas SteepLine() {
    return PictureOf({{{2000, 1000}, {2530, 7000}}}, 100);
}
RecordingCanvas SlantLine() {
    return PictureOf({{{1000, 1000}, {7000, 5021}}}, 30);
}
// A pen 40 pixels wide, too wide for stamps.
RecordingCanvas BroadBend() {
    return PictureOf({{{1500, 2000}, {6000, 2600}, {3000, 6500}}}, 1000);
}

struct ReferenceCase {
    const char* Name;
    RecordingCanvas (*Picture)();
    int MaxDiff; // no channel of any pixel differs by more
};

void PrintTo(const ReferenceCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class PainterComparison : public ::testing::TestWithParam<ReferenceCase> {};

// Against QPainter the raster differs only in the coverage of edge pixels: by little along straight
// edges, more at round ends and inner corners, where a pixel's coverage by the distance of its centre
// is only an estimate of the covered area, and by up to half the colour range where two parts of a
// dense stroke each cover part of one pixel, whose union the larger coverage under-counts.
TEST_P(PainterComparison, DiffersOnlyInEdgeCoverage) {
    const ReferenceCase& T = GetParam();
    const RecordingCanvas C = T.Picture();
    const QSize Size(ImageW, ImageH);
    const Difference D = Compare(C.ToImage(Size), Reference(C, Size), QRect(QPoint(0, 0), Size));
    EXPECT_LT(D.Mean, 1.0);
    EXPECT_LE(D.Max, T.MaxDiff);
}

constexpr int EdgeDiff = 32;   // single segments: straight edges, round ends
constexpr int CornerDiff = 64; // sparse polylines: inner corners
constexpr int DenseDiff = 128; // dense curves

INSTANTIATE_TEST_SUITE_P(
    Pictures, PainterComparison,
    ::testing::Values(
        ReferenceCase{"LevelPen50", LevelLine, EdgeDiff}, ReferenceCase{"SteepPen100", SteepLine, EdgeDiff},
        ReferenceCase{"SlantPen30", SlantLine, EdgeDiff},
        ReferenceCase{"BroadPen1000", BroadBend, CornerDiff},
        ReferenceCase{"N2Pen5", [] { return CurveOf(ThreeSegments, 2, 0, 5); }, CornerDiff},
        ReferenceCase{"N3Zoom4Pen3", [] { return CurveOf(ThreeSegments, 3, 4, 3); }, CornerDiff},
        ReferenceCase{"Dragon3Pen4", [] { return CurveOf(Dragon, 3, 0, 4); }, CornerDiff},
        // The thinnest pens that keep smooth edges here: 1.2 pixels (thinner ones are drawn as pen 0).
        ReferenceCase{"N5Pen3", [] { return CurveOf(ThreeSegments, 5, 0, 3); }, DenseDiff},
        ReferenceCase{"N5Pen10", [] { return CurveOf(ThreeSegments, 5, 0, 10); }, DenseDiff},
        ReferenceCase{"N7Pen3", [] { return CurveOf(ThreeSegments, 7, 0, 3); }, DenseDiff},
        ReferenceCase{"N7Zoom4Pen10", [] { return CurveOf(ThreeSegments, 7, 4, 10); }, DenseDiff},
        ReferenceCase{"Dragon8Pen3", [] { return CurveOf(Dragon, 8, 0, 3); }, DenseDiff},
        ReferenceCase{"Dragon10Zoom4Pen7", [] { return CurveOf(Dragon, 10, 4, 7); }, DenseDiff}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A pen under one device pixel is drawn one pixel wide in the pen colour itself, as pen 0 is; from a pixel
// on the pen keeps its smooth edges.
TEST(CurveRasterTest, PensThinnerThanAPixelShowTheirColourOnePixelWide) {
    const struct {
        int PenUnits;
        int ImageSide;
        bool AsPenZero;
    } Cases[] = {
        {10, 636, true},   // pen item 1 at the designed size: 0.8 pixel
        {12, 636, true},   // 0.95 pixel
        {13, 636, false},  // 1.03 pixels
        {10, 1272, false}, // pen item 1 on a screen of twice the density: 1.6 pixels
        {1, 8000, false},  // exactly one pixel
    };
    const std::vector<Points> Lines{{{1000, 3000}, {7000, 3013}, {4000, 7000}}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.PenUnits << " units on " << C.ImageSide << " pixels");
        const QSize Size(C.ImageSide, C.ImageSide);
        const QImage Thin = PictureOf(Lines, C.PenUnits).ToImage(Size);
        const QImage Zero = PictureOf(Lines, 0).ToImage(Size);
        EXPECT_EQ(Thin == Zero, C.AsPenZero);
        if (!C.AsPenZero)
            continue;
        int PenColoured = 0;
        for (int Y = 0; Y < Thin.height(); ++Y)
            for (int X = 0; X < Thin.width(); ++X)
                PenColoured += Thin.pixel(X, Y) == ToQColor(Pen).rgb();
        EXPECT_GT(PenColoured, C.ImageSide / 2) << "the pen colour itself shows along the line";
    }
}

// The points of a dragon curve inside the picture, in runs of 50 points that share their ends.
std::vector<Points> DragonRuns(int Dx, int Dy) {
    Tpolyline Line;
    BuildCurve(Dragon(), Line, 9);
    Points All;
    for (int I = 0; I <= Line.Count; ++I)
        All.push_back(ScreenPoint{RoundHalfEven(2000 + Line.Pts[I].X * 4000) + Dx,
                                  RoundHalfEven(5000 - Line.Pts[I].Y * 4000) + Dy});
    std::vector<Points> Runs;
    for (std::size_t S = 0; S + 1 < All.size(); S += MaxRunPoints - 1)
        Runs.emplace_back(All.begin() + S, All.begin() + std::min(All.size(), S + MaxRunPoints));
    return Runs;
}

struct ShiftCase {
    int Dx, Dy; // pixels
    int PenWidth;
};

void PrintTo(const ShiftCase& C, std::ostream* Os) {
    *Os << "shift " << C.Dx << "," << C.Dy << ", pen " << C.PenWidth;
}

class ClippedCurve : public ::testing::TestWithParam<ShiftCase> {};

// A curve moved partly off the image draws the pixels that remain on it exactly as before the move.
TEST_P(ClippedCurve, DrawsTheSamePixelsAsTheWholeCurve) {
    constexpr int Side = 500;
    constexpr int UnitsPerPixel = MetaWidth / Side;
    const ShiftCase& T = GetParam();
    const QSize Size(Side, Side);
    const QImage Whole = PictureOf(DragonRuns(0, 0), T.PenWidth).ToImage(Size);
    const QImage Moved =
        PictureOf(DragonRuns(T.Dx * UnitsPerPixel, T.Dy * UnitsPerPixel), T.PenWidth).ToImage(Size);
    ASSERT_EQ(Whole.pixel(0, 0), Whole.pixel(Side - 1, Side - 1)) << "the whole curve stays inside";
    const QRect Kept = QRect(QPoint(0, 0), Size).intersected(QRect(QPoint(T.Dx, T.Dy), Size));
    EXPECT_EQ(Compare(Moved, Whole, Kept, -T.Dx, -T.Dy).Max, 0);
}

// "Left200Pen40", "Down170Pen40", ...
std::string CaseName(const ShiftCase& C) {
    std::string Name;
    if (C.Dx != 0)
        Name += (C.Dx < 0 ? "Left" : "Right") + std::to_string(std::abs(C.Dx));
    if (C.Dy != 0)
        Name += (C.Dy < 0 ? "Up" : "Down") + std::to_string(std::abs(C.Dy));
    return Name + "Pen" + std::to_string(C.PenWidth);
}

INSTANTIATE_TEST_SUITE_P(Shifts, ClippedCurve,
                         ::testing::Values(ShiftCase{-200, 0, 40}, ShiftCase{0, -150, 40},
                                           ShiftCase{230, 0, 40}, ShiftCase{0, 170, 40},
                                           ShiftCase{-120, 140, 160}, ShiftCase{-200, 0, 0},
                                           ShiftCase{150, -100, 0}),
                         [](const auto& Info) { return CaseName(Info.param); });

// Runs of one pen form one stroke: going back over a line, or splitting it into two runs, leaves the
// picture as it was, where drawing each run over the other would darken the edges.
TEST(CurveRasterTest, OverlappingRunsOfOnePenDoNotDarken) {
    const QSize Size(ImageW, ImageH);
    const Points Line{{1000, 2000}, {4000, 2600}, {7000, 2100}};
    const QImage Once = PictureOf({Line}, 60).ToImage(Size);
    const std::vector<std::vector<Points>> Cases{
        {{{1000, 2000}, {4000, 2600}, {7000, 2100}, {4000, 2600}, {1000, 2000}}},
        {{{1000, 2000}, {4000, 2600}}, {{4000, 2600}, {7000, 2100}}},
        {Line, Line}};
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        const Difference D = Compare(PictureOf(Cases[I], 60).ToImage(Size), Once, QRect(QPoint(0, 0), Size));
        EXPECT_LE(D.Max, 2) << "case " << I;
    }
}

// Pen width 0 is an aliased line one pixel wide: the image holds only the two colours, and every pixel of
// the line lies next to one of QPainter's aliased cosmetic line, and the other way round.
TEST(CurveRasterTest, ThinPenFollowsQPaintersAliasedLine) {
    const QSize Size(ImageW, ImageH);
    for (const auto& C : {CurveOf(ThreeSegments, 5, 0, 0), CurveOf(Dragon, 9, 3, 0)}) {
        const QImage Mine = C.ToImage(Size);
        const QImage Theirs = PainterImage(C, Size, false);
        std::set<QRgb> Colours;
        const auto NearInk = [](const QImage& Img, int X, int Y) {
            for (int J = std::max(Y - 1, 0); J <= std::min(Y + 1, Img.height() - 1); ++J)
                for (int I = std::max(X - 1, 0); I <= std::min(X + 1, Img.width() - 1); ++I)
                    if (Img.pixel(I, J) == ToQColor(Pen).rgb())
                        return true;
            return false;
        };
        int Ink = 0;
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X) {
                Colours.insert(Mine.pixel(X, Y));
                if (Mine.pixel(X, Y) == ToQColor(Pen).rgb()) {
                    ++Ink;
                    EXPECT_TRUE(NearInk(Theirs, X, Y)) << X << ", " << Y;
                }
                if (Theirs.pixel(X, Y) == ToQColor(Pen).rgb()) {
                    EXPECT_TRUE(NearInk(Mine, X, Y)) << X << ", " << Y;
                }
            }
        EXPECT_EQ(Colours, (std::set<QRgb>{ToQColor(Back).rgb(), ToQColor(Pen).rgb()}));
        EXPECT_GT(Ink, ImageW / 2);
    }
}

// Operations the raster does not paint itself go through QPainter in their turn: a polygon drawn between
// two polylines covers the first and lies under the second.
TEST(CurveRasterTest, OtherOperationsKeepTheirPlaceInTheOrder) {
    RecordingCanvas C(MetaWidth, MetaWidth);
    C.SetBrushColor(Back);
    C.FillRect(0, 0, MetaWidth, MetaWidth);
    C.SetPenColor(Pen);
    C.SetPenWidth(200);
    C.Polyline(Points{{1000, 4000}, {7000, 4000}});
    C.SetPenColor(clGreen);
    C.SetPenWidth(0);
    C.SetBrushColor(clBlue);
    C.Polygon(Points{{3000, 3000}, {5000, 3000}, {5000, 5000}, {3000, 5000}});
    C.SetPenColor(clRed);
    C.SetPenWidth(200);
    C.Polyline(Points{{4000, 1000}, {4000, 7000}});

    const QImage Img = C.ToImage(QSize(400, 400)); // 20 units a pixel
    struct Spot {
        int X, Y;
        TColor Colour;
    };
    for (const Spot& S : {Spot{75, 200, Pen}, Spot{175, 190, clBlue}, Spot{200, 170, clRed},
                          Spot{200, 75, clRed}, Spot{175, 200, clBlue}, Spot{20, 20, Back}})
        EXPECT_EQ(Img.pixelColor(S.X, S.Y), ToQColor(S.Colour)) << S.X << ", " << S.Y;
}

// Replaying onto an image, HiDPI or moved, paints the same pixels as the image of the picture.
TEST(CurveRasterTest, ReplayOntoAnImageMatchesToImage) {
    const RecordingCanvas C = CurveOf(Dragon, 8, 0, 2);
    const QImage Whole = C.ToImage(QSize(2 * ImageW, 2 * ImageH));
    struct Target {
        qreal Ratio;
        QPoint Offset; // device pixels
    };
    for (const Target& T : {Target{2, {0, 0}}, Target{1, {40, 30}}}) {
        QImage Img(2 * ImageW + T.Offset.x(), 2 * ImageH + T.Offset.y(), QImage::Format_ARGB32_Premultiplied);
        Img.setDevicePixelRatio(T.Ratio);
        Img.fill(Qt::white);
        {
            QPainter P(&Img);
            P.translate(QPointF(T.Offset) / T.Ratio);
            C.Replay(P, QRectF(0, 0, 2 * ImageW / T.Ratio, 2 * ImageH / T.Ratio));
        }
        const Difference D = Compare(Img, Whole, QRect(T.Offset, Whole.size()), -T.Offset.x(), -T.Offset.y());
        EXPECT_EQ(D.Max, 0) << "ratio " << T.Ratio;
    }
}

struct ThreadCase {
    const char* Name;
    Generator (*Shape)();
    int Depth, ZoomClicks, PenItem;
};

void PrintTo(const ThreadCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class SharedStroke : public ::testing::TestWithParam<ThreadCase> {};

// A long stroke shared out between two threads paints exactly the pixels one thread paints.
TEST_P(SharedStroke, TwoThreadsPaintWhatOnePaints) {
    const ThreadCase& T = GetParam();
    const RecordingCanvas C = CurveOf(T.Shape, T.Depth, T.ZoomClicks, T.PenItem);
    const QSize Size(ImageW, ImageH);
    const QImage One = C.ToImage(Size, 1);
    EXPECT_EQ(Compare(C.ToImage(Size, 2), One, QRect(QPoint(0, 0), Size)).Max, 0);
    int Inked = 0;
    for (int Y = 0; Y < ImageH; ++Y)
        for (int X = 0; X < ImageW; ++X)
            Inked += One.pixelColor(X, Y) != ToQColor(Back) ? 1 : 0;
    EXPECT_GT(Inked, ImageW * ImageH / 50) << "the curve covers a good part of the image";
}

// Drawn together with its picture, the image is the one the finished picture gives: whichever thread
// stamped which polylines, and however far drawing had got when they were stamped.
TEST_P(SharedStroke, ImageDrawnAlongsideIsThePicturesImage) {
    const ThreadCase& T = GetParam();
    const Scene S = SceneOf(T.Shape, T.Depth, T.ZoomClicks, T.PenItem);
    const RecordingCanvas Picture = DrawCurvePicture(S.Line, S.View, S.Settings);
    const QSize Size(ImageW, ImageH);
    const QImage One = Picture.ToImage(Size, 1);
    for (const int Threads : {1, 2}) {
        const CurveDrawing D = DrawCurvePictureAndImage(S.Line, S.View, S.Settings, Size, Threads);
        EXPECT_EQ(D.Picture.Ops(), Picture.Ops()) << Threads << " threads";
        EXPECT_EQ(D.Picture.ToSvg(), Picture.ToSvg()) << Threads << " threads";
        ASSERT_EQ(D.Image.size(), Size);
        EXPECT_EQ(Compare(D.Image, One, QRect(QPoint(0, 0), Size)).Max, 0) << Threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, SharedStroke,
                         ::testing::Values(ThreadCase{"ThinPen", ThreeSegments, 10, 0, 0},
                                           ThreadCase{"Pen2", ThreeSegments, 10, 0, 2},
                                           ThreadCase{"Zoom4Pen2", ThreeSegments, 10, 4, 2},
                                           ThreadCase{"DragonPen5", Dragon, 15, 0, 5},
                                           ThreadCase{"Zoom2Pen10", ThreeSegments, 10, 2, 10}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
