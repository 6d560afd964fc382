// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderOptions.h"

#include "DeepCenter.h"
#include "Expansion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

std::optional<int> IntegerIn(const QString& Text, int Lo, int Hi) {
    bool Ok = false;
    const int Value = Text.toInt(&Ok);
    if (!Ok || Value < Lo || Value > Hi)
        return std::nullopt;
    return Value;
}

// "#RRGGBB" into the program's $00BBGGRR.
std::optional<TColor> ColorOf(const QString& Text) {
    static const QRegularExpression Pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!Pattern.match(Text).hasMatch())
        return std::nullopt;
    const uint Rgb = Text.mid(1).toUInt(nullptr, 16);
    return MakeTColor(static_cast<int>(Rgb >> 16), static_cast<int>(Rgb >> 8), static_cast<int>(Rgb));
}

std::optional<QSize> SizeOf(const QString& Text) {
    static const QRegularExpression Pattern(QStringLiteral("^(\\d+)[xX](\\d+)$"));
    const QRegularExpressionMatch Match = Pattern.match(Text);
    if (!Match.hasMatch())
        return std::nullopt;
    const std::optional<int> W = IntegerIn(Match.captured(1), 1, MaxImageSide);
    const std::optional<int> H = IntegerIn(Match.captured(2), 1, MaxImageSide);
    if (!W || !H)
        return std::nullopt;
    return QSize(*W, *H);
}

OutputFormat FormatOf(const QString& Path) {
    const QString Suffix = QFileInfo(Path).suffix().toLower();
    if (Suffix == QLatin1String("svg"))
        return OutputFormat::Svg;
    if (Suffix == QLatin1String("pdf"))
        return OutputFormat::Pdf;
    if (Suffix == QLatin1String("png"))
        return OutputFormat::Png;
    return OutputFormat::None;
}

ParsedArguments Refused(const QString& Why) {
    ParsedArguments Out;
    Out.Outcome = ParseOutcome::Error;
    Out.Error = Why;
    return Out;
}

} // namespace

