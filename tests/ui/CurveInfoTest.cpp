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

    // What the window must show: the current generator at the current depth, analysed directly.
    CurveAnalysis Expected() const {
        const std::int32_t Depth = std::max(Window->Document().Depth(), 1);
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

} // namespace
