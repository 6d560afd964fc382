// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"

#include <QPoint>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// Changes the window's generator outside its history, as a starting shape, normalised as the editor
// leaves it.
template <typename Edit> void Reshape(TMainform& W, Edit Change) {
    Generator G = W.Document().Gen();
    Change(G);
    G.Normalize();
    W.Document().Replace(G);
}

// A shown main window whose dialogs answer from scripts, and the pointer's ways into its editor image.
// Public, so that the cases' own lambdas can reach it through a fixture reference.
class WindowTest : public ::testing::Test {
  public:
    void SetUp() override { OpenWindow(); }

    // A fresh window in place of the last: what a case of a table starts from.
    virtual void OpenWindow() {
        Window = std::make_unique<TMainform>(Dialogs);
        Window->show();
        if (WaitActive) {
            Window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        } else {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        }
        Handle = Window->windowHandle();
    }

    // Events go through the window system, as a real pointer's do, so Qt picks the receiving widget.
    QPoint OnWindow(QPoint InImage) const { return Window->Img1->mapTo(Window.get(), InImage); }
    void Move(QPoint At) { QTest::mouseMove(Handle, OnWindow(At)); }
    // Hover, press, move through the points and release at the last, as a pointer does.
    void Drag(QPoint From, std::initializer_list<QPoint> Through) {
        Move(From);
        QTest::mousePress(Handle, Qt::LeftButton, {}, OnWindow(From));
        QPoint Last = From;
        for (QPoint At : Through)
            Move(Last = At);
        QTest::mouseRelease(Handle, Qt::LeftButton, {}, OnWindow(Last));
    }
    // Where a vertex of the window's generator lies in the editor image.
    QPoint Pixel(int Vertex) const {
        const ScreenPoint S = Window->CImg->View().WorldToScreen(
            Window->Document().Gen().GenPts[static_cast<std::size_t>(Vertex)]);
        return {S.X, S.Y};
    }

    ScriptedDialogs Dialogs;
    std::unique_ptr<TMainform> Window;
    QWindow* Handle = nullptr;
    // Wait until the window has the focus, not only until it is shown: keys go to the focused window.
    bool WaitActive = false;
};
