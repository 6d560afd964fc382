// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the gallery: examples/<name>.kvl from each construction and, given the renderer, the small
// pictures examples/png/<name>.png that the README shows.
#include "Gallery.h"
#include "GeneratorFileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>

namespace {
constexpr const char* Usage = "Usage: kurvilon-write-gallery EXAMPLES_DIR [KURVILON_RENDER]\n";
} // namespace

// Exit codes: 2 for a bad command line, 1 when the disk or the renderer fails, 0 once the whole
// gallery is written. The first failure ends the run, and files already written for earlier curves
// stay.
int main(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    const QStringList Args = QCoreApplication::arguments();
    // It takes no options: a word such as --help is no folder to write into.
    for (const QString& Arg : Args.mid(1)) {
        if (Arg.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "kurvilon-write-gallery: unknown option '%s'\n%s", qPrintable(Arg), Usage);
            return 2;
        }
    }
    // The program's own name is Args[0], so two entries mean a folder alone and three mean a
    // folder and a renderer.
    if (Args.size() < 2 || Args.size() > 3) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    const QDir Examples(Args[1]);
    // mkpath also creates missing parents, so this one call makes the examples folder itself, and
    // it succeeds if they exist.
    if (!Examples.mkpath(QStringLiteral("png"))) {
        std::fprintf(stderr, "cannot create %s/png\n", qPrintable(Examples.path()));
        return 1;
    }
    for (const GalleryCurve& Curve : Gallery()) {
        const QString Name = QString::fromLatin1(Curve.Name);
        const QString File = Examples.filePath(Name + QStringLiteral(".kvl"));
        // A value here is the failure message; an empty result means the file was saved.
        if (const auto Failure = SaveGeneratorFile(File, Curve.Build())) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(File), qPrintable(*Failure));
            return 1;
        }
        if (Args.size() < 3)
            continue;
        QStringList RenderArgs;
        for (const std::string& Option : PictureOptions(Curve))
            RenderArgs << QString::fromStdString(Option);
        // The renderer reads the .kvl file just saved, so the save has to come first.
        RenderArgs << QStringLiteral("--output")
                   << Examples.filePath(QStringLiteral("png/") + Name + QStringLiteral(".png")) << File;
        // execute waits for the renderer and returns a negative number if it cannot start or
        // crashes, so the test against 0 catches those too.
        if (QProcess::execute(Args[2], RenderArgs) != 0) {
            std::fprintf(stderr, "%s: the renderer failed\n", qPrintable(File));
            return 1;
        }
    }
    return 0;
}
