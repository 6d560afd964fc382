// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "SwatchShape.h"
#include "TMainform.h"
#include "WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The title of a window with no file, both at start and after initialising.
const QString Caption = QStringLiteral("Kurvilon1.2");

// The default design: slots above the segment count may keep what an earlier generator left there.
bool IsDefaultGenerator(const Generator& G) {
    // One segment has two ends, so only points 0 and 1 are compared. The attributes are compared
    // as a whole, so one left over in a higher slot does count as a difference.
    const Generator Default;
    return G.SegCount == 1 && G.GenPts[0] == Default.GenPts[0] && G.GenPts[1] == Default.GenPts[1] &&
           G.UnitPts[1] == Default.UnitPts[1] && G.SegAttr == Default.SegAttr;
}

// Helpers for tests that work the window's own controls and then read its document, view and
// dialog log. MakeGenerator sets the number of segments, which decides the depths on offer and
// whether commands ask first; DefaultView gives the view that a reset must restore.
class Mainform : public WindowTest {
  protected:
    // N replaced segments along the x axis, as if drawn in the editor.
    void MakeGenerator(int Segments, TSegAttr Attr = {1, 1}) {
        Reshape(*Window, [&](Generator& G) {
            G.SegCount = Segments;
            // There is one more point than segments, hence the inclusive bound.
            for (int k = 0; k <= Segments; ++k) {
                // Odd points are raised by 0.1 so that the line zigzags: three segments pass
                // through x = 0, 1/3, 2/3 and 1.
                G.GenPts[k] = FPoint(Real(k) / Segments, (k % 2) * 0.1L);
                G.SegAttr[k] = Attr;
            }
            // With an odd number of segments the loop leaves the last point at height 0.1; this
            // puts it back on the axis.
            G.GenPts[Segments] = FPoint(1, 0);
        });
    }

    void Click(ImageView* Image, Qt::MouseButton Button, Qt::KeyboardModifiers Keys, QPoint At) {
        QTest::mousePress(Image, Button, Keys, At);
        QTest::mouseRelease(Image, Button, Keys, At);
    }

    // Returns the depths themselves in rising order and not their number, so a gap among the
    // enabled buttons shows in a comparison.
    std::vector<int> EnabledDepths() const {
        std::vector<int> Enabled;
        for (int n = 1; n <= MaxDepth; ++n)
            if (Window->DepthButtons[n]->isEnabled())
                Enabled.push_back(n);
        return Enabled;
    }

    // Worked out anew from the current image size, so after a resize it is the default for the new
    // size.
    Viewport DefaultView() const {
        Viewport V;
        const QSize Size = Window->Img1->size();
        V.ViewResized(Size.width(), Size.height());
        V.ResetView(Size.width(), Size.height());
        return V;
    }
};

