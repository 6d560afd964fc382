// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorPicture.h"
#include "RecordingCanvas.h"
#include "Scenes.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Kind = RecordedOp::Kind;
using Points = std::vector<ScreenPoint>;

// World (x, y) on screen pixel (Scale x, -Scale y).
Viewport PixelView(Real Scale = 1) {
    Viewport V;
    V.Scale = Scale;
    return V;
}

Generator Shape(std::vector<TFPoint> Pts, std::vector<TSegAttr> Attrs) {
    Generator G;
    G.SegCount = static_cast<std::int32_t>(Attrs.size());
    for (std::size_t I = 0; I < Pts.size(); ++I)
        G.GenPts[I] = Pts[I];
    for (std::size_t I = 0; I < Attrs.size(); ++I)
        G.SegAttr[I] = Attrs[I];
    EXPECT_TRUE(G.Normalize());
    return G;
}

// Copies the points recorded for Op into a vector, which EXPECT_EQ can compare and print. C must
// be the canvas that recorded Op, as the points are looked up there.
Points PointsOf(const RecordingCanvas& C, const RecordedOp& Op) {
    const auto Pts = C.PointsOf(Op);
    return Points(Pts.begin(), Pts.end());
}

// A canvas together with the picture drawn on it. The canvas appends to its list of operations, so
// a test that counts them or uses fixed indices starts with a new Drawn.
struct Drawn {
    RecordingCanvas Canvas;
    EditorPicture Picture;
};

// Sizes the picture before drawing. The empty last argument means there is no refresh callback to
// run; DepthButtonsRefreshBeforeNormalize covers that one.
void DrawOn(Drawn& D, Generator& G, const Viewport& V, int W = 636, int H = 631) {
    D.Picture.Resize(W, H);
    D.Picture.DrawEditorOn(D.Canvas, G, V, {});
}

struct ArrowCase {
    const char* Name;
    TSegAttr Attr;
    // Expected for both the pen of the shaft and the brush of the head.
    TColor Color;
    Points Head; // empty: no head
};

