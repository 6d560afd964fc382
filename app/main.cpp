#include "QtDialogs.h"
#include "TMainform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kurvilon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kurvilon"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kurvilon"));

    // The window speaks Japanese, so Qt's own buttons and dialogs should too.
    QTranslator QtTranslation;
    if (QtTranslation.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&QtTranslation);

    QtDialogs Dialogs;
    TMainform Window(Dialogs, App.arguments().mid(1));
    Window.show();
    return App.exec();
}
