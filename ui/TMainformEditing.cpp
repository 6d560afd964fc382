#include "TMainform.h"

// Editing gestures on the editor image: not built yet.
void TMainform::Img1MouseDown(QMouseEvent*) {}
void TMainform::Img1MouseMove(QMouseEvent*) {}
void TMainform::Img1MouseUp(QMouseEvent*) {}
void TMainform::ImDeletePointClick() {}
void TMainform::N1Click(QAction*) {}
void TMainform::PopupMenu2Popup() {}
