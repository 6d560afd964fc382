// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "SwatchShape.h"
#include "TMainform.h"
#include "WindowTest.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class Undo : public WindowTest {
  protected:
    void RightClick(QPoint At) {
        Move(At);
        QTest::mousePress(Handle, Qt::RightButton, {}, OnWindow(At));
        QTest::mouseRelease(Handle, Qt::RightButton, {}, OnWindow(At));
        Window->PopupMenu1->hide();
        Window->PopupMenu2->hide();
    }
    void Place(const std::vector<QPoint>& Pixels) {
        Reshape(*Window, [&](Generator& G) {
            G.SegCount = static_cast<std::int32_t>(Pixels.size()) - 1;
            for (std::size_t i = 0; i < Pixels.size(); ++i)
                G.GenPts[i] = Window->CImg->View().ScreenToWorld({Pixels[i].x(), Pixels[i].y()});
        });
    }
    void Roof() { Place({{100, 300}, {300, 200}, {500, 300}}); }
    void TwentySegments() {
        std::vector<QPoint> Pixels;
        for (int i = 0; i <= 20; ++i)
            Pixels.push_back({100 + 20 * i, i % 2 ? 250 : 300});
        Place(Pixels);
    }
};

using Action = std::function<void()>;

struct SequenceCase {
    const char* Name;
    std::vector<Action> Actions;
    // After every undo and redo the generator must equal the state after this many of the actions.
    int Undos, Redos, ExpectedState;
};

TEST_F(Undo, GestureSequencesTakeBackAndRedoWholeSteps) {
    auto DragInner = [this] { Drag(Pixel(1), {{310, 190}, {320, 150}}); };
    auto DragInnerAgain = [this] { Drag(Pixel(1), {{250, 250}}); };
    auto LeaveTheImage = [this] { Drag(Pixel(1), {{400, 100}, {-50, -80}, {900, 700}}); };
    auto SplitSegment = [this] { Drag({200, 250}, {{210, 280}, {220, 330}}); };
    auto Refused = [this] { Drag(Pixel(2), {Pixel(0)}); };
    auto RefusedThenMoved = [this] { Drag(Pixel(2), {Pixel(0), {520, 260}}); };
    auto Delete = [this] {
        RightClick(Pixel(1));
        Window->ImDeletePoint->trigger();
    };
    auto Attribute = [this] {
        RightClick({200, 250});
        Window->AttributeItems[3]->trigger(); // 逆順右
    };
    auto Initialise = [this] {
        Dialogs.Answers = {true};
        Window->SBInit->click();
    };
    auto Load = [this] { Window->LoadFromFile(QStringLiteral(KURVILON_EXAMPLES "/koch.kvl")); };
    auto PressOnEmptySpace = [this] { Drag({600, 600}, {{610, 610}}); };
    auto UndoOnce = [this] { Window->Document().Undo(); };

    const SequenceCase Cases[] = {
        {"a drag is one step", {DragInner}, 1, 0, 0},
        {"and is redone", {DragInner}, 1, 1, 1},
        {"a drag that leaves the image", {LeaveTheImage}, 1, 0, 0},
        {"a split and its drag are one step", {SplitSegment}, 1, 0, 0},
        {"a deletion", {Delete}, 1, 0, 0},
        {"an attribute", {Attribute}, 1, 0, 0},
        {"an initialise", {Initialise}, 1, 0, 0},
        {"a load", {Load}, 1, 0, 0},
        {"two steps, back two and forth one", {DragInner, Attribute}, 2, 1, 1},
        {"nothing to undo beyond the first", {DragInner}, 3, 0, 0},
        {"nothing to redo beyond the last", {DragInner, Delete}, 1, 4, 2},
        {"a press on empty space is no step", {DragInner, PressOnEmptySpace}, 1, 0, 0},
        {"a refused collapse is no step", {DragInner, Refused}, 1, 0, 0},
        {"undo after a refused collapse", {RefusedThenMoved}, 1, 0, 0},
        {"a new change drops the redo steps", {DragInner, UndoOnce, DragInnerAgain}, 0, 1, 3},
    };
    for (const SequenceCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        OpenWindow();
        Roof();
        std::vector<Generator> States{Window->Document().Gen()};
        for (const Action& A : C.Actions) {
            A();
            States.push_back(Window->Document().Gen());
        }
        ASSERT_NE(States.back(), States.front());
        for (int i = 0; i < C.Undos; ++i)
            Window->Document().Undo();
        for (int i = 0; i < C.Redos; ++i)
            Window->Document().Redo();
        EXPECT_EQ(Window->Document().Gen(), States[static_cast<std::size_t>(C.ExpectedState)]);
    }
}

TEST_F(Undo, AnInsertAtTwentySegmentsIsOnlyTheDrag) {
    TwentySegments();
    const Generator Before = Window->Document().Gen();
    Drag({110, 275}, {{130, 200}});
    EXPECT_EQ(Window->Document().Gen().SegCount, 20);
    EXPECT_NE(Window->Document().Gen(), Before);
    Window->Document().Undo();
    EXPECT_EQ(Window->Document().Gen(), Before);
}

TEST_F(Undo, RestoresTheGeneratorAndItsFileButNotThePictureSettings) {
    Roof();
    Window->DepthButtons[3]->click();
    Window->SBEdit->click();
    const QString Caption = Window->windowTitle();
    Window->LoadFromFile(QStringLiteral(KURVILON_EXAMPLES "/koch.kvl"));
    Dialogs.Colours = {QColor(1, 2, 3)};
    Window->ShapeP->setFocus();
    Window->ShapePMouseUp();
    const CurveSettings Settings = Window->CImg->Settings();

    Window->Document().Undo();
    EXPECT_EQ(Window->Document().Gen().SegCount, 2) << "the roof is back";
    EXPECT_EQ(Window->Document().Depth(), 3);
    EXPECT_EQ(Window->CImg->Settings(), Settings);
    EXPECT_EQ(Window->windowTitle(), Caption) << "the roof belonged to no file";
    EXPECT_EQ(Window->Document().FileName(), QString());
}

TEST_F(Undo, KeysWorkInPictureModeAndTheEditorShowsTheResult) {
    Roof();
    const Generator Roofed = Window->Document().Gen();
    Drag(Pixel(1), {{300, 100}});
    const Generator Dragged = Window->Document().Gen();
    Window->DepthButtons[2]->click();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));

    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Window->Document().Gen(), Roofed);
    EXPECT_TRUE(Window->InPictureMode());
    QTest::keyClick(Window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Window->Document().Gen(), Dragged);
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Window->Document().Gen(), Dragged);

    Window->Document().Undo();
    const QImage Hidden = Window->Img1->Picture();
    Window->SBEdit->click();
    EXPECT_EQ(Window->Img1->Picture(), Hidden);
    Window->DrawEditor();
    EXPECT_EQ(Window->Img1->Picture(), Hidden) << "the editor already shows the restored generator";
}

} // namespace
