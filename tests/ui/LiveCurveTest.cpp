// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCurve.h"
#include "EditorPicture.h"
#include "Expansion.h"
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"
#include "WindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The macro has to be a string literal, because it is joined to the file name at compile time.
const QString Terdragon = QStringLiteral(KURVILON_EXAMPLES "/terdragon.kvl");

// Every test starts from the terdragon, whose three segments give the depths and piece counts used
// below. Shown reads what the window's editor displays, and Expected draws the same state without
// the window's redraw code, so a picture the window failed to renew differs from it.
class LiveCurve : public WindowTest {
  public:
    void SetUp() override {
        WindowTest::SetUp();
        Window->LoadFromFile(Terdragon);
        ASSERT_EQ(Window->Document().Gen().SegCount, 3);
    }

    // Shown and Expected both convert to RGB32, since images of different formats do not compare
    // equal even with the same colours.
    QImage Shown() const { return Window->Img1->Picture().convertToFormat(QImage::Format_RGB32); }
    // This toggles, so a second call restores the first state. ViewOptionsChanged has to follow
    // the write for the window to act on it.
    void SwitchLive() {
        Window->Options.LiveCurve = !Window->Options.LiveCurve, Window->ViewOptionsChanged();
    }

    // The editor as a fresh picture would show the window's generator with its live curve, a vertex
    // marked if asked.
    QImage Expected(int MarkedVertex = -1) const {
        EditorPicture E;
        E.Resize(Window->Img1->width(), Window->Img1->height(), Window->devicePixelRatioF());
        // Taken from the window, so that after the lattice change the dots are expected too.
        E.Dots = Window->Editor.Dots;
        Generator G = Window->Document().Gen();
        CurveSettings S = Window->CImg->Settings();
        // The width comes from the combo box, whatever the settings hold, so the pen width row
        // expects the width just chosen.
        S.PenWidthItem = Window->cboxPenWidth->currentIndex();
        Tpolyline Line;
        // The curve is drawn in the callback and not after DrawEditor, so that the generator lies
        // on top of it.
        E.DrawEditor(G, Window->CImg->View(), {}, [&](QImage& Img) {
            BuildCurve(G, Line, Window->LiveDepth());
            DrawLiveCurve(Img, Line, Window->CImg->View(), S);
        });
        if (MarkedVertex >= 0)
            E.MarkPoint(G, Window->CImg->View(), MarkedVertex);
        return E.Image().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(LiveCurve, OffLeavesTheEditorAsItWasAndOnDrawsTheDepthButtonsCurveUnderTheGenerator) {
    const QImage Before = Shown();
    SwitchLive();
    const QImage On = Shown();
    SwitchLive();
    EXPECT_EQ(Shown(), Before) << "switched off, the editor is today's picture";
    // If nothing had changed, there would be no live pixels to compare below.
    ASSERT_NE(On, Before);

    // Before any depth button, the deepest depth of at most 20,000 pieces: 3^9.
    ASSERT_EQ(Window->LiveDepth(), 9);
    // The picture at the same depth 9 serves as the reference for the live curve.
    Window->DepthButtons[9]->click();
    const QImage Picture = Window->CImg->Picture().convertToFormat(QImage::Format_RGB32);
    // One pair of coordinates is used for both images from here on, so their sizes must agree.
    ASSERT_EQ(Picture.size(), On.size());
    const QRgb Back = ToQColor(Window->CImg->Settings().BackColor).rgb();
    // A pixel is live if switching on changed it. Where the generator covers the curve, both
    // images agree and the pixel does not count.
    const auto IsLive = [&](int X, int Y) { return On.pixel(X, Y) != Before.pixel(X, Y); };
    const auto IsDrawn = [&](int X, int Y) { return Picture.pixel(X, Y) != Back; };
    // Whether Hit holds for a pixel within one pixel of (X, Y).
    const auto Near = [&](int X, int Y, const std::function<bool(int, int)>& Hit) {
        // Neighbours outside the image are skipped: at (0, 0) only four of the nine are looked at.
        for (int Dy = -1; Dy <= 1; ++Dy)
            for (int Dx = -1; Dx <= 1; ++Dx)
                if (On.rect().contains(X + Dx, Y + Dy) && Hit(X + Dx, Y + Dy))
                    return true;
        return false;
    };
    // The comparison runs both ways. Astray counts live pixels with no picture curve nearby,
    // Missed counts picture pixels with no live curve nearby; Astray alone would accept a curve
    // that is only partly drawn.
    int Live = 0, Astray = 0, Drawn = 0, Missed = 0;
    for (int Y = 0; Y < On.height(); ++Y) {
        for (int X = 0; X < On.width(); ++X) {
            if (IsLive(X, Y)) {
                ++Live;
                Astray += Near(X, Y, IsDrawn) ? 0 : 1;
            }
            if (IsDrawn(X, Y)) {
                ++Drawn;
                Missed += Near(X, Y, IsLive) ? 0 : 1;
            }
        }
    }
    // Keeps the zero below from passing merely because hardly anything was drawn.
    EXPECT_GT(Live, 1000);
    EXPECT_EQ(Astray, 0) << "every pixel of the live curve lies within a pixel of the picture's curve";
    // Only where the generator is drawn over it may the curve not show.
    EXPECT_LT(Missed, Drawn / 10) << Drawn;
}

TEST_F(LiveCurve, DepthIsTheLastButtonsLoweredToWhatTheGeneratorOffers) {
    // Returns to the editor after the depth button, so the depth must survive the change of mode.
    const auto Press = [](int Depth) {
        return [Depth](TMainform& W) {
            W.DepthButtons[Depth]->click();
            W.SBEdit->click();
        };
    };
    // A point inserted into segment 0 turns the three segments into four.
    const auto Split = [](TMainform& W) {
        Reshape(W, [](Generator& G) { G.InsertPoint(0, FPoint(0.25L, 0.1L)); });
    };
    // With all three segments plain, nothing is replaced and the curve has three pieces at every
    // depth.
    const auto Plain = [](TMainform& W) {
        Reshape(W, [](Generator& G) {
            for (int i = 0; i < 3; ++i)
                G.SegAttr[static_cast<std::size_t>(i)] = MakeAttr(0, 1);
        });
    };
    struct Case {
        const char* What;
        std::vector<std::function<void(TMainform&)>> Steps;
        std::int32_t Depth;
    };
    // Without a button the limit is 20,000 pieces: 3^9 = 19,683 fits and 3^10 = 59,049 does not;
    // 4^7 = 16,384 fits and 4^8 = 65,536 does not. A pressed button is not held to that limit, so
    // 11 stays 11 with three segments and drops only to 8, the deepest depth four segments offer.
    const Case Cases[] = {
        {"no button yet: 3^9 pieces, 3^10 too many", {}, 9},
        {"button 4", {Press(4)}, 4},
        {"button 11, the deepest offered", {Press(11)}, 11},
        {"button 11, then four segments offer 8", {Press(11), Split}, 8},
        {"no button, four segments: 4^7 pieces", {Split}, 7},
        {"plain segments never grow", {Plain}, MaxDepth},
    };
    for (const Case& C : Cases) {
        // A new window for each row, so that no button pressed in an earlier row counts.
        Window = std::make_unique<TMainform>(Dialogs);
        Window->LoadFromFile(Terdragon);
        for (const auto& Step : C.Steps)
            Step(*Window);
        EXPECT_EQ(Window->LiveDepth(), C.Depth) << C.What;
    }
}

TEST_F(LiveCurve, IsRedrawnAfterEveryKindOfChange) {
    const QString Koch = QStringLiteral(KURVILON_EXAMPLES "/koch.kvl");
    using Step = std::function<void(LiveCurve&, TMainform&)>;
    struct Case {
        const char* What;
        Step Prepare;
        Step Change;
        int Marked; // the vertex the change leaves marked, or -1
    };
    // Sets the hit vertex directly in place of a right click on it. The undo and redo rows use
    // this step as preparation too.
    const Step Delete = [](LiveCurve&, TMainform& W) {
        W.HitPt = 1;
        W.ImDeletePointClick();
    };
    const Case Cases[] = {
        {"drag step",
         {},
         [](LiveCurve& T, TMainform& W) {
             QWindow* Handle = W.windowHandle();
             const QPoint From = T.OnWindow(T.Pixel(1));
             QTest::mouseMove(Handle, From);
             QTest::mousePress(Handle, Qt::LeftButton, {}, From);
             QTest::mouseMove(Handle, From + QPoint(30, 20));
             QTest::mouseRelease(Handle, Qt::LeftButton, {}, From + QPoint(30, 20));
         },
         1},
        {"split",
         {},
         [](LiveCurve& T, TMainform& W) {
             QWindow* Handle = W.windowHandle();
             // Halfway between two vertices the click meets the segment and not a point, so it
             // splits.
             const QPoint At = T.OnWindow((T.Pixel(0) + T.Pixel(1)) / 2);
             QTest::mouseMove(Handle, At);
             QTest::mouseClick(Handle, Qt::LeftButton, {}, At);
         },
         -1},
        {"deletion", {}, Delete, -1},
        {"attribute",
         {},
         [](LiveCurve&, TMainform& W) {
             W.HitSeg = 0;
             W.N1Click(W.AttributeItems[3]);
         },
         -1},
        {"undo", Delete, [](LiveCurve&, TMainform& W) { W.Document().Undo(); }, -1},
        {"redo",
         [&](LiveCurve& T, TMainform& W) {
             // Redo needs a step that has been undone, so the deletion is made and taken back
             // before the first picture is taken.
             Delete(T, W);
             W.Document().Undo();
         },
         [](LiveCurve&, TMainform& W) { W.Document().Redo(); }, -1},
        {"initialise",
         {},
         [](LiveCurve& T, TMainform& W) {
             // Several segments make the command ask first, and without a yes the generator would
             // stay as it is.
             T.Dialogs.Answers = {true};
             W.SBInitClick();
         },
         -1},
        {"load", {}, [Koch](LiveCurve&, TMainform& W) { W.LoadFromFile(Koch); }, -1},
        {"pen width", {}, [](LiveCurve&, TMainform& W) { W.cboxPenWidth->setCurrentIndex(6); }, -1},
        {"pen colour",
         {},
         [](LiveCurve& T, TMainform& W) {
             T.Dialogs.Colours = {QColor(0, 120, 0)};
             W.ShapePMouseUp();
         },
         -1},
        {"lattice dots",
         {},
         [](LiveCurve&, TMainform& W) {
             W.Options.SnapLattice = LatticeKind::Square;
             W.ViewOptionsChanged();
         },
         -1},
    };
    for (const Case& C : Cases) {
        Window->LoadFromFile(Terdragon);
        // Set outright and not through SwitchLive: the window is shared by all rows, and a toggle
        // would turn the curve off in every second one.
        Window->Options.LiveCurve = true;
        Window->ViewOptionsChanged();
        if (C.Prepare)
            C.Prepare(*this, *Window);
        // Taken after Prepare, so the difference below is due to Change alone.
        const QImage Before = Shown();
        C.Change(*this, *Window);
        // The first check shows that the change reached the picture, the second that the picture
        // is complete and up to date.
        EXPECT_NE(Shown(), Before) << C.What;
        EXPECT_EQ(Shown(), Expected(C.Marked)) << C.What;
    }
}

TEST_F(LiveCurve, ADragDrawsOnlyItsLastPositionOnceTheWindowIsFree) {
    SwitchLive();
    QWindow* Handle = Window->windowHandle();
    const QPoint From = OnWindow(Pixel(2));
    QTest::mouseMove(Handle, From);
    QTest::mousePress(Handle, Qt::LeftButton, {}, From);
    const QImage Pressed = Shown();
    // Moves that arrive while the window is busy: delivered one after another, nothing in between.
    for (int Step = 1; Step <= 5; ++Step) {
        const QPointF At = Pixel(2) + QPoint(Step * 7, Step * 3);
        // A move carries no button of its own, only the left button held down. sendEvent delivers
        // it at once without running the event loop, so a redraw left for later cannot happen in
        // between.
        QMouseEvent Move(QEvent::MouseMove, At, Window->Img1->mapToGlobal(At), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(Window->Img1, &Move);
        EXPECT_EQ(Shown(), Pressed) << "step " << Step << " is not drawn while the window is busy";
    }
    // Runs the redraw that the moves left waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), Expected(2)) << "the last position is drawn";
    // A second redraw of the same state would give equal pixels, so the cache key is compared to
    // detect it.
    const qint64 Drawn = Window->Img1->Picture().cacheKey();
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->Img1->Picture().cacheKey(), Drawn) << "no further redraw was queued";
    QTest::mouseRelease(Handle, Qt::LeftButton, {}, OnWindow(Pixel(2)));
}

} // namespace
