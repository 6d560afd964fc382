// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationSetup.h"

#include "RedrawMemory.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void SetUpApplication(QTranslator& Translation) {
    QApplication::setApplicationName(QStringLiteral("Kurvilon"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kurvilon.Kurvilon"));

    // The window speaks Japanese, so Qt's own buttons and dialogs should too.
    if (Translation.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&Translation);

    KeepMemoryForRedraws();
}
