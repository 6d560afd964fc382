// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveStyle.h"
#include "CurvePicture.h"
#include "DeepView.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "Scenes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr int W = 636, H = 631;
constexpr TColor From = MakeTColor(255, 0, 0), To = MakeTColor(0, 0, 255);

struct Drawn {
    Tpolyline Line;
    Viewport View = DefaultView(W, H);
    QImage Image;
};

Drawn DrawStyled(const Generator& G, int Depth, const CurveStyle& Style, int PenItem = 0) {
    Drawn D;
    BuildCurve(G, D.Line, Depth);
    CurveSettings S;
    S.PenWidthItem = PenItem;
    S.BackColor = clWhite;
    S.AutoFit = true;
    const CurvePaint Paint = MakeCurvePaint(Style, G, Depth);
    D.Image = DrawCurvePictureAndImage(D.Line, D.View, S, QSize(W, H), 1, &Paint).Image;
    return D;
}

CurveStyle TwoColours(ColourMode Mode, int Level = 1) {
    CurveStyle S;
    S.Colour = Mode;
    S.CopyLevel = Level;
    S.Ramp = Palette{PaletteKind::TwoColour, From, To};
    return S;
}

// Where a point of the curve lands in the image, as AutoFit places the curve.
struct FitMap {
    Real F, X0, Y0, Sx, Sy;
    FitMap(const Drawn& D) {
        const CurveBounds Box = CurveBounds::Of(D.Line);
        const TFPoint A = D.View.WorldToMeta(FPoint(Box.MinX, Box.MinY));
        const TFPoint B = D.View.WorldToMeta(FPoint(Box.MaxX, Box.MaxY));
        F = std::min(MetaWidth / std::fabs(B.X - A.X), D.View.MetaHeight / std::fabs(B.Y - A.Y)) * FitFill;
        X0 = (MetaWidth - F * (A.X + B.X)) / 2;
        Y0 = (D.View.MetaHeight - F * (A.Y + B.Y)) / 2;
        Sx = Real{W} / MetaWidth;
        Sy = Real{H} / D.View.MetaHeight;
        View = D.View;
    }
    QPoint operator()(TFPoint P) const {
        const TFPoint M = View.WorldToMeta(P);
        return QPoint(static_cast<int>(std::floor((F * M.X + X0) * Sx)),
                      static_cast<int>(std::floor((F * M.Y + Y0) * Sy)));
    }
    Viewport View;
};

TFPoint Middle(const Tpolyline& L, int I) {
    return FPoint((L.Pts[I].X + L.Pts[I + 1].X) / 2, (L.Pts[I].Y + L.Pts[I + 1].Y) / 2);
}

bool Near(TColor A, QRgb B, int Tolerance) {
    return std::abs(TColorRed(A) - qRed(B)) <= Tolerance &&
           std::abs(TColorGreen(A) - qGreen(B)) <= Tolerance &&
           std::abs(TColorBlue(A) - qBlue(B)) <= Tolerance;
}

// A one-pixel line may pass a pixel beside the exact point: the colour is looked for in the 3 x 3 pixels.
bool Shows(const QImage& Image, QPoint P, TColor Expected) {
    for (int Dy = -1; Dy <= 1; ++Dy)
        for (int Dx = -1; Dx <= 1; ++Dx)
            if (Near(Expected, Image.pixel(P + QPoint(Dx, Dy)), 1))
                return true;
    return false;
}

Generator Koch() {
    return FromVertices({{0, 0}, {1.0L / 3, 0}, {0.5L, std::sqrt(Real{3}) / 6}, {2.0L / 3, 0}, {1, 0}});
}

// The colour runs give piece Piece.
TColor ColourOfPiece(const std::vector<ColourRun>& Runs, Real Piece) {
    TColor C = 0;
    for (const ColourRun& R : Runs)
        if (R.First <= Piece)
            C = R.Colour;
    return C;
}

std::string Decimal(Real V) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.30Lf", V);
    return Text;
}

} // namespace

// Piece i of N takes the palette's colour at (i + 1/2) / N: the pixel under each piece's middle shows it.
TEST(CurveStyle, AlongTheCurveColoursEachPieceByItsPlace) {
    const struct {
        const char* Name;
        Generator Gen;
        int Depth;
    } Cases[] = {{"Koch", Koch(), 3}, {"dragon", Dragon(), 6}};
    for (const auto& C : Cases) {
        const Drawn D = DrawStyled(C.Gen, C.Depth, TwoColours(ColourMode::Along));
        const FitMap Map(D);
        const int N = D.Line.Count;
        for (int I = 0; I < N; ++I) {
            const TColor Expected = TwoColourAt(From, To, (I + 0.5) / N);
            const QPoint P = Map(Middle(D.Line, I));
            EXPECT_TRUE(Shows(D.Image, P, Expected))
                << C.Name << " piece " << I << " at " << P.x() << "," << P.y() << " is "
                << QColor(D.Image.pixel(P)).name().toStdString();
        }
    }
}

