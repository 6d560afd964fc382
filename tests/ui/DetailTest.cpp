// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailCurve.h"
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"
#include "WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class DetailTest : public WindowTest {
  protected:
    DetailTest() { WaitActive = true; }
    void SetUp() override {
        WindowTest::SetUp();
        Window->CImg->SetDetailLimits(DetailBudget::Untimed());
    }

    void MakeDragon() {
        Reshape(*Window, [](Generator& G) {
            G.SegCount = 2;
            G.GenPts[1] = FPoint(0.5L, 0.5L);
            G.GenPts[2] = FPoint(1, 0);
            G.SegAttr[0] = MakeAttr(1, 1);
            G.SegAttr[1] = MakeAttr(1, -1);
        });
    }
    QByteArray Picture() const { return Window->CImg->Meta()->ToSvg(); }
    std::size_t Points() const { return Window->CImg->Meta()->Ops().empty() ? 0 : Picture().count(','); }
    void PressD() { QTest::keyClick(Window.get(), Qt::Key_D); }

    // Takes events until the shown picture's refinement has shown its last step.
    bool WaitForRefined() {
        bool Done = false;
        const auto Shown = QObject::connect(Window->CImg, &CurvePictureView::RefineShown,
                                            [&Done](Real, bool Last) { Done = Done || Last; });
        const bool Refined = QTest::qWaitFor([&Done] { return Done; }, 120000);
        QObject::disconnect(Shown);
        return Refined;
    }
    // Takes events until no step of refinement is at work and what the last one queued is taken.
    bool WaitForIdle() {
        const bool Idle = QTest::qWaitFor([this] { return !Window->CImg->RefineRunning(); }, 120000);
        QApplication::processEvents();
        return Idle;
    }
    // The image a file gets of the picture's present view, its pieces PiecePixels long (0: the finest).
    QImage FileImage(Real PiecePixels) const {
        const CurvePictureView& View = *Window->CImg;
        const auto Result = std::make_shared<DetailResult>();
        const CurveSource Source =
            RefinedDetailCurve(Window->Document().Gen(), View.View(), View.Deep(), View.Settings(),
                               CurveBounds::Of(View.Curve()), Result, PiecePixels);
        if (!Source)
            return {};
        CurveBounds Box;
        Source(Box);
        return DrawStreamedCurveImage(Source, Box, *Result->DrawView, View.Settings(), View.Picture().size())
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage Shown() const { return Window->CImg->Picture().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(DetailTest, KeyDDrawsTheLimitCurveZoomsWithItAndOffGivesThePlainPictureBack) {
    MakeDragon();
    Window->DepthButtons[3]->click();
    const QByteArray Plain = Picture();
    ASSERT_FALSE(Window->Options.Detail);

    PressD();
    EXPECT_TRUE(Window->Options.Detail);
    // Depth 3 has 9 points; the dragon seen whole is drawn to about a pixel.
    EXPECT_GT(Points(), std::size_t{10000});
    EXPECT_TRUE(Window->DepthButtons[3]->isChecked());

    const QPoint At(300, 300);
    QTest::mousePress(Window->CImg, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Window->CImg, Qt::LeftButton, {}, At);
    // With detail the click zooms the deep view, which the Viewport follows, and the picture is drawn once
    // the input queued before it is taken.
    QApplication::processEvents();
    EXPECT_EQ(Window->CImg->Deep().Clicks, 1);
    EXPECT_EQ(Window->CImg->View().OrgX, At.x());
    EXPECT_EQ(Window->CImg->View().OrgY, At.y());
    EXPECT_GT(Points(), std::size_t{10000});

    PressD();
    EXPECT_FALSE(Window->Options.Detail);
    Window->SBEdit->click();
    Window->DepthButtons[3]->click();
    EXPECT_EQ(Picture(), Plain);
}

TEST_F(DetailTest, ACurveThatDoesNotShrinkKeepsItsDepthAndSaysWhy) {
    Window->DepthButtons[1]->click(); // the default generator: one segment replaced by itself
    const QByteArray Plain = Picture();
    PressD();
    EXPECT_TRUE(Window->Options.Detail);
    EXPECT_EQ(Picture(), Plain);
    EXPECT_TRUE(Window->StatusBar1->currentMessage().contains(QStringLiteral("細部は描けません")));
}

// Wheel notches that arrive while a picture is drawn are taken together: one picture after them, of the view
// all of them lead to, the same as the notches one by one would have left.
TEST_F(DetailTest, NotchesQueuedWhileAPictureIsDrawnAreDrawnOnceTogether) {
    MakeDragon();
    Window->DepthButtons[3]->click();
    PressD();
    int Drawn = 0;
    QObject::connect(Window->CImg, &CurvePictureView::Drawing, [&Drawn] { ++Drawn; });
    const QPointF At(200, 250);
    const auto Notch = [&](int Delta) {
        QApplication::postEvent(Window->CImg,
                                new QWheelEvent(At, Window->CImg->mapToGlobal(At), {}, {0, Delta},
                                                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    };
    const auto Settle = [] {
        for (int Turn = 0; Turn < 5; ++Turn)
            QApplication::processEvents();
    };
    for (int n = 0; n < 12; ++n)
        Notch(120);
    Settle();
    EXPECT_EQ(Drawn, 1);
    EXPECT_EQ(Window->CImg->Deep().Clicks, 12);
    const QByteArray Together = Picture();

    for (int n = 0; n < 12; ++n)
        Notch(-120);
    Settle();
    EXPECT_EQ(Window->CImg->Deep().Clicks, 0);
    Drawn = 0;
    for (int n = 0; n < 12; ++n) {
        Notch(120);
        Settle();
    }
    EXPECT_EQ(Drawn, 12);
    EXPECT_EQ(Picture(), Together);
}

// The first detailed picture keeps to its budget; once the input is taken the shown image is refined in
// steps to the picture a file gets, every piece under a pixel (under the pen here).
TEST_F(DetailTest, TheShownPictureIsRefinedToThePixelAfterTheFirst) {
    MakeDragon();
    Window->DepthButtons[3]->click();
    PressD();
    const QImage First = Window->CImg->Picture();
    ASSERT_TRUE(WaitForRefined());
    const QImage Refined = Window->CImg->Picture().convertToFormat(QImage::Format_RGB32);
    const CurvePictureView& View = *Window->CImg;
    const auto Result = std::make_shared<DetailResult>();
    const CurveSource Source = RefinedDetailCurve(Window->Document().Gen(), View.View(), View.Deep(),
                                                  View.Settings(), CurveBounds::Of(View.Curve()), Result);
    ASSERT_TRUE(Source);
    CurveBounds Box;
    Source(Box);
    const QImage Expected =
        DrawStreamedCurveImage(Source, Box, *Result->DrawView, View.Settings(), Refined.size());
    EXPECT_FALSE(First.convertToFormat(QImage::Format_RGB32) == Refined);
    EXPECT_TRUE(Expected.convertToFormat(QImage::Format_RGB32) == Refined);
}

// Input that comes while a step of refinement runs in the background ends that step: no image of the older
// picture is shown after it, every step shown is one of the present view, and the last is what a file gets.
// Inputs that draw nothing show no step until the picture is drawn again.
TEST_F(DetailTest, InputWhileAStepOfRefinementRunsEndsIt) {
    struct Case {
        const char* Name;
        std::function<void()> Input;
        std::function<void()> DrawAgain; // none when the input draws a new picture itself
    };
    const QPointF At(200, 250);
    const Case Cases[] = {
        {"a wheel notch",
         [&] {
             QApplication::postEvent(Window->CImg,
                                     new QWheelEvent(At, Window->CImg->mapToGlobal(At), {}, {0, 120},
                                                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
         },
         nullptr},
        {"a click", [&] { QTest::mouseClick(Window->CImg, Qt::LeftButton, {}, QPoint(300, 300)); }, nullptr},
        {"a new pen", [&] { Window->cboxPenWidth->setCurrentIndex(0); }, nullptr},
        {"the editor", [&] { QTest::keyClick(Window.get(), Qt::Key_E); },
         [&] { QTest::keyClick(Window.get(), Qt::Key_1); }},
        // The dragon mirrored.
        {"a new generator",
         [&] { Reshape(*Window, [](Generator& G) { G.GenPts[1] = FPoint(0.5L, -0.5L); }); },
         [&] { Window->DepthButtons[3]->click(); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        OpenWindow();
        Window->CImg->SetDetailLimits(DetailBudget::Untimed());
        MakeDragon();
        Window->DepthButtons[3]->click();
        // The first picture: its first step of refinement starts, and its image cannot be taken before
        // the input.
        PressD();
        bool Waiting = false;
        int ShownWhileWaiting = 0;
        int NotOfTheView = 0;
        QObject::connect(Window->CImg, &CurvePictureView::RefineShown, Window->CImg,
                         [&](Real PiecePixels, bool) {
                             if (Waiting)
                                 ++ShownWhileWaiting;
                             else if (Shown() != FileImage(PiecePixels))
                                 ++NotOfTheView;
                         });
        C.Input();
        if (C.DrawAgain) {
            Waiting = true;
            ASSERT_TRUE(WaitForIdle());
            Waiting = false;
            C.DrawAgain();
        }
        ASSERT_TRUE(WaitForRefined());
        EXPECT_EQ(ShownWhileWaiting, 0);
        EXPECT_EQ(NotOfTheView, 0);
        EXPECT_TRUE(Shown() == FileImage(0));
    }
    // The window goes while a step runs: the step ends first (the address sanitizer sees any use after it).
    OpenWindow();
    MakeDragon();
    PressD();
    Window.reset();
}

// A detailed picture cut short says so in the status bar, and the message goes once a picture is whole.
TEST_F(DetailTest, APictureCutShortSaysWhere) {
    Reshape(*Window, [](Generator& G) {
        G.SegCount = 2;
        G.GenPts[1] = FPoint(0.99999999L, 0.0001L);
        G.GenPts[2] = FPoint(1, 0);
        G.SegAttr[1] = MakeAttr(1, -1);
    });
    Window->DepthButtons[3]->click();
    PressD();
    EXPECT_TRUE(Window->StatusBar1->currentMessage().contains(QStringLiteral("細部は画面の (")));
    MakeDragon();
    Window->DepthButtons[3]->click();
    EXPECT_FALSE(Window->StatusBar1->currentMessage().contains(QStringLiteral("細部は画面の")));
}

// A message belongs to the state that caused it: the refusal goes with the detail and with the picture,
// and a depth button's hint with the picture.
TEST_F(DetailTest, AStatusMessageGoesWithTheStateThatCausedIt) {
    const auto Refusing = [this] {
        return Window->StatusBar1->currentMessage().contains(QStringLiteral("細部は描けません"));
    };
    Window->DepthButtons[1]->click();
    PressD();
    EXPECT_TRUE(Refusing());
    PressD();
    EXPECT_FALSE(Refusing()) << "detail off";
    PressD();
    EXPECT_TRUE(Refusing());
    QTest::keyClick(Window.get(), Qt::Key_E);
    EXPECT_FALSE(Refusing()) << "in the editor";
    QTest::keyClick(Window.get(), Qt::Key_1);
    EXPECT_TRUE(Refusing()) << "the picture again, detail still on";

    QTest::mouseMove(Window->DepthButtons[16], Window->DepthButtons[16]->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(Window->StatusBar1->currentMessage(), QStringLiteral("  16重に繰り返し"));
    QTest::keyClick(Window.get(), Qt::Key_E);
    EXPECT_EQ(Window->StatusBar1->currentMessage(), QString());
}

} // namespace