ParsedArguments ParseRenderArguments(const QStringList& Arguments) {
    const QCommandLineOption Depth({QStringLiteral("d"), QStringLiteral("depth")}, {}, QStringLiteral("N"));
    const QCommandLineOption Output({QStringLiteral("o"), QStringLiteral("output")}, {},
                                    QStringLiteral("FILE"));
    const QCommandLineOption Size(QStringLiteral("size"), {}, QStringLiteral("WxH"));
    const QCommandLineOption Pen(QStringLiteral("pen"), {}, QStringLiteral("N"));
    const QCommandLineOption Fit(QStringLiteral("fit"));
    const QCommandLineOption Background(QStringLiteral("background"), {}, QStringLiteral("C"));
    const QCommandLineOption Color(QStringLiteral("color"), {}, QStringLiteral("C"));
    const QCommandLineOption Points(QStringLiteral("points"));
    const QCommandLineOption Center(QStringLiteral("center"), {}, QStringLiteral("X,Y"));
    const QCommandLineOption Zoom(QStringLiteral("zoom"), {}, QStringLiteral("N"));
    const QCommandLineOption Detail(QStringLiteral("detail"));
    const QCommandLineOption Help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption Version(QStringLiteral("version"));

    QCommandLineParser Parser;
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    Parser.addOptions(
        {Depth, Output, Size, Pen, Fit, Background, Color, Points, Center, Zoom, Detail, Help, Version});
    if (!Parser.parse(Arguments))
        return Refused(Parser.errorText());
    if (Parser.isSet(Help))
        return ParsedArguments{ParseOutcome::Help, {}, {}};
    if (Parser.isSet(Version))
        return ParsedArguments{ParseOutcome::Version, {}, {}};

    RenderOptions Options;
    const QStringList Files = Parser.positionalArguments();
    if (Files.size() != 1)
        return Refused(Files.isEmpty()
                           ? QStringLiteral("No generator file given.")
                           : QStringLiteral("Only one generator file can be rendered at a time."));
    Options.Input = Files.front();

    if (Parser.isSet(Depth)) {
        const std::optional<int> N = IntegerIn(Parser.value(Depth), 1, MaxDepth);
        if (!N)
            return Refused(QStringLiteral("Invalid depth '%1': it must be a whole number from 1 to %2.")
                               .arg(Parser.value(Depth))
                               .arg(MaxDepth));
        Options.Depth = *N;
    }
    if (Parser.isSet(Output)) {
        Options.Output = Parser.value(Output);
        Options.Format = FormatOf(Options.Output);
        if (Options.Format == OutputFormat::None)
            return Refused(
                QStringLiteral("Cannot tell the format of '%1': the name must end in .svg, .pdf or .png.")
                    .arg(Options.Output));
    }
    if (Parser.isSet(Size)) {
        const std::optional<QSize> S = SizeOf(Parser.value(Size));
        if (!S)
            return Refused(QStringLiteral("Invalid size '%1': it must be WxH, each side from 1 to %2.")
                               .arg(Parser.value(Size))
                               .arg(MaxImageSide));
        Options.Size = *S;
    }
    if (Parser.isSet(Pen)) {
        const std::optional<int> N = IntegerIn(Parser.value(Pen), 0, MaxPenWidthItem);
        if (!N)
            return Refused(QStringLiteral("Invalid pen width '%1': it must be a whole number from 0 to %2.")
                               .arg(Parser.value(Pen))
                               .arg(MaxPenWidthItem));
        Options.PenWidthItem = *N;
    }
    for (const auto& [Option, Target] :
         {std::pair{&Background, &Options.BackColor}, std::pair{&Color, &Options.PenColor}}) {
        if (!Parser.isSet(*Option))
            continue;
        const std::optional<TColor> C = ColorOf(Parser.value(*Option));
        if (!C)
            return Refused(QStringLiteral("Invalid colour '%1' for --%2: it must be #RRGGBB.")
                               .arg(Parser.value(*Option), Option->names().front()));
        *Target = *C;
    }
    if (Parser.isSet(Center)) {
        const QStringList XY = Parser.value(Center).split(QLatin1Char(','));
        if (XY.size() != 2 || !DeepCenter::ParseDecimal(XY[0].toStdString()) ||
            !DeepCenter::ParseDecimal(XY[1].toStdString()))
            return Refused(QStringLiteral("Invalid centre '%1': it must be X,Y, two decimal numbers.")
                               .arg(Parser.value(Center)));
        Options.CenterX = XY[0];
        Options.CenterY = XY[1];
    }
    if (Parser.isSet(Zoom)) {
        const std::optional<int> N = IntegerIn(Parser.value(Zoom), -MaxZoomClicks, MaxZoomClicks);
        if (!N)
            return Refused(QStringLiteral("Invalid zoom '%1': it must be a whole number from %2 to %3.")
                               .arg(Parser.value(Zoom))
                               .arg(-MaxZoomClicks)
                               .arg(MaxZoomClicks));
        Options.Zoom = *N;
    }
    Options.Detail = Parser.isSet(Detail);
    Options.Fit = Parser.isSet(Fit);
    Options.Points = Parser.isSet(Points);
    return ParsedArguments{ParseOutcome::Render, Options, {}};
}

QString UsageLine() {
    return QStringLiteral("Usage: kurvilon-render [options] FILE.kvl");
}

QString HelpText() {
    return UsageLine() +
           QStringLiteral(R"(
Expands a Kurvilon generator file to a curve and writes its picture or its points,
exactly as the Kurvilon window draws it for an image of the given size.

Options:
  -d, --depth N        nesting depth 1 to 16 (default 1); a depth whose curve has
                       200,000 pieces or more is refused
  -o, --output FILE    write the curve picture; the format follows the extension:
                       .svg, .pdf or .png
      --size WxH       the image size the view is made for (default 636x631);
                       a PNG has this size
      --pen N          pen width item 0 to 10 (default 2): N x 10 picture units,
                       0 is one device pixel
      --fit            fit the whole curve into the picture
      --background C   background colour #RRGGBB (default %1)
      --color C        curve colour #RRGGBB (default %2)
      --center X,Y     put the world point (X, Y) at the image's centre (width div 2,
                       height div 2), as a re-centring click does; decimals with
                       any number of digits, read exactly
      --zoom N         N zoom-in clicks of sqrt(2) each on the default scale;
                       negative N zooms out
      --detail         draw the limit curve in view, expanded until its pieces are
                       under a pixel, as the window's detail option (key D)
                       does; a generator whose copies do not shrink is drawn at
                       the depth, with a note on standard error
      --points         print the curve's points, one "X Y" line each, in curve
                       order; every number reads back to the same extended real
  -h, --help           show this help and exit
      --version        show the version and exit

Without --output and --points a one-line summary is printed.
Exit status: 0 on success, 1 when a file cannot be read, is refused or cannot be
written, 2 for bad arguments or a depth too deep for the file.
)")
               .arg(ToQColor(DefaultBackColor).name().toUpper(), ToQColor(DefaultPenColor).name().toUpper());
}
