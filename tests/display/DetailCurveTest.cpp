// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailCurve.h"
#include "CurvePicture.h"
#include "Expansion.h"
#include "Scenes.h"
#include "ZoomClick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int ImageW = 636;
constexpr int ImageH = 631;
const QSize ImageSize(ImageW, ImageH);

// Three segments 0.4 long: every copy of one depth has the same length.
Generator Arch() {
    const Real H = std::sqrt(0.07L);
    return FromVertices({FPoint(0, 0), FPoint(0.3L, H), FPoint(0.7L, H), FPoint(1, 0)});
}

int DifferingPixels(const QImage& A, const QImage& B) {
    EXPECT_EQ(A.size(), B.size());
    int Count = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            Count += A.pixel(X, Y) != B.pixel(X, Y);
    return Count;
}

int CurvePixels(const QImage& A, const CurveSettings& S) {
    const QRgb Back = ToQColor(S.BackColor).rgb();
    int Count = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            Count += (A.pixel(X, Y) | 0xFF000000u) != (Back | 0xFF000000u);
    return Count;
}

QImage DetailImage(const Generator& G, const Viewport& V, const DeepCenter& C, const CurveSettings& S,
                   Tpolyline& Line, const DetailBudget& Budget = DetailBudget::Untimed()) {
    const DetailResult R = BuildDetailCurve(G, V, C, S, CurveBounds{}, Line, Budget);
    EXPECT_TRUE(R.DrawView);
    EXPECT_EQ(R.End, DetailEnd::Complete);
    return DrawCurvePictureAndImage(Line, *R.DrawView, S, ImageSize).Image;
}

class ModestZoom : public ::testing::TestWithParam<int> {};

// Ten clicks in, the detailed picture is the plain expansion's at the depth whose pieces are the first to
// fall under a pixel, though it expands only the copies that reach the image.
TEST_P(ModestZoom, EqualsThePlainExpansionWherePiecesFallUnderAPixel) {
    const Generator G = Arch();
    CurveSettings S;
    S.PenWidthItem = GetParam();
    Viewport V = DefaultView();
    DeepCenter Center(V);
    Tpolyline Plain;
    BuildCurve(G, Plain, 11);
    const ScreenPoint At = V.WorldToScreen(Plain.Pts[static_cast<std::size_t>(Plain.Count) / 3]);
    for (int Click = 0; Click < 10; ++Click) {
        Center.Follow(V, At.X, At.Y);
        ApplyZoomClick(V, MouseButton::Left, KeySet{}, At.X, At.Y, ImageW, ImageH);
    }
    int Depth = 0;
    for (Real Length = 1; Length * V.Scale >= 1; Length *= 0.4L)
        ++Depth;
    ASSERT_EQ(Depth, 11);

    Tpolyline Detail;
    DetailBudget Budget = DetailBudget::Untimed();
    Budget.Pieces = Tpolyline::Capacity - 1;
    const QImage Detailed = DetailImage(G, V, Center, S, Detail, Budget);
    const QImage Expected = DrawCurvePictureAndImage(Plain, V, S, ImageSize).Image;
    EXPECT_GT(CurvePixels(Expected, S), 1000);
    EXPECT_EQ(DifferingPixels(Detailed, Expected), 0);
    EXPECT_LT(Detail.Count, Plain.Count / 4);
}

