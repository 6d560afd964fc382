// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveRender.h"

#include "CoordinateText.h"
#include "CurveAnalysis.h"
#include "CurveBounds.h"
#include "CurvePicture.h"
#include "CurveStream.h"
#include "DeepCenter.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "GeneratorFileIO.h"
#include "HandOff.h"
#include "InfoJson.h"
#include "LimitBound.h"
#include "PdfPageStream.h"
#include "PdfStream.h"
#include "Progress.h"
#include "RecordingCanvas.h"
#include "SvgStream.h"
#include "Viewport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// PNG qualities: the smallest file for the window's curves; beyond them, where compressing hardest would
// take longer than drawing, zlib's quickest level, for a slightly larger file.
constexpr int SmallestPng = 0;
constexpr int QuickPng = 80;
// Room reserved per printed point; most coordinates take about 20 characters.
constexpr std::size_t TypicalPointChars = 44;

void Print(std::FILE* Stream, const QString& Line) {
    const QByteArray Bytes = (Line + QLatin1Char('\n')).toUtf8();
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

void Complain(std::FILE* Err, const QString& Line) {
    Print(Err, QStringLiteral("kurvilon-render: ") + Line);
}

QString RealText(Real V) {
    return QString::fromStdString(FormatCoordinate(V));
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
    case ReadError::TooFar:
        return QStringLiteral("refused: a vertex lies more than %1 base lengths from the base line, or a "
                              "coordinate is beyond the range of a double")
            .arg(static_cast<double>(MaxReach), 0, 'g', 17);
    case ReadError::None:
        break;
    }
    return QStringLiteral("refused");
}

// Whether the image has at most PaletteSize colours, so that a palette holds it exactly.
bool FitsPalette(const QImage& Image) {
    constexpr std::size_t PaletteSize = 256;
    std::unordered_set<QRgb> Seen;
    const int W = Image.width();
    for (int Y = 0; Y < Image.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        for (int X = 0; X < W; ++X)
            // Neighbours mostly share a colour; only a change is looked up.
            if ((X == 0 || Row[X] != Row[X - 1]) && Seen.insert(Row[X]).second && Seen.size() > PaletteSize)
                return false;
    }
    return true;
}

std::optional<QByteArray> EncodePng(const QImage& Image, int Quality) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    Writer.setQuality(Quality); // PNG stays lossless whatever the quality
    // A picture of few colours is written with a palette: the same pixels in a much smaller file.
    const QImage Out =
        Image.depth() == 32 && FitsPalette(Image)
            ? Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
            : Image;
    if (!Writer.write(Out))
        return std::nullopt;
    return Bytes;
}