// Google Test finds this overload by argument-dependent lookup, so a failing case is reported by
// its name instead of as raw bytes.
void PrintTo(const ArrowCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class ArrowTest : public ::testing::TestWithParam<ArrowCase> {};

// One segment over the base line from (95, 420) to (541, 420): the segment is drawn last.
TEST_P(ArrowTest, HeadColourAndLabelOfTheSegment) {
    const ArrowCase& T = GetParam();
    Generator G = Shape({FPoint(0, 0), FPoint(1, 0)}, {T.Attr});
    Drawn D;
    DrawOn(D, G, DefaultView());

    const std::vector<RecordedOp> Shafts = D.Canvas.OpsOf(Kind::Line);
    // 16 grid lines, then the shafts of the base line and of the one segment, which makes the last
    // line the segment's.
    ASSERT_EQ(Shafts.size(), 16u + 2u);
    const RecordedOp& Shaft = Shafts.back();
    EXPECT_EQ(Shaft.State.PenColor, T.Color);
    EXPECT_EQ(Shaft.State.PenWidth, 2);

    const std::vector<RecordedOp> Heads = D.Canvas.OpsOf(Kind::Polygon);
    const Points BaseHead{{541, 420}, {469, 368}, {482, 420}};
    // The base line has a head of its own in each case, so a segment without one still leaves one
    // polygon.
    ASSERT_EQ(Heads.size(), T.Head.empty() ? 1u : 2u);
    EXPECT_EQ(PointsOf(D.Canvas, Heads[0]), BaseHead);
    EXPECT_EQ(Heads[0].State.PenColor, EditorPicture::BaseLineColor);
    if (!T.Head.empty()) {
        EXPECT_EQ(PointsOf(D.Canvas, Heads[1]), T.Head);
        EXPECT_EQ(Heads[1].State.BrushColor, T.Color);
        EXPECT_EQ(Heads[1].State.Brush, BrushStyle::Solid);
        // The shaft ends at the tip of the head. A reversed segment is therefore drawn from its
        // end to its start: its last point is (95, 420), not (541, 420).
        EXPECT_EQ(PointsOf(D.Canvas, Shaft).back(), T.Head.front());
    }

    const std::vector<RecordedOp> Labels = D.Canvas.OpsOf(Kind::TextOut);
    ASSERT_EQ(Labels.size(), 2u);
    // Base line and segment coincide, so both labels read 1.00 and sit on the shared midpoint, (95
    // + 541) / 2 = 318. The clear brush keeps the text from painting a background box over the
    // lines.
    for (const RecordedOp& L : Labels) {
        EXPECT_EQ(L.Text, QStringLiteral("1.00"));
        EXPECT_EQ(PointsOf(D.Canvas, L), (Points{{318, 420}}));
        EXPECT_EQ(L.State.Brush, BrushStyle::Clear);
        EXPECT_EQ(L.State.FontSize, 12);
    }
}

// The head is half an arrow: from the tip, one corner lies 72 pixels back and 52 aside, the other
// 59 back on the shaft. Forward, 541 - 72 = 469 and 420 - 52 = 368. Reversed, the tip moves to 95
// and the corner to 95 + 72 = 167; left is then below the shaft, at 472, because the side is taken
// along the arrow's own direction. OddSide takes the grey of a plain segment but still gets a
// head, placed as for a right one.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ArrowTest,
    ::testing::Values(
        ArrowCase{"ForwardLeft", MakeAttr(1, 1), 0xFF0000, {{541, 420}, {469, 368}, {482, 420}}},
        ArrowCase{"ForwardRight", MakeAttr(-1, 1), 0x008000, {{541, 420}, {469, 472}, {482, 420}}},
        ArrowCase{"ReverseLeft", MakeAttr(1, -1), 0xFF0000, {{95, 420}, {167, 472}, {154, 420}}},
        ArrowCase{"ReverseRight", MakeAttr(-1, -1), 0x008000, {{95, 420}, {167, 368}, {154, 420}}},
        ArrowCase{"Plain", MakeAttr(0, 1), 0x808080, {}},
        ArrowCase{"OddSide", TSegAttr{1, 5}, 0x808080, {{541, 420}, {469, 472}, {482, 420}}}),
    [](const ::testing::TestParamInfo<ArrowCase>& Info) { return std::string(Info.param.Name); });

TEST(EditorPictureTest, PaintsInTheOrderOfTheSteps) {
    Generator G = Shape({FPoint(0, 0), FPoint(0.5L, 0.5L), FPoint(1, 0)}, {MakeAttr(1, 1), MakeAttr(-1, 1)});
    Drawn D;
    DrawOn(D, G, DefaultView());
    const auto& Ops = D.Canvas.Ops();
    // One background fill, 16 grid lines, 3 vertex circles, and 3 operations for each of 3 arrows:
    // 29 in all. The fixed indices below, 1, 17 and 20, are where these groups start.
    ASSERT_EQ(Ops.size(), 1u + 16u + 3u + 3u * 3u);

    EXPECT_EQ(Ops[0].What, Kind::FillRect);
    EXPECT_EQ(PointsOf(D.Canvas, Ops[0]), (Points{{0, 0}, {636, 631}}));
    EXPECT_EQ(Ops[0].State.BrushColor, EditorBackColor);

    // Seven horizontal grid lines from x -1/6 to 7/6, then nine vertical ones from y -1/3 to 2/3.
    const Viewport V = DefaultView();
    for (int I = 0; I < 16; ++I) {
        const RecordedOp& L = Ops[1 + I];
        ASSERT_EQ(L.What, Kind::Line) << I;
        EXPECT_EQ(L.State.PenColor, clWhite);
        EXPECT_EQ(L.State.PenWidth, 1);
        // K counts sixths: -2 to 4 gives the heights of the horizontal lines, -1 to 7 the x of the
        // vertical ones.
        const Real K = I < 7 ? I - 2 : I - 8;
        const Points Expected =
            I < 7
                ? Points{V.WorldToScreen(FPoint(-1.0L / 6, K / 6)), V.WorldToScreen(FPoint(7.0L / 6, K / 6))}
                : Points{V.WorldToScreen(FPoint(K / 6, -1.0L / 3)), V.WorldToScreen(FPoint(K / 6, 2.0L / 3))};
        EXPECT_EQ(PointsOf(D.Canvas, L), Expected) << I;
    }

    ScreenArray P{};
    GenToScreen(G, V, P);
    for (int I = 0; I < 3; ++I) {
        const RecordedOp& E = Ops[17 + I];
        ASSERT_EQ(E.What, Kind::Ellipse);
        EXPECT_EQ(PointsOf(D.Canvas, E), (Points{{P[I].X - 6, P[I].Y - 6}, {P[I].X + 6, P[I].Y + 6}}));
        EXPECT_EQ(E.State.PenColor, clRed);
        EXPECT_EQ(E.State.PenWidth, 2);
        // Filling with the background colour hides the grid inside the circle. The arrows come
        // later and so run over the circles.
        EXPECT_EQ(E.State.BrushColor, EditorBackColor);
        EXPECT_EQ(E.State.Brush, BrushStyle::Solid);
    }
    // Base line, then each segment: shaft, head, label.
    const TColor Colors[] = {EditorPicture::BaseLineColor, EditorPicture::LeftColor,
                             EditorPicture::RightColor};
    for (int A = 0; A < 3; ++A) {
        EXPECT_EQ(Ops[20 + 3 * A].What, Kind::Line);
        EXPECT_EQ(Ops[21 + 3 * A].What, Kind::Polygon);
        EXPECT_EQ(Ops[22 + 3 * A].What, Kind::TextOut);
        EXPECT_EQ(Ops[20 + 3 * A].State.PenColor, Colors[A]) << A;
    }
    // Lengths are given relative to the base line: 1 for itself and sqrt(0.5), about 0.71, for
    // both segments.
    EXPECT_EQ(Ops[22].Text, QStringLiteral("1.00"));
    EXPECT_EQ(Ops[25].Text, QStringLiteral("0.71"));
    EXPECT_EQ(Ops[28].Text, QStringLiteral("0.71"));
}