// By copy at level K every piece descends from one piece of the curve at K: the pieces of one copy share
// its colour and the next copy's colour differs.
TEST(CurveStyle, ByCopyGivesEachCopyOneColour) {
    for (const int Level : {1, 2}) {
        const Drawn D = DrawStyled(Dragon(), 6, TwoColours(ColourMode::Copies, Level));
        const FitMap Map(D);
        const int Copies = 1 << Level, PerCopy = D.Line.Count / Copies;
        std::set<QRgb> Seen;
        for (int J = 0; J < Copies; ++J) {
            const TColor Expected = TwoColourAt(From, To, (J + 0.5) / Copies);
            for (int I = J * PerCopy; I < (J + 1) * PerCopy; ++I)
                EXPECT_TRUE(Shows(D.Image, Map(Middle(D.Line, I)), Expected))
                    << "level " << Level << " piece " << I;
            Seen.insert(D.Image.pixel(Map(Middle(D.Line, J * PerCopy))));
        }
        EXPECT_EQ(Seen.size(), static_cast<std::size_t>(Copies));
    }
}

// Copies whose generator has plain segments are not all one length: the colours follow the copies, not
// an even share of the pieces.
TEST(CurveStyle, CopiesFollowPlainSegments) {
    const Generator G = FromVertices({{0, 0}, {0.25L, 0.25L}, {0.75L, 0.25L}, {1, 0}},
                                     {MakeAttr(1, 1), MakeAttr(0, 1), MakeAttr(1, 1)});
    const CurvePaint Paint = MakeCurvePaint(TwoColours(ColourMode::Copies, 1), G, 3);
    ASSERT_EQ(Paint.Runs.size(), 1u);
    // Depth 3: each replaced copy at level 1 holds 2 * 2 + 1 + ... = 7 pieces, the plain one 1.
    const Real Copy = PieceCount(G, 2);
    ASSERT_EQ(Paint.Runs[0].size(), 3u);
    EXPECT_EQ(Paint.Runs[0][0].First, 0);
    EXPECT_EQ(Paint.Runs[0][1].First, Copy);
    EXPECT_EQ(Paint.Runs[0][2].First, Copy + 1);
}

// Rounded corners draw a curve that touches itself at a vertex apart: no pixel of the dragon's vertices
// where two pieces meet is painted.
TEST(CurveStyle, RoundedCornersLeaveTheVerticesFree) {
    CurveStyle Style;
    Style.Round = DefaultRoundFraction;
    const Drawn D = DrawStyled(Dragon(), 8, Style);
    const FitMap Map(D);
    int Painted = 0;
    for (int I = 1; I < D.Line.Count; ++I)
        Painted += D.Image.pixel(Map(D.Line.Pts[I])) != qRgb(255, 255, 255);
    EXPECT_EQ(Painted, 0);
    // Sharp, the same vertices are all painted.
    const Drawn Sharp = DrawStyled(Dragon(), 8, CurveStyle{});
    EXPECT_NE(Sharp.Image.pixel(Map(Sharp.Line.Pts[1])), qRgb(255, 255, 255));
}

// Four arms of the dragon about its first point: the picture holds the curve turned by each quarter turn,
// and by copy each arm has its own colours.
TEST(CurveStyle, ArmsTurnTheCurveAboutItsStart) {
    CurveStyle Style = TwoColours(ColourMode::Copies, 1);
    Style.Arms = 4;
    const CurvePaint Paint = MakeCurvePaint(Style, Dragon(), 6);
    ASSERT_EQ(Paint.Runs.size(), 4u);
    for (std::size_t Arm = 0; Arm < 4; ++Arm) {
        ASSERT_EQ(Paint.Runs[Arm].size(), 2u);
        EXPECT_EQ(Paint.Runs[Arm][0].Colour, TwoColourAt(From, To, (2 * Arm + 0.5) / 8));
    }
    const Drawn D = DrawStyled(Dragon(), 6, Style);
    const CurveBounds Box = ArmsBounds(CurveBounds::Of(D.Line), Paint);
    // The arms reach as far on every side of the start.
    EXPECT_NEAR(static_cast<double>(Box.MaxX - Paint.Origin.X),
                static_cast<double>(Paint.Origin.X - Box.MinX), 1e-9);
    EXPECT_NEAR(static_cast<double>(Box.MaxY - Paint.Origin.Y),
                static_cast<double>(Paint.Origin.Y - Box.MinY), 1e-9);
}

// The plain style draws exactly what no style draws.
TEST(CurveStyle, PlainStyleIsTheOnePenPicture) {
    Tpolyline Line;
    BuildCurve(Dragon(), Line, 10);
    const Viewport V = DefaultView(W, H);
    const CurveSettings S;
    const CurvePaint Paint = MakeCurvePaint(CurveStyle{}, Dragon(), 10);
    EXPECT_EQ(DrawCurvePictureAndImage(Line, V, S, QSize(W, H), 1, &Paint).Image,
              DrawCurvePictureAndImage(Line, V, S, QSize(W, H), 1).Image);
}

