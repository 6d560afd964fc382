#include "TMainform.h"

#include <QMenu>

// Editing gestures on the editor image: not built yet.
void TMainform::BuildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu2 = new QMenu(this);
}
void TMainform::HitTest(int, int, std::int32_t& Seg, std::int32_t& Pt) const {
    Seg = -1;
    Pt = -1;
}
void TMainform::Img1MouseDown(QMouseEvent*) {}
void TMainform::Img1MouseMove(QMouseEvent*) {}
void TMainform::Img1MouseUp(QMouseEvent*) {}
void TMainform::ImDeletePointClick() {}
void TMainform::N1Click(QAction*) {}
void TMainform::PopupMenu2Popup() {}
