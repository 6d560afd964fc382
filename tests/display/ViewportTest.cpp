// SPDX-License-Identifier: GPL-3.0-or-later
#include "Viewport.h"
#include "Scenes.h"
#include "ZoomClick.h"

#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

namespace {

// These equal the default arguments of DefaultView(), so clicks pass the size of the image the
// view was made for; change both together.
constexpr int ImgW = 636;
constexpr int ImgH = 631;

// Scale 1, origin at the view centre (0, 0): the screen point is (round(x), round(-y)).
Viewport UnitView() {
    Viewport V;
    V.Scale = 1;
    V.MetaRatio = 1;
    return V;
}

struct RoundCase {
    Real In;
    std::int32_t Out;
};

// NameOf() builds test names from this text, so two cases must not print alike. With the default 6
// digits, 2.4999999 would print as 2.5 and clash with the case 2.5 to 2.
void PrintTo(const RoundCase& C, std::ostream* Os) {
    *Os << std::setprecision(12) << static_cast<long double>(C.In) << " to " << C.Out;
}

// A test name from the printed case: "-2.5 to -2" becomes "Minus2_5ToMinus2".
template <typename Case> std::string NameOf(const testing::TestParamInfo<Case>& Info) {
    std::ostringstream Printed;
    // The overload is found through the type of Case when the template is instantiated, so one
    // declared further down, as for ScreenCase, works too.
    PrintTo(Info.param, &Printed);
    std::string Name;
    bool Capital = true;
    for (const char Ch : Printed.str()) {
        // Test names may hold only letters, digits and underscores, so signs become words, points
        // and commas become underscores, and spaces are dropped.
        if (Ch == '-')
            Name += "Minus";
        else if (Ch == '+')
            Name += "Plus";
        else if (Ch == '.' || Ch == ',')
            Name += '_';
        else if (std::isalnum(static_cast<unsigned char>(Ch)))
            Name += Capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(Ch))) : Ch;
        // A space makes the next letter a capital: "1e+30 to 2147483647" becomes
        // "1ePlus30To2147483647".
        Capital = Ch == ' ';
    }
    return Name;
}

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, RoundsToNearestHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(GetParam().In), GetParam().Out) << static_cast<double>(GetParam().In);
}

// 2147483646.5 is a tie that goes down to the even 2147483646. Values beyond the 32-bit range,
// infinity included, stop at its limits, and NaN gives 0.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{2.5L, 2}, RoundCase{3.5L, 4}, RoundCase{-2.5L, -2},
                                           RoundCase{-3.5L, -4}, RoundCase{0.5L, 0}, RoundCase{-0.5L, 0},
                                           RoundCase{1.5L, 2}, RoundCase{2.4999999L, 2},
                                           RoundCase{2.5000001L, 3}, RoundCase{-7.75L, -8},
                                           RoundCase{2147483646.5L, 2147483646},
                                           RoundCase{1e30L, std::numeric_limits<std::int32_t>::max()},
                                           RoundCase{-1e30L, std::numeric_limits<std::int32_t>::min()},
                                           RoundCase{std::numeric_limits<Real>::infinity(),
                                                     std::numeric_limits<std::int32_t>::max()},
                                           RoundCase{std::numeric_limits<Real>::quiet_NaN(), 0}),
                         NameOf<RoundCase>);

