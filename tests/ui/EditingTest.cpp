// SPDX-License-Identifier: GPL-3.0-or-later
#include "HitTesting.h"
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"
#include "WindowTest.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Tests the generator editor in two layers: the hit-testing routines with plain numbers, then the
// mouse gestures on a shown window. The gesture tests lay a generator on chosen pixels with Place,
// send moves, presses and releases to the window, and read back the document, the hit vertex or
// segment, the open menu and the picture's key. A move finds what lies under the pointer unless a
// button holds a drag, so most gestures begin with one.
constexpr long double Tight = 1e-12L;
// MakeAttr takes the side first and the order second, while a TSegAttr in braces gives the order
// first: ReverseLeft is MakeAttr(1, -1) here and {-1, 1} in braces.
constexpr TSegAttr ForwardLeft = MakeAttr(1, 1);
constexpr TSegAttr ReverseLeft = MakeAttr(1, -1);
constexpr TSegAttr ReverseRight = MakeAttr(-1, -1);
constexpr TSegAttr Plain = MakeAttr(0, 1);

// ---- The plain routines ----

struct NearCase {
    const char* What;
    QPoint Pointer;
    ScreenPoint P1;
    ScreenPoint P2; // equal to P1 for the vertex cases
    bool Near;
};

// The distance is |dx| + |dy|: (103, 102) lies 3 + 2 = 5 from (100, 100) and is near, (103, 103)
// lies 6 away and is not. NearPoint takes one point, so P2 is not read here.
TEST(HitTesting, NearPointIsAManhattanDistanceOfFive) {
    const NearCase Cases[] = {
        {"distance 5", {103, 102}, {100, 100}, {}, true},
        {"distance 6", {103, 103}, {100, 100}, {}, false},
        {"straight left, 5", {95, 100}, {100, 100}, {}, true},
        {"straight up, 6", {100, 94}, {100, 100}, {}, false},
    };
    for (const NearCase& C : Cases)
        EXPECT_EQ(NearPoint(C.Pointer.x(), C.Pointer.y(), C.P1), C.Near) << C.What;
}

// On the 45 degree segment the pointer (155, 145) gives a cross product of 100 * 55 - 100 * 45 =
// 1000; over the Manhattan length 200 that is 5, still near. (156, 144) gives 1200 / 200 = 6. The
// reach is thus wider across a slanted segment than across a level one. Past the ends it is 5 as
// well, and a segment without length is measured as a point.
TEST(HitTesting, NearSegmentUsesTheCrossProductOverTheManhattanLength) {
    // The two ends lie 4,000,000,000 apart, more than 32 bits hold, so the differences and their
    // products have to be formed in a wider type.
    constexpr std::int32_t Far = 2'000'000'000;
    const NearCase Cases[] = {
        {"horizontal, 5 below", {150, 105}, {100, 100}, {200, 100}, true},
        {"horizontal, 6 below", {150, 106}, {100, 100}, {200, 100}, false},
        {"horizontal, 5 above", {150, 95}, {100, 100}, {200, 100}, true},
        {"on the line 5 past the end", {205, 100}, {100, 100}, {200, 100}, true},
        {"on the line 6 past the end", {206, 100}, {100, 100}, {200, 100}, false},
        {"on the line 5 before the start", {95, 100}, {100, 100}, {200, 100}, true},
        {"on the line 6 before the start", {94, 100}, {100, 100}, {200, 100}, false},
        {"vertical, 5 aside", {105, 150}, {100, 100}, {100, 200}, true},
        {"vertical, 6 aside", {106, 150}, {100, 100}, {100, 200}, false},
        {"vertical, 5 above the top", {100, 95}, {100, 100}, {100, 200}, true},
        {"vertical, 6 above the top", {100, 94}, {100, 100}, {100, 200}, false},
        {"vertical, 6 below the bottom", {100, 206}, {100, 100}, {100, 200}, false},
        {"45 degrees, 7.07 away", {155, 145}, {100, 100}, {200, 200}, true},
        {"45 degrees, 8.49 away", {156, 144}, {100, 100}, {200, 200}, false},
        {"45 degrees drawn backwards", {155, 145}, {200, 200}, {100, 100}, true},
        {"no length, distance 5", {103, 102}, {100, 100}, {100, 100}, true},
        {"no length, distance 6", {103, 103}, {100, 100}, {100, 100}, false},
        {"ends far off the image", {0, 5}, {-Far, 0}, {Far, 0}, true},
        {"ends far off the image, 6 away", {0, 6}, {-Far, 0}, {Far, 0}, false},
    };
    for (const NearCase& C : Cases)
        EXPECT_EQ(NearSegment(C.Pointer.x(), C.Pointer.y(), C.P1, C.P2), C.Near) << C.What;
}