// The refined picture a file gets, ten clicks in with a pen under a pixel: the plain expansion's at the
// depth whose pieces are the first to fall under a pixel, pixel for pixel, whatever the budget of the window.
TEST(RefinedDetail, TenClicksInEqualsThePlainExpansionWherePiecesFallUnderAPixel) {
    const Generator G = Arch();
    CurveSettings S;
    S.PenWidthItem = 0;
    Viewport V = DefaultView();
    Tpolyline Plain;
    BuildCurve(G, Plain, 11);
    const ScreenPoint At = V.WorldToScreen(Plain.Pts[static_cast<std::size_t>(Plain.Count) / 3]);
    const CopyFrames F(G);
    DeepView Deep(V);
    for (int Click = 0; Click < 10; ++Click) {
        Deep.Click(F, MouseButton::Left, KeySet{}, At.X, At.Y, ImageW, ImageH);
        ApplyZoomClick(V, MouseButton::Left, KeySet{}, At.X, At.Y, ImageW, ImageH);
    }
    // The deep view's scale is 2^5 times the first exactly; the Viewport's rounds at each click.
    V.Scale = Deep.ScaleMantissa() * 32;
    V.ViewCenter = Deep.Shadow(F, V).ViewCenter;
    const auto Result = std::make_shared<DetailResult>();
    const CurveSource Refined = RefinedDetailCurve(G, V, Deep, S, CurveBounds{}, Result);
    ASSERT_TRUE(Refined);
    CurveBounds Box;
    ASSERT_TRUE(Refined(Box));
    EXPECT_EQ(Result->End, DetailEnd::Complete);
    const QImage Detailed = DrawStreamedCurveImage(Refined, Box, *Result->DrawView, S, ImageSize);
    const QImage Expected = DrawCurvePictureAndImage(Plain, V, S, ImageSize).Image;
    EXPECT_GT(CurvePixels(Expected, S), 1000);
    EXPECT_EQ(DifferingPixels(Detailed, Expected), 0);
}

INSTANTIATE_TEST_SUITE_P(PenWidths, ModestZoom, ::testing::Values(0, 2, 10));

// Copies along addresses of segments 0 and 2 are the whole curve shrunk by 4 per level, moved but not
// turned: 100 levels down, a view zoomed in by 2^200 more about the image of a point sees the picture of
// the shallow view about that point. Its centre needs some 260 bits; in Real it would not even be near
// the curve.
TEST(DeepZoom, FourHundredClicksInShowsTheShallowPictureBySelfSimilarity) {
    Generator G =
        FromVertices({FPoint(0, 0), FPoint(0.25L, 0), FPoint(0.5L, 0.3L), FPoint(0.75L, 0.3L), FPoint(1, 0)});
    G.PlaceGenerator(FPoint(0.3183098861837907L, -0.5772156649015329L),
                     FPoint(1.3183098861837907L, -0.5772156649015329L), MakeAttr(1, 1), G.GenPts);
    const CurveSettings S;

    Viewport Shallow = DefaultView();
    const ScreenPoint At = Shallow.WorldToScreen(G.GenPts[2]);
    for (int Click = 0; Click < 6; ++Click)
        ApplyZoomClick(Shallow, MouseButton::Left, KeySet{}, At.X, At.Y, ImageW, ImageH);
    const DeepCenter ShallowCenter(Shallow);

    // The copy at a fixed pseudo-random address: start S, length 4^-100 times the base line's.
    const DeepReal AX(G.GenPts[0].X), AY(G.GenPts[0].Y);
    DeepReal SX = AX, SY = AY, Length = DeepReal(G.GenPts[4].X) - AX;
    std::uint32_t Bits = 0x9E3779B9u;
    for (int Level = 0; Level < 100; ++Level) {
        Bits = Bits * 1664525u + 1013904223u;
        const int k = (Bits >> 28) & 1 ? 2 : 0;
        SX += Length * DeepReal(G.UnitPts[k].X);
        SY += Length * DeepReal(G.UnitPts[k].Y);
        Length *= DeepReal(0.25L);
    }
    Viewport Deep = Shallow;
    for (int Click = 0; Click < 400; ++Click)
        Deep.Scale = Deep.Scale * std::sqrt(2.0L);
    DeepCenter DeepC;
    const DeepReal Shrink = boost::multiprecision::ldexp(DeepReal(1), -200);
    DeepC.X = SX + (ShallowCenter.X - AX) * Shrink;
    DeepC.Y = SY + (ShallowCenter.Y - AY) * Shrink;

    Tpolyline Line;
    const QImage Near = DetailImage(G, Shallow, ShallowCenter, S, Line);
    const QImage Far = DetailImage(G, Deep, DeepC, S, Line);
    EXPECT_GT(CurvePixels(Near, S), 3000);
    EXPECT_EQ(DifferingPixels(Near, Far), 0);
}