TEST(ViewportTest, DefaultViewOfTheDesignedImage) {
    const Viewport V = DefaultView();
    EXPECT_EQ(V.OrgX, 318);
    EXPECT_EQ(V.OrgY, 420);
    EXPECT_EQ(V.Scale, 636 * 0.7L);
    EXPECT_EQ(V.ViewCenter, FPoint(0.5L, 0));
    EXPECT_EQ(V.MetaRatio, 8000.0L / 636);
    EXPECT_EQ(V.MetaHeight, 7937);
    // Scale is 445.2 pixels per world unit and column 318 shows X = 0.5, so X = 0 falls at 318 -
    // 222.6 = 95.4, rounded to 95, and X = 1 at 540.6, rounded to 541.
    EXPECT_EQ(V.WorldToScreen(FPoint(0, 0)), (ScreenPoint{95, 420}));
    EXPECT_EQ(V.WorldToScreen(FPoint(1, 0)), (ScreenPoint{541, 420}));
    EXPECT_EQ(V.ScreenToWorld(ScreenPoint{V.OrgX, V.OrgY}), V.ViewCenter);
    // This mapping does not pass through whole pixels: 95.4 * 8000 / 636 is 1200, while the
    // rounded column 95 would give about 1195.
    const TFPoint M = V.WorldToMeta(FPoint(0, 0));
    EXPECT_NEAR(static_cast<double>(M.X), 1200.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(M.Y), 420 * 8000.0 / 636, 1e-9);
}

struct ScreenCase {
    TFPoint World;
    ScreenPoint Screen;
};

// The name made from this reads like "World2_5_Minus2_5To2_2" for the point (2.5, -2.5).
void PrintTo(const ScreenCase& C, std::ostream* Os) {
    *Os << std::setprecision(12) << "world " << static_cast<long double>(C.World.X) << ","
        << static_cast<long double>(C.World.Y) << " to " << C.Screen.X << "," << C.Screen.Y;
}

class WorldToScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WorldToScreenTest, HalvesGoToTheEvenNeighbourOnBothAxes) {
    // World Y points up and screen Y down, so the sign turns: world Y -2.5 is 2.5 on the screen
    // and rounds to 2.
    EXPECT_EQ(UnitView().WorldToScreen(GetParam().World), GetParam().Screen);
}

INSTANTIATE_TEST_SUITE_P(Halves, WorldToScreenTest,
                         ::testing::Values(ScreenCase{FPoint(2.5L, -2.5L), {2, 2}},
                                           ScreenCase{FPoint(3.5L, -3.5L), {4, 4}},
                                           ScreenCase{FPoint(-2.5L, 2.5L), {-2, -2}},
                                           ScreenCase{FPoint(0.49L, -0.51L), {0, 1}}),
                         NameOf<ScreenCase>);

TEST(ViewportTest, ScreenToWorldUndoesWorldToScreenWithinHalfAPixel) {
    // Seven zoom clicks at different places shift the centre and the origin and raise the scale by
    // sqrt(2) to the 7th power, about 11.3 times.
    Viewport Zoomed = DefaultView();
    for (int I = 0; I < 7; ++I)
        ApplyZoomClick(Zoomed, MouseButton::Left, KeySet{}, 200 + 13 * I, 300 - 7 * I, ImgW, ImgH);
    for (const Viewport& V : {DefaultView(), DefaultView(101, 977), Zoomed}) {
        // Rounding moves a point by at most half a pixel on each axis, which is 0.5 / Scale in
        // world units, about 0.00112 in the default view. The factor 1 + 1e-12 leaves room for
        // floating-point error.
        const Real Tolerance = 0.5L / V.Scale * (1 + 1e-12L);
        for (int I = -20; I <= 20; ++I) {
            const TFPoint W = FPoint(I * 0.0731L + 0.013L, I * -0.047L + 0.3L);
            const TFPoint Back = V.ScreenToWorld(V.WorldToScreen(W));
            EXPECT_LE(std::fabs(Back.X - W.X), Tolerance) << I;
            EXPECT_LE(std::fabs(Back.Y - W.Y), Tolerance) << I;
        }
    }
}