TEST(HitTesting, SortDescPutsTheLargerFirst) {
    struct Case {
        std::int32_t A, B, Larger, Smaller;
    };
    for (const Case& C : {Case{3, 5, 5, 3}, Case{5, 3, 5, 3}, Case{-4, -4, -4, -4}, Case{-7, 2, 2, -7}}) {
        // SortDesc orders its two arguments in place, so it gets copies and the case keeps the
        // expected values.
        std::int32_t A = C.A;
        std::int32_t B = C.B;
        SortDesc(A, B);
        EXPECT_EQ(A, C.Larger);
        EXPECT_EQ(B, C.Smaller);
    }
}

// ---- The gestures on a shown window ----

enum class Menu { None, Delete, Attribute };

// Cursors made from a pixmap all report the same shape, so the hot spot and the pixmap's cache key
// tell them apart. Equal keys mean the same shared pixmap, not merely equal pixels.
bool SameCursor(const QCursor& A, const QCursor& B) {
    return A.shape() == B.shape() && A.hotSpot() == B.hotSpot() &&
           A.pixmap().cacheKey() == B.pixmap().cacheKey();
}

class Editing : public WindowTest {
  protected:
    // A test stopped by an ASSERT never reaches its CloseMenus, and a popup left open would go on
    // taking the mouse input.
    void TearDown() override {
        Window->PopupMenu1->hide();
        Window->PopupMenu2->hide();
    }

    void Press(Qt::MouseButton Button, QPoint At) { QTest::mousePress(Handle, Button, {}, OnWindow(At)); }
    void Release(Qt::MouseButton Button, QPoint At) { QTest::mouseRelease(Handle, Button, {}, OnWindow(At)); }

    // Goes through the view the editor uses, so a vertex dropped on a pixel can be compared with
    // this exactly.
    TFPoint World(QPoint Pixel) const { return Window->CImg->View().ScreenToWorld({Pixel.x(), Pixel.y()}); }
    // A generator whose vertices lie on these pixels of the editor, every segment with Attr.
    void Place(const std::vector<QPoint>& Pixels, TSegAttr Attr = {1, 1}) {
        Reshape(*Window, [&](Generator& G) {
            // One segment fewer than pixels: the three of Roof give two segments.
            G.SegCount = static_cast<std::int32_t>(Pixels.size()) - 1;
            for (std::size_t i = 0; i < Pixels.size(); ++i) {
                G.GenPts[i] = World(Pixels[i]);
                G.SegAttr[i] = Attr;
            }
        });
    }
    // Both menus open at once counts as None, so a test that expects one of them fails.
    Menu OpenMenu() const {
        if (Window->PopupMenu1->isVisible())
            return Window->PopupMenu2->isVisible() ? Menu::None : Menu::Delete;
        return Window->PopupMenu2->isVisible() ? Menu::Attribute : Menu::None;
    }
    // The position in the menu, not the item's Tag: N3 stands at position 4 but has Tag 0. -1
    // means that no item is checked.
    int CheckedItem() const {
        for (std::size_t i = 0; i < Window->AttributeItems.size(); ++i)
            if (Window->AttributeItems[i]->isChecked())
                return static_cast<int>(i);
        return -1;
    }
    void CloseMenus() {
        Window->PopupMenu1->hide();
        Window->PopupMenu2->hide();
    }
    // An image's cache key changes when its pixels are altered or it is replaced, so two equal
    // keys show that nothing was drawn in between.
    qint64 PictureKey() const { return Window->Editor.Image().cacheKey(); }
};

