// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveInfoWindow.h"
#include "Expansion.h"
#include "HelpWindow.h"
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"
#include "ViewMenu.h"
#include "WindowTest.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int WaitLimitMs = 20000;

class CurveInfoTest : public WindowTest {
  protected:
    CurveInfoTest() { WaitActive = true; }

    // Lets the analysis thread finish and its result arrive.
    CurveInfoWindow* Settled() const {
        CurveInfoWindow* Info = Window->CurveInfo;
        for (int Waited = 0; Info && Info->Busy() && Waited < WaitLimitMs; Waited += 10)
            QTest::qWait(10);
        EXPECT_TRUE(Info && !Info->Busy());
        return Info;
    }

    // What the window must show: the current generator at the current depth (or the deepest it offers),
    // analysed directly.
    CurveAnalysis Expected() const {
        const std::int32_t Depth = std::clamp(Window->Document().Depth(), 1, DeepestOfferedDepth(Window->Document().Gen()));
        Tpolyline Line;
        BuildCurve(Window->Document().Gen(), Line, Depth);
        return AnalyseCurve(Window->Document().Gen(), Depth, Line);
    }
};

TEST_F(CurveInfoTest, KeyIOpensItBesideTheWindowAndItFollowsGeneratorAndDepth) {
    QTest::keyClick(Window.get(), Qt::Key_I);
    ASSERT_NE(Window->CurveInfo, nullptr);
    EXPECT_TRUE(Window->CurveInfo->isVisible());
    EXPECT_FALSE(Window->CurveInfo->isModal());
    ASSERT_TRUE(Settled()->Shown().has_value());
    EXPECT_EQ(*Window->CurveInfo->Shown(), Expected());

    // The Heighway dragon's generator, edited as the editor does it, then drawn at depth 10.
    Reshape(*Window, [](Generator& G) {
        G.InsertPoint(0, FPoint(0.5L, 0.5L));
        G.SegAttr[1] = MakeAttr(1, -1);
    });
    EXPECT_EQ(*Settled()->Shown(), Expected());
    EXPECT_EQ(Window->CurveInfo->Shown()->Segments, 2);
    Window->DepthButtons[10]->click();
    const CurveAnalysis Dragon = Expected();
    EXPECT_EQ(*Settled()->Shown(), Dragon);
    EXPECT_EQ(Dragon.Contact.Kind, SelfContact::Touching);
    EXPECT_EQ(Window->CurveInfo->RowText(6), CurveInfoWindow::ContactText(SelfContact::Touching));
    // The limit curve's facts come under those of the depth, the polynomial as a formula.
    EXPECT_TRUE(Window->CurveInfo->RowText(10).startsWith(QStringLiteral("2, 4, 8, 16, 28, 48,")));
    EXPECT_EQ(Window->CurveInfo->RowText(11), QStringLiteral("x⁴ − 2x³ + x² − 2x + 2"));
    EXPECT_EQ(Window->CurveInfo->RowText(14), QStringLiteral("0.5"));

    // In the view menu and in the help, and Esc closes it.
    bool InMenu = false;
    for (const QAction* A : Window->PopupView->Menu()->actions())
        InMenu = InMenu || A->text() == QStringLiteral("曲線の情報…");
    EXPECT_TRUE(InMenu);
    EXPECT_TRUE(HelpWindow::HelpText(Window->Keys).contains(QStringLiteral("曲線の情報")));
    QTest::keyClick(Window->CurveInfo, Qt::Key_Escape);
    EXPECT_FALSE(Window->CurveInfo->isVisible());
}

TEST(CurveInfoText, PolynomialsReadAsFormulas) {
    const std::pair<std::vector<std::int64_t>, QString> Cases[] = {
        {{1, -1, 0, -2}, QStringLiteral("x³ − x² − 2")},
        {{1, -4}, QStringLiteral("x − 4")},
        {{-2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 12}, QStringLiteral("−2x¹¹ + x⁹ + 12")},
        {{1}, QStringLiteral("1")},
    };
    for (const auto& [Coefficients, Text] : Cases)
        EXPECT_EQ(CurveInfoWindow::PolynomialText(Coefficients), Text);
}

// However often a drag asks, the window ends with the facts of where the drag ended.
TEST_F(CurveInfoTest, ADragEndsWithTheFactsOfItsLastPosition) {
    Reshape(*Window, [](Generator& G) { G.InsertPoint(0, FPoint(0.5L, 0.3L)); });
    Window->DepthButtons[6]->click();
    Window->SBEdit->click();
    Window->ShowCurveInfo();
    Settled();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));

    QPoint At = OnWindow(Pixel(1));
    QTest::mouseMove(Handle, At);
    QTest::mousePress(Handle, Qt::LeftButton, {}, At);
    for (int Step = 0; Step < 12; ++Step) {
        At += QPoint(3, -2);
        QTest::mouseMove(Handle, At);
    }
    QTest::mouseRelease(Handle, Qt::LeftButton, {}, At);
    EXPECT_NE(Window->Document().Gen().GenPts[1], FPoint(0.5L, 0.3L)) << "the vertex was dragged";
    EXPECT_EQ(*Settled()->Shown(), Expected());
}

