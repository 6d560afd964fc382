// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoordinateDialog.h"
#include "Expansion.h"
#include "GeneratorFileIO.h"
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"
#include "ViewMenu.h"
#include "WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// Checks that vertices dragged with snapping on land on lattice points bit for bit, that the
// lattice can be chosen by key and menu, and that typed coordinates are taken, refused and shown
// again correctly. The fixture sets the lattice through the window's options, turns world
// positions into pixels and sends mouse events; the tests then read the document's generator, the
// editor's image or the dialog log. Tests often undo right after a change, which proves that it
// was a single step. The last test puts this together by rebuilding known generators with the
// mouse and comparing their expanded curves with the example files.
const Real Sqrt3 = std::sqrt(Real{3});
// The number divides the base length, so 2 means a spacing of 1/2. On the triangular lattice the
// rows lie sqrt(3)/2 spacings apart and every other row is shifted by half a spacing: division 3
// has its first row at height sqrt(3)/6, with points at 1/6, 1/2 and 5/6.
const Lattice Square2{LatticeKind::Square, 2};
const Lattice Square4{LatticeKind::Square, 4};
const Lattice Triangular2{LatticeKind::Triangular, 2};
const Lattice Triangular3{LatticeKind::Triangular, 3};

class Snapping : public WindowTest {
  protected:
    // The options are written directly, so ViewOptionsChanged has to follow for the window to take
    // them up.
    void SetSnap(Lattice Grid) {
        Window->Options.SnapLattice = Grid.Kind;
        Window->Options.SnapDivision = Grid.Division;
        Window->ViewOptionsChanged();
    }
    // The move comes first because the window works out what lies under the pointer as it moves;
    // HitSeg, for one, is read right after a Move further down.
    void DoubleClick(QPoint At) {
        Move(At);
        QTest::mouseDClick(Handle, Qt::LeftButton, {}, OnWindow(At));
    }
    using WindowTest::Pixel;
    // The using line above keeps the base's overload for a vertex index visible, which this one
    // would otherwise hide. The result is in whole pixels, so converting it back does not in
    // general give World exactly.
    QPoint Pixel(TFPoint World) const {
        const ScreenPoint S = Window->CImg->View().WorldToScreen(World);
        return {S.X, S.Y};
    }
};

// A few pixels beside a lattice point: far less than any spacing at the default view.
const QPoint Beside{3, -2};