QImage DeepImage(const Generator& G, const DeepView& D, Tpolyline& Line) {
    const DetailResult R =
        BuildDetailCurve(G, DefaultView(), D, CurveSettings{}, CurveBounds{}, Line, DetailBudget::Untimed());
    EXPECT_TRUE(R.DrawView);
    EXPECT_EQ(R.End, DetailEnd::Complete);
    return DrawCurvePictureAndImage(Line, *R.DrawView, CurveSettings{}, ImageSize).Image;
}

struct SelfSimilarAt {
    const char* Name;
    std::string X, Y;
    int Shallow, Deep; // clicks

    friend void PrintTo(const SelfSimilarAt& S, std::ostream* Out) { *Out << S.Name; }
};
class DeepSelfSimilarity : public ::testing::TestWithParam<SelfSimilarAt> {};

// A view thousands of clicks in, which lies in a copy far down and walks from there, shows the picture of a
// few clicks in where the curve comes back as the zoom goes on:
// - about the dragon's middle vertex the copies meeting there come back every 8 clicks (a factor 16),
//   turned a whole turn;
// - so they do about (1/3, 1/3), which is no vertex: the first copy of the second copy is the whole dragon
//   shrunk by 2 and turned half a turn about it;
// - (1/2, 1/6) lies where the dragon's two halves meet, at no vertex: the copies of each half that hold it
//   come back every 4 clicks, each pair meeting as the pair 4 clicks up did, so the view shows copies of
//   both halves, which parted at the top, meeting in it.
TEST_P(DeepSelfSimilarity, AViewAboutAPointFarDownShowsTheShallowPicture) {
    const Generator G = Dragon();
    const CopyFrames F(G);
    const auto About = [&](int Clicks) {
        return *DeepView::About(F, DefaultView(), GetParam().X, GetParam().Y, Clicks, ImageW, ImageH);
    };
    Tpolyline Line;
    const QImage Near = DeepImage(G, About(GetParam().Shallow), Line);
    const DeepView Deep = About(GetParam().Deep);
    EXPECT_GT(Deep.Address.size(), static_cast<std::size_t>(GetParam().Deep - 100));
    const QImage Far = DeepImage(G, Deep, Line);
    EXPECT_GT(CurvePixels(Near, CurveSettings{}), 50000);
    EXPECT_EQ(DifferingPixels(Near, Far), 0);
}

const std::string Third = "0." + std::string(4000, '3');
const std::string Sixth = "0.1" + std::string(4000, '6');

INSTANTIATE_TEST_SUITE_P(Clicks, DeepSelfSimilarity,
                         ::testing::Values(SelfSimilarAt{"Vertex1000", "0.5", "0.5", 8, 1000},
                                           SelfSimilarAt{"Vertex10000", "0.5", "0.5", 8, 10000},
                                           SelfSimilarAt{"Third1000", Third, Third, 8, 1000},
                                           SelfSimilarAt{"Third10000", Third, Third, 8, 10000},
                                           SelfSimilarAt{"Seam1000", "0.5", Sixth, 60, 1000},
                                           SelfSimilarAt{"Seam10000", "0.5", Sixth, 60, 10000}),
                         [](const ::testing::TestParamInfo<SelfSimilarAt>& Info) {
                             return std::string(Info.param.Name);
                         });

struct Input {
    MouseButton Button;
    KeySet Keys;
    int X, Y;
};
struct RoundTrip {
    const char* Name;
    std::vector<Input> There, Back;
};

std::vector<Input> Repeated(int Times, Input I) {
    return std::vector<Input>(static_cast<std::size_t>(Times), I);
}

class DeepRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Curve pixels of A with no curve pixel of B within a pixel of them.
int PixelsAstray(const QImage& A, const QImage& B) {
    const QRgb Back = ToQColor(CurveSettings{}.BackColor).rgb() | 0xFF000000u;
    const auto Curve = [&](const QImage& I, int X, int Y) {
        return X >= 0 && Y >= 0 && X < I.width() && Y < I.height() && (I.pixel(X, Y) | 0xFF000000u) != Back;
    };
    int Count = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            bool Near = !Curve(A, X, Y);
            for (int DY = -1; DY <= 1 && !Near; ++DY)
                for (int DX = -1; DX <= 1 && !Near; ++DX)
                    Near = Curve(B, X + DX, Y + DY);
            Count += !Near;
        }
    return Count;
}

// Ten thousand clicks into the dragon, inputs and the inputs that undo them come back to the view they
// started from: the same scale and the same picture. The centre may end at another pixel of the same view,
// and the view in a copy a few levels off (it goes down late and up later), so the picture is compared to a
// pixel: the pen's edges round to other picture units.
TEST_P(DeepRoundTrip, ComesBackToTheStartExactly) {
    const Generator G = Dragon();
    const CopyFrames F(G);
    Tpolyline Plain;
    BuildCurve(G, Plain, 12);
    DeepView Start(DefaultView());
    const TFPoint P = Plain.Pts[static_cast<std::size_t>(Plain.Count) * 3 / 7];
    Start.Centre = {P.X, P.Y};
    Start.Clicks = 10000;
    Start.Settle(F, ImageW, ImageH);
    ASSERT_GT(Start.Address.size(), std::size_t{9000});
    DeepView View = Start;
    for (const std::vector<Input>* Inputs : {&GetParam().There, &GetParam().Back})
        for (const Input& I : *Inputs)
            View.Click(F, I.Button, I.Keys, I.X, I.Y, ImageW, ImageH);
    EXPECT_EQ(View.Clicks, Start.Clicks);
    Tpolyline Line;
    const QImage Before = DeepImage(G, Start, Line);
    const QImage After = DeepImage(G, View, Line);
    EXPECT_GT(CurvePixels(Before, CurveSettings{}), 10000);
    EXPECT_EQ(PixelsAstray(Before, After), 0);
    EXPECT_EQ(PixelsAstray(After, Before), 0);
}

const KeySet Shift{.Shift = true};

INSTANTIATE_TEST_SUITE_P(
    Inputs, DeepRoundTrip,
    ::testing::Values(RoundTrip{"WheelInAndOut", Repeated(40, {MouseButton::Left, {}, 100, 500}),
                                Repeated(40, {MouseButton::Right, {}, 100, 500})},
                      RoundTrip{"OutAndIn", Repeated(60, {MouseButton::Right, {}, 600, 20}),
                                Repeated(60, {MouseButton::Left, {}, 600, 20})},
                      RoundTrip{"ClicksAtTwoPoints",
                                {{MouseButton::Left, {}, 100, 100}, {MouseButton::Left, {}, 500, 300}},
                                {{MouseButton::Right, {}, 500, 300}, {MouseButton::Right, {}, 100, 100}}},
                      RoundTrip{"RecentreAndBack",
                                {{MouseButton::Left, Shift, 100, 100}},
                                {{MouseButton::Left, Shift, 536, 530}}}),
    [](const ::testing::TestParamInfo<RoundTrip>& Info) { return std::string(Info.param.Name); });

