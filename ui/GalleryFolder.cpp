// SPDX-License-Identifier: GPL-3.0-or-later
#include "GalleryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Picks starting folders for the file dialogs, checking the disk at each call. The first candidate
// that is a directory wins, so their order matters.
QString GalleryFolder() {
    const QString Candidates[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../" KURVILON_GALLERY_DIR),
#ifdef KURVILON_SOURCE_GALLERY_DIR
        QStringLiteral(KURVILON_SOURCE_GALLERY_DIR),
#endif
    };
    for (const QString& Folder : Candidates)
        if (QFileInfo(Folder).isDir())
            return QDir::cleanPath(Folder);
    return {};
}

QString DocumentsFolder() {
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation may name a folder that does not exist, hence the isDir test.
    return !Documents.isEmpty() && QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}