TEST_F(Snapping, MouseVerticesLandOnTheNearestLatticePointExactly) {
    struct Case {
        const char* What;
        Lattice Grid;
        int Vertex; // -1: split the only segment at its middle and drag the new vertex
        TFPoint Target;
        TFPoint First{}; // where the first vertex starts
    };
    const Case Cases[] = {
        {"a split's new vertex, square", Square2, -1, FPoint(0.5L, 0.5L)},
        {"a split's new vertex, triangular", Triangular3, -1, FPoint(0.5L, Sqrt3 / 6)},
        {"the last vertex turns and scales onto the lattice", Triangular3, 1, FPoint(Real{5} / 6, Sqrt3 / 6)},
        {"the first vertex moves by a lattice vector", Square4, 0, FPoint(-0.25L, 0.5L)},
        {"the first vertex, triangular", Triangular2, 0, FPoint(0.25L, -Sqrt3 / 4)},
        // Turning and scaling alone would round this one an ulp off.
        {"the last vertex with the first off the origin", Lattice{LatticeKind::Triangular, 4}, 1,
         FPoint(Real{-1} / 8, Sqrt3 / 8), FPoint(Real{1} / 6, 0)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Done before the copy in Before is taken, so the undo at the end of the case has to lead
        // back to this shape and not to the default one.
        Reshape(*Window, [&](Generator& G) {
            G.ResetGenerator();
            G.MovePoint(0, C.First);
        });
        SetSnap(C.Grid);
        const Generator Before = Window->Document().Gen();
        // A split is pressed at the middle of the segment but two pixels off it, which must still
        // take hold of the segment.
        const QPoint From = C.Vertex < 0 ? (Pixel(0) + Pixel(1)) / 2 + QPoint(0, 2) : Pixel(C.Vertex);
        // Let go a few pixels off the target, so only snapping can produce the exact point.
        Drag(From, {Pixel(C.Target) + Beside});
        // A split puts the new vertex at index 1 and moves the old last vertex to 2, hence two
        // segments below.
        const int Moved = C.Vertex < 0 ? 1 : C.Vertex;
        ASSERT_EQ(Window->Document().Gen().SegCount, C.Vertex < 0 ? 2 : 1);
        EXPECT_EQ(Window->Document().Gen().GenPts[Moved], C.Target) << "bit for bit";
        if (C.Vertex == 0) {
            // Vertex 1 starts one base length to the right of vertex 0 and must stay there: a
            // first vertex dropped on (-0.25, 0.5) takes it to (0.75, 0.5). Only the dragged
            // vertex has to be exact; this one is the result of a sum and may be off by rounding.
            EXPECT_NEAR(Window->Document().Gen().GenPts[1].X, C.Target.X + 1, 1e-18L)
                << "the whole generator moved";
            EXPECT_NEAR(Window->Document().Gen().GenPts[1].Y, C.Target.Y, 1e-18L);
        }
        // One undo must take back the split and its drag together, or the inserted vertex would
        // remain.
        Window->Document().Undo();
        EXPECT_EQ(Window->Document().Gen(), Before) << "one step";
    }
}

TEST_F(Snapping, ASnappedCollapseIsRefusedAndOffSnapsNothing) {
    SetSnap(Square2);
    const Generator Before = Window->Document().Gen();
    // The drop point is nearest to the lattice point (0, 0), where the first vertex lies. Taking
    // it would leave the generator without a base line.
    Drag(Pixel(1), {Pixel(0) + Beside});
    EXPECT_EQ(Window->Document().Gen(), Before) << "the last vertex snapped onto the first";

    SetSnap(Lattice{LatticeKind::None, 2});
    const QPoint Off = Pixel(1) + QPoint(-17, 23);
    Drag(Pixel(1), {Off});
    // The same pixel goes through the same conversion as in the drag, so even without a lattice
    // the comparison can be exact.
    const TFPoint Pointer = Window->CImg->View().ScreenToWorld({Off.x(), Off.y()});
    EXPECT_EQ(Window->Document().Gen().GenPts[1], Pointer) << "the pointer itself";
}

TEST_F(Snapping, KeyGAndTheViewMenuChooseTheLatticeAndTheDotsShowOnlyWhileOn) {
    const QImage Plain = Window->Editor.Image();
    Window->activateWindow();
    // Key presses go to the active window, so the test waits until this one is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    // Snapping starts off, and each press of G moves one step on; the third leads back to off. The
    // division stays at 6 throughout, even when the lattice is off.
    for (const LatticeKind Expected : {LatticeKind::Square, LatticeKind::Triangular, LatticeKind::None}) {
        QTest::keyClick(Window.get(), Qt::Key_G);
        EXPECT_EQ(Window->SnapLattice(), (Lattice{Expected, 6})) << "the spacing stays";
        EXPECT_EQ(Window->Editor.Dots, Window->SnapLattice());
        // The image must differ from the plain one while a lattice is on and match it again once
        // it is off, so the dots leave no trace.
        EXPECT_EQ(Window->Editor.Image() == Plain, Expected == LatticeKind::None);
    }

    QMenu* Lattices = nullptr;
    for (QAction* A : Window->PopupView->Menu()->actions())
        if (A->text().startsWith(QStringLiteral("格子に合わせる")))
            Lattices = A->menu();
    ASSERT_TRUE(Lattices);
    // A caption that matches nothing triggers nothing, and the checks after the calls then fail.
    auto Choose = [Lattices](const QString& Caption) {
        for (QAction* A : Lattices->actions())
            if (A->text() == Caption)
                A->trigger();
    };
    // The spacing is chosen while the lattice is still off and must be kept until a kind is
    // chosen.
    Choose(QStringLiteral("間隔 1/3"));
    Choose(QStringLiteral("三角格子"));
    EXPECT_EQ(Window->SnapLattice(), Triangular3);
    EXPECT_EQ(Window->Editor.Dots, Triangular3);
    Choose(QStringLiteral("なし"));
    EXPECT_EQ(Window->SnapLattice().Kind, LatticeKind::None);
    EXPECT_EQ(Window->Editor.Image(), Plain);
}

// ---- Typed coordinates ----

TEST_F(Snapping, ADoubleClickOnAVertexTypesItsCoordinates) {
    const QString NotANumber =
        QStringLiteral("の値を読めません. 小数，分数 a/b，sqrt(n)，a*sqrt(n)/b のどれかで入力してください.");
    const QString TooLarge =
        QStringLiteral("の値が大きすぎます. 点は基線から基線の長さの 1,000,000 倍までの所に置けます.");
    const QString Collapses = QStringLiteral("その位置には置けません. 最初の点と最後の点が重なります.");
    const QString TooFar = QStringLiteral(
        "その位置には置けません. 基線から遠すぎるか（基線の長さの 1,000,000 倍まで），値が大きすぎます.");
    struct Case {
        const char* X;
        const char* Y;
        QString Refusal;  // empty when taken
        TFPoint Expected; // vertex 1 of the default segment when taken
    };
    // Full-width digits are read like plain ones, and -2*sqrt(3)/12 is the same as -sqrt(3)/6. A
    // decimal comma, a division by zero and the root of a negative number count as unreadable.
    // 1e5000 is refused while reading, with the field named, but 1e400 is read and only refused as
    // a position. 1e-3000 is not zero, yet so close to the first vertex that it counts as a
    // collapse.
    const Case Cases[] = {
        {"0.5", "sqrt(3)/6", {}, FPoint(0.5L, Sqrt3 / 6)},
        {"１/２", "-2*sqrt(3)/12", {}, FPoint(0.5L, -Sqrt3 / 6)},
        {"1.00000000000000000001", "0", {}, FPoint(1.00000000000000000001L, 0)},
        {"0,5", "0", QStringLiteral("X ") + NotANumber, {}},
        {"1/0", "0", QStringLiteral("X ") + NotANumber, {}},
        {"0.5", "sqrt(-3)", QStringLiteral("Y ") + NotANumber, {}},
        {"0", "0", Collapses, {}}, // onto the first vertex: the generator would collapse
        {"1e5000", "0", QStringLiteral("X ") + TooLarge, {}},
        {"0", "-1e5000", QStringLiteral("Y ") + TooLarge, {}},
        {"1e400", "0", TooFar, {}}, // a world coordinate no double holds
        {"1e-3000", "0", Collapses, {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.X) + " " + C.Y);
        Reshape(*Window, [](Generator& G) { G.ResetGenerator(); });
        const Generator Before = Window->Document().Gen();
        Dialogs.Log.clear();
        // One entry per case: after a refusal the script is empty, so the dialog is cancelled and
        // must leave the generator as it was.
        Dialogs.CoordinateEntries = {{QString::fromUtf8(C.X), QString::fromUtf8(C.Y)}};
        DoubleClick(Pixel(1));
        // Without this check a click that missed the vertex would pass the refusal cases, as
        // nothing would have changed.
        ASSERT_FALSE(Dialogs.Log.filter(QStringLiteral("coordinates: ")).isEmpty()) << "the dialog opened";
        EXPECT_EQ(Dialogs.Log.filter(QStringLiteral("refused: ")),
                  C.Refusal.isEmpty() ? QStringList() : QStringList{QStringLiteral("refused: ") + C.Refusal});
        if (!C.Refusal.isEmpty()) {
            EXPECT_EQ(Window->Document().Gen(), Before) << "nothing changed";
            continue;
        }
        EXPECT_EQ(Window->Document().Gen().GenPts[1], C.Expected);
        Window->Document().Undo();
        EXPECT_EQ(Window->Document().Gen(), Before) << "one step back restores the vertex";
    }
}

TEST_F(Snapping, TheDialogShowsTheVertexAndKeepsItsRulesAndRefusalsInIt) {
    // Zigzag (0, 0), (0.5, 0.5), (1, 0): the inner vertex moves alone, the first moves all.
    Reshape(*Window, [](Generator& G) { G.InsertPoint(0, FPoint(0.5L, 0.5L)); });
    // The first entry is refused and keeps the dialog open, the second is taken. The log therefore
    // holds two entries: the opening and one refusal.
    Dialogs.CoordinateEntries = {{QStringLiteral("x"), QStringLiteral("0")},
                                 {QStringLiteral("0"), QStringLiteral("1/3")}};
    DoubleClick(Pixel(1));
    EXPECT_EQ(Dialogs.Log.value(0), QStringLiteral("coordinates: 0.5 0.5"));
    ASSERT_EQ(Dialogs.Log.size(), 2) << Dialogs.Log.join('\n').toStdString();
    EXPECT_TRUE(Dialogs.Log[1].startsWith(QStringLiteral("refused: X "))) << "names the field";
    // An inner vertex goes no farther from the base line than a million base lengths.
    Dialogs.Log.clear();
    // Half a base length beyond the limit. The script then runs out, so the vertex stays at (0,
    // 1/3), as checked below.
    Dialogs.CoordinateEntries = {{QStringLiteral("0.5"), QStringLiteral("1000000.5")}};
    DoubleClick(Pixel(1));
    EXPECT_EQ(Dialogs.Log.value(1),
              QStringLiteral("refused: その位置には置けません. 基線から遠すぎるか（基線の長さの 1,000,000 "
                             "倍まで），値が大きすぎます."));
    EXPECT_EQ(Window->Document().Gen().GenPts[1], FPoint(0, Real{1} / 3));
    EXPECT_EQ(Window->Document().Gen().GenPts[2], FPoint(1, 0));
    // Opened again, it shows what was typed in its shortest form, not twenty digits.
    Dialogs.Log.clear();
    Dialogs.CoordinateEntries = {{QStringLiteral("0.25"), QStringLiteral("-2*sqrt(3)/12")}};
    DoubleClick(Pixel(1));
    // With no entry queued, the next double click only logs what the dialog shows and is
    // cancelled. The vertex typed as 0.25 and -2*sqrt(3)/12 must now read 1/4 and -sqrt(3)/6.
    Dialogs.CoordinateEntries.clear();
    DoubleClick(Pixel(1));
    EXPECT_EQ(Dialogs.Log.value(0), QStringLiteral("coordinates: 0 1/3"));
    EXPECT_EQ(Dialogs.Log.last(), QStringLiteral("coordinates: 1/4 -sqrt(3)/6"));
    // Takes the vertex back to (0, 1/3), leaving the last one at (1, 0) for the move that follows.
    Window->Document().Undo();

    Dialogs.CoordinateEntries = {{QStringLiteral("1/2"), QStringLiteral("-1/4")}};
    DoubleClick(Pixel(0));
    // These values are exact binary fractions, so moving all vertices by (0.5, -0.25) adds no
    // rounding and (1, 0) becomes exactly (1.5, -0.25).
    EXPECT_EQ(Window->Document().Gen().GenPts[0], FPoint(0.5L, -0.25L));
    EXPECT_EQ(Window->Document().Gen().GenPts[2], FPoint(1.5L, -0.25L)) << "the whole generator moved";
    EXPECT_FALSE(Window->Dragging) << "the double click's press is over";
    Window->Document().Undo();
    EXPECT_EQ(Window->Document().Gen().GenPts[0], FPoint(0, 0));

    const Generator Before = Window->Document().Gen();
    Dialogs.Log.clear();
    // The vertices are now (0, 0), (0, 1/3) and (1, 0), so this point below them hits neither a
    // vertex nor a segment.
    DoubleClick(Pixel(FPoint(0.5L, -0.4L)));
    EXPECT_TRUE(Dialogs.Log.filter(QStringLiteral("coordinates")).isEmpty()) << "empty space";
    EXPECT_EQ(Window->Document().Gen(), Before);
}

TEST(CoordinateDialog, StaysOpenWithTheRefusalAndClosesWhenTaken) {
    QStringList Seen;
    // The check gets the raw text of both fields. An empty answer means taken and closes the
    // dialog; any other is shown as the refusal. accept() is called directly, in place of pressing
    // the button.
    CoordinateDialog Dialog(nullptr, QStringLiteral("0.5"), QStringLiteral("1/3"),
                            [&Seen](const QString& X, const QString& Y) {
                                Seen << X + QLatin1Char(' ') + Y;
                                return X == QStringLiteral("bad") ? QStringLiteral("読めません") : QString();
                            });
    EXPECT_EQ(Dialog.EditX->text(), QStringLiteral("0.5"));
    EXPECT_EQ(Dialog.EditY->text(), QStringLiteral("1/3"));
    Dialog.show();
    Dialog.EditX->setText(QStringLiteral("bad"));
    Dialog.accept();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Dialog.Message->text(), QStringLiteral("読めません"));
    EXPECT_FALSE(Dialog.Message->isHidden());
    Dialog.EditX->setText(QStringLiteral("2"));
    Dialog.accept();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    // The check ran once per accept(), and the second time Y still held 1/3, so a refusal does not
    // clear the fields.
    EXPECT_EQ(Seen, (QStringList{QStringLiteral("bad 1/3"), QStringLiteral("2 1/3")}));
}

