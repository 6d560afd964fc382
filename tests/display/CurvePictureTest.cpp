// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePicture.h"
#include "Expansion.h"
#include "Scenes.h"
#include "ZoomClick.h"

#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

using Kind = RecordedOp::Kind;
using Points = std::vector<ScreenPoint>;

// Picture units equal world units with y flipped: world (x, -y) is drawn at picture (x, y).
Viewport IdentityView(int MetaHeight = 8000) {
    // Scale and ratio of 1 reduce the mapping to its offsets, which stay at the defaults of
    // Viewport; the identity relies on those cancelling out.
    Viewport V;
    V.Scale = 1;
    V.MetaRatio = 1;
    V.MetaHeight = MetaHeight;
    return V;
}

// Undoes the flip of IdentityView: picture (100, 200) is stored as world (100, -200), so Draw
// should give back the very points passed in.
Tpolyline StoreOf(const Points& Picture) {
    Tpolyline L;
    for (const ScreenPoint& P : Picture)
        L.Add(FPoint(P.X, -static_cast<Real>(P.Y)));
    return L;
}

// Polylines as point lists, in order.
std::vector<Points> PolylinesOf(const RecordingCanvas& C) {
    std::vector<Points> Out;
    for (const RecordedOp& Op : C.OpsOf(Kind::Polyline)) {
        const auto Pts = C.PointsOf(Op);
        Out.emplace_back(Pts.begin(), Pts.end());
    }
    return Out;
}

// The parameter is the number of points in the curve, then the sizes of the polylines it must be
// split into.
class RunsTest : public ::testing::TestWithParam<std::pair<int, std::vector<int>>> {};

TEST_P(RunsTest, PolylinesOfAtMostFiftyPointsShareTheirEnds) {
    const auto& [N, Sizes] = GetParam();
    Points Picture;
    // x grows with each step, so no two points coincide and a lost or swapped one shows. Even 100
    // points stay within x 100 to 793 and y 200 to 296, so clipping plays no part.
    for (int I = 0; I < N; ++I)
        Picture.push_back(ScreenPoint{100 + 7 * I, 200 + (I * I) % 97});
    RecordingCanvas C(MetaWidth, 8000);
    Draw(StoreOf(Picture), C, IdentityView(), false);

    const std::vector<Points> Runs = PolylinesOf(C);
    // The loop below indexes Sizes by run, so a different number of runs has to end the test here.
    ASSERT_EQ(Runs.size(), Sizes.size());
    Points Joined;
    for (std::size_t R = 0; R < Runs.size(); ++R) {
        EXPECT_EQ(static_cast<int>(Runs[R].size()), Sizes[R]) << "run " << R;
        if (R > 0) {
            EXPECT_EQ(Runs[R].front(), Runs[R - 1].back()) << "run " << R;
        }
        // The first point of each later run repeats the end of the run before; without it the
        // joined list must equal the input.
        Joined.insert(Joined.end(), Runs[R].begin() + (R > 0 ? 1 : 0), Runs[R].end());
    }
    EXPECT_EQ(Joined, Picture);
}

// Each run after the first adds at most 49 new points. 99 points fill two runs exactly (50 + 49),
// while 51 and 100 leave one point over, which needs a run of 2 with the shared end.
INSTANTIATE_TEST_SUITE_P(Sizes, RunsTest,
                         ::testing::Values(std::pair{2, std::vector{2}}, std::pair{50, std::vector{50}},
                                           std::pair{51, std::vector{50, 2}},
                                           std::pair{99, std::vector{50, 50}},
                                           std::pair{100, std::vector{50, 50, 2}}));

TEST(CurvePictureTest, StoresWithoutASegmentDrawOnlyTheBackground) {
    // One point is the edge case: the store is not empty, yet a polyline of a single point must
    // not be drawn.
    for (const int Count : {0, 1}) {
        Tpolyline L;
        if (Count == 1)
            L.Add(FPoint(0.3L, 0.2L));
        const RecordingCanvas C = DrawCurvePicture(L, DefaultView(), CurveSettings{});
        ASSERT_EQ(C.Ops().size(), 1u) << Count;
        EXPECT_EQ(C.Ops()[0].What, Kind::FillRect);
    }
}

// PenWidth is the expected width in picture units, ten times the width in the settings: 2 gives
// 20, 10 gives 100 and 0 stays 0.
struct DefaultLineCase {
    const char* Name;
    CurveSettings Settings;
    ScreenPoint From, To;
    int PenWidth;
};

