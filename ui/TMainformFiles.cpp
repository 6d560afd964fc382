#include "TMainform.h"

#include <QDragEnterEvent>
#include <QDropEvent>

// Generator files: not built yet.
void TMainform::SBSaveClick() {}
void TMainform::SBloadClick() {}
void TMainform::LoadFromFile(const QString&) {}
void TMainform::OpenFromCommandLine(const QStringList&) {}
void TMainform::dragEnterEvent(QDragEnterEvent* Event) {
    QMainWindow::dragEnterEvent(Event);
}
void TMainform::dropEvent(QDropEvent* Event) {
    QMainWindow::dropEvent(Event);
}
