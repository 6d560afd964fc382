// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveRender.h"

#include "CoordinateText.h"
#include "CopyFrames.h"
#include "CurveAnalysis.h"
#include "CurveBounds.h"
#include "CurvePicture.h"
#include "CurveStream.h"
#include "DeepCenter.h"
#include "DeepView.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "GeneratorFileIO.h"
#include "HandOff.h"
#include "InfoJson.h"
#include "LimitBound.h"
#include "OutputFile.h"
#include "PhysicalPage.h"
#include "PictureFormat.h"
#include "Progress.h"
#include "Viewport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// Room reserved per printed point; most coordinates take about 20 characters.
constexpr std::size_t TypicalPointChars = 44;

void Print(std::FILE* Stream, const QString& Line) {
    const QByteArray Bytes = (Line + QLatin1Char('\n')).toUtf8();
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

QString RealText(Real V) {
    return QString::fromStdString(FormatCoordinate(V));
}

// What a file that fails the header begins with, said so that the user can mend it.
QString HeaderFound(const QByteArray& Head) {
    if (Head.isEmpty())
        return QStringLiteral("the file is empty");
    if (Head.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("it begins with a UTF-8 byte-order mark before its first line");
    const qsizetype Cr = Head.indexOf('\r');
    const qsizetype Lf = Head.indexOf('\n');
    if (Cr >= 0 && (Lf < 0 || Cr < Lf) && Cr + 1 < Head.size() && Head[Cr + 1] != '\n')
        return QStringLiteral("its lines end in CR alone, not in CR LF");
    constexpr qsizetype Shown = 40;
    QString Line =
        QString::fromUtf8(Head.left(std::min({Lf < 0 ? Head.size() : Lf, Cr < 0 ? Head.size() : Cr, Shown})));
    for (QChar& C : Line)
        if (!C.isPrint())
            C = QLatin1Char('?');
    return QStringLiteral("the first line is \"%1\", not \"Kurvilon\"").arg(Line);
}

QString ReasonOf(ReadError Error, const QString& Path, const QByteArray& Head) {
    switch (Error) {
    case ReadError::CannotOpen:
        if (QFileInfo(Path).isDir())
            return QStringLiteral("is a folder, not a generator file");
        return QFileInfo::exists(Path) ? QStringLiteral("cannot open the file")
                                       : QStringLiteral("no such file");
    case ReadError::ReadFailed:
        return QStringLiteral("error while reading the file");
    case ReadError::WrongHeader:
        return QStringLiteral("not a Kurvilon generator file: ") + HeaderFound(Head);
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

// The warning for a detailed picture cut short at the picture point At (in picture units), said in the
// image's pixels, clamped to the image.
QString DetailCutText(const QString& Input, DetailEnd Why, TFPoint At, Real MetaRatio, QSize Size) {
    const auto Pixel = [&](Real V, int Extent) {
        return static_cast<long long>(std::clamp<Real>(std::round(V / MetaRatio), 0, Extent - 1));
    };
    const QString Where =
        QStringLiteral("(%1, %2)").arg(Pixel(At.X, Size.width())).arg(Pixel(At.Y, Size.height()));
    switch (Why) {
    case DetailEnd::TooDeep:
        return Input + QStringLiteral(": the detail is cut: copies nest too deep, so from the pixel ") +
               Where + QStringLiteral(" on they are drawn as straight chords.");
    default:
        return Input +
               QStringLiteral(": the detail is cut: it would take more pieces than a picture may have, so "
                              "the curve stops at the pixel ") +
               Where + QStringLiteral(".");
    }
}

// The detailed picture's view: Default zoomed by the asked clicks, about the asked centre with every digit of
// it the zoom needs, as the window's detail zooms.
DeepView DeepAsAsked(const RenderOptions& Options, const CopyFrames& Frames, const Viewport& Default) {
    const int W = Options.Size.width(), H = Options.Size.height();
    if (!Options.CenterX.isEmpty())
        return *DeepView::About(Frames, Default, Options.CenterX.toStdString(), Options.CenterY.toStdString(),
                                Options.Zoom, W, H);
    DeepView Deep(Default);
    Deep.Clicks = Options.Zoom;
    Deep.Settle(Frames, W, H);
    return Deep;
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

// Where the picture goes: a file through OutputFile, or standard output for "-". It is opened before the
// curve is drawn, so a folder that is missing or may not be written is said at once.
class Destination {
  public:
    Destination(const QString& Path, std::FILE* Out) : Path(Path), Out(Out) {}

    std::optional<QString> Open() {
        if (Path == StandardStream) {
            if (!Standard.open(Out, QIODevice::WriteOnly))
                return QStringLiteral("error while writing to standard output");
            return std::nullopt;
        }
        File.emplace(Path);
        if (std::optional<SaveFailure> Failure = File->Open())
            return Failure->SystemText;
        return std::nullopt;
    }
    QIODevice& Device() { return File ? File->Device() : static_cast<QIODevice&>(Standard); }
    // Whether a write has failed; safe on the thread that writes.
    bool Failed() const { return File ? File->Failed() : Standard.error() != QFileDevice::NoError; }
    std::optional<QString> Commit() {
        if (!File) {
            if (Failed() || !Standard.flush())
                return QStringLiteral("error while writing to standard output");
            return std::nullopt;
        }
        if (std::optional<SaveFailure> Failure = File->Commit())
            return Failure->SystemText;
        return std::nullopt;
    }
    // Why the device refused a write, once what it holds is pushed out; none when it refused nothing.
    std::optional<QString> DeviceFailure() {
        auto* Device = qobject_cast<QFileDevice*>(&this->Device());
        if (Device && (!Device->flush() || Device->error() != QFileDevice::NoError))
            return Device->errorString();
        return std::nullopt;
    }
    // Drops what was written to a file; a device or standard output keeps it.
    void Cancel() {
        if (File)
            File->Cancel();
    }

  private:
    QString Path;
    std::FILE* Out;
    std::optional<OutputFile> File;
    QFile Standard;
};

// Passes the points on until the picture's destination refuses a write: a full disk ends the walk at once.
class UntilWriteFails final : public CurveSink {
  public:
    UntilWriteFails(CurveSink& Inner, const Destination& Dest) : Inner(Inner), Dest(Dest) {}
    bool Take(std::span<const TFPoint> Points) override { return Inner.Take(Points) && !Dest.Failed(); }

  private:
    CurveSink& Inner;
    const Destination& Dest;
};

// The source whose walk ends at the destination's first failed write: a full disk stops it at once.
CurveSource GuardedBy(const CurveSource& Source, const Destination& Dest) {
    return [&Source, &Dest](CurveSink& Sink) {
        UntilWriteFails Guard(Sink, Dest);
        return Source(Guard);
    };
}

// The generator and the first bytes it was read from, which tell what a refused header holds instead.
struct InputRead {
    GeneratorReadResult Read;
    QByteArray Head;
};

// The named file, or standard input for "-".
InputRead ReadInput(const QString& Input) {
    constexpr qint64 HeadBytes = 64;
    QFile In;
    const bool Opened = Input == StandardStream ? In.open(stdin, QIODevice::ReadOnly)
                                                : (In.setFileName(Input), In.open(QIODevice::ReadOnly));
    if (!Opened)
        return {{std::nullopt, ReadError::CannotOpen}, {}};
    QByteArray Head = In.peek(HeadBytes);
    return {ReadGenerator(In), Head};
}

// The message for a depth refused by the pieces' limit.
QString TooDeep(const RenderOptions& Options, const Generator& Gen) {
    const Real Pieces = PieceCount(Gen, Options.Depth);
    const QString Count = Pieces > std::numeric_limits<std::int32_t>::max()
                              ? QStringLiteral("more than %1").arg(std::numeric_limits<std::int32_t>::max())
                              : QString::number(static_cast<std::int64_t>(Pieces));
    const std::int32_t Deepest = DeepestDepth(Gen, Options.MaxPieces, Options.DepthLimit);
    const QString Advice = Deepest > 0 ? QStringLiteral("the deepest depth for this file is %1").arg(Deepest)
                                       : QStringLiteral("even depth 1 of this file has more pieces");
    return QStringLiteral("depth %1 is too deep for ").arg(Options.Depth) + Options.Input +
           QStringLiteral(": its curve would have %1 pieces, the limit is %2 (%3).")
               .arg(Count)
               .arg(Options.MaxPieces)
               .arg(Advice);
}

// About how much memory --info keeps a point: the point itself, the pieces the contact search makes of
// them and the grid that sorts them (measured, with some room).
constexpr std::uint64_t InfoBytesPerPoint = 208;

QString Megabytes(std::uint64_t Bytes) {
    constexpr double Mega = 1e6;
    return QString::number(static_cast<double>(Bytes) / Mega, 'f', 0) + QStringLiteral(" MB");
}

// The machine's memory in bytes, or 0 where it cannot be told.
std::uint64_t MachineMemory() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long Pages = sysconf(_SC_PHYS_PAGES);
    const long PageSize = sysconf(_SC_PAGESIZE);
    if (Pages > 0 && PageSize > 0)
        return static_cast<std::uint64_t>(Pages) * static_cast<std::uint64_t>(PageSize);
#endif
    return 0;
}

int Render(const RenderOptions& Options, std::FILE* Out, std::FILE* Err, QString& Allocating,
           std::optional<Progress>& Meter) {
    const auto Complain = [&](const QString& Line) {
        if (Meter)
            Meter->Clear();
        Print(Err, QStringLiteral("kurvilon-render: ") + Line);
    };
    InputRead Input = ReadInput(Options.Input);
    // The window normalises every loaded generator before it expands it.
    if (!Input.Read.Gen || !Input.Read.Gen->Normalize()) {
        Complain(Options.Input + QStringLiteral(": ") +
                 ReasonOf(Input.Read.Error, Options.Input, Input.Head));
        return ExitFileError;
    }
    const Generator& Gen = *Input.Read.Gen;

    const std::int32_t Pieces = PointCount(Gen, Options.Depth);
    if (PieceCount(Gen, Options.Depth) > Options.MaxPieces) {
        Complain(TooDeep(Options, Gen));
        return ExitUsage;
    }
    const std::uint64_t InfoNeed = (static_cast<std::uint64_t>(Pieces) + 1) * InfoBytesPerPoint;
    if (Options.Info && MachineMemory() > 0 && InfoNeed > MachineMemory()) {
        Complain(QStringLiteral("--info at depth %1 needs about %2 of memory for the %3 points of ")
                     .arg(Options.Depth)
                     .arg(Megabytes(InfoNeed))
                     .arg(static_cast<std::int64_t>(Pieces) + 1) +
                 Options.Input +
                 QStringLiteral(", and this machine has %1.").arg(Megabytes(MachineMemory())));
        return ExitFileError;
    }

    const bool Picture = Options.Format != nullptr;
    std::optional<Destination> Dest;
    if (Picture) {
        Dest.emplace(Options.Output, Out);
        if (const std::optional<QString> Failure = Dest->Open()) {
            Complain(Options.Output + QStringLiteral(": cannot write: ") + *Failure);
            return ExitFileError;
        }
    }

    // No store of the curve: each pass walks the expansion again and hands its points straight on. The
    // fit's bounding box and the summary come from a first pass that keeps only the bounds.
    // A machine draws the whole curve at its size, which the box gives.
    // So does a vector picture on paper: the whole curve at the plot's size.
    const bool OnPaper = Picture && Options.Plot.Sized && !Options.Format->Plots;
    const bool NeedBox = (Picture && (Options.Fit || Options.Format->Plots || OnPaper)) ||
                         (!Picture && !Options.Points && !Options.Info);
    // The box's pass skips most of the curve, and a detailed picture is drawn from a store of its own
    // (unless the copies do not shrink), so only the others count for the progress.
    const bool PictureWalks = Picture && (!Options.Detail || !LimitBound(Gen));
    const int Passes = (PictureWalks ? 1 : 0) + (Options.Points || Options.Info ? 1 : 0);
    // Points printed on the terminal that shows the progress would be broken up by it.
    Meter.emplace(Err, (static_cast<std::int64_t>(Pieces) + 1) * Passes,
                  Options.Points && Progress::SameTerminal(Out, Err));
    // The walk on this thread, whatever takes its points on another.
    const CurveSource Source = [&](CurveSink& Sink) {
        HandOff Consumer(Sink);
        ProgressTap Tap(Consumer, *Meter);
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
        Settings.AutoFit = Options.Fit && !OnPaper;
        std::optional<PhysicalPage> Page;
        if (OnPaper) {
            // The view itself fits the whole curve, so --fit, --size, --zoom and --center have nothing to do.
            // Arms reach beyond the curve's own box: the page holds them all.
            const SizedPicture Sized =
                PictureAtSize(ArmsBounds(Box, CurvePaint{Options.Style, Gen.GenPts[0], {}}), Options.Plot);
            View = Sized.View;
            Page = Sized.Page;
        }
        const Viewport Default = View;
        if (!OnPaper)
            ViewAsAsked(Options, View);

        // With detail the picture is of the limit curve in view, as the window draws it for this view when
        // its clock does not run out. It is built in a store of its own; the plain curve's box from the
        // first pass gives the fit.
        CurveSource Drawn = Source;
        std::int64_t DrawnPieces = Pieces;
        CurvePaint Paint = MakeCurvePaint(Options.Style, Gen, Options.Depth);
        // The detailed picture's arms are curves of their own; the plain curve's are turned from it.
        std::vector<CurveSource> Arms;
        if (Options.Detail) {
            // The refined picture: every piece under a pixel (or the pen), streamed; a first pass gives its
            // box, keeps its colours and says whether it was cut.
            Allocating = QStringLiteral("the detailed curve");
            const CopyFrames Frames(Gen);
            const DeepView Deep =
                Options.Fit || OnPaper ? DeepView(Default) : DeepAsAsked(Options, Frames, Default);
            std::vector<DetailArm> Drawn;
            CurveBounds Bounds;
            std::optional<Viewport> Relative;
            for (int A = 0; A < Paint.Style.Arms; ++A) {
                const auto Result = std::make_shared<DetailResult>();
                const auto Arm = std::make_shared<DetailArm>(DetailArmOf(Paint, A, Options.Depth));
                const CurveSource Refined =
                    RefinedDetailCurve(Gen, View, Deep, Settings, Box, Result, 0, RefinedPieceLimit, Arm);
                if (!Refined)
                    break;
                Refined(Bounds);
                Relative = *Result->DrawView;
                Drawn.push_back(*Arm);
                Arms.push_back(Refined);
                if (Result->CutAt)
                    Complain(DetailCutText(Options.Input, Result->End,
                                           Relative->WorldToMeta(FPoint(Result->CutAt->X, Result->CutAt->Y)),
                                           Relative->MetaRatio, Options.Size));
            }
            if (Relative) {
                View = *Relative;
                Box = Bounds;
                DrawnPieces = Bounds.Count;
                Paint = DetailPaintOf(Paint, Drawn);
            } else {
                Complain(Options.Input + QStringLiteral(": the copies of this generator do not shrink, so it "
                                                        "has no detail; drawn at depth %1.")
                                             .arg(Options.Depth));
            }
        }
        if (Arms.empty())
            Arms.push_back(Drawn);
        std::vector<CurveSource> Guarded;
        for (const CurveSource& Arm : Arms)
            Guarded.push_back(GuardedBy(Arm, *Dest));
        PictureSource Written;
        Written.Width = MetaWidth;
        Written.Height = View.MetaHeight;
        Written.Shown = Options.Size;
        Written.Page = Page;
        Written.Paint = [&](Canvas& C) {
            return PaintStreamedCurve(C, Guarded, Box, View, Settings, &Paint);
        };
        Written.Image = [&] {
            Allocating = QStringLiteral("the %1 x %2 pixels of the image")
                             .arg(Options.Size.width())
                             .arg(Options.Size.height());
            QImage Image =
                DrawStreamedCurveImage(Arms, Box, View, Settings, Options.Size, DefaultThreads(), &Paint);
            if (Image.isNull())
                throw std::bad_alloc();
            Meter->Step("encoding the image");
            return Image;
        };
        Written.Large = DrawnPieces >= Tpolyline::Capacity;
        Written.PackPng = true;
        Written.Curve = Guarded.front();
        Written.ArmCurves = Guarded;
        Written.Box = ArmsBounds(Box, Paint);
        Written.Styled = &Paint;
        Written.Plot = Options.Plot;
        const std::optional<QString> Refused = Options.Format->Write(Dest->Device(), Written);
        std::optional<QString> Failure;
        // A write the device refused is said by the file's own cause; any other refusal by the writer's.
        if (Refused) {
            Failure = Dest->DeviceFailure().value_or(*Refused);
            Dest->Cancel();
        } else {
            Failure = Dest->Commit();
        }
        if (Failure) {
            Complain(Options.Output + QStringLiteral(": cannot write: ") +
                     Failure.value_or(QStringLiteral("error while writing")));
            return ExitFileError;
        }
    }

    if (Options.Points) {
        PointPrinter Printer(Out);
        Source(Printer);
    } else if (Options.Info) {
        // The self-contact search needs every piece at once, so only this output keeps the points. They
        // go straight into their vector: a thread handing them over would only copy them once more.
        Allocating = QStringLiteral("--info at depth %1: about %2 for the %3 points")
                         .arg(Options.Depth)
                         .arg(Megabytes(InfoNeed))
                         .arg(static_cast<std::int64_t>(Pieces) + 1);
        PointGatherer Points;
        Points.Pts.reserve(static_cast<std::size_t>(Pieces) + 1);
        ProgressTap Tap(Points, *Meter);
        StreamCurve(Gen, Options.Depth, Tap);
        Meter->Step("analysing the curve");
        const std::string Json = InfoJson(AnalyseCurve(Gen, Options.Depth, Points.Pts));
        Meter->Clear();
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
        Complain(QStringLiteral("cannot write to standard output"));
        return ExitFileError;
    }
    return ExitSuccess;
}

} // namespace

int RenderCurve(const RenderOptions& Options, std::FILE* Out, std::FILE* Err) {
    // What is being made, for the message should memory run out; what was made is dropped with it.
    QString Allocating = QStringLiteral("the curve");
    std::optional<Progress> Meter;
    const auto OutOfMemory = [&](const char* Detail) {
        Meter.reset();
        Print(Err, QStringLiteral("kurvilon-render: not enough memory for %1%2")
                       .arg(Allocating, QLatin1String(Detail)));
        return ExitFileError;
    };
    try {
        return Render(Options, Out, Err, Allocating, Meter);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(".");
    } catch (const std::system_error& Error) {
        // A thread that cannot get its stack is memory running short too.
        return OutOfMemory((std::string(" (") + Error.what() + ").").c_str());
    }
}
