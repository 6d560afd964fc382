// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveRender.h"

#include "CurvePicture.h"
#include "DeepCenter.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "GeneratorFileIO.h"
#include "Viewport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace {

// Longest shortest-form long double, e.g. "-1.2345678901234567891e-4951", with room to spare.
constexpr int RealChars = 48;
// Room reserved per printed point; most coordinates take about 20 characters.
constexpr std::size_t TypicalPointChars = 44;

void Print(std::FILE* Stream, const QString& Line) {
    const QByteArray Bytes = (Line + QLatin1Char('\n')).toUtf8();
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

void Complain(std::FILE* Err, const QString& Line) {
    Print(Err, QStringLiteral("kurvilon-render: ") + Line);
}

// The shortest text that reads back to exactly V, whatever the locale.
void AppendReal(std::string& Out, Real V) {
    char Buf[RealChars];
    const std::to_chars_result R = std::to_chars(Buf, Buf + sizeof Buf, V);
    Out.append(Buf, R.ptr);
}

QString RealText(Real V) {
    std::string S;
    AppendReal(S, V);
    return QString::fromStdString(S);
}

QString ReasonOf(ReadError Error, const QString& Path) {
    switch (Error) {
    case ReadError::CannotOpen:
        return QFileInfo::exists(Path) ? QStringLiteral("cannot open the file")
                                       : QStringLiteral("no such file");
    case ReadError::ReadFailed:
        return QStringLiteral("error while reading the file");
    case ReadError::WrongHeader:
        return QStringLiteral("not a Kurvilon generator file (the first line is not \"Kurvilon\")");
    case ReadError::Malformed:
        return QStringLiteral("refused: a number is missing or malformed");
    case ReadError::Invalid:
        return QStringLiteral("refused: segment count, attributes or vertices out of range");
    case ReadError::TooLarge:
        return QStringLiteral("refused: the file is too large");
    case ReadError::None:
        break;
    }
    return QStringLiteral("refused");
}

// Whether the image has at most PaletteSize colours, so that a palette holds it exactly.
bool FitsPalette(const QImage& Image) {
    constexpr std::size_t PaletteSize = 256;
    std::unordered_set<QRgb> Seen;
    for (int Y = 0; Y < Image.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        for (int X = 0; X < Image.width(); ++X)
            if (Seen.insert(Row[X]).second && Seen.size() > PaletteSize)
                return false;
    }
    return true;
}

std::optional<QByteArray> EncodePng(const QImage& Image) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    Writer.setQuality(0); // smallest file; PNG stays lossless
    // A picture of few colours is written with a palette: the same pixels in a much smaller file.
    const QImage Out =
        Image.depth() == 32 && FitsPalette(Image)
            ? Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
            : Image;
    if (!Writer.write(Out))
        return std::nullopt;
    return Bytes;
}

// The deepest depth whose curve the depth buttons would offer; 0 when none.
std::int32_t DeepestDepth(const Generator& Gen) {
    std::int32_t Deepest = 0;
    for (std::int32_t N = 1; N <= MaxDepth; ++N)
        if (PointCount(Gen, N) < DepthPieceLimit)
            Deepest = N;
    return Deepest;
}

// The view the options ask for: the default one, zoomed by Zoom clicks of sqrt(2) on its scale, then put
// with the asked centre in the middle of the image as a re-centring click does. Returns the centre in full.
DeepCenter ViewAsAsked(const RenderOptions& Options, Viewport& View) {
    for (std::int32_t I = 0; I < Options.Zoom; ++I)
        View.Scale = View.Scale * std::sqrt(2.0L);
    for (std::int32_t I = 0; I > Options.Zoom; --I)
        View.Scale = View.Scale / std::sqrt(2.0L);
    if (Options.CenterX.isEmpty())
        return DeepCenter(View);
    const DeepCenter Center(*DeepCenter::ParseDecimal(Options.CenterX.toStdString()),
                            *DeepCenter::ParseDecimal(Options.CenterY.toStdString()));
    View.ViewCenter = Center.Shadow();
    View.OrgX = Options.Size.width() / 2;
    View.OrgY = Options.Size.height() / 2;
    return Center;
}

void PrintPoints(const Tpolyline& Line, std::FILE* Out) {
    std::string Text;
    const std::size_t N = static_cast<std::size_t>(Line.Count + 1);
    Text.reserve(N * TypicalPointChars);
    for (std::size_t I = 0; I < N; ++I) {
        AppendReal(Text, Line.Pts[I].X);
        Text += ' ';
        AppendReal(Text, Line.Pts[I].Y);
        Text += '\n';
    }
    std::fwrite(Text.data(), 1, Text.size(), Out);
}

} // namespace