// In the detailed picture a piece takes the colour of the piece of the plain curve it lies in, found from
// its place in the curve, not from what is in view: about the tip in the middle of a piece's copy, the
// piece drawn there has that piece's colour in the whole view, 40 clicks in, and 400 clicks in, where the
// view lies in a copy far down. The curve is a Koch curve whose vertices are all dyadic, so that a decimal
// gives the tip exactly at any zoom.
TEST(CurveStyle, DetailedPiecesKeepTheirColourAtAnyZoom) {
    const Generator G = FromVertices({{0, 0}, {0.25L, 0}, {0.5L, 0.25L}, {0.75L, 0}, {1, 0}});
    constexpr int Depth = 3, Finer = 4; // a piece of depth 3 is 4^4 of depth 7
    Tpolyline Fine;
    BuildCurve(G, Fine, Depth + Finer);
    const CopyFrames F(G);
    for (const CurveStyle& Style : {TwoColours(ColourMode::Along), TwoColours(ColourMode::Copies, 2)}) {
        const CurvePaint Paint = MakeCurvePaint(Style, G, Depth);
        for (const int Piece : {5, 30, 63}) {
            SCOPED_TRACE(Piece);
            const TFPoint Tip = Fine.Pts[Piece * 256 + 128];
            const TColor Expected = ColourOfPiece(Paint.Runs[0], Piece);
            for (const int Clicks : {0, 40, 400}) {
                SCOPED_TRACE(Clicks);
                const DeepView View =
                    *DeepView::About(F, DefaultView(W, H), Decimal(Tip.X), Decimal(Tip.Y), Clicks, W, H);
                DetailArm Colours = DetailArmOf(Paint, 0, Depth);
                Tpolyline Line;
                const DetailResult R =
                    BuildDetailCurve(G, DefaultView(W, H), View, CurveSettings{}, CurveBounds{}, Line,
                                     DetailBudget::Untimed(), &Colours);
                ASSERT_EQ(R.End, DetailEnd::Complete);
                // The point nearest the view's centre, the tip, and the piece that starts there.
                int Nearest = 0;
                for (int I = 0; I <= Line.Count; ++I)
                    if (std::hypot(Line.Pts[I].X, Line.Pts[I].Y) <
                        std::hypot(Line.Pts[Nearest].X, Line.Pts[Nearest].Y))
                        Nearest = I;
                EXPECT_LT(std::hypot(Line.Pts[Nearest].X, Line.Pts[Nearest].Y) * R.DrawView->Scale, 1e-3);
                EXPECT_EQ(ColourOfPiece(Colours.Drawn, Nearest), Expected);
            }
        }
    }
}

// An arm of the detailed picture is walked in the view turned back, found exactly at any depth: 300 clicks
// into the second of four dragon arms about the turned middle vertex, the picture is the first arm's about
// the vertex itself, turned a quarter. The image is square, so the turned view culls the same copies.
TEST(CurveStyle, DetailedArmsAreTheCurveSeenTurnedBack) {
    const Generator G = Dragon();
    const CopyFrames F(G);
    const Viewport Square = DefaultView(600, 600);
    CurveStyle Style;
    Style.Arms = 4;
    const CurvePaint Paint = MakeCurvePaint(Style, G, 8);
    const auto Picture = [&](const char* X, const char* Y, int Arm, Tpolyline& Line) {
        const DeepView View = *DeepView::About(F, Square, X, Y, 300, 600, 600);
        DetailArm Drawn = DetailArmOf(Paint, Arm, 8);
        const DetailResult R = BuildDetailCurve(G, Square, View, CurveSettings{}, CurveBounds{}, Line,
                                                DetailBudget::Untimed(), &Drawn);
        EXPECT_EQ(R.End, DetailEnd::Complete);
        return R.DrawView->Scale;
    };
    Tpolyline First, Second;
    const Real Scale = Picture("0.5", "0.5", 0, First);
    Picture("-0.5", "0.5", 1, Second);
    ASSERT_GT(First.Count, 1000);
    ASSERT_EQ(Second.Count, First.Count);
    Real Worst = 0;
    for (int I = 0; I <= First.Count; ++I)
        Worst =
            std::max(Worst, std::hypot(Second.Pts[I].X + First.Pts[I].Y, Second.Pts[I].Y - First.Pts[I].X));
    EXPECT_LT(Worst * Scale, 1e-6);
}

// A coloured curve's strokes are shared out between two threads by rows of the image: the image is the one
// a single thread paints, at every pen, wherever a stroke crosses from the one's rows into the other's.
TEST(CurveStyle, TwoThreadsPaintTheColoursOneThreadPaints) {
    Tpolyline Line;
    BuildCurve(Dragon(), Line, 12);
    const Viewport V = DefaultView(W, H);
    for (const int Pen : {0, 2, 10})
        for (const CurveStyle& Style : {TwoColours(ColourMode::Along), TwoColours(ColourMode::Copies, 2)}) {
            CurveSettings S;
            S.PenWidthItem = Pen;
            const CurvePaint Paint = MakeCurvePaint(Style, Dragon(), 12);
            EXPECT_EQ(DrawCurvePictureAndImage(Line, V, S, QSize(W, H), 2, &Paint).Image,
                      DrawCurvePictureAndImage(Line, V, S, QSize(W, H), 1, &Paint).Image)
                << "pen " << Pen;
        }
}