void PrintTo(const DefaultLineCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class DefaultLineTest : public ::testing::TestWithParam<DefaultLineCase> {};

TEST_P(DefaultLineTest, PictureOfTheDefaultGenerator) {
    const DefaultLineCase& T = GetParam();
    Tpolyline L;
    BuildCurve(Generator{}, L, 1);
    const RecordingCanvas C = DrawCurvePicture(L, DefaultView(), T.Settings);

    EXPECT_EQ(C.Width(), 8000);
    EXPECT_EQ(C.Height(), 7937);
    // The order matters as well as the count: a fill that came after the line would cover it.
    ASSERT_EQ(C.Ops().size(), 2u);
    const RecordedOp& Fill = C.Ops()[0];
    EXPECT_EQ(Fill.What, Kind::FillRect);
    // The background reaches 500 units past the 8000 by 7937 picture on the right and at the
    // bottom.
    EXPECT_EQ(Points(C.PointsOf(Fill).begin(), C.PointsOf(Fill).end()), (Points{{0, 0}, {8500, 8437}}));
    EXPECT_EQ(Fill.State.BrushColor, T.Settings.BackColor);
    EXPECT_EQ(Fill.State.Brush, BrushStyle::Solid);

    const RecordedOp& Line = C.Ops()[1];
    EXPECT_EQ(Line.What, Kind::Polyline);
    EXPECT_EQ(Line.State.PenColor, T.Settings.PenColor);
    EXPECT_EQ(Line.State.PenWidth, T.PenWidth);
    EXPECT_EQ(Points(C.PointsOf(Line).begin(), C.PointsOf(Line).end()), (Points{T.From, T.To}));
}

// With auto-fit the line sits at half of 7937; 3968.5 comes out a hair either side of the half.
INSTANTIATE_TEST_SUITE_P(
    Settings, DefaultLineTest,
    ::testing::Values(
        DefaultLineCase{"Defaults", {}, {1200, 5283}, {6800, 5283}, 20},
        DefaultLineCase{"Colours", {0x123456, 0xABCDEF, 0, false}, {1200, 5283}, {6800, 5283}, 0},
        DefaultLineCase{
            "Widest", {DefaultBackColor, DefaultPenColor, 10, false}, {1200, 5283}, {6800, 5283}, 100},
        DefaultLineCase{
            "AutoFit", {DefaultBackColor, DefaultPenColor, 2, true}, {1340, 3968}, {6660, 3968}, 20}),
    [](const ::testing::TestParamInfo<DefaultLineCase>& Info) { return std::string(Info.param.Name); });

TEST(CurvePictureTest, AutoFitCentresTheBoxAndFillsNinetyFivePercent) {
    Tpolyline L;
    BuildCurve(Dragon(), L, 8);
    // This view differs from the default in height, scale and origin. Auto-fit has to give a
    // centred box of the same relative size in both, so the view's own scale and origin must not
    // show in the result.
    Viewport Odd = IdentityView(5000);
    Odd.Scale = 3000;
    Odd.OrgX = 17;
    for (const Viewport& V : {DefaultView(), Odd}) {
        RecordingCanvas C(MetaWidth, V.MetaHeight);
        Draw(L, C, V, true);
        // The extremes start at the opposite ends of the range, so the first point replaces all
        // four.
        int MinX = INT32_MAX, MaxX = INT32_MIN, MinY = INT32_MAX, MaxY = INT32_MIN;
        for (const Points& Run : PolylinesOf(C))
            for (const ScreenPoint& P : Run) {
                MinX = std::min(MinX, P.X), MaxX = std::max(MaxX, P.X);
                MinY = std::min(MinY, P.Y), MaxY = std::max(MaxY, P.Y);
            }
        // Each extreme is rounded to a whole unit, which can move the middle by up to half a unit;
        // the tolerance of 1 leaves room for that.
        EXPECT_NEAR((MinX + MaxX) / 2.0, 4000, 1);
        EXPECT_NEAR((MinY + MaxY) / 2.0, V.MetaHeight / 2.0, 1);
        const double FillX = (MaxX - MinX) / 8000.0;
        const double FillY = (MaxY - MinY) / static_cast<double>(V.MetaHeight);
        // Only the tighter direction reaches 95 percent, so the larger share is compared. The
        // tolerance of 1e-3 is 8 units across a width of 8000.
        EXPECT_NEAR(std::max(FillX, FillY), 0.95, 1e-3);
        EXPECT_LE(std::min(FillX, FillY), 0.95 + 1e-3);
    }
}

struct ClipCase {
    const char* Name;
    std::vector<TFPoint> Picture; // unrounded picture coordinates, far beyond 32 bits where it matters
    // The pieces left after cutting and rounding, one polyline for each stretch inside the guard
    // box; empty where the curve never enters it.
    std::vector<Points> Expected;
};

void PrintTo(const ClipCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

// The expected points put the guard box at -1000 to 9000 in both directions, the 8000 by 8000
// picture widened by 1000 on each side.
TEST_P(ClipTest, CutsAtTheGuardBoxAndKeepsTheVisibleLine) {
    Tpolyline L;
    for (const TFPoint& P : GetParam().Picture)
        L.Add(FPoint(P.X, -P.Y));
    RecordingCanvas C(MetaWidth, 8000);
    Draw(L, C, IdentityView(), false);
    EXPECT_EQ(PolylinesOf(C), GetParam().Expected);
}

// Too large for a 32-bit integer, so a point rounded before it is clipped would give a wrong
// result.
constexpr Real Far = 1e15L;

// CornerCut runs along x + y = 2000, which meets the left edge -1000 at y = 3000 and the top edge
// -1000 at x = 3000. In LeavesAndComesBack the segment at Far lies wholly outside, so the curve
// falls into two polylines that share no end. In the last case -999.5 and 8999.4 are inside the
// box and are only rounded, to -1000 and 8999.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipTest,
    ::testing::Values(
        ClipCase{"Across", {{-Far, 100}, {Far, 100}}, {{{-1000, 100}, {9000, 100}}}},
        ClipCase{"Diagonal", {{-1e4L, -1e4L}, {1e4L, 1e4L}}, {{{-1000, -1000}, {9000, 9000}}}},
        ClipCase{"LeavesOnce", {{100, 100}, {200, 200}, {Far, 200}}, {{{100, 100}, {200, 200}, {9000, 200}}}},
        ClipCase{"LeavesAndComesBack",
                 {{100, 100}, {Far, 100}, {Far, 300}, {100, 300}},
                 {{{100, 100}, {9000, 100}}, {{9000, 300}, {100, 300}}}},
        ClipCase{"WhollyOutside", {{-Far, -Far}, {-Far, Far}, {-1e4L, Far}, {Far, 1e4L}}, {}},
        ClipCase{"CornerCut", {{-3000, 5000}, {5000, -3000}}, {{{-1000, 3000}, {3000, -1000}}}},
        ClipCase{
            "InsideTheGuardUntouched", {{-999.5L, 4000}, {8999.4L, 4000}}, {{{-1000, 4000}, {8999, 4000}}}}),
    [](const ::testing::TestParamInfo<ClipCase>& Info) { return std::string(Info.param.Name); });

TEST(CurvePictureTest, DeepZoomStaysNearThePictureAndKeepsTheClickedPoint) {
    Tpolyline L;
    BuildCurve(Dragon(), L, 10);
    Viewport V = DefaultView();
    const TFPoint Target = L.Pts[L.Count / 3];
    for (int Click = 1; Click <= 200; ++Click) {
        // The target's place on the screen is taken afresh before each click, so all 200 clicks
        // aim at the same point of the curve although the view changes under it.
        const ScreenPoint S = V.WorldToScreen(Target);
        ApplyZoomClick(V, MouseButton::Left, KeySet{}, S.X, S.Y, 636, 631);
        const RecordingCanvas C = DrawCurvePicture(L, V, CurveSettings{});
        const std::vector<Points> Runs = PolylinesOf(C);
        ASSERT_FALSE(Runs.empty()) << "click " << Click;
        bool NearTarget = false;
        // S dates from before the click and MetaRatio turns it into picture units. The curve must
        // still have a drawn point within two screen pixels of it, so the zoom has to keep the
        // clicked point in place.
        const Real TX = S.X * V.MetaRatio;
        const Real TY = S.Y * V.MetaRatio;
        for (const Points& Run : Runs) {
            ASSERT_LE(Run.size(), 50u);
            ASSERT_GE(Run.size(), 2u);
            for (const ScreenPoint& P : Run) {
                // The edges of the guard box are whole units, so rounding cannot carry a point
                // inside it across an edge.
                ASSERT_GE(P.X, -ClipGuard) << "click " << Click;
                ASSERT_LE(P.X, MetaWidth + ClipGuard) << "click " << Click;
                ASSERT_GE(P.Y, -ClipGuard) << "click " << Click;
                ASSERT_LE(P.Y, V.MetaHeight + ClipGuard) << "click " << Click;
                NearTarget = NearTarget ||
                             (std::fabs(P.X - TX) < 2 * V.MetaRatio && std::fabs(P.Y - TY) < 2 * V.MetaRatio);
            }
        }
        EXPECT_TRUE(NearTarget) << "click " << Click;
    }
}

TEST(CurvePictureTest, ClippingLeavesOnPictureCurvesAsTheyWere) {
    // A dragon that runs partly off the picture: the pieces inside the picture are drawn point for point.
    Tpolyline L;
    BuildCurve(Dragon(), L, 8);
    Viewport V = DefaultView();
    for (int I = 0; I < 7; ++I)
        ApplyZoomClick(V, MouseButton::Left, KeySet{}, 100, 420, 636, 631);
    RecordingCanvas C(MetaWidth, V.MetaHeight);
    // Auto-fit stays off, as it would bring the whole curve back into the picture and leave
    // nothing to clip.
    Draw(L, C, V, false);
    Points Drawn;
    for (const Points& Run : PolylinesOf(C))
        Drawn.insert(Drawn.end(), Run.begin(), Run.end());
    // Count is the index of the last point, not the number of points, hence the "<=".
    for (int I = 0; I <= L.Count; ++I) {
        const TFPoint M = V.WorldToMeta(L.Pts[I]);
        // The picture lies well within the guard box, so a point that passes this test is never
        // cut away and must be drawn.
        if (M.X < 0 || M.X > MetaWidth || M.Y < 0 || M.Y > V.MetaHeight)
            continue;
        const ScreenPoint P{RoundHalfEven(M.X), RoundHalfEven(M.Y)};
        // Only presence is checked: points beyond the box are missing from Drawn and cut ends are
        // added, so positions there do not match I.
        EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), P), Drawn.end()) << I;
    }
}