// A picture that takes the copies far above the view from those the pictures before it kept draws what a
// picture planned from the whole curve draws, point for point, through zooms in and out, re-centring and
// a change of generator; about a vertex, where copies meet exactly, and about a point inside the curve.
TEST(DetailCurve, AKeptFrontierDrawsWhatOnePlannedAfreshDraws) {
    struct Case {
        Generator Gen;
        std::string X, Y;
    };
    // A vertex to every bit, and a point of the dragon that is no vertex: (1/3, 1/3), where the dragon's
    // first copy of its second copy is the whole dragon again, as the point it holds fast.
    const auto Decimals = [](Real V) {
        char Text[128];
        std::snprintf(Text, sizeof Text, "%.90Lf", V);
        return std::string(Text);
    };
    const std::string Third = "0." + std::string(600, '3');
    const TFPoint Vertex = Terdragon().GenPts[1];
    const std::vector<Case> Cases = {{Dragon(), "0.5", "0.5"},
                                     {Terdragon(), Decimals(Vertex.X), Decimals(Vertex.Y)},
                                     {Dragon(), Third, Third}};
    const int X = ImageW / 2, Y = ImageH / 2;
    const std::vector<Input> Inputs = {{MouseButton::Left, {}, X, Y},
                                       {MouseButton::Left, {}, X + 2, Y - 1},
                                       {MouseButton::Left, Shift, X + 30, Y + 9},
                                       {MouseButton::Right, {}, X, Y + 7},
                                       {MouseButton::Right, {}, X - 3, Y - 8},
                                       {MouseButton::Right, {}, X + 5, Y}};
    DetailFrontier Kept;
    for (const Case& C : Cases) {
        const CopyFrames F(C.Gen);
        DeepView View = *DeepView::About(F, DefaultView(), C.X, C.Y, 3000, ImageW, ImageH);
        ASSERT_GT(View.Address.size(), std::size_t{1800});
        for (std::size_t Step = 0; Step <= Inputs.size() * 10; ++Step) {
            if (Step > 0) {
                const Input& I = Inputs[(Step - 1) / 10];
                View.Click(F, I.Button, I.Keys, I.X, I.Y, ImageW, ImageH);
            }
            if (Step % 5 != 0)
                continue;
            Tpolyline Fresh, FromKept;
            BuildDetailCurve(C.Gen, DefaultView(), View, CurveSettings{}, CurveBounds{}, Fresh,
                             DetailBudget::Untimed());
            BuildDetailCurve(C.Gen, DefaultView(), View, CurveSettings{}, CurveBounds{}, FromKept,
                             DetailBudget::Untimed(), nullptr, &Kept);
            ASSERT_GT(Fresh.Count, 1000) << Step;
            ASSERT_EQ(Fresh.Count, FromKept.Count) << Step;
            for (int i = 0; i <= Fresh.Count; ++i)
                ASSERT_TRUE(
                    Fresh.Pts[static_cast<std::size_t>(i)].X == FromKept.Pts[static_cast<std::size_t>(i)].X &&
                    Fresh.Pts[static_cast<std::size_t>(i)].Y == FromKept.Pts[static_cast<std::size_t>(i)].Y)
                    << Step << " " << i;
        }
    }
}

TEST(DetailCurve, CopiesThatDoNotShrinkGiveNoDetailAndLeaveTheCurve) {
    const Generator G; // one segment from (0, 0) to (1, 0), replaced by itself
    Tpolyline Line;
    Line.Add(FPoint(7, 7));
    const Viewport V = DefaultView();
    EXPECT_FALSE(
        BuildDetailCurve(G, V, DeepCenter(V), CurveSettings{}, CurveBounds::Of(Line), Line).DrawView);
    EXPECT_EQ(Line.Count, 0);
}

