// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMainform.h"

#include "Artwork.h"
#include "CoordinateText.h"
#include "DialogSeam.h"
#include "HitTesting.h"
#include "ImageView.h"
#include "RefusalText.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Slots of the screen cursor table the editor picks from.
constexpr int HandCursorSlot = 2;
constexpr int MoveCursorSlot = 13;
constexpr int RotateCursorSlot = 14;

// The attribute menu, top to bottom: caption, Tag, symbol of the image list, and the attribute a Tag sets.
struct AttributeItem {
    const char* Name;
    const char16_t* Caption;
    int Tag;
    int Image;
};
constexpr std::array<AttributeItem, 5> AttributeMenu{{
    {"N1", u"正順左", 1, 1},
    {"N2", u"正順右", 2, 2},
    {"N4", u"逆順左", 3, 3},
    {"N5", u"逆順右", 4, 4},
    {"N3", u"線分", 0, 0},
}};
constexpr std::array<TSegAttr, 5> AttributeByTag{{
    {1, 0},   // Tag 0: plain segment
    {1, 1},   // Tag 1: forward, left
    {1, -1},  // Tag 2: forward, right
    {-1, 1},  // Tag 3: reverse, left
    {-1, -1}, // Tag 4: reverse, right
}};
constexpr int PlainItemPosition = 4;

// The menu position of an attribute, or -1 for one the menu does not offer (only a file can hold it).
int MenuPosition(TSegAttr Attr) {
    if (Attr == TSegAttr{1, 0})
        return PlainItemPosition;
    const bool Offered = (Attr.Order == 1 || Attr.Order == -1) && (Attr.Side == 1 || Attr.Side == -1);
    return Offered ? (1 - Attr.Side) / 2 + (1 - Attr.Order) : -1;
}

ScreenPoint PointerOf(const QMouseEvent* Event) {
    const QPoint At = Event->position().toPoint();
    return ScreenPoint{At.x(), At.y()};
}

} // namespace

void TMainform::BuildMenus() {
    // Plain captions without '&': the menus get no hot keys.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ImDeletePoint = PopupMenu1->addAction(QStringLiteral("点の削除"));
    ImDeletePoint->setObjectName(QStringLiteral("ImDeletePoint"));
    connect(ImDeletePoint, &QAction::triggered, this, &TMainform::ImDeletePointClick);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    AttributeGroup = new QActionGroup(this);
    AttributeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (std::size_t i = 0; i < AttributeMenu.size(); ++i) {
        const AttributeItem& Item = AttributeMenu[i];
        // The symbol's On state frames it, so a checked item shows even though the icon takes the check's
        // place.
        QAction* A = PopupMenu2->addAction(AttributeIcon(Item.Image), QString::fromUtf16(Item.Caption));
        A->setObjectName(QString::fromLatin1(Item.Name));
        A->setProperty("Tag", Item.Tag);
        A->setCheckable(true);
        AttributeGroup->addAction(A);
        connect(A, &QAction::triggered, this, [this, A] { N1Click(A); });
        AttributeItems[i] = A;
    }
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TMainform::PopupMenu2Popup);

    // The editor opens its menus itself on the right press; no context-menu event goes further.
    Img1->setContextMenuPolicy(Qt::PreventContextMenu);
}

void TMainform::HitTest(int X, int Y, std::int32_t& Seg, std::int32_t& Pt) const {
    Seg = -1;
    Pt = -1;
    const Generator& Gen = Doc.Gen();
    ScreenArray P{};
    GenToScreen(Gen, CImg->View(), P);
    // A generator shrunk onto a few pixels is pulled apart again by its last vertex, so that one wins.
    if (NearPoint(X, Y, P[static_cast<std::size_t>(Gen.SegCount)])) {
        Pt = Gen.SegCount;
        return;
    }
    for (std::int32_t i = 0; i < Gen.SegCount; ++i) {
        if (NearPoint(X, Y, P[static_cast<std::size_t>(i)])) {
            Pt = i;
            return;
        }
    }
    for (std::int32_t i = 0; i < Gen.SegCount; ++i) {
        if (NearSegment(X, Y, P[static_cast<std::size_t>(i)], P[static_cast<std::size_t>(i) + 1])) {
            Seg = i;
            return;
        }
    }
}

void TMainform::Img1MouseMove(QMouseEvent* Event) {
    const ScreenPoint At = PointerOf(Event);
    const Generator& Gen = Doc.Gen();
    const Viewport& View = CImg->View();
    if (Dragging) {
        // The vertex goes exactly to the pointer (or its lattice point), also beyond the image; the model
        // may refuse the move.
        if (HitPt < 0 || HitPt > Gen.SegCount)
            return;
        if (!Doc.Pressed())
            Doc.BeginPress(); // every drag is a step of its own
        const Lattice Grid = SnapLattice();
        if (Grid.Kind == LatticeKind::None)
            Doc.MovePoint(HitPt, View.ScreenToWorld(At));
        else
            Doc.MovePointExactly(HitPt, Grid.Snap(View.ScreenToWorld(At)));
        if (Options.LiveCurve) {
            RequestDragRedraw();
            return;
        }
        DrawDragStep();
        return;
    }

    HitTest(At.X, At.Y, HitSeg, HitPt);
    int Slot = ArrowCursorSlot;
    if (HitPt == 0)
        Slot = MoveCursorSlot;
    else if (HitPt == Gen.SegCount)
        Slot = RotateCursorSlot;
    else if (HitPt != -1 || HitSeg != -1)
        Slot = HandCursorSlot;
    Img1->setCursor(ScreenCursor(Slot));

    if (HitSeg != -1) {
        DrawEditor();
        Editor.MarkSegment(Gen, View, HitSeg);
        Img1->SetPicture(Editor.Image());
    } else if (HitPt != -1) {
        DrawEditor();
        Editor.MarkPoint(Gen, View, HitPt);
        Img1->SetPicture(Editor.Image());
    } else if (Editor.Marked) {
        DrawEditor();
    }
}