// ---- Classic generators rebuilt by snapped drags ----

struct Classic {
    // Base name of an example file; the test adds the folder and the .kvl suffix.
    const char* File;
    Lattice Grid;
    std::vector<TFPoint> Inner; // placed in order, each by splitting the segment before the last vertex
};

// The largest distance between the depth-8 points of two generators, in base lengths.
Real CurveDistance(const Generator& A, const Generator& B) {
    auto Line = [](const Generator& G) {
        auto L = std::make_unique<Tpolyline>();
        BuildCurve(G, *L, 8);
        return L;
    };
    const auto LA = Line(A);
    const auto LB = Line(B);
    // This cannot be ASSERT_EQ, which needs a function returning void. The loop therefore goes on
    // after a mismatch, and its bound by the smaller count keeps it inside both lines.
    EXPECT_EQ(LA->Count, LB->Count);
    Real Worst = 0;
    // The bound is inclusive because a line of Count segments has Count + 1 points.
    for (std::int32_t I = 0; I <= std::min(LA->Count, LB->Count); ++I) {
        const TFPoint P = LA->Pts[static_cast<std::size_t>(I)];
        const TFPoint Q = LB->Pts[static_cast<std::size_t>(I)];
        Worst = std::max(Worst, std::hypot(P.X - Q.X, P.Y - Q.Y));
    }
    return Worst;
}

