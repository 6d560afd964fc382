// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMainform.h"

#include "CurveInfoWindow.h"
#include "HelpWindow.h"
#include "ImageView.h"
#include "LiveCurve.h"
#include "ViewMenu.h"

#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QMetaObject>

#include <algorithm>

void TMainform::BuildViewMenu() {
    PopupView = std::make_unique<ViewMenu>(*this, Keys);
    // In both modes, whatever has the focus; the editor's right click on empty space opens it too.
    const QList<QKeySequence> OpenKeys{QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)};
    Keys.Add({KeyMode::Both, OpenKeys, {}, QStringLiteral("表示メニュー")});
    for (const QKeySequence& Key : OpenKeys) {
        auto* Open = new QAction(this);
        Open->setShortcut(Key);
        Open->setShortcutContext(Qt::WindowShortcut);
        addAction(Open);
        connect(Open, &QAction::triggered, this, [this] { OpenViewMenu(); });
    }
}

void TMainform::ViewOptionsChanged() {
    DrawEditor();
    if (InPictureMode())
        DrawCurve();
}

void TMainform::OpenViewMenu(std::optional<QPoint> Global) {
    if (!Global) {
        const ImageView* Shown = InPictureMode() ? CImg : Img1;
        QPoint At = Shown->mapFromGlobal(QCursor::pos());
        if (!Shown->rect().contains(At))
            At = Shown->rect().center();
        Global = Shown->mapToGlobal(At);
    }
    PopupView->Popup(*Global);
}

void TMainform::ShowHelp() {
    if (!Help)
        Help = new HelpWindow(Keys, this);
    Help->show();
    Help->raise();
    Help->activateWindow();
}

std::int32_t TMainform::LiveDepth() const {
    std::int32_t Deepest = 1;
    std::int32_t Start = 1;
    for (std::int32_t n = 1; n <= MaxDepth; ++n) {
        const std::int32_t Pieces = PointCount(Gen, n);
        if (Pieces >= DepthPieceLimit)
            break; // the count only grows with the depth
        Deepest = n;
        if (Pieces <= LiveStartPieces)
            Start = n;
    }
    return Depth > 0 ? std::min(Depth, Deepest) : Start;
}

CurveSettings TMainform::LiveSettings() const {
    CurveSettings Live = Settings;
    Live.PenWidthItem = cboxPenWidth->currentIndex();
    Live.AutoFit = false;
    return Live;
}

EditorPicture::Layer TMainform::LiveLayer() {
    if (!Options.LiveCurve)
        return {};
    return [this](QImage& Img) {
        // Called after the editor has normalised the generator, so the expansion sees its current shape.
        LiveSource Source{Gen, LiveDepth(), LiveSettings(), View, Img.size(), Editor.Dots};
        if (Source == LiveDrawnFrom) {
            Img = LiveDrawn;
            return;
        }
        if (!LiveLine)
            LiveLine = std::make_unique<Tpolyline>();
        ::BuildCurve(Gen, *LiveLine, Source.Depth);
        DrawLiveCurve(Img, *LiveLine, View, Source.Settings);
        LiveDrawn = Img;
        LiveDrawnFrom = std::move(Source);
    };
}

void TMainform::RequestDragRedraw() {
    // The same generator as a drawn step leaves, so the step recorded at the release is the same.
    Gen.Normalize();
    if (DragRedrawPending)
        return;
    DragRedrawPending = true;
    QMetaObject::invokeMethod(
        this, [this] { RedrawDrag(); }, Qt::QueuedConnection);
}

void TMainform::RedrawDrag() {
    if (!DragRedrawPending)
        return;
    DragRedrawPending = false;
    DrawDragStep();
}

void TMainform::DrawDragStep() {
    DrawEditor();
    Editor.MarkPoint(Gen, View, HitPt);
    Img1->SetPicture(Editor.Image());
}

void TMainform::ShowCurveInfo() {
    if (!CurveInfo)
        CurveInfo = new CurveInfoWindow(this);
    CurveInfo->show();
    CurveInfoChanged();
    CurveInfo->raise();
    CurveInfo->activateWindow();
}

void TMainform::CurveInfoChanged() {
    // A depth chosen for an earlier generator may be deeper than this one offers.
    if (CurveInfo)
        CurveInfo->Request(Gen, std::min(Depth, DeepestOfferedDepth(Gen)), Dragging);
}