struct LabelCase {
    const char* Name;
    Generator Gen;
    Real Scale;
    // Text and position in drawing order; the position is the midpoint of the line in whole
    // pixels.
    std::vector<std::pair<QString, ScreenPoint>> Labels; // base line first
};

void PrintTo(const LabelCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class LabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, TextAndTopLeftCorner) {
    // Drawing takes a generator it can modify, since it normalizes it, while the parameter is
    // const; hence the copy.
    Generator G = GetParam().Gen;
    Drawn D;
    DrawOn(D, G, PixelView(GetParam().Scale));
    std::vector<std::pair<QString, ScreenPoint>> Got;
    for (const RecordedOp& L : D.Canvas.OpsOf(Kind::TextOut))
        Got.emplace_back(L.Text, PointsOf(D.Canvas, L).front());
    EXPECT_EQ(Got, GetParam().Labels);
}

// At scale 1 the ends of Forward are pixels (10, 10) and (21, 30), whose midpoint 15.5 becomes 15.
// Mirrored through the origin, -15.5 becomes -15, where rounding down would give -16. In Longer
// the second segment measures sqrt(0.6² + 0.3²), about 0.67 of the base line, and its midpoint is
// (40 + 100) / 2 = 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTest,
    ::testing::Values(
        LabelCase{"Forward",
                  Shape({FPoint(10, -10), FPoint(21, -30)}, {MakeAttr(1, 1)}),
                  1,
                  {{"1.00", {15, 20}}, {"1.00", {15, 20}}}},
        LabelCase{"Reverse",
                  Shape({FPoint(10, -10), FPoint(21, -30)}, {MakeAttr(-1, -1)}),
                  1,
                  {{"1.00", {15, 20}}, {"1.00", {15, 20}}}},
        LabelCase{"NegativeMidpointTruncatesTowardZero",
                  Shape({FPoint(-10, 10), FPoint(-21, 30)}, {MakeAttr(0, 1)}),
                  1,
                  {{"1.00", {-15, -20}}, {"1.00", {-15, -20}}}},
        LabelCase{"Halves",
                  Shape({FPoint(0, 0), FPoint(0.5L, 0), FPoint(1, 0)}, {MakeAttr(1, 1), MakeAttr(0, 1)}),
                  100,
                  {{"1.00", {50, 0}}, {"0.50", {25, 0}}, {"0.50", {75, 0}}}},
        LabelCase{"Longer",
                  Shape({FPoint(0, 0), FPoint(0.4L, 0.3L), FPoint(1, 0)}, {MakeAttr(1, 1), MakeAttr(1, 1)}),
                  100,
                  {{"1.00", {50, 0}}, {"0.50", {20, -15}}, {"0.67", {70, -15}}}}),
    [](const ::testing::TestParamInfo<LabelCase>& Info) { return std::string(Info.param.Name); });