// Copies that shrink by only 0.9995 reach every part of the view and nest thousands of levels deep: the
// piece and level budgets stop them, and so does a clock that runs out, at whatever stage.
TEST(DetailCurve, BarelyShrinkingCopiesStopWithinTheBudgets) {
    const Generator G =
        FromVertices({FPoint(0, 0), FPoint(0.5L, std::sqrt(0.9995L * 0.9995L - 0.25L)), FPoint(1, 0)});
    const Viewport V = DefaultView();
    struct Case {
        std::chrono::steady_clock::duration Time;
        bool OnTime;
    };
    // Untimed, only the pieces and levels stop the walk; half a millisecond runs out
    // in the counts or in a retry, however fast the machine.
    for (const Case C :
         {Case{DetailBudget::Untimed().Time, true}, Case{std::chrono::microseconds(500), false}}) {
        DetailBudget Budget;
        Budget.Pieces = 20000;
        Budget.Time = C.Time;
        Tpolyline Line;
        const DetailResult R =
            BuildDetailCurve(G, V, DeepCenter(V), CurveSettings{}, CurveBounds::Of(Line), Line, Budget);
        ASSERT_TRUE(R.DrawView);
        EXPECT_LE(Line.Count, Budget.Pieces + 1);
        if (C.OnTime) {
            EXPECT_GT(Line.Count, 0);
            EXPECT_NE(R.End, DetailEnd::OutOfTime);
        }
    }
}

// The dragon with its middle vertex at (0.99999999, 0.0001): its first half shrinks by 1 - 5e-9 a level, so
// no walk reaches the pixel there. The picture says it is cut, and where, whatever stops it first.
TEST(DetailCurve, CopiesThatShrinkTooSlowlySayWhereThePictureIsCut) {
    const Generator G = FromVertices({FPoint(0, 0), FPoint(0.99999999L, 0.0001L), FPoint(1, 0)},
                                     {MakeAttr(1, 1), MakeAttr(1, -1)});
    const Viewport V = DefaultView();
    for (const DetailBudget& Budget : {DetailBudget::Untimed(), DetailBudget{}}) {
        Tpolyline Line;
        const DetailResult R =
            BuildDetailCurve(G, V, DeepCenter(V), CurveSettings{}, CurveBounds::Of(Line), Line, Budget);
        ASSERT_TRUE(R.DrawView);
        EXPECT_NE(R.End, DetailEnd::Complete);
        ASSERT_TRUE(R.CutAt);
        EXPECT_TRUE(std::isfinite(R.CutAt->X) && std::isfinite(R.CutAt->Y));
    }
}

// Far down in a generator whose copies shrink by 1 - 7e-5 a level, the copies above the view hold its centre
// in ever more of their bound discs: the picture leaves them to the planner's budget, which cuts it before
// the walk stores a point, and says so, in the first picture and in the next, which takes the same view
// from what the first kept.
TEST(DetailCurve, BarelyShrinkingCopiesFarDownStillStopWithinTheBudgets) {
    const Generator G = FromVertices({FPoint(0, 0), FPoint(0.9999L, 0.01L), FPoint(1, 0)},
                                     {MakeAttr(1, 1), MakeAttr(1, -1)});
    const DeepView Deep = *DeepView::About(CopyFrames(G), DefaultView(), "0.5", "0", 100, ImageW, ImageH);
    DetailFrontier Kept;
    for (int Frame = 0; Frame < 2; ++Frame) {
        Tpolyline Line;
        const DetailResult R = BuildDetailCurve(G, DefaultView(), Deep, CurveSettings{}, CurveBounds{}, Line,
                                                DetailBudget{}, nullptr, &Kept);
        ASSERT_TRUE(R.DrawView);
        EXPECT_NE(R.End, DetailEnd::Complete);
        EXPECT_TRUE(R.CutAt);
    }
}

// A plane-filling curve seen whole keeps to the budget with pieces of a few pixels.
TEST(DetailCurve, DragonSeenWholeStaysWithinTheBudgetWithPiecesOfAFewPixels) {
    const Generator G = Dragon();
    const Viewport V = DefaultView();
    Tpolyline Line;
    const DetailResult R = BuildDetailCurve(G, V, DeepCenter(V), CurveSettings{}, CurveBounds::Of(Line), Line,
                                            DetailBudget::Untimed());
    EXPECT_EQ(R.End, DetailEnd::Complete);
    EXPECT_LE(Line.Count, DetailPieceBudget + 1);
    EXPECT_LT(R.Pixel * V.Scale, 3);
}