// Hidden, it costs nothing: requests wait until it is shown again.
TEST_F(CurveInfoTest, HiddenItComputesNothingUntilShown) {
    Window->ShowCurveInfo();
    Settled();
    Window->CurveInfo->hide();
    Reshape(*Window, [](Generator& G) { G.InsertPoint(0, FPoint(0.5L, 0.5L)); });
    EXPECT_TRUE(Window->CurveInfo->Busy()) << "waiting, not running";
    EXPECT_NE(*Window->CurveInfo->Shown(), Expected());
    Window->ShowCurveInfo();
    EXPECT_EQ(*Settled()->Shown(), Expected());
}

// After a load the window describes the depth the main window offers for the loaded curve, and counts its
// pieces without a cap.
TEST_F(CurveInfoTest, ItDescribesTheOfferedDepthAndCountsEveryPiece) {
    Window->LoadFromFile(QStringLiteral(KURVILON_EXAMPLES "/heighway-dragon.kvl"));
    Window->DepthButtons[16]->click();
    Window->ShowCurveInfo();
    EXPECT_EQ(Settled()->RowText(1), QStringLiteral("16"));
    EXPECT_EQ(Window->CurveInfo->RowText(2), QStringLiteral("65,536"));
    Window->LoadFromFile(QStringLiteral(KURVILON_EXAMPLES "/koch.kvl"));
    ASSERT_EQ(DeepestOfferedDepth(Window->Document().Gen()), 8);
    EXPECT_EQ(Settled()->RowText(1), QStringLiteral("8"));
    EXPECT_EQ(Window->CurveInfo->RowText(2), QStringLiteral("65,536"));
    EXPECT_EQ(*Window->CurveInfo->Shown(), Expected());

    // Asked directly for a depth no button offers, it still counts right: 4^16, not the 32-bit cap.
    Window->CurveInfo->Request(Window->Document().Gen(), 16, false);
    EXPECT_EQ(Settled()->RowText(2), QStringLiteral("4,294,967,296"));
    const struct {
        Real Pieces;
        const char* Text;
    } Counts[] = {
        {1, "1"},
        {2147483648.0L, "2,147,483,648"},
        {9223372036854775807.0L - 1024, "9,223,372,036,854,774,783"},
        {6.5536e20L, "約 6.55360000000000e+20"},
    };
    for (const auto& C : Counts)
        EXPECT_EQ(CurveInfoWindow::PieceCountText(C.Pieces), QString::fromUtf8(C.Text));
}

// It opens beside the main window where the screen has room, and keeps one width whatever it shows.
TEST_F(CurveInfoTest, ItOpensBesideTheMainWindowWithAStableWidth) {
    const QRect Screen = Window->screen()->availableGeometry();
    Window->resize(Window->minimumSize());
    Window->move(Screen.topLeft());
    QTest::qWait(20);
    Window->ShowCurveInfo();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window->CurveInfo));
    const QRect Info = Window->CurveInfo->frameGeometry();
    ASSERT_LE(Window->frameGeometry().height() + Info.height(), Screen.height()) << "there is room below";
    EXPECT_FALSE(Info.intersects(Window->frameGeometry()));
    EXPECT_TRUE(Screen.contains(Info));
    const int Width = Window->CurveInfo->width();
    Settled();
    Window->LoadFromFile(QStringLiteral(KURVILON_EXAMPLES "/terdragon.kvl"));
    Window->DepthButtons[9]->click();
    Settled();
    EXPECT_EQ(Window->CurveInfo->width(), Width);
    EXPECT_NE(Window->CurveInfo->RowText(7), QStringLiteral("—")) << "the long contact row is shown";
}

TEST(CurveInfoPlacement, BesideWhereThereIsRoomElseCoveringLeast) {
    const QRect Screen(0, 0, 1920, 1080);
    const QSize Own(500, 400);
    const struct {
        const char* What;
        QRect Main;
        QPoint At;
    } Cases[] = {
        {"right of it", QRect(100, 100, 800, 600), QPoint(900, 100)},
        {"left of it when the right is full", QRect(1000, 100, 900, 600), QPoint(500, 100)},
        {"slid up to stay on the screen", QRect(100, 900, 800, 150), QPoint(900, 680)},
        {"below it when both sides are full", QRect(100, 0, 1700, 600), QPoint(100, 600)},
        {"above it when only that is free", QRect(100, 500, 1700, 580), QPoint(100, 100)},
        {"covering least when nothing is free", QRect(300, 100, 1400, 900), QPoint(0, 0)},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CurveInfoWindow::PlaceBeside(Own, C.Main, Screen), C.At) << C.What;
}

} // namespace
