// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveRender.h"
#include "RenderOptions.h"

#include <QGuiApplication>

#include <cstdio>
#include <optional>

namespace {
void PrintText(std::FILE* Stream, const QString& Text) {
    const QByteArray Bytes = Text.toUtf8();
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

// Outside a desktop session Qt warns that XDG_RUNTIME_DIR is not set, though the renderer never uses that
// folder; only this warning is dropped, so standard error keeps what matters (cron, CI).
QtMessageHandler QtHandler = nullptr;
void DropRuntimeFolderWarning(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type == QtWarningMsg && Message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    QtHandler(Type, Context, Message);
}
} // namespace

int main(int argc, char* argv[]) {
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments << QString::fromLocal8Bit(argv[I]);
    const ParsedArguments Parsed = ParseRenderArguments(Arguments);
    switch (Parsed.Outcome) {
    case ParseOutcome::Help:
        PrintText(stdout, HelpText());
        return ExitSuccess;
    case ParseOutcome::Version:
        PrintText(stdout, VersionText());
        return ExitSuccess;
    case ParseOutcome::Error:
        PrintText(stderr, QStringLiteral("kurvilon-render: ") + Parsed.Error + QLatin1Char('\n') +
                              UsageLine() +
                              QStringLiteral("\nTry 'kurvilon-render --help' for more information.\n"));
        return ExitUsage;
    case ParseOutcome::Render:
        break;
    }

    // Painting a picture needs a GUI application object, never a screen, so it runs on a headless machine
    // too. Points and the summary need neither.
    std::optional<QGuiApplication> App;
    if (Parsed.Options.Format) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QtHandler = qInstallMessageHandler(DropRuntimeFolderWarning);
        App.emplace(argc, argv);
    }
    return RenderCurve(Parsed.Options, stdout, stderr);
}