// The deepest depth up to DepthLimit whose curve has at most MaxPieces pieces; 0 when none. With the
// defaults, the deepest the depth buttons would offer.
std::int32_t DeepestDepth(const Generator& Gen, std::int32_t MaxPieces, std::int32_t DepthLimit) {
    std::int32_t Deepest = 0;
    for (std::int32_t N = 1; N <= DepthLimit; ++N)
        if (PieceCount(Gen, N) <= MaxPieces)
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

// Prints each point as an "X Y" line as it comes.
class PointPrinter final : public CurveSink {
  public:
    explicit PointPrinter(std::FILE* Out) : Out(Out) { Text.reserve(StreamBlock * TypicalPointChars); }
    bool Take(std::span<const TFPoint> Points) override {
        Text.clear();
        for (const TFPoint& P : Points) {
            AppendCoordinate(Text, P.X);
            Text += ' ';
            AppendCoordinate(Text, P.Y);
            Text += '\n';
        }
        // A closed pipe ends the walk; the error is reported at the end.
        return std::fwrite(Text.data(), 1, Text.size(), Out) == Text.size();
    }

  private:
    std::FILE* Out;
    std::string Text;
};

// The points of a store, handed on in blocks as the walk hands them.
CurveSource StoredSource(const Tpolyline& Line) {
    return [&Line](CurveSink& Sink) {
        const std::size_t N = Line.Count < 0 ? 0 : static_cast<std::size_t>(Line.Count) + 1;
        for (std::size_t I = 0; I < N; I += StreamBlock)
            if (!Sink.Take(
                    std::span<const TFPoint>(Line.Pts.data() + I, std::min<std::size_t>(StreamBlock, N - I))))
                return false;
        return true;
    };
}

// Keeps every point, for the one consumer that needs the whole curve at once.
class PointGatherer final : public CurveSink {
  public:
    bool Take(std::span<const TFPoint> Points) override {
        Pts.insert(Pts.end(), Points.begin(), Points.end());
        return true;
    }
    std::vector<TFPoint> Pts;
};

// Draws a vector picture with Writer into Device as the points come; false when it could not be written.
template <class Writer>
bool PaintVector(QIODevice& Device, const CurveSource& Source, const CurveBounds& Box, const Viewport& View,
                 const CurveSettings& Settings, QSize Shown) {
    Writer Picture(Device, MetaWidth, View.MetaHeight, Shown);
    PaintStreamedCurve(Picture, Source, Box, View, Settings);
    return Picture.Finish();
}

// Writes a vector picture to Path as it is drawn, or to Out for "-"; a file appears only once it is whole.
template <class Writer>
std::optional<QString> WriteStreamed(const QString& Path, std::FILE* Out, const CurveSource& Source,
                                     const CurveBounds& Box, const Viewport& View,
                                     const CurveSettings& Settings, QSize Shown) {
    if (Path == StandardStream) {
        QFile StandardOutput;
        if (!StandardOutput.open(Out, QIODevice::WriteOnly) ||
            !PaintVector<Writer>(StandardOutput, Source, Box, View, Settings, Shown) ||
            !StandardOutput.flush())
            return QStringLiteral("error while writing to standard output");
        return std::nullopt;
    }
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        return File.errorString();
    const bool Written = PaintVector<Writer>(File, Source, Box, View, Settings, Shown);
    if (!Written || File.error() != QFileDevice::NoError) {
        const QString Reason = File.errorString();
        File.cancelWriting();
        return Reason;
    }
    if (!File.commit())
        return File.errorString();
    return std::nullopt;
}

// The named file, or standard input for "-".
GeneratorReadResult ReadInput(const QString& Input) {
    if (Input != StandardStream)
        return ReadGeneratorFile(Input);
    QFile In;
    if (!In.open(stdin, QIODevice::ReadOnly))
        return {std::nullopt, ReadError::CannotOpen};
    return ReadGenerator(In);
}

// Writes the picture to the named file atomically, or to Out for "-"; the reason on failure.
std::optional<QString> WriteOutput(const QString& Output, const QByteArray& Bytes, std::FILE* Out) {
    if (Output != StandardStream)
        return SaveFileAtomically(Output, Bytes);
    if (std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Out) !=
        static_cast<std::size_t>(Bytes.size()))
        return QStringLiteral("error while writing to standard output");
    return std::nullopt;
}

} // namespace