// For vertices that come out of a shift, turn or scaling, where rounding rules out exact equality.
// EXPECT_NEAR works in double, which Tight leaves room for at coordinates of this size.
void ExpectNear(TFPoint Actual, TFPoint Expected, const char* What) {
    EXPECT_NEAR(Actual.X, Expected.X, Tight) << What;
    EXPECT_NEAR(Actual.Y, Expected.Y, Tight) << What;
}

// Three vertices forming a roof, well inside the default view.
const std::vector<QPoint> Roof{{100, 300}, {300, 200}, {500, 300}};

TEST_F(Editing, MenusHoldTheirItemsAndTheEditorStartsIdle) {
    EXPECT_EQ(Window->HitSeg, 0);
    EXPECT_EQ(Window->HitPt, 0);
    EXPECT_FALSE(Window->Dragging);
    EXPECT_FALSE(Window->Editor.Marked);

    ASSERT_EQ(Window->PopupMenu1->actions().size(), 1);
    EXPECT_EQ(Window->PopupMenu1->actions()[0], Window->ImDeletePoint);
    EXPECT_EQ(Window->ImDeletePoint->text(), QStringLiteral("点の削除"));

    struct Item {
        const char* Name;
        QString Caption;
        int Tag;
    };
    // In menu order, which the Tags do not follow: the plain line comes last with Tag 0.
    const Item Items[] = {
        {"N1", QStringLiteral("正順左"), 1}, {"N2", QStringLiteral("正順右"), 2},
        {"N4", QStringLiteral("逆順左"), 3}, {"N5", QStringLiteral("逆順右"), 4},
        {"N3", QStringLiteral("線分"), 0},
    };
    const QList<QAction*> Actions = Window->PopupMenu2->actions();
    // Checked before Actions[0] and the loop index into the list.
    ASSERT_EQ(Actions.size(), 5);
    QActionGroup* Group = Actions[0]->actionGroup();
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(Group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    for (int i = 0; i < 5; ++i) {
        QAction* A = Actions[i];
        EXPECT_EQ(A, Window->AttributeItems[static_cast<std::size_t>(i)]);
        EXPECT_EQ(A->objectName(), QString::fromLatin1(Items[i].Name));
        EXPECT_EQ(A->text(), Items[i].Caption) << "no hot-key marks either";
        EXPECT_EQ(A->property("Tag").toInt(), Items[i].Tag);
        EXPECT_TRUE(A->isCheckable());
        EXPECT_EQ(A->actionGroup(), Group);
        EXPECT_FALSE(A->icon().isNull()) << Items[i].Name;
    }
}

TEST_F(Editing, HitTestPrefersVerticesAndLowerIndexes) {
    // Vertices 0 and 1 three pixels apart, a long segment after them.
    Place({{100, 300}, {103, 300}, {300, 300}});
    struct Case {
        const char* What;
        QPoint At;
        std::int32_t Seg;
        std::int32_t Pt;
    };
    // (101, 301) is 2 from vertex 0 and 3 from vertex 1, and the lower index wins. (104, 304) is 8
    // from vertex 0 but 5 from vertex 1, and that vertex is taken although segments meet there. A
    // hit sets one of the two numbers and leaves the other at -1.
    const Case Cases[] = {
        {"within reach of both vertices", {101, 301}, -1, 0},
        {"a vertex on a segment", {104, 304}, -1, 1},
        {"the segment alone", {200, 305}, 1, -1},
        {"just off the segment", {200, 306}, -1, -1},
        {"nothing", {200, 400}, -1, -1},
    };
    for (const Case& C : Cases) {
        // Neither 42 is a possible answer here, so the checks also show that HitTest writes both
        // numbers when it finds nothing.
        std::int32_t Seg = 42;
        std::int32_t Pt = 42;
        Window->HitTest(C.At.x(), C.At.y(), Seg, Pt);
        EXPECT_EQ(Seg, C.Seg) << C.What;
        EXPECT_EQ(Pt, C.Pt) << C.What;
    }
}

TEST_F(Editing, HoverPicksCursorAndHighlightAndARightPressTheMenu) {
    Place(Roof);
    struct Case {
        const char* What;
        QPoint At;
        int Slot;
        std::int32_t Seg;
        std::int32_t Pt;
        Menu Opens;
    };
    // The points lie a little off their targets but within reach: (102, 302) is 4 from the first
    // vertex, and (200, 252) is 2 below the first segment's middle at (200, 250). Only the inner
    // vertex offers deletion; the two ends have cursors of their own and no menu.
    const Case Cases[] = {
        {"first vertex", {102, 302}, 13, -1, 0, Menu::None},
        {"last vertex", {500, 295}, 14, -1, 2, Menu::None},
        {"inner vertex", {301, 203}, 2, -1, 1, Menu::Delete},
        {"first segment", {200, 252}, 2, 0, -1, Menu::Attribute},
        {"second segment", {400, 248}, 2, 1, -1, Menu::Attribute},
        {"empty space", {300, 400}, -2, -1, -1, Menu::None},
    };
    for (const Case& C : Cases) {
        Move(C.At);
        EXPECT_TRUE(SameCursor(Window->Img1->cursor(), Window->ScreenCursor(C.Slot))) << C.What;
        EXPECT_EQ(Window->HitSeg, C.Seg) << C.What;
        EXPECT_EQ(Window->HitPt, C.Pt) << C.What;
        EXPECT_EQ(Window->Editor.Marked, C.Seg != -1 || C.Pt != -1) << C.What;
        // The widget must show the very image the editor drew last, or the highlight would exist
        // only in memory.
        EXPECT_EQ(Window->Img1->Picture().cacheKey(), PictureKey()) << C.What << ": the highlight is shown";

        Press(Qt::RightButton, C.At);
        EXPECT_EQ(OpenMenu(), C.Opens) << C.What;
        EXPECT_FALSE(Window->Dragging) << C.What;
        Release(Qt::RightButton, C.At);
        // Closed before the next case, whose move would otherwise meet an open popup.
        CloseMenus();
        EXPECT_EQ(Window->Document().Gen().SegCount, 2) << C.What << ": opening a menu changes nothing";
    }
}

TEST_F(Editing, DraggingAVertexFollowsTheRuleOfItsIndex) {
    // Whole shifts all vertices by the same amount, TurnAndScale keeps the first vertex and
    // carries the others along, Alone moves nothing but the dragged vertex.
    enum class Rule { Whole, TurnAndScale, Alone };
    struct Case {
        const char* What;
        int Vertex;
        Rule Moves;
    };
    for (const Case& C : {Case{"first vertex", 0, Rule::Whole}, Case{"last vertex", 2, Rule::TurnAndScale},
                          Case{"inner vertex", 1, Rule::Alone}}) {
        Place(Roof);
        const Generator Before = Window->Document().Gen();
        // The press lands 3 from the vertex, within reach but not on it. The vertex is still
        // expected at World(To) afterwards, so it jumps to the pointer and the offset of the grab
        // is not kept.
        const QPoint From = Pixel(C.Vertex) + QPoint(2, 1);
        // Taken before the drag starts, because Pixel gives the vertex's present place and changes
        // as it moves.
        const QPoint To = Pixel(C.Vertex) + QPoint(40, 30);
        Move(From);
        Press(Qt::LeftButton, From);
        EXPECT_TRUE(Window->Dragging) << C.What;
        // A stop on the way: the result must depend on the last position alone and not add up the
        // moves.
        Move(Pixel(C.Vertex) + QPoint(10, -20));
        Move(To);
        EXPECT_TRUE(Window->Editor.Marked) << C.What << ": the dragged vertex stays highlighted";
        Release(Qt::LeftButton, To);
        EXPECT_FALSE(Window->Dragging) << C.What;

        const Generator& G = Window->Document().Gen();
        ASSERT_EQ(G.SegCount, 2) << C.What;
        ExpectNear(G.GenPts[C.Vertex], World(To), C.What);
        switch (C.Moves) {
        case Rule::Whole:
            // Each other vertex must have moved by the same difference as vertex 0, which went
            // from its old place to World(To).
            for (int i = 1; i <= 2; ++i)
                ExpectNear(FPoint(G.GenPts[i].X - Before.GenPts[i].X, G.GenPts[i].Y - Before.GenPts[i].Y),
                           FPoint(World(To).X - Before.GenPts[0].X, World(To).Y - Before.GenPts[0].Y),
                           C.What);
            break;
        case Rule::TurnAndScale:
            EXPECT_EQ(G.GenPts[0], Before.GenPts[0]) << C.What;
            // UnitPts do not change when the generator is turned and scaled as a whole, while the
            // inner vertex itself must have moved.
            ExpectNear(G.UnitPts[1], Before.UnitPts[1], C.What);
            EXPECT_NE(G.GenPts[1], Before.GenPts[1]) << C.What;
            break;
        case Rule::Alone:
            EXPECT_EQ(G.GenPts[0], Before.GenPts[0]) << C.What;
            EXPECT_EQ(G.GenPts[2], Before.GenPts[2]) << C.What;
            break;
        }
    }
}

TEST_F(Editing, ALeftPressOnASegmentSplitsItAndDragsTheNewVertex) {
    struct Case {
        int Segments;
        int Pressed;
    };
    // A generator with room, then two that are full at 20 segments. A full one cannot be split, so
    // the press takes hold of the vertex at the pressed segment's end instead: vertex 6 for
    // segment 5, and the last vertex, 20, for segment 19.
    for (const Case& C : {Case{1, 0}, Case{20, 5}, Case{20, 19}}) {
        std::vector<QPoint> Zigzag;
        for (int i = 0; i <= C.Segments; ++i)
            Zigzag.push_back({60 + i * 500 / C.Segments, 300 + (i % 2) * 40});
        Place(Zigzag, ReverseLeft);
        const Generator Before = Window->Document().Gen();
        const bool Full = C.Segments == MaxSegments;
        // Two pixels below the segment's middle: for the single segment from (60, 300) to (560,
        // 340) that is (310, 322). Being off the line, it tells the pointer's own position from
        // its projection.
        const QPoint Split = (Zigzag[C.Pressed] + Zigzag[C.Pressed + 1]) / 2 + QPoint(0, 2);
        const QPoint To = Split + QPoint(15, 60);

        Move(Split);
        ASSERT_EQ(Window->HitSeg, C.Pressed);
        Press(Qt::LeftButton, Split);
        EXPECT_EQ(Window->Document().Gen().SegCount, Full ? C.Segments : C.Segments + 1) << C.Segments;
        EXPECT_EQ(Window->HitPt, C.Pressed + 1);
        EXPECT_EQ(Window->HitSeg, -1);
        if (!Full) {
            EXPECT_EQ(Window->Document().Gen().GenPts[C.Pressed + 1], World(Split))
                << "the pointer, not its projection";
            // Both halves keep the attribute of the segment that was split.
            EXPECT_EQ(Window->Document().Gen().SegAttr[C.Pressed], ReverseLeft);
            EXPECT_EQ(Window->Document().Gen().SegAttr[C.Pressed + 1], ReverseLeft);
        }
        Move(To);
        Release(Qt::LeftButton, To);
        ExpectNear(Window->Document().Gen().GenPts[C.Pressed + 1], World(To), "the dragged vertex");
        EXPECT_EQ(Window->Document().Gen().GenPts[0], Before.GenPts[0]);
        // Segment 19 ends at the last vertex, and dragging that one turns and scales the whole
        // shape. Vertex 7 stands for the inner ones, whose UnitPts must stay.
        if (Full && C.Pressed + 1 == MaxSegments)
            ExpectNear(Window->Document().Gen().UnitPts[7], Before.UnitPts[7],
                       "turned and scaled as a whole");

        // No move since the split: the menu comes from the vertex now under the pointer.
        Press(Qt::RightButton, To);
        // After the split of the single segment, vertex 1 is an inner one of two segments and can
        // be deleted. Vertex 20 of the full generator is its end, so no menu opens.
        EXPECT_EQ(OpenMenu(), C.Pressed + 1 < Window->Document().Gen().SegCount ? Menu::Delete : Menu::None);
        Release(Qt::RightButton, To);
        CloseMenus();
    }
}

TEST_F(Editing, DeletingAnInnerVertexMergesItsSegments) {
    Place({{100, 300}, {250, 200}, {400, 320}, {550, 300}});
    // Three different attributes, so the one left after the merge shows which segment it came
    // from.
    Reshape(*Window, [](Generator& G) {
        G.SegAttr[0] = {1, 1};
        G.SegAttr[1] = {-1, -1};
        G.SegAttr[2] = {1, 0};
    });
    const Generator Before = Window->Document().Gen();

    Press(Qt::RightButton, {400, 318});
    ASSERT_EQ(OpenMenu(), Menu::Delete);
    Window->ImDeletePoint->trigger();
    Release(Qt::RightButton, {400, 318});
    CloseMenus();

    const Generator& G = Window->Document().Gen();
    ASSERT_EQ(G.SegCount, 2);
    // Vertex 2 is gone and vertex 3 has moved down to index 2; the merged segment 1 runs between
    // the old vertices 1 and 3.
    EXPECT_EQ(G.GenPts[1], Before.GenPts[1]);
    EXPECT_EQ(G.GenPts[2], Before.GenPts[3]);
    EXPECT_EQ(G.SegAttr[1], ReverseRight) << "the segment that ended at the vertex";
    EXPECT_FALSE(Window->Editor.Marked) << "redrawn";
}

TEST_F(Editing, TheAttributeMenuChecksTheSegmentsAttribute) {
    struct Case {
        TSegAttr Attr;
        int Checked; // -1: none
    };
    // Written with the order first, so {1, -1} is forward and right, item 1. A side of 0 is the
    // plain line only together with order 1; values that match no item leave all of them
    // unchecked.
    const Case Cases[] = {
        {{1, 1}, 0},   {{1, -1}, 1}, {{-1, 1}, 2},
        {{-1, -1}, 3}, {{1, 0}, 4},  {{-1, 0}, -1}, // only a file can hold these
        {{7, 3}, -1},
    };
    const QPoint OnSegment{318, 422};
    for (const Case& C : Cases) {
        Reshape(*Window, [&](Generator& G) { G.SegAttr[0] = C.Attr; });
        // Moves to a spot 1 to 6 pixels right of the press point (Checked -1 gives 1, 4 gives 6),
        // so the pointer has been somewhere else before each press.
        Move(OnSegment + QPoint(C.Checked + 2, 0));
        Press(Qt::RightButton, OnSegment);
        EXPECT_EQ(OpenMenu(), Menu::Attribute) << C.Attr.Order << ", " << C.Attr.Side;
        EXPECT_EQ(CheckedItem(), C.Checked) << C.Attr.Order << ", " << C.Attr.Side;
        Release(Qt::RightButton, OnSegment);
        CloseMenus();
    }
}

TEST_F(Editing, ChoosingAnAttributeSetsItAndTheMenuThenShowsIt) {
    struct Case {
        int Item;
        TSegAttr Sets;
    };
    // In this order, starting from ReverseLeft, each choice differs from the attribute in force.
    // The check for a new picture below relies on that; item 2 in first place would set what is
    // already there.
    const Case Cases[] = {
        {3, ReverseRight}, {0, ForwardLeft}, {1, MakeAttr(-1, 1)}, {2, ReverseLeft}, {4, Plain},
    };
    Place(Roof, ReverseLeft);
    const QPoint OnSecond{400, 250};
    int Nudge = 0;
    for (const Case& C : Cases) {
        // Alternates between two neighbouring pixels, so that each case begins with a real move.
        const QPoint At = OnSecond + QPoint(Nudge++ % 2, 0);
        Move(At);
        Press(Qt::RightButton, At);
        ASSERT_EQ(OpenMenu(), Menu::Attribute);
        // Read after the menu has opened, so only the choice itself can account for a different
        // key.
        const qint64 Key = PictureKey();
        Window->AttributeItems[static_cast<std::size_t>(C.Item)]->trigger();
        Release(Qt::RightButton, At);
        CloseMenus();
        EXPECT_EQ(Window->Document().Gen().SegAttr[1], C.Sets) << "item " << C.Item;
        EXPECT_EQ(Window->Document().Gen().SegAttr[0], ReverseLeft)
            << "item " << C.Item << ": only the pressed segment";
        EXPECT_NE(PictureKey(), Key) << "item " << C.Item << ": redrawn";

        // Pressed again without a move: the menu has to read the attribute anew each time it
        // opens.
        Press(Qt::RightButton, At);
        EXPECT_EQ(CheckedItem(), C.Item);
        Release(Qt::RightButton, At);
        CloseMenus();
    }
}

TEST_F(Editing, ReleasingAnyButtonEndsTheDrag) {
    Place(Roof);
    const Generator Before = Window->Document().Gen();
    const QPoint Inner = Pixel(1);
    for (Qt::MouseButton Other : {Qt::RightButton, Qt::MiddleButton}) {
        Move(Inner);
        Press(Qt::LeftButton, Inner);
        Press(Other, Inner);
        EXPECT_EQ(OpenMenu(), Menu::None) << "no menu during a drag";
        EXPECT_TRUE(Window->Dragging);
        Release(Other, Inner);
        EXPECT_FALSE(Window->Dragging);
        // At (330, 230) neither segment is in reach: the second gives 3000 / 300 = 10 by the cross
        // product, and the first ends at x = 300. The move therefore hovers over nothing, although
        // the left button is down.
        Move(Inner + QPoint(30, 30)); // the left button is still held
        EXPECT_EQ(Window->Document().Gen(), Before) << "the vertex stays where the drag ended";
        EXPECT_EQ(Window->HitPt, -1) << "hovering again";
        Release(Qt::LeftButton, Inner + QPoint(30, 30));
    }
}

TEST_F(Editing, MenuChoicesLeftOverFromAnotherShapeTouchNothing) {
    struct Case {
        std::int32_t HitSeg;
        std::int32_t HitPt;
    };
    // Roof has segments 0 and 1, and vertex 1 is its only inner one. Each pair names a segment
    // that does not exist, and a vertex that is missing or is one of the two ends.
    for (const Case& C : {Case{-1, -1}, Case{2, 0}, Case{20, 2}, Case{-5, 20}}) {
        Place(Roof);
        const Generator Before = Window->Document().Gen();
        // Set by hand and followed by direct calls of the menu handlers, which must check these
        // numbers against the present generator themselves.
        Window->HitSeg = C.HitSeg;
        Window->HitPt = C.HitPt;
        Window->PopupMenu2Popup();
        EXPECT_EQ(CheckedItem(), -1);
        Window->N1Click(Window->AttributeItems[3]);
        Window->ImDeletePointClick();
        EXPECT_EQ(Window->Document().Gen(), Before) << C.HitSeg << ", " << C.HitPt;
    }
}

TEST_F(Editing, APressOnEmptySpaceDragsNothingUntilReleased) {
    const Generator Before = Window->Document().Gen();
    const QPoint Empty{300, 100};
    const QPoint First = Pixel(0);
    Move(Empty);
    Press(Qt::LeftButton, Empty);
    // The flag is set even with nothing under the pointer. It keeps the later moves from hit
    // testing, so passing over the first vertex neither highlights nor grabs it.
    EXPECT_TRUE(Window->Dragging);
    Move(First);
    Move(First + QPoint(1, 1));
    EXPECT_EQ(Window->Document().Gen(), Before);
    EXPECT_FALSE(Window->Editor.Marked) << "no hit test while pressed";
    EXPECT_TRUE(SameCursor(Window->Img1->cursor(), Window->ScreenCursor(-2)));
    Release(Qt::LeftButton, First + QPoint(1, 1));
    EXPECT_FALSE(Window->Dragging);

    // The same spot answers again as soon as the button is up.
    Move(First);
    EXPECT_TRUE(Window->Editor.Marked);
    EXPECT_TRUE(SameCursor(Window->Img1->cursor(), Window->ScreenCursor(13)));
}

TEST_F(Editing, LeavingAHighlightRedrawsOnce) {
    Move(Pixel(1));
    ASSERT_TRUE(Window->Editor.Marked);
    const qint64 Highlighted = PictureKey();
    Move({300, 100});
    EXPECT_FALSE(Window->Editor.Marked);
    // Leaving the vertex draws once, to take the highlight away; this key must then last through
    // the moves that follow.
    const qint64 Plain = PictureKey();
    EXPECT_NE(Plain, Highlighted);
    Move({310, 110});
    Move({320, 560});
    EXPECT_EQ(PictureKey(), Plain) << "moves over empty space draw nothing";
    EXPECT_EQ(Window->Img1->Picture().cacheKey(), Plain);
}

TEST_F(Editing, ADragGoesOnOutsideTheImageAndEndsWithTheReleaseThere) {
    Place(Roof);
    const QPoint Inner = Pixel(1);
    const QPoint OverTools{700, 250};    // beside the image, over the tool column
    const QPoint BeyondWindow{-40, -30}; // off the window altogether
    // These two make sure that the fixed points really lie outside the image and outside the
    // window in the present layout.
    ASSERT_GT(OverTools.x(), Window->Img1->width());
    ASSERT_LT(Window->Img1->mapTo(Window.get(), BeyondWindow).x(), 0);

    Move(Inner);
    Press(Qt::LeftButton, Inner);
    // While a button is held, Qt goes on sending the moves to the widget that was pressed, so
    // these positions arrive in the image's own coordinates, negative ones included.
    Move(OverTools);
    EXPECT_EQ(Window->Document().Gen().GenPts[1], World(OverTools));
    Move(BeyondWindow);
    EXPECT_EQ(Window->Document().Gen().GenPts[1], World(BeyondWindow)) << "no clamping to the visible area";
    Release(Qt::LeftButton, BeyondWindow);
    EXPECT_FALSE(Window->Dragging);

    const Generator Dropped = Window->Document().Gen();
    Move({300, 550});
    EXPECT_EQ(Window->Document().Gen(), Dropped);
    EXPECT_EQ(Window->HitPt, -1);
}

TEST_F(Editing, TheLastVertexCannotLandOnTheFirst) {
    const QPoint Start{150, 400};
    // A vertex set by a drag has exactly the world point of its pixel. Moving the last vertex to
    // the same pixel then gives equal coordinates, not merely close ones.
    Drag(Pixel(0), {Start}); // the first vertex now sits exactly on a pixel's world point
    ASSERT_EQ(Window->Document().Gen().GenPts[0], World(Start));
    const Generator Before = Window->Document().Gen();

    const QPoint Last = Pixel(1);
    const QPoint Elsewhere{400, 300};
    Move(Last);
    Press(Qt::LeftButton, Last);
    Move(Start);
    // Only this one move is refused. The drag stays alive, so the next move can still place the
    // vertex.
    EXPECT_EQ(Window->Document().Gen(), Before) << "refused: the generator keeps its length";
    EXPECT_TRUE(Window->Dragging);
    Move(Elsewhere);
    Release(Qt::LeftButton, Elsewhere);
    ExpectNear(Window->Document().Gen().GenPts[1], World(Elsewhere), "the drag went on");
    EXPECT_EQ(Window->Document().Gen().GenPts[0], World(Start));
}

TEST_F(Editing, AGeneratorShrunkOntoAFewPixelsIsPulledApartByItsLastVertex) {
    Place(Roof);
    const QPoint First = Pixel(0);
    // Dragging the last vertex scales the whole shape, so the inner vertex ends up within the same
    // few pixels as the two ends.
    Drag(Pixel(2), {First + QPoint(2, 1)});
    ASSERT_LE((Pixel(2) - First).manhattanLength(), 3);
    ASSERT_LE((Pixel(1) - First).manhattanLength(), 3);

    const QPoint Apart{450, 350};
    // All three vertices are within reach of this press. A plain hit test would prefer the first
    // and only shift the tiny shape about; here the last has to be taken, as dragging it is what
    // enlarges the generator.
    Drag(First + QPoint(1, 0), {Apart});
    EXPECT_EQ(Pixel(0), First) << "the first vertex stays";
    EXPECT_EQ(Pixel(2), Apart);
    // More than twice the reach apart, so no pointer position is near both vertices.
    EXPECT_GT((Pixel(1) - First).manhattanLength(), 2 * HitReach) << "the inner vertex can be reached again";
}

} // namespace
