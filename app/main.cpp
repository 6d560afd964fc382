// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationSetup.h"
#include "QtDialogs.h"
#include "TMainform.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QTranslator QtTranslation;
    SetUpApplication(QtTranslation);

    QtDialogs Dialogs;
    TMainform Window(Dialogs, App.arguments().mid(1));
    Window.show();
    return App.exec();
}
