// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMainform.h"

#include "HelpWindow.h"
#include "ImageView.h"
#include "ViewMenu.h"

#include <QCursor>
#include <QMenu>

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