// World coordinates whose extended-precision mapping lies within a few of its last bits of a halfway mark
// between whole picture units, on both sides of it. Map must increase with the coordinate.
template <class MapFn> std::vector<Real> AroundHalfway(Real Guess, Real Mark, MapFn&& Map) {
    Real W = Guess;
    // Going below the mark first and then up gives the same W whichever side Guess lies on. Each
    // step moves to the next representable number, so Guess must be close already or the loops run
    // very long.
    while (Map(W) >= Mark)
        W = std::nextafter(W, -INFINITY);
    while (Map(W) < Mark)
        W = std::nextafter(W, INFINITY);
    // W is the first coordinate that maps onto the mark or beyond it.
    for (int I = 0; I < 3; ++I)
        W = std::nextafter(W, -INFINITY);
    std::vector<Real> Out;
    // Seven neighbours in rising order: three that map below the mark, the first that reaches it,
    // and three above.
    for (int I = 0; I < 7; ++I, W = std::nextafter(W, INFINITY))
        Out.push_back(W);
    return Out;
}

// The picture's points are the extended-precision mapping rounded, even where a mapping in double would
// land on the other side of the halfway mark.
TEST(CurvePictureTest, PointsAtAHairFromAHalfwayMarkRoundAsInExtendedPrecision) {
    const Viewport V = DefaultView();
    const auto MapX = [&V](Real X) { return V.WorldToMeta(FPoint(X, 0)).X; };
    // Picture y grows as world y falls.
    const auto MapY = [&V](Real NegY) { return V.WorldToMeta(FPoint(0, -NegY)).Y; };
    // WorldToMeta solved for the world coordinate. Rounding makes the result inexact, so it serves
    // only as the guess AroundHalfway starts from. The y version returns the negated world y, the
    // argument MapY takes.
    const auto WorldX = [&V](Real M) { return (M / V.MetaRatio - V.OrgX) / V.Scale + V.ViewCenter.X; };
    const auto WorldNegY = [&V](Real M) { return (M / V.MetaRatio - V.OrgY) / V.Scale - V.ViewCenter.Y; };
    Tpolyline L;
    // A value exactly on the mark goes to the even neighbour: 2.5 and 1234.5 down to 2 and 1234,
    // 4001.5 and 7999.5 up to 4002 and 8000. In y, 7999.5 is below the picture's edge at 7937 but
    // inside the guard box, so nothing is cut.
    for (const Real Mark : {2.5L, 1234.5L, 4001.5L, 7999.5L}) {
        const std::vector<Real> Xs = AroundHalfway(WorldX(Mark), Mark, MapX);
        const std::vector<Real> Ys = AroundHalfway(WorldNegY(Mark), Mark, MapY);
        // Seven by seven gives 49 points for each mark and 196 in all, which Draw has to spread
        // over several polylines.
        for (const Real X : Xs)
            for (const Real NegY : Ys)
                L.Add(FPoint(X, -NegY));
    }
    RecordingCanvas C(MetaWidth, V.MetaHeight);
    Draw(L, C, V, false);
    Points Drawn;
    // The last point of each run comes again as the first of the next, so it is left out here; the
    // end of the final run has no successor and is added after the loop.
    for (const Points& Run : PolylinesOf(C))
        Drawn.insert(Drawn.end(), Run.begin(), Run.end() - 1);
    Drawn.push_back(PolylinesOf(C).back().back());
    ASSERT_EQ(Drawn.size(), static_cast<std::size_t>(L.Count + 1));
    for (int I = 0; I <= L.Count; ++I) {
        const TFPoint M = V.WorldToMeta(L.Pts[I]);
        EXPECT_EQ(Drawn[I], (ScreenPoint{RoundHalfEven(M.X), RoundHalfEven(M.Y)})) << I;
    }
}

} // namespace