TEST_F(Mainform, StartsInEditModeWithTheDefaults) {
    EXPECT_FALSE(Window->Img1->isHidden());
    EXPECT_TRUE(Window->CImg->isHidden());
    EXPECT_TRUE(Window->SBEdit->isChecked());
    EXPECT_FALSE(Window->InPictureMode());
    EXPECT_EQ(Window->Document().Depth(), 0);
    EXPECT_EQ(Window->windowTitle(), Caption);
    // A client area of 798 by 669 less 146 + 16 in width and 22 + 16 in height, the same margins
    // as in the resize test below.
    EXPECT_EQ(Window->Img1->size(), QSize(636, 631));
    EXPECT_EQ(Window->CImg->size(), QSize(636, 631));
    EXPECT_EQ(Window->CImg->View(), DefaultView());
    EXPECT_EQ(Window->CImg->View().MetaHeight, 7937);
    EXPECT_EQ(Window->Document().Gen(), Generator());
    EXPECT_EQ(Window->CImg->Settings(), CurveSettings());
    EXPECT_EQ(Window->cboxPenWidth->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(Window->cboxWide->isChecked());
    EXPECT_FALSE(Window->Dragging);
    // The buttons are indexed by their depth, so slot 0 is not looked at.
    for (int n = 1; n <= MaxDepth; ++n) {
        QToolButton* B = Window->DepthButtons[n];
        ASSERT_NE(B, nullptr);
        EXPECT_EQ(B->text(), QString::number(n));
        EXPECT_EQ(B->property("Tag").toInt(), n);
        EXPECT_EQ(B->statusTip(), QString::number(n) + QStringLiteral("重に繰り返し"));
        EXPECT_EQ(B->toolTip(), B->statusTip());
        EXPECT_TRUE(B->isEnabled());
        EXPECT_FALSE(B->isChecked());
    }
    EXPECT_TRUE(Window->CImg->Meta().has_value())
        << "start-up draws the hidden picture, so there is one to copy";
}

TEST_F(Mainform, DepthButtonsShowThePictureAndKeepTheZoom) {
    Window->DepthButtons[3]->click();
    EXPECT_TRUE(Window->InPictureMode());
    EXPECT_TRUE(Window->DepthButtons[3]->isChecked());
    EXPECT_FALSE(Window->SBEdit->isChecked());
    EXPECT_TRUE(Window->Img1->isHidden());
    EXPECT_FALSE(Window->CImg->isHidden());
    EXPECT_EQ(Window->Document().Depth(), 3);
    EXPECT_EQ(Window->CImg->Picture().size(), QSize(636, 631));

    // A plain left click makes the clicked pixel the origin of the view. This moves the view off
    // its default, so that the following steps can show whether it is kept.
    Click(Window->CImg, Qt::LeftButton, {}, {100, 200});
    const Viewport Zoomed = Window->CImg->View();
    EXPECT_NE(Zoomed, DefaultView());
    EXPECT_EQ(Zoomed.OrgX, 100);
    EXPECT_EQ(Zoomed.OrgY, 200);

    Window->DepthButtons[5]->click();
    EXPECT_EQ(Window->Document().Depth(), 5);
    EXPECT_EQ(Window->CImg->View(), Zoomed);
    // The button already down stays down and draws again.
    Window->DepthButtons[5]->click();
    EXPECT_TRUE(Window->DepthButtons[5]->isChecked());
    EXPECT_EQ(Window->CImg->View(), Zoomed);

    // Going back to the editor drops the zoom but keeps the depth.
    Window->SBEdit->click();
    EXPECT_FALSE(Window->InPictureMode());
    EXPECT_FALSE(Window->Img1->isHidden());
    EXPECT_EQ(Window->CImg->View(), DefaultView());
    EXPECT_EQ(Window->Document().Depth(), 5);
}

TEST_F(Mainform, OnlyDepthsThatFitTheStoreAreOffered) {
    struct Case {
        int Segments;
        int Deepest;
    };
    // With every segment replaced, depth n has segments^n pieces. The deepest depths give 3^11 =
    // 177,147, 4^8 = 65,536 and 20^4 = 160,000 pieces, while one more level would give 531,441,
    // 262,144 and 3,200,000. One segment stays one piece, so all 16 depths fit.
    for (const Case& C : {Case{3, 11}, Case{4, 8}, Case{20, 4}, Case{1, 16}}) {
        MakeGenerator(C.Segments);
        std::vector<int> Expected;
        for (int n = 1; n <= C.Deepest; ++n)
            Expected.push_back(n);
        EXPECT_EQ(EnabledDepths(), Expected) << C.Segments << " segments";
    }
    MakeGenerator(20, MakeAttr(0, 1)); // all plain: every depth is the polyline itself
    EXPECT_EQ(EnabledDepths().size(), 16u);
}

TEST_F(Mainform, InitialiseAndCloseAskOnlyWithSeveralSegments) {
    enum class Command { Initialise, Close };
    struct Case {
        Command What;
        int Segments;
        bool Answer;
        bool Asked;
        bool Done;
    };
    // In the rows with one segment the answer is no and the command is still carried out, which
    // shows that nothing was asked.
    const Case Cases[] = {
        {Command::Initialise, 1, false, false, true}, {Command::Initialise, 2, false, true, false},
        {Command::Initialise, 2, true, true, true},   {Command::Close, 1, false, false, true},
        {Command::Close, 2, false, true, false},      {Command::Close, 2, true, true, true},
    };
    for (const Case& C : Cases) {
        // A confirmed Close hides the window, so the next row cannot go on with it.
        OpenWindow();
        MakeGenerator(C.Segments);
        // Moved, so a reset is visible.
        Reshape(*Window, [&](Generator& G) { G.GenPts[C.Segments] = FPoint(2, 1); });
        const Generator Before = Window->Document().Gen();
        // Leaves only the entries of the command under test, because the whole log is compared.
        Dialogs.Log.clear();
        Dialogs.Answers = {C.Answer};
        if (C.What == Command::Initialise)
            Window->SBInit->click();
        else
            Window->BBclose->click();
        const QString Question = C.What == Command::Initialise ? QStringLiteral("未記録データを消去します")
                                                               : QStringLiteral("終了しますよ");
        // The beep has to come before the question, and no other entry may appear.
        const QStringList ExpectedLog =
            C.Asked ? QStringList{QStringLiteral("beep"), QStringLiteral("question: ") + Question}
                    : QStringList{};
        EXPECT_EQ(Dialogs.Log, ExpectedLog) << int(C.What) << " " << C.Segments;
        if (C.What == Command::Initialise) {
            EXPECT_EQ(IsDefaultGenerator(Window->Document().Gen()), C.Done);
        } else {
            EXPECT_EQ(Window->isVisible(), !C.Done);
        }
        // A refused command must leave every part of the generator as it was, not just keep it
        // from being the default.
        if (!C.Done) {
            EXPECT_EQ(Window->Document().Gen(), Before);
        }
    }
}

TEST_F(Mainform, InitialiseResetsTheDesignButKeepsTheViewingChoices) {
    Window->cboxPenWidth->setCurrentIndex(7);
    Window->cboxWide->setChecked(true);
    Window->DepthButtons[6]->click();
    // The colours are handed out in order: the first click gets (10, 20, 30) and the second (200,
    // 100, 50), so the two clicks below must not change places.
    Dialogs.Colours = {QColor(10, 20, 30), QColor(200, 100, 50)};
    QTest::mouseClick(Window->shapeB, Qt::LeftButton, {}, {2, 2});  // the frame: background
    QTest::mouseClick(Window->ShapeP, Qt::RightButton, {}, {5, 5}); // the inner swatch: curve
    EXPECT_EQ(Window->CImg->Settings().BackColor, MakeTColor(10, 20, 30));
    EXPECT_EQ(Window->CImg->Settings().PenColor, MakeTColor(200, 100, 50));
    // One segment lets the command run without a question, so no answer is scripted.
    MakeGenerator(1);
    Window->SBInit->click();

    EXPECT_FALSE(Window->InPictureMode());
    EXPECT_TRUE(IsDefaultGenerator(Window->Document().Gen()));
    EXPECT_EQ(Window->CImg->View(), DefaultView());
    EXPECT_EQ(Window->CImg->Settings().BackColor, DefaultBackColor);
    EXPECT_EQ(Window->CImg->Settings().PenColor, DefaultPenColor);
    // The swatches hold colours of their own, so resetting the settings alone would leave them
    // showing the old ones.
    EXPECT_EQ(Window->shapeB->BrushColour(), ToQColor(DefaultBackColor));
    EXPECT_EQ(Window->ShapeP->BrushColour(), ToQColor(DefaultPenColor));
    EXPECT_EQ(Window->ShapeP->PenColour(), ToQColor(DefaultPenColor));
    EXPECT_EQ(Window->windowTitle(), Caption);
    EXPECT_TRUE(Window->Document().FileName().isEmpty());
    // From here on the values are those set at the start of the test. The depth stays 6 although
    // picture mode has been left.
    EXPECT_EQ(Window->cboxPenWidth->currentIndex(), 7);
    EXPECT_TRUE(Window->cboxWide->isChecked());
    EXPECT_EQ(Window->Document().Depth(), 6);
}

TEST_F(Mainform, ACancelledColourDialogKeepsTheColourAndRedraws) {
    Window->DepthButtons[2]->click();
    // Drawing again with unchanged colours gives the same pixels, so only the cache key can tell a
    // new picture from the old one.
    const qint64 Shown = Window->CImg->Picture().cacheKey();
    // No colour is scripted, which makes the dialog answer as if cancelled.
    QTest::mouseClick(Window->ShapeP, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(Dialogs.Log, QStringList{QStringLiteral("colour")});
    EXPECT_EQ(Window->CImg->Settings().PenColor, DefaultPenColor);
    EXPECT_TRUE(Window->CImg->Meta().has_value());
    EXPECT_NE(Window->CImg->Picture().cacheKey(), Shown) << "drawn again";
}

TEST_F(Mainform, AResizeKeepsTheModeAndResetsTheView) {
    for (bool Picture : {false, true}) {
        OpenWindow();
        if (Picture) {
            Window->DepthButtons[4]->click();
            // Moves the view away from its default, since otherwise the reset after the resize
            // could not be seen.
            Click(Window->CImg, Qt::RightButton, {}, {300, 300});
        }
        Window->resize(900, 600);
        QApplication::processEvents();
        // This comes to 738 by 562.
        const QSize Images(900 - 146 - 16, 600 - 22 - 16);
        EXPECT_EQ(Window->Img1->size(), Images);
        EXPECT_EQ(Window->CImg->size(), Images);
        EXPECT_EQ(Window->InPictureMode(), Picture);
        EXPECT_EQ(Window->CImg->isHidden(), !Picture);
        EXPECT_EQ(Window->CImg->View(), DefaultView());
        // The editor's image has to follow the new size in picture mode too, while Img1 is hidden.
        EXPECT_EQ(Window->Editor.Image().size(), Images);
        if (Picture) {
            EXPECT_EQ(Window->CImg->Picture().size(), Images);
        }
    }
}

TEST_F(Mainform, TheWindowKeepsBothImagesVisible) {
    // One pixel is far less than the margins around the images, so without a lower bound their
    // sizes would come out negative.
    Window->resize(1, 1);
    QApplication::processEvents();
    EXPECT_GE(Window->Img1->width(), 1);
    EXPECT_GE(Window->Img1->height(), 1);
}

TEST_F(Mainform, ZoomClicksAreRefusedWhileAutoFitIsTicked) {
    Window->DepthButtons[3]->click();
    Window->cboxWide->setChecked(true);
    const Viewport Before = Window->CImg->View();
    for (Qt::MouseButton Button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Each button must give exactly one beep and one warning, so the entries of the button
        // before are removed.
        Dialogs.Log.clear();
        Click(Window->CImg, Button, {}, {50, 60});
        EXPECT_EQ(Dialogs.Log,
                  (QStringList{QStringLiteral("beep"),
                               QStringLiteral(
                                   "warning: ［自動ｻｲｽﾞ調整］がチェックされているときはズームできません.")}));
        EXPECT_EQ(Window->CImg->View(), Before);
        // A refused press must not be remembered, or the picture would still count as pressed
        // after the release.
        EXPECT_FALSE(Window->CImg->Pressed());
    }
    // Switching auto-fit off shows the picture through the view again, and clicks zoom.
    Window->cboxWide->setChecked(false);
    // With Shift the origin goes to the middle of the 636 by 631 image and not to the clicked
    // pixel: 318 and, rounded down from 315.5, 315.
    Click(Window->CImg, Qt::LeftButton, Qt::ShiftModifier, {50, 60});
    EXPECT_EQ(Window->CImg->View().OrgX, 318);
    EXPECT_EQ(Window->CImg->View().OrgY, 315);
}

TEST_F(Mainform, OtherMouseButtonsDoNothingOnThePicture) {
    Window->DepthButtons[3]->click();
    for (bool AutoFit : {false, true}) {
        Window->cboxWide->setChecked(AutoFit);
        // Read after the box is set, so that only the clicks can account for a difference.
        const Viewport Before = Window->CImg->View();
        for (Qt::MouseButton Button : {Qt::BackButton, Qt::ForwardButton, Qt::ExtraButton3}) {
            SCOPED_TRACE(testing::Message() << "button " << Button << (AutoFit ? " auto-fit" : ""));
            Click(Window->CImg, Button, {}, {50, 60});
            EXPECT_EQ(Window->CImg->View(), Before);
            // These buttons give no warning even with auto-fit on, unlike the left, right and
            // middle ones.
            EXPECT_TRUE(Dialogs.Log.isEmpty());
            EXPECT_FALSE(Window->CImg->Pressed());
        }
    }
    // A back click in the middle of a left click leaves that click whole.
    Window->cboxWide->setChecked(false);
    QTest::mousePress(Window->CImg, Qt::LeftButton, {}, {50, 60});
    Click(Window->CImg, Qt::BackButton, {}, {50, 60});
    QTest::mouseRelease(Window->CImg, Qt::LeftButton, {}, {50, 60});
    EXPECT_EQ(Window->CImg->View().OrgX, 50);
    EXPECT_EQ(Window->CImg->View().OrgY, 60);
}

TEST_F(Mainform, TheStatusBarShowsTheHintAfterTwoBlanks) {
    struct Case {
        QWidget* Control;
        QString Text;
        bool ToolTip;
    };
    Window->DepthButtons[1]->click(); // the picture is shown
    const Case Cases[] = {
        {Window->DepthButtons[5], QStringLiteral("  5重に繰り返し"), true},
        {Window->CImg, QStringLiteral("  左クリック：拡大，右クリック：縮小，Shift+クリック：中央へ移動"),
         false},
        {Window->SBSave, QStringLiteral("  データの記録"), true},
        {Window->SpeedButton17, QStringLiteral("  "), false},
    };
    // The control without a hint comes last, so its two blanks must replace the text left by the
    // row before.
    for (const Case& C : Cases) {
        QTest::mouseMove(C.Control, C.Control->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(Window->StatusBar1->currentMessage(), C.Text) << C.Text.toStdString();
        EXPECT_EQ(!C.Control->toolTip().isEmpty(), C.ToolTip) << C.Text.toStdString();
    }
    EXPECT_TRUE(Window->Img1->toolTip().isEmpty());
    EXPECT_EQ(
        Window->Img1->statusTip(),
        QStringLiteral(
            "点のドラッグ：移動，点の右クリック：削除，線分の左クリック：分割，線分の右クリック：属性変更"));
}

TEST_F(Mainform, TheCopyButtonPutsThePictureOnTheClipboard) {
    Window->DepthButtons[2]->click();
    // Zooms first, so that a copy of the unzoomed picture would not match.
    Click(Window->CImg, Qt::LeftButton, {}, {318, 420});
    Window->SpeedButton17->click();
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Data, nullptr);
    EXPECT_EQ(Data->data(QStringLiteral("image/svg+xml")), Window->CImg->Meta()->ToSvg())
        << "the zoomed picture";
    // Only the start of the PDF is checked, whereas the SVG above is compared byte for byte.
    EXPECT_TRUE(Data->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    // If the clipboard held no image, the cast would give an empty one and the size would not
    // match.
    EXPECT_EQ(qvariant_cast<QImage>(Data->imageData()).size(), QSize(636, 631));
}

// The lower height applies to 600 alone and not to smaller screens: 599 and 601 both give 669. The
// function is static, so the test needs no window and does without the fixture.
TEST(MainformLayout, AScreenExactly600PixelsHighLowersTheWindow) {
    EXPECT_EQ(TMainform::ClientHeightForScreen(599), 669);
    EXPECT_EQ(TMainform::ClientHeightForScreen(600), 520);
    EXPECT_EQ(TMainform::ClientHeightForScreen(601), 669);
}

} // namespace
