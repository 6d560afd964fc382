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
#include "PictureFormat.h"
#include "Progress.h"
#include "Viewport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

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
    case ReadError::None:
        break;
    }
    return QStringLiteral("refused");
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
    View.ZoomBy(Options.Zoom);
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

// Keeps every point, for the one consumer that needs the whole curve at once.
class PointGatherer final : public CurveSink {
  public:
    bool Take(std::span<const TFPoint> Points) override {
        Pts.insert(Pts.end(), Points.begin(), Points.end());
        return true;
    }
    std::vector<TFPoint> Pts;
};

// Writes the picture to Path as it is drawn, or to Out for "-"; a file appears only once it is whole.
std::optional<QString> WriteStreamed(const QString& Path, std::FILE* Out, const PictureFormat& Format,
                                     const PictureSource& Picture) {
    if (Path == StandardStream) {
        QFile StandardOutput;
        if (!StandardOutput.open(Out, QIODevice::WriteOnly) || Format.Write(StandardOutput, Picture) ||
            !StandardOutput.flush())
            return QStringLiteral("error while writing to standard output");
        return std::nullopt;
    }
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        return File.errorString();
    const std::optional<QString> Failure = Format.Write(File, Picture);
    if (Failure || File.error() != QFileDevice::NoError) {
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
    const bool Picture = Options.Format != nullptr;
    // A machine draws the whole curve at its size, which the box gives.
    const bool NeedBox =
        (Picture && (Options.Fit || Options.Format->Plots)) || (!Picture && !Options.Points && !Options.Info);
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
                Drawn = StoredCurve(*Detailed);
                DrawnPieces = Detailed->Count;
            } else {
                Complain(Err,
                         Options.Input + QStringLiteral(": the copies of this generator do not shrink, so it "
                                                        "has no detail; drawn at depth %1.")
                                             .arg(Options.Depth));
            }
        }

        PictureSource Written;
        Written.Width = MetaWidth;
        Written.Height = View.MetaHeight;
        Written.Shown = Options.Size;
        Written.Paint = [&](Canvas& C) { return PaintStreamedCurve(C, Drawn, Box, View, Settings); };
        Written.Image = [&] { return DrawStreamedCurveImage(Drawn, Box, View, Settings, Options.Size); };
        Written.Large = DrawnPieces >= Tpolyline::Capacity;
        Written.PackPng = true;
        Written.Curve = Drawn;
        Written.Box = Box;
        Written.Plot = Options.Plot;
        std::optional<QString> Failure;
        if (StreamsWhileDrawn(*Options.Format, Written)) {
            Failure = WriteStreamed(Options.Output, Out, *Options.Format, Written);
        } else {
            QByteArray Bytes;
            Failure = WritePictureBytes(*Options.Format, Written, Bytes);
            if (!Failure)
                Failure = WriteOutput(Options.Output, Bytes, Out);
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