// With auto-fit the detailed curve is fitted as the plain one is: its box fills 95 % of the picture.
TEST(DetailCurve, AutoFitFitsTheDetailedCurve) {
    const Generator G = Dragon();
    CurveSettings S;
    S.AutoFit = true;
    Viewport V = DefaultView();
    ApplyZoomClick(V, MouseButton::Left, KeySet{}, 10, 10, ImageW, ImageH); // the fit ignores the view
    Tpolyline Plain, Line;
    BuildCurve(G, Plain, 8);
    const DetailResult R =
        BuildDetailCurve(G, V, DeepCenter(V), S, CurveBounds::Of(Plain), Line, DetailBudget::Untimed());
    ASSERT_TRUE(R.DrawView);
    const RecordingCanvas Picture = DrawCurvePicture(Line, *R.DrawView, S);
    int X0 = INT_MAX, X1 = INT_MIN, Y0 = INT_MAX, Y1 = INT_MIN;
    for (const RecordedOp& Op : Picture.OpsOf(RecordedOp::Kind::Polyline))
        for (const ScreenPoint& P : Picture.PointsOf(Op)) {
            X0 = std::min(X0, P.X), X1 = std::max(X1, P.X);
            Y0 = std::min(Y0, P.Y), Y1 = std::max(Y1, P.Y);
        }
    const bool FillsWidth = std::abs(X1 - X0 - 0.95 * MetaWidth) <= 2;
    const bool FillsHeight = std::abs(Y1 - Y0 - 0.95 * V.MetaHeight) <= 2;
    EXPECT_TRUE(FillsWidth || FillsHeight) << X1 - X0 << " x " << Y1 - Y0;
    EXPECT_NEAR((X0 + X1) / 2.0, MetaWidth / 2.0, 2);
    EXPECT_NEAR((Y0 + Y1) / 2.0, V.MetaHeight / 2.0, 2);
    EXPECT_GT(Line.Count, 10000);
}

TEST(DeepCenter, FollowsAClickAsTheViewportDoesAndResyncsAfterAReset) {
    Viewport V = DefaultView();
    DeepCenter C(V);
    C.Follow(V, 100, 200);
    ApplyZoomClick(V, MouseButton::Left, KeySet{}, 100, 200, ImageW, ImageH);
    EXPECT_EQ(C.Shadow(), V.ViewCenter);
    EXPECT_NEAR(static_cast<double>(C.X), static_cast<double>(V.ViewCenter.X), 1e-15);
    EXPECT_NEAR(static_cast<double>(C.Y), static_cast<double>(V.ViewCenter.Y), 1e-15);
    V.ResetView(ImageW, ImageH);
    C.Sync(V);
    EXPECT_EQ(C.X, DeepReal(0.5L));
    EXPECT_EQ(C.Y, DeepReal(0));
}

TEST(DeepCenter, ReadsDecimalsToItsFullPrecision) {
    // 2^-200 + 1 is exact in DeepReal and far beyond Real.
    const std::optional<DeepReal> Tiny = DeepCenter::ParseDecimal(
        "1.00000000000000000000000000000000000000000000000000000000000062230152778611"
        "417071440640537801242405902521687211671331011166147896988340353834411839448231"
        "257136169569665895551224821247160434722900390625");
    ASSERT_TRUE(Tiny);
    EXPECT_EQ(*Tiny - 1, boost::multiprecision::ldexp(DeepReal(1), -200));
    for (const char* Good : {"0", "-0.5", "+.25", "3.", "1e-3", "2.5E+10"})
        EXPECT_TRUE(DeepCenter::ParseDecimal(Good)) << Good;
    for (const char* Bad : {"", ".", "-", "1e", "1e+", "0x10", "1,5", " 1", "1 ", "nan", "inf", "1e123456"})
        EXPECT_FALSE(DeepCenter::ParseDecimal(Bad)) << Bad;
}

} // namespace
