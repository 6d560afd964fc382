// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveSearchWindow.h"
#include "WindowTest.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the search window as a user would: opened by its key, started, cancelled, started again,
// and a found shape opened in the main window. Each test puts a spy on SearchEnded before
// starting, waits for that signal and only then reads the result, because a search goes on after
// Start has returned.
class CurveSearch : public WindowTest {
  public:
    // The main window's own search window, opened by its key.
    CurveSearchWindow* Open() {
        QTest::keyClick(Window.get(), Qt::Key_F);
        auto* Found = Window->findChild<CurveSearchWindow*>();
        // An ASSERT cannot be used in a function that returns a value, so a missing window is
        // reported here and the callers stop on the null pointer.
        EXPECT_TRUE(Found && Found->isVisible());
        return Found;
    }

    static SearchQuery Query(LatticeKind Kind, int N) {
        SearchQuery Q;
        Q.Kind = Kind;
        Q.Segments = N;
        Q.Family = SearchFamily::Same;
        Q.Require = SearchRequirement::PlaneFilling;
        return Q;
    }

    // The count is looked at first: a signal that has already arrived would not come again, and
    // wait would run out its 60 seconds.
    static bool WaitForEnd(QSignalSpy& Ended) { return Ended.count() > 0 || Ended.wait(60000); }
};

TEST_F(CurveSearch, StartedCancelledAndStartedAgain) {
    WaitActive = true;
    CurveSearchWindow* W = Open();
    ASSERT_TRUE(W);
    QSignalSpy Ended(W, &CurveSearchWindow::SearchEnded);
    W->SetQuery(Query(LatticeKind::Triangular, 19)); // a minute's work: it must not finish by itself
    QTest::mouseClick(W->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(W->Running());
    EXPECT_FALSE(W->StartButton()->isEnabled());
    QTest::mouseClick(W->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(Ended));
    // The signal's argument is false for a cancelled search. Taking the entry out empties the spy,
    // so the wait for the second search cannot be met by the first one's end.
    EXPECT_FALSE(Ended.takeFirst().at(0).toBool());
    EXPECT_FALSE(W->Running());
    EXPECT_FALSE(W->Result().Complete);
    EXPECT_TRUE(W->StartButton()->isEnabled());

    W->SetQuery(Query(LatticeKind::Triangular, 7));
    QTest::mouseClick(W->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(Ended));
    EXPECT_TRUE(Ended.takeFirst().at(0).toBool());
    // The same shapes as the search without a window, one thumbnail each.
    const SearchResult Alone = SearchShapes(Query(LatticeKind::Triangular, 7));
    EXPECT_EQ(W->Result().Shapes, Alone.Shapes);
    EXPECT_EQ(W->Shapes()->count(), static_cast<int>(Alone.Shapes.size()));
    EXPECT_TRUE(W->CountText().contains(QString::number(Alone.Shapes.size())));
}

TEST_F(CurveSearch, AShapeOpensAsOneUndoableChange) {
    WaitActive = true;
    CurveSearchWindow* W = Open();
    ASSERT_TRUE(W);
    QSignalSpy Ended(W, &CurveSearchWindow::SearchEnded);
    W->SetQuery(Query(LatticeKind::Triangular, 3));
    W->Start();
    ASSERT_TRUE(WaitForEnd(Ended));
    // Row 0 and the front shape used below exist only if this holds.
    ASSERT_EQ(W->Shapes()->count(), 1);
    const Generator Before = Window->Document().Gen();

    W->activateWindow();
    W->Shapes()->setFocus();
    W->Shapes()->setCurrentRow(0);
    QTest::keyClick(W->Shapes(), Qt::Key_Return);
    const std::optional<Generator> Terdragon = ToGenerator(W->Result().Shapes.front().Walks.front());
    ASSERT_TRUE(Terdragon);
    EXPECT_EQ(Window->Document().Gen(), *Terdragon);
    EXPECT_EQ(Window->Document().Gen().SegCount, 3);
    EXPECT_TRUE(Window->Document().FileName().isEmpty());

    // A single Undo must restore the earlier generator, so opening a shape is one step of the
    // history.
    Window->Document().Undo();
    EXPECT_EQ(Window->Document().Gen(), Before);
    Window->Document().Redo();
    EXPECT_EQ(Window->Document().Gen(), *Terdragon);
}

} // namespace