TEST(ViewportTest, ImagesWithoutAreaLeaveTheViewUnchanged) {
    const Viewport Before = DefaultView();
    // One side of zero or less is enough: resizing, resetting and clicking must then leave the
    // whole Viewport equal to what it was.
    for (const auto& [W, H] : {std::pair{0, 631}, std::pair{636, 0}, std::pair{-5, 10}}) {
        Viewport V = Before;
        V.ViewResized(W, H);
        V.ResetView(W, H);
        ApplyZoomClick(V, MouseButton::Left, KeySet{}, 10, 10, W, H);
        EXPECT_EQ(V, Before) << W << " x " << H;
    }
    // A default Viewport, never given a size, answers the zero point for this pixel.
    EXPECT_EQ(Viewport{}.ScreenToWorld(ScreenPoint{5, -7}), TFPoint{});
}

struct ClickCase {
    // This becomes the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* Name;
    MouseButton Button;
    KeySet Keys;
    ZoomOutcome Outcome;
};

void PrintTo(const ClickCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class ZoomClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ZoomClickTest, ChoosesTheOutcomeAndMovesTheView) {
    const ClickCase& C = GetParam();
    // The choice is checked apart from its effect, so a failure shows whether classifying or
    // applying the click went wrong.
    EXPECT_EQ(ClassifyZoomClick(C.Button, C.Keys), C.Outcome);

    const Viewport Before = DefaultView();
    constexpr int X = 200;
    constexpr int Y = 150;
    Viewport V = Before;
    ApplyZoomClick(V, C.Button, C.Keys, X, Y, ImgW, ImgH);
    // Each outcome makes the world point under the mouse the new centre. It is looked up in
    // Before, because after a recentre the same pixel shows another point.
    EXPECT_EQ(V.ViewCenter, Before.ScreenToWorld(ScreenPoint{X, Y}));
    EXPECT_EQ(V.MetaRatio, Before.MetaRatio);
    EXPECT_EQ(V.MetaHeight, Before.MetaHeight);
    switch (C.Outcome) {
    case ZoomOutcome::Recentre:
        // The chosen point moves to the middle of the image, 636 / 2 = 318 and 631 / 2 = 315 in
        // whole numbers.
        EXPECT_EQ(V.OrgX, 318);
        EXPECT_EQ(V.OrgY, 315);
        EXPECT_EQ(V.Scale, Before.Scale);
        break;
    case ZoomOutcome::ZoomIn:
        // Zooming pins the chosen point to the clicked pixel instead of the middle. With a factor
        // of sqrt(2), two clicks double the scale.
        EXPECT_EQ(V.OrgX, X);
        EXPECT_EQ(V.OrgY, Y);
        EXPECT_EQ(V.Scale, Before.Scale * std::sqrt(2.0L));
        break;
    case ZoomOutcome::ZoomOut:
        EXPECT_EQ(V.OrgX, X);
        EXPECT_EQ(V.OrgY, Y);
        // The comparison is exact, and multiplying by a rounded 1 / sqrt(2) instead of dividing
        // could differ in the last bit.
        EXPECT_EQ(V.Scale, Before.Scale / std::sqrt(2.0L));
        break;
    }
    // The world point under the mouse stays under the mouse unless the view is re-centred.
    if (C.Outcome != ZoomOutcome::Recentre) {
        EXPECT_EQ(V.WorldToScreen(V.ViewCenter), (ScreenPoint{X, Y}));
    }
}

