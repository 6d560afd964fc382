// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationSetup.h"

#include "RedrawMemory.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void UseJapaneseFormats() {
    constexpr const char* Japanese = "ja_JP.UTF-8";
    // LC_ALL would override the categories; what it chose stays in force for the others through LANG.
    const QByteArray All = qgetenv("LC_ALL");
    if (!All.isEmpty()) {
        qputenv("LANG", All);
        qunsetenv("LC_ALL");
    }
    // Qt takes the size units from the messages category, the number and date formats from their own.
    for (const char* Category : {"LC_MESSAGES", "LC_NUMERIC", "LC_TIME"})
        qputenv(Category, Japanese);
}

void SetUpApplication(QTranslator& Translation) {
    QApplication::setApplicationName(QStringLiteral("Kurvilon"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kurvilon.Kurvilon"));

    // The window speaks Japanese, so Qt's own buttons and dialogs should too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    if (Translation.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&Translation);

    KeepMemoryForRedraws();
}
