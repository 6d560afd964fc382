// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDialogs.h"
#include "TMainform.h"
#include "WindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A row of the key table. The loop below gives each row a new window, runs Before if it holds a
// function, sends Key with Modifiers, and passes the window and its scripted dialogs to Check. An
// empty Before leaves the window in edit mode at depth 0.
struct KeyCase {
    const char* Name;
    std::function<void(TMainform&)> Before;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    std::function<void(TMainform&, const ScriptedDialogs&)> Check;
};

void PictureAt(TMainform& W, int Depth) {
    W.DepthButtons[Depth]->click();
}

// Splits the last segment nineteen times, so the one segment of a new window becomes twenty.
void TwentySegments(TMainform& W) {
    Reshape(W, [](Generator& G) {
        for (int i = 0; i < 19; ++i)
            G.InsertPoint(G.SegCount - 1, FPoint(0.5L, 0.1L * (i + 1)));
    });
}

TEST(Keys, ReachTheCommandsTheyStandFor) {
    const KeyCase Cases[] = {
        {"digit",
         {},
         Qt::Key_3,
         Qt::NoModifier,
         [](TMainform& W, auto&) {
             EXPECT_EQ(W.Document().Depth(), 3);
             EXPECT_TRUE(W.InPictureMode());
             EXPECT_TRUE(W.DepthButtons[3]->isChecked());
         }},
        {"zero is depth ten",
         {},
         Qt::Key_0,
         Qt::NoModifier,
         [](TMainform& W, auto&) { EXPECT_EQ(W.Document().Depth(), 10); }},
        {"a depth not offered", TwentySegments, Qt::Key_5, Qt::NoModifier,
         [](TMainform& W, auto&) {
             // Twenty segments offer depths up to 4 only, so the 5 key must change neither the
             // depth nor the mode.
             EXPECT_EQ(W.Document().Depth(), 0);
             EXPECT_FALSE(W.InPictureMode());
         }},
        {"edit", [](TMainform& W) { PictureAt(W, 4); }, Qt::Key_E, Qt::NoModifier,
         [](TMainform& W, auto&) {
             EXPECT_FALSE(W.InPictureMode());
             EXPECT_EQ(W.Document().Depth(), 4);
         }},
        {"copy in picture mode", [](TMainform& W) { PictureAt(W, 2); }, Qt::Key_C, Qt::ControlModifier,
         [](TMainform& W, auto&) {
             const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
             ASSERT_NE(Data, nullptr);
             EXPECT_EQ(Data->data(QStringLiteral("image/svg+xml")), W.CImg->Meta()->ToSvg());
         }},
        {"copy in edit mode does nothing",
         {},
         Qt::Key_C,
         Qt::ControlModifier,
         [](TMainform&, auto&) {
             // The clipboard was emptied before this window was made, so an SVG here could only
             // come from this key press.
             const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
             EXPECT_TRUE(!Data || !Data->hasFormat(QStringLiteral("image/svg+xml")));
         }},
        {"open",
         {},
         Qt::Key_O,
         Qt::ControlModifier,
         [](TMainform&, const ScriptedDialogs& D) {
             // The log is joined because the word may be just part of an entry; contains on the
             // list itself would match whole entries only.
             EXPECT_TRUE(D.Log.join(',').contains(QStringLiteral("open")));
         }},
        {"save",
         {},
         Qt::Key_S,
         Qt::ControlModifier,
         [](TMainform&, const ScriptedDialogs& D) {
             EXPECT_TRUE(D.Log.join(',').contains(QStringLiteral("save")));
         }},
        {"quit",
         {},
         Qt::Key_Q,
         Qt::ControlModifier,
         [](TMainform& W, auto&) { EXPECT_FALSE(W.isVisible()); }},
        {"close asks first", TwentySegments, Qt::Key_W, Qt::ControlModifier,
         [](TMainform& W, const ScriptedDialogs& D) {
             EXPECT_TRUE(W.isVisible()) << "the scripted answer is No";
             // The window would also stay visible if the key did nothing, so the question has to
             // be in the log as well.
             EXPECT_TRUE(D.Log.contains(QStringLiteral("question: 終了しますよ")));
         }},
    };
    for (const KeyCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The clipboard belongs to the application and outlives each window. Without this, the SVG
        // of the picture mode row would still be there for the edit mode row.
        QGuiApplication::clipboard()->clear();
        // Declared before the window so that it is destroyed after it.
        ScriptedDialogs Dialogs;
        auto Window = std::make_unique<TMainform>(Dialogs);
        Window->show();
        Window->activateWindow();
        // Qt matches window shortcuts only in the active window, so the key must wait for
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        if (C.Before)
            C.Before(*Window);
        QTest::keyClick(Window.get(), C.Key, C.Modifiers);
        C.Check(*Window, Dialogs);
    }
}

} // namespace