class FormatLabelTest : public ::testing::TestWithParam<std::pair<Real, const char*>> {};

TEST_P(FormatLabelTest, TwoDecimalsAtMostThreeSignificantDigits) {
    EXPECT_EQ(EditorPicture::FormatLabel(GetParam().first), QString::fromLatin1(GetParam().second));
}

// The value is cut to three significant digits and then written with two decimals: 12.345 becomes
// 12.3 and reads 12.30, 1234.5 reads 1230.00. As 0.125 is exact in binary, it is a true tie, and
// 0.13 requires rounding it up; rounding ties to even would give 0.12.
INSTANTIATE_TEST_SUITE_P(Values, FormatLabelTest,
                         ::testing::Values(std::pair{0.5L, "0.50"}, std::pair{1.0L, "1.00"},
                                           std::pair{1.41421L, "1.41"}, std::pair{0.125L, "0.13"},
                                           std::pair{0.004L, "0.00"}, std::pair{9.996L, "10.00"},
                                           std::pair{12.345L, "12.30"}, std::pair{99.96L, "100.00"},
                                           std::pair{123.4L, "123.00"}, std::pair{1234.5L, "1230.00"}));

TEST(EditorPictureTest, EndsOnOnePixelDrawEverythingButLabels) {
    // The last vertex lies 0.0001 to the right of the first: both on pixel (95, 420).
    Generator G =
        Shape({FPoint(0, 0), FPoint(0.5L, 0.5L), FPoint(0.0001L, 0)}, {MakeAttr(1, 1), MakeAttr(-1, -1)});
    Drawn D;
    DrawOn(D, G, DefaultView());
    // The two segments are long on screen, yet they lose their labels along with the base line,
    // which has no length in pixels to measure them against. Shafts and heads are still drawn,
    // even for the base line.
    EXPECT_TRUE(D.Canvas.OpsOf(Kind::TextOut).empty());
    EXPECT_EQ(D.Canvas.OpsOf(Kind::Ellipse).size(), 3u);
    EXPECT_EQ(D.Canvas.OpsOf(Kind::Line).size(), 16u + 3u);
    EXPECT_EQ(D.Canvas.OpsOf(Kind::Polygon).size(), 3u);
    EXPECT_FALSE(D.Picture.Marked);
}

TEST(EditorPictureTest, DepthButtonsRefreshBeforeNormalize) {
    Generator G = Shape({FPoint(0, 0), FPoint(0.5L, 0.5L), FPoint(1, 0)}, {MakeAttr(1, 1), MakeAttr(1, 1)});
    // Moving a vertex without calling Normalize leaves UnitPts stale. The callback must still see
    // the stale values, and the drawing must have updated them by the time it returns.
    const GenArray OldUnit = G.UnitPts;
    G.GenPts[1] = FPoint(0.25L, 0.75L);
    int Calls = 0;
    EditorPicture Picture; // no image yet: the steps still run
    Picture.MarkPoint(G, DefaultView(), 0);
    Picture.DrawEditor(G, DefaultView(), [&] {
        ++Calls;
        EXPECT_EQ(G.UnitPts, OldUnit);
    });
    // Without this count the check inside the callback could pass by never running.
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(G.UnitPts[1], FPoint(0.25L, 0.75L));
    EXPECT_FALSE(Picture.Marked);
}

struct MarkCase {
    const char* Name;
    TSegAttr LastAttr;
    // Colour of the last segment drawn. MarkPointOn leaves the pen as it finds it, so this colour
    // becomes the outline of the marker.
    TColor Outline;
};