int RenderCurve(const RenderOptions& Options, std::FILE* Out, std::FILE* Err) {
    GeneratorReadResult Read = ReadInput(Options.Input);
    // The window normalises every loaded generator before it expands it.
    if (!Read.Gen || !Read.Gen->Normalize()) {
        Complain(Err, Options.Input + QStringLiteral(": ") + ReasonOf(Read.Error, Options.Input));
        return ExitFileError;
    }
    const Generator& Gen = *Read.Gen;

    const std::int32_t Pieces = PointCount(Gen, Options.Depth);
    if (PieceCount(Gen, Options.Depth) > Options.MaxPieces) {
        const QString Count = Pieces == std::numeric_limits<std::int32_t>::max()
                                  ? QStringLiteral("at least %1").arg(Pieces)
                                  : QString::number(Pieces);
        Complain(Err,
                 QStringLiteral("depth %1 is too deep for ").arg(Options.Depth) + Options.Input +
                     QStringLiteral(": its curve would have %1 pieces, the limit is %2 (the deepest depth "
                                    "for this file is %3).")
                         .arg(Count)
                         .arg(Options.MaxPieces)
                         .arg(DeepestDepth(Gen, Options.MaxPieces, Options.DepthLimit)));
        return ExitUsage;
    }

    // No store of the curve: each pass walks the expansion again and hands its points straight on. The
    // fit's bounding box and the summary come from a first pass that keeps only the bounds.
    const bool Picture = Options.Format != OutputFormat::None;
    const bool NeedBox = (Picture && Options.Fit) || (!Picture && !Options.Points && !Options.Info);
    // The box's pass skips most of the curve, and a detailed picture is drawn from a store of its own
    // (unless the copies do not shrink), so only the others count for the progress.
    const bool PictureWalks = Picture && (!Options.Detail || !LimitBound(Gen));
    const int Passes = (PictureWalks ? 1 : 0) + (Options.Points || Options.Info ? 1 : 0);
    Progress Meter(Err, (static_cast<std::int64_t>(Pieces) + 1) * Passes);
    // The walk on this thread, whatever takes its points on another.
    const CurveSource Source = [&](CurveSink& Sink) {
        HandOff Consumer(Sink);
        ProgressTap Tap(Consumer, Meter);
        const bool Walked = StreamCurve(Gen, Options.Depth, Tap);
        return Consumer.Finish() && Walked;
    };
    CurveBounds Box;
    if (NeedBox)
        Box = StreamBounds(Gen, Options.Depth);

    if (Picture) {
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

        // With detail the picture is of the limit curve in view, as the window draws it for this view when
        // its clock does not run out. It is built in a store of its own; the plain curve's box from the
        // first pass gives the fit.
        CurveSource Drawn = Source;
        std::int64_t DrawnPieces = Pieces;
        std::unique_ptr<Tpolyline> Detailed;
        if (Options.Detail) {
            Detailed = std::make_unique<Tpolyline>();
            const DetailResult Result =
                BuildDetailCurve(Gen, View, Center, Settings, Box, *Detailed, DetailBudget::Untimed());
            if (Result.DrawView) {
                View = *Result.DrawView;
                Box = CurveBounds::Of(*Detailed);
                Drawn = StoredSource(*Detailed);
                DrawnPieces = Detailed->Count;
            } else {
                Complain(Err,
                         Options.Input + QStringLiteral(": the copies of this generator do not shrink, so it "
                                                        "has no detail; drawn at depth %1.")
                                             .arg(Options.Depth));
            }
        }

        std::optional<QString> Failure;
        switch (Options.Format) {
        case OutputFormat::Svg:
            Failure = WriteStreamed<SvgStream>(Options.Output, Out, Drawn, Box, View, Settings, Options.Size);
            break;
        case OutputFormat::Pdf:
            // Qt's writer keeps the page until it ends, so its document is dated in memory; beyond the store
            // the page is deflated as it comes.
            if (DrawnPieces < Tpolyline::Capacity) {
                QByteArray Pdf;
                QBuffer Buffer(&Pdf);
                Buffer.open(QIODevice::WriteOnly);
                PaintVector<PdfStream>(Buffer, Drawn, Box, View, Settings, Options.Size);
                StampCreationDate(Pdf);
                Failure = WriteOutput(Options.Output, Pdf, Out);
            } else {
                Failure = WriteStreamed<PdfPageStream>(Options.Output, Out, Drawn, Box, View, Settings,
                                                       Options.Size);
            }
            break;
        case OutputFormat::Png: {
            const std::optional<QByteArray> Bytes =
                EncodePng(DrawStreamedCurveImage(Drawn, Box, View, Settings, Options.Size),
                          DrawnPieces < Tpolyline::Capacity ? SmallestPng : QuickPng);
            Failure = Bytes ? WriteOutput(Options.Output, *Bytes, Out)
                            : QStringLiteral("the image could not be encoded");
            break;
        }
        case OutputFormat::None:
            break;
        }
        if (Failure) {
            Complain(Err, Options.Output + QStringLiteral(": cannot write: ") + *Failure);
            return ExitFileError;
        }
    }

    if (Options.Points) {
        PointPrinter Printer(Out);
        Source(Printer);
    } else if (Options.Info) {
        // The self-contact search needs every piece at once, so only this output keeps the points. They
        // go straight into their vector: a thread handing them over would only copy them once more.
        PointGatherer Points;
        Points.Pts.reserve(static_cast<std::size_t>(Pieces) + 1);
        ProgressTap Tap(Points, Meter);
        StreamCurve(Gen, Options.Depth, Tap);
        const std::string Json = InfoJson(AnalyseCurve(Gen, Options.Depth, Points.Pts));
        std::fwrite(Json.data(), 1, Json.size(), Out);
    } else if (!Picture) {
        Print(Out,
              Options.Input +
                  QStringLiteral(": %1 %2, depth %3, %4 points, x %5 to %6, y %7 to %8")
                      .arg(Gen.SegCount)
                      .arg(Gen.SegCount == 1 ? QStringLiteral("segment") : QStringLiteral("segments"))
                      .arg(Options.Depth)
                      .arg(Box.Count + 1)
                      .arg(RealText(Box.MinX), RealText(Box.MaxX), RealText(Box.MinY), RealText(Box.MaxY)));
    }
    if (std::fflush(Out) != 0 || std::ferror(Out) != 0) {
        Complain(Err, QStringLiteral("cannot write to standard output"));
        return ExitFileError;
    }
    return ExitSuccess;
}
