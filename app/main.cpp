// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationSetup.h"
#include "CommandLine.h"
#include "QtDialogs.h"
#include "TMainform.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Answered before the application object exists, so it needs no display.
    QStringList Arguments;
    for (int I = 1; I < argc; ++I)
        Arguments << QString::fromLocal8Bit(argv[I]);
    if (const std::optional<QString> Text = InformationRequest(Arguments)) {
        const QByteArray Bytes = Text->toUtf8();
        std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), stdout);
        return 0;
    }

    UseJapaneseFormats();
    QApplication App(argc, argv);
    QTranslator QtTranslation;
    SetUpApplication(QtTranslation);

    QtDialogs Dialogs;
    TMainform Window(Dialogs, App.arguments().mid(1));
    Window.show();
    return App.exec();
}