TEST_F(Snapping, ClassicGeneratorsRebuiltBySnappedDragsMatchTheirFiles) {
    const Classic Cases[] = {
        {"terdragon", Triangular3, {FPoint(0.5L, Sqrt3 / 6), FPoint(0.5L, -Sqrt3 / 6)}},
        {"heighway-dragon", Square2, {FPoint(0.5L, 0.5L)}},
        {"levy-c", Square2, {FPoint(0.5L, 0.5L)}},
        {"koch", Triangular3, {FPoint(Real{1} / 3, 0), FPoint(0.5L, Sqrt3 / 6), FPoint(Real{2} / 3, 0)}},
        {"sierpinski-arrowhead", Triangular2, {FPoint(0.25L, Sqrt3 / 4), FPoint(0.75L, Sqrt3 / 4)}},
        {"minkowski",
         Square4,
         {FPoint(0.25L, 0), FPoint(0.25L, 0.25L), FPoint(0.5L, 0.25L), FPoint(0.5L, 0), FPoint(0.5L, -0.25L),
          FPoint(0.75L, -0.25L), FPoint(0.75L, 0)}},
    };
    for (const Classic& C : Cases) {
        SCOPED_TRACE(C.File);
        const GeneratorReadResult Read =
            ReadGeneratorFile(QStringLiteral(KURVILON_EXAMPLES "/%1.kvl").arg(QString::fromLatin1(C.File)));
        ASSERT_TRUE(Read.Gen);
        Generator FromFile = *Read.Gen;
        // The rebuilt generator is normalized as well before the curves are compared, so both are
        // measured in the same frame.
        ASSERT_TRUE(FromFile.Normalize());

        Reshape(*Window, [](Generator& G) { G.ResetGenerator(); });
        SetSnap(C.Grid);
        for (std::size_t K = 0; K < C.Inner.size(); ++K) {
            // After K splits the segment before the last vertex has index K. For the terdragon, K
            // = 0 splits the only segment and places vertex 1, then K = 1 splits the one from
            // vertex 1 to the end and places vertex 2.
            const auto Seg = static_cast<std::int32_t>(K);
            const QPoint Middle = (Pixel(Seg) + Pixel(Seg + 1)) / 2;
            Move(Middle);
            // Checked before the press, since a wrong segment under the pointer would put the new
            // vertex in the wrong place and spoil the splits after it.
            ASSERT_EQ(Window->HitSeg, Seg) << "split " << K;
            Drag(Middle, {Pixel(C.Inner[K]) + Beside});
            ASSERT_EQ(Window->Document().Gen().GenPts[K + 1], C.Inner[K]);
        }
        // The attributes come from the segment menu.
        for (std::int32_t Seg = 0; Seg < Window->Document().Gen().SegCount; ++Seg) {
            const TSegAttr Wanted = FromFile.SegAttr[static_cast<std::size_t>(Seg)];
            // Set by hand in place of pointing at the segment; the menu items below act on it.
            Window->HitSeg = Seg;
            // Items are triggered in turn until the segment has the wanted attribute. If none
            // gives it, the last one tried remains and the comparison below fails.
            for (QAction* Item : Window->AttributeItems) {
                Item->trigger();
                if (Window->Document().Gen().SegAttr[static_cast<std::size_t>(Seg)] == Wanted)
                    break;
            }
        }
        ASSERT_EQ(Window->Document().Gen().SegCount, FromFile.SegCount);
        // The bound is inclusive, so the entry after the last segment's has to agree as well.
        for (std::int32_t Seg = 0; Seg <= Window->Document().Gen().SegCount; ++Seg)
            EXPECT_EQ(Window->Document().Gen().SegAttr[static_cast<std::size_t>(Seg)],
                      FromFile.SegAttr[static_cast<std::size_t>(Seg)]);
        Generator Built = Window->Document().Gen();
        ASSERT_TRUE(Built.Normalize());
        const Real Distance = CurveDistance(Built, FromFile);
        // The placed vertices are exact, so this leaves room just for rounding in the normalizing
        // and in eight levels of expansion.
        EXPECT_LE(Distance, 1e-15L);
        // Printed for information, to show how far below the limit each curve stays.
        std::cout << C.File << ": depth-8 points at most " << static_cast<double>(Distance)
                  << " base lengths from the file's\n";
    }
}

} // namespace