void PrintTo(const MarkCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class MarkTest : public ::testing::TestWithParam<MarkCase> {};

// One canvas serves the whole test, so the newest operation is read with back(). Vertex 1 lies on
// (95 + 223, 420 - 223) = (318, 197), and its marker reaches 6 pixels each way, as the vertex
// circles do. Drawing the editor again between the two markers has to clear Marked.
TEST_P(MarkTest, MarkersUseTheSurfaceAsDrawEditorLeftIt) {
    Generator G =
        Shape({FPoint(0, 0), FPoint(0.5L, 0.5L), FPoint(1, 0)}, {MakeAttr(-1, 1), GetParam().LastAttr});
    const Viewport V = DefaultView();
    EditorPicture Picture;
    Picture.Resize(636, 631);
    RecordingCanvas C;

    Picture.DrawEditorOn(C, G, V, {});
    EXPECT_FALSE(Picture.Marked);
    Picture.MarkPointOn(C, G, V, 1);
    EXPECT_TRUE(Picture.Marked);
    const RecordedOp Mark = C.Ops().back();
    EXPECT_EQ(Mark.What, Kind::Ellipse);
    EXPECT_EQ(PointsOf(C, Mark), (Points{{312, 191}, {324, 203}}));
    EXPECT_EQ(Mark.State.BrushColor, clRed);
    EXPECT_EQ(Mark.State.Brush, BrushStyle::Solid);
    EXPECT_EQ(Mark.State.PenColor, GetParam().Outline);
    EXPECT_EQ(Mark.State.PenWidth, 2);

    Picture.DrawEditorOn(C, G, V, {});
    EXPECT_FALSE(Picture.Marked);
    Picture.MarkSegmentOn(C, G, V, 1);
    EXPECT_TRUE(Picture.Marked);
    const RecordedOp Seg = C.Ops().back();
    EXPECT_EQ(Seg.What, Kind::Line);
    EXPECT_EQ(PointsOf(C, Seg), (Points{{318, 197}, {541, 420}}));
    EXPECT_EQ(Seg.State.PenColor, clRed);
    EXPECT_EQ(Seg.State.PenWidth, 4);

    // Out-of-range indices draw nothing but are harmless.
    const std::size_t Before = C.Ops().size();
    // With three vertices and two segments, 3 and 2 are the first indices past the end.
    Picture.MarkPointOn(C, G, V, 3);
    Picture.MarkSegmentOn(C, G, V, 2);
    EXPECT_EQ(C.Ops().size(), Before);
}

INSTANTIATE_TEST_SUITE_P(LastSegment, MarkTest,
                         ::testing::Values(MarkCase{"Left", MakeAttr(1, 1), 0xFF0000},
                                           MarkCase{"Right", MakeAttr(-1, -1), 0x008000},
                                           MarkCase{"Plain", MakeAttr(0, 1), 0x808080}),
                         [](const ::testing::TestParamInfo<MarkCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST(EditorPictureTest, PaintsTheRetainedImage) {
    Generator G;
    const Viewport V = DefaultView();
    EditorPicture Picture;
    Picture.Resize(636, 631);
    Picture.DrawEditor(G, V, {});
    // A reference to the picture's own image, so the checks after each marker see what was painted
    // since. A copy would keep the earlier pixels.
    const QImage& Img = Picture.Image();
    ASSERT_EQ(Img.size(), QSize(636, 631));
    EXPECT_EQ(Img.pixelColor(3, 3), ToQColor(EditorBackColor));
    EXPECT_EQ(Img.pixelColor(95, 414), ToQColor(clRed));   // top of the first vertex circle
    EXPECT_EQ(Img.pixelColor(300, 420), ToQColor(clBlue)); // the segment over the base line
    Picture.MarkPoint(G, V, 0);
    // Inside the first vertex circle, which had the background colour until the marker filled it.
    EXPECT_EQ(Img.pixelColor(93, 418), ToQColor(clRed));
    Picture.MarkSegment(G, V, 0);
    // One row below the segment's line at y 420, within reach of the marker's 4-pixel pen.
    EXPECT_EQ(Img.pixelColor(300, 421), ToQColor(clRed));
}

} // namespace

namespace {

// Picks out the dots by brush colour, which separates them from the background fill. The point
// kept is the first of each rectangle, its top left corner, so it lies one pixel left of and above
// the lattice point.
std::vector<ScreenPoint> LatticeDots(const RecordingCanvas& C) {
    std::vector<ScreenPoint> Centres;
    for (const RecordedOp& Op : C.OpsOf(Kind::FillRect))
        if (Op.State.BrushColor == EditorPicture::LatticeDotColor)
            Centres.push_back(PointsOf(C, Op).front());
    return Centres;
}

TEST(EditorPicture, LatticeDotsOnlyWhileSnappingAndOnlyAFewThousand) {
    struct Case {
        const char* What;
        Lattice Dots;
        Viewport View;
        std::size_t Count;
    };
    // In view, x takes the sixths -1 to 7 and y -2 to 5, which gives 9 * 8 = 72. Zoomed far out,
    // the generator's cells give 8 columns of 2 rows; those 16 dots fall on nearly the same pixels
    // but are counted as separate operations.
    const Case Cases[] = {
        {"off", Lattice{LatticeKind::None, 6}, DefaultView(), 0},
        // x from -0.21 to 1.21, y from -0.47 to 0.94: 9 columns of 8 dots
        {"square 1/6 in view", Lattice{LatticeKind::Square, 6}, DefaultView(), 72},
        // world x 0 to 636, y -631 to 0: far too many, so only the generator's cells, x 0 to 7/6, y -1/6 to 0
        {"zoomed far out", Lattice{LatticeKind::Square, 6}, PixelView(), 16},
    };
    for (const Case& C : Cases) {
        Generator G = Shape({FPoint(0, 0), FPoint(1, 0)}, {MakeAttr(1, 1)});
        Drawn D;
        D.Picture.Dots = C.Dots;
        DrawOn(D, G, C.View);
        EXPECT_EQ(LatticeDots(D.Canvas).size(), C.Count) << C.What;
    }

    // Each dot is a 3 x 3 square on its lattice point, drawn under the generator.
    Generator G = Shape({FPoint(0, 0), FPoint(1, 0)}, {MakeAttr(1, 1)});
    Drawn D;
    // Triangles of side 1/2: rows are sqrt(3)/4 apart and alternate ones are shifted by 1/4. So
    // (0.25, sqrt(3)/4) is a lattice point, while (0.25, 0) falls between two dots of the bottom
    // row.
    D.Picture.Dots = Lattice{LatticeKind::Triangular, 2};
    DrawOn(D, G, DefaultView());
    const Viewport V = DefaultView();
    const ScreenPoint Origin = V.WorldToScreen(FPoint(0, 0));
    const ScreenPoint Upper = V.WorldToScreen(FPoint(0.25L, std::sqrt(Real{3}) / 4));
    const std::vector<ScreenPoint> Dots = LatticeDots(D.Canvas);
    EXPECT_NE(std::find(Dots.begin(), Dots.end(), ScreenPoint{Origin.X - 1, Origin.Y - 1}), Dots.end());
    EXPECT_NE(std::find(Dots.begin(), Dots.end(), ScreenPoint{Upper.X - 1, Upper.Y - 1}), Dots.end());
    EXPECT_EQ(std::find(Dots.begin(), Dots.end(),
                        ScreenPoint{V.WorldToScreen(FPoint(0.25L, 0)).X - 1, Origin.Y - 1}),
              Dots.end());
    const auto& Ops = D.Canvas.Ops();
    const auto FirstVertex =
        std::find_if(Ops.begin(), Ops.end(), [](const RecordedOp& Op) { return Op.What == Kind::Ellipse; });
    const auto LastDot = std::find_if(Ops.rbegin(), Ops.rend(), [](const RecordedOp& Op) {
        return Op.What == Kind::FillRect && Op.State.BrushColor == EditorPicture::LatticeDotColor;
    });
    // The base() of a reverse iterator points one past its element, so equality still means that
    // the last dot comes before the first circle. With no dots this would hold trivially; the
    // searches above rule that out.
    EXPECT_LE(LastDot.base() - Ops.begin(), FirstVertex - Ops.begin());
}

} // namespace