void TMainform::Img1MouseDown(QMouseEvent* Event) {
    const ScreenPoint At = PointerOf(Event);
    if (Event->button() == Qt::RightButton) {
        // A second button during a drag opens nothing.
        if (Event->buttons() & Qt::LeftButton)
            return;
        // The menu comes from what lies under the press itself, so its choice names an existing segment or
        // an inner vertex.
        HitTest(At.X, At.Y, HitSeg, HitPt);
        QMenu* Menu = nullptr;
        if (HitSeg != -1)
            Menu = PopupMenu2;
        else if (HitPt >= 1 && HitPt <= Doc.Gen().SegCount - 1)
            Menu = PopupMenu1;
        else if (HitPt != -1)
            return; // the first and the last vertex have no menu
        // The menu takes this button's release, so a press left over from the curve picture ends here.
        Dragging = false;
        if (Menu)
            Menu->popup(Event->globalPosition().toPoint());
        else
            OpenViewMenu(Event->globalPosition().toPoint());
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;

    Dragging = true;
    Doc.BeginPress(); // a press, with its insertion and its drag, is one step to undo
    if (HitSeg != -1) {
        // Split at the pointer itself (or its lattice point), then drag the new vertex; at 20 segments
        // nothing is inserted and the pressed segment's end vertex is dragged instead.
        Doc.InsertPoint(HitSeg, SnapLattice().Snap(CImg->View().ScreenToWorld(At)));
        DrawEditor();
        HitPt = HitSeg + 1;
        HitSeg = -1;
    }
}

void TMainform::Img1MouseUp(QMouseEvent*) {
    RedrawDrag();
    Dragging = false;
    Doc.EndPress();
}

void TMainform::ImDeletePointClick() {
    Doc.DeletePoint(HitPt);
}

void TMainform::N1Click(QAction* Sender) {
    const int Tag = Sender->property("Tag").toInt();
    if (Tag < 0 || Tag >= static_cast<int>(AttributeByTag.size()))
        return;
    Doc.SetAttribute(HitSeg, AttributeByTag[static_cast<std::size_t>(Tag)]);
}

void TMainform::PopupMenu2Popup() {
    const Generator& Gen = Doc.Gen();
    const int Position = HitSeg >= 0 && HitSeg < Gen.SegCount
                             ? MenuPosition(Gen.SegAttr[static_cast<std::size_t>(HitSeg)])
                             : -1;
    if (Position >= 0) {
        AttributeItems[static_cast<std::size_t>(Position)]->setChecked(true);
    } else if (QAction* Checked = AttributeGroup->checkedAction()) {
        Checked->setChecked(false);
    }
}

void TMainform::Img1MouseDoubleClick(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton)
        return;
    const ScreenPoint At = PointerOf(Event);
    std::int32_t Seg = -1;
    std::int32_t Pt = -1;
    HitTest(At.X, At.Y, Seg, Pt);
    if (Pt < 0)
        return;
    // The press of the double click ends here: its release may go to the dialog.
    Img1MouseUp(Event);
    const TFPoint Old = Doc.Gen().GenPts[static_cast<std::size_t>(Pt)];
    Dialogs.EditCoordinates(
        this, QString::fromStdString(ShortestCoordinate(Old.X)),
        QString::fromStdString(ShortestCoordinate(Old.Y)),
        [this, Pt](const QString& X, const QString& Y) { return TypeCoordinates(Pt, X, Y); });
}

QString TMainform::TypeCoordinates(std::int32_t Index, const QString& X, const QString& Y) {
    // Full-width digits and signs from a Japanese input method read as their ASCII forms.
    const auto Read = [](const QString& Text) {
        return ReadCoordinate(Text.normalized(QString::NormalizationForm_KC).toStdString());
    };
    const CoordinateReading NewX = Read(X);
    if (!NewX.Value)
        return CoordinateRefusalText(NewX.Refusal, QLatin1Char('X'));
    const CoordinateReading NewY = Read(Y);
    if (!NewY.Value)
        return CoordinateRefusalText(NewY.Refusal, QLatin1Char('Y'));
    const TFPoint P = FPoint(*NewX.Value, *NewY.Value);
    if (const ShapeFault Why = Doc.Gen().MoveFault(Index, P); Why != ShapeFault::None)
        return ShapeFaultText(Why);
    if (!Doc.MovePointExactly(Index, P))
        return ShapeFaultText(ShapeFault::Collapsed);
    return {};
}