// Shift or Ctrl alone turns a left or right click into a recentre. Both together, or one of them
// with another button held, zoom as if no key were down, and so does Alt alone. The middle button
// recentres even with Alt and the left button held.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ZoomClickTest,
    ::testing::Values(
        ClickCase{"Left", MouseButton::Left, {}, ZoomOutcome::ZoomIn},
        ClickCase{"Right", MouseButton::Right, {}, ZoomOutcome::ZoomOut},
        ClickCase{"Middle", MouseButton::Middle, {}, ZoomOutcome::Recentre},
        ClickCase{"MiddleWithAlt", MouseButton::Middle, {.Alt = true, .Left = true}, ZoomOutcome::Recentre},
        ClickCase{"ShiftLeft", MouseButton::Left, {.Shift = true}, ZoomOutcome::Recentre},
        ClickCase{"ShiftRight", MouseButton::Right, {.Shift = true}, ZoomOutcome::Recentre},
        ClickCase{"CtrlLeft", MouseButton::Left, {.Ctrl = true}, ZoomOutcome::Recentre},
        ClickCase{"CtrlRight", MouseButton::Right, {.Ctrl = true}, ZoomOutcome::Recentre},
        ClickCase{"ShiftCtrlLeft", MouseButton::Left, {.Shift = true, .Ctrl = true}, ZoomOutcome::ZoomIn},
        ClickCase{"ShiftCtrlRight", MouseButton::Right, {.Shift = true, .Ctrl = true}, ZoomOutcome::ZoomOut},
        ClickCase{"AltLeft", MouseButton::Left, {.Alt = true}, ZoomOutcome::ZoomIn},
        ClickCase{"AltRight", MouseButton::Right, {.Alt = true}, ZoomOutcome::ZoomOut},
        ClickCase{
            "ShiftWithRightHeld", MouseButton::Left, {.Shift = true, .Right = true}, ZoomOutcome::ZoomIn},
        ClickCase{
            "CtrlWithMiddleHeld", MouseButton::Right, {.Ctrl = true, .Middle = true}, ZoomOutcome::ZoomOut}),
    [](const ::testing::TestParamInfo<ClickCase>& Info) { return std::string(Info.param.Name); });

TEST(ZoomClickTest, KeySetFromQtTakesModifiersAndHeldButtons) {
    // KeySet merges both arguments: the keyboard modifiers set Shift, Ctrl and Alt, and the held
    // buttons set Left, Right and Middle.
    EXPECT_EQ(KeySetFromQt(Qt::ShiftModifier | Qt::AltModifier, Qt::RightButton),
              (KeySet{.Shift = true, .Alt = true, .Right = true}));
    EXPECT_EQ(KeySetFromQt(Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton),
              (KeySet{.Ctrl = true, .Left = true, .Middle = true}));
    EXPECT_EQ(KeySetFromQt(Qt::NoModifier, Qt::NoButton), KeySet{});
}

TEST(ZoomClickTest, LeftThenRightAtOnePlaceGivesTheMappingBack) {
    // The places include the pixel of world point (0, 0), the origin of the default view and the
    // right end of the top row.
    for (const auto& [X, Y] :
         {std::pair{95, 420}, std::pair{318, 420}, std::pair{17, 600}, std::pair{635, 0}}) {
        const Viewport Before = DefaultView();
        // V need not equal Before at the end, since its centre and origin now belong to the
        // clicked pixel. Only the mapping must come back, so mapped points are compared, not the
        // fields.
        Viewport V = Before;
        ApplyZoomClick(V, MouseButton::Left, KeySet{}, X, Y, ImgW, ImgH);
        ApplyZoomClick(V, MouseButton::Right, KeySet{}, X, Y, ImgW, ImgH);
        // Multiplying by sqrt(2) and dividing again can leave an error in the last digits, so the
        // ratio need not be exactly 1.
        EXPECT_NEAR(static_cast<double>(V.Scale / Before.Scale), 1.0, 1e-15);
        for (int I = -10; I <= 10; ++I) {
            const TFPoint W = FPoint(I * 0.11L, I * 0.07L - 0.2L);
            EXPECT_EQ(V.WorldToScreen(W), Before.WorldToScreen(W)) << X << ',' << Y << " #" << I;
            const TFPoint A = V.WorldToMeta(W);
            const TFPoint B = Before.WorldToMeta(W);
            // Meta coordinates are not rounded to whole numbers, so a tiny error in the scale can
            // show in them; the pixels above must agree exactly.
            EXPECT_NEAR(static_cast<double>(A.X), static_cast<double>(B.X), 1e-9);
            EXPECT_NEAR(static_cast<double>(A.Y), static_cast<double>(B.Y), 1e-9);
        }
    }
}

} // namespace