int RenderCurve(const RenderOptions& Options, std::FILE* Out, std::FILE* Err) {
    GeneratorReadResult Read = ReadGeneratorFile(Options.Input);
    // The window normalises every loaded generator before it expands it.
    if (!Read.Gen || !Read.Gen->Normalize()) {
        Complain(Err, Options.Input + QStringLiteral(": ") + ReasonOf(Read.Error, Options.Input));
        return ExitFileError;
    }
    const Generator& Gen = *Read.Gen;

    const std::int32_t Pieces = PointCount(Gen, Options.Depth);
    if (Pieces >= DepthPieceLimit) {
        const QString Count = Pieces == std::numeric_limits<std::int32_t>::max()
                                  ? QStringLiteral("at least %1").arg(Pieces)
                                  : QString::number(Pieces);
        Complain(Err,
                 QStringLiteral("depth %1 is too deep for ").arg(Options.Depth) + Options.Input +
                     QStringLiteral(": its curve would have %1 pieces, the limit is %2 (the deepest depth "
                                    "for this file is %3).")
                         .arg(Count)
                         .arg(DepthPieceLimit - 1)
                         .arg(DeepestDepth(Gen)));
        return ExitUsage;
    }

    Tpolyline Line;
    BuildCurve(Gen, Line, Options.Depth);

    if (Options.Format != OutputFormat::None) {
        // The window's picture for a curve image of this size in the default view.
        Viewport View;
        View.ViewResized(Options.Size.width(), Options.Size.height());
        View.ResetView(Options.Size.width(), Options.Size.height());
        CurveSettings Settings;
        Settings.BackColor = Options.BackColor;
        Settings.PenColor = Options.PenColor;
        Settings.PenWidthItem = Options.PenWidthItem;
        Settings.AutoFit = Options.Fit;
        const DeepCenter Center = ViewAsAsked(Options, View);

        // With detail the picture is of the limit curve in view, as the window draws it for this view.
        const Tpolyline* Drawn = &Line;
        std::unique_ptr<Tpolyline> Detailed;
        if (Options.Detail) {
            Detailed = std::make_unique<Tpolyline>();
            const DetailResult Result = BuildDetailCurve(Gen, View, Center, Settings, Line, *Detailed);
            if (Result.DrawView) {
                Drawn = Detailed.get();
                View = *Result.DrawView;
            } else {
                Complain(Err,
                         Options.Input + QStringLiteral(": the copies of this generator do not shrink, so it "
                                                        "has no detail; drawn at depth %1.")
                                             .arg(Options.Depth));
            }
        }

        std::optional<QByteArray> Bytes;
        switch (Options.Format) {
        case OutputFormat::Svg:
            Bytes = DrawCurvePicture(*Drawn, View, Settings).ToSvg();
            break;
        case OutputFormat::Pdf:
            Bytes = DrawCurvePicture(*Drawn, View, Settings).ToPdf();
            break;
        case OutputFormat::Png:
            Bytes = EncodePng(DrawCurvePictureAndImage(*Drawn, View, Settings, Options.Size).Image);
            break;
        case OutputFormat::None:
            break;
        }
        const std::optional<QString> Failure = Bytes ? SaveFileAtomically(Options.Output, *Bytes)
                                                     : QStringLiteral("the image could not be encoded");
        if (Failure) {
            Complain(Err, Options.Output + QStringLiteral(": cannot write: ") + *Failure);
            return ExitFileError;
        }
    }

    if (Options.Points)
        PrintPoints(Line, Out);
    else if (Options.Format == OutputFormat::None)
        Print(Out, Options.Input +
                       QStringLiteral(": %1 %2, depth %3, %4 points, x %5 to %6, y %7 to %8")
                           .arg(Gen.SegCount)
                           .arg(Gen.SegCount == 1 ? QStringLiteral("segment") : QStringLiteral("segments"))
                           .arg(Options.Depth)
                           .arg(Line.Count + 1)
                           .arg(RealText(Line.MinX), RealText(Line.MaxX), RealText(Line.MinY),
                                RealText(Line.MaxY)));
    if (std::fflush(Out) != 0 || std::ferror(Out) != 0) {
        Complain(Err, QStringLiteral("cannot write to standard output"));
        return ExitFileError;
    }
    return ExitSuccess;
}
