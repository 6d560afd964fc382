// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFormat.h"

#include "CurveStyle.h"
#include "GcodeWriter.h"
#include "HpglWriter.h"
#include "PdfPageStream.h"
#include "SvgStream.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

std::optional<QString> Refusal(QIODevice& Device) {
    return Device.errorString();
}

std::optional<QString> WriteSvg(QIODevice& Device, const PictureSource& Source) {
    SvgStream Svg(Device, Source.Width, Source.Height, Source.Shown, Source.Page);
    Source.Paint(Svg);
    return Svg.Finish() ? std::nullopt : Refusal(Device);
}

std::optional<QString> WritePdf(QIODevice& Device, const PictureSource& Source) {
    PdfPageStream Pdf(Device, Source.Width, Source.Height, Source.Shown, Source.Page);
    if (Source.Width >= 1 && Source.Height >= 1)
        Source.Paint(Pdf);
    return Pdf.Finish() ? std::nullopt : Refusal(Device);
}

// PNG qualities: the smallest file for the window's curves; beyond them, where compressing hardest would
// take longer than drawing, zlib's quickest level, for a slightly larger file.
constexpr int SmallestPng = 0;
constexpr int QuickPng = 80;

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

std::optional<QString> WritePng(QIODevice& Device, const PictureSource& Source) {
    const QImage Image = Source.Image();
    if (!Source.PackPng)
        return Image.save(&Device, "PNG") ? std::nullopt : std::optional<QString>(Refusal(Device));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    Writer.setQuality(Source.Large ? QuickPng : SmallestPng); // PNG stays lossless whatever the quality
    // A picture of few colours is written with a palette: the same pixels in a much smaller file.
    const QImage Out =
        Image.depth() == 32 && FitsPalette(Image)
            ? Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
            : Image;
    if (!Writer.write(Out))
        return QStringLiteral("the image could not be encoded");
    return Device.write(Bytes) == Bytes.size() ? std::nullopt : Refusal(Device);
}

PlotLayout LayoutOf(const PictureSource& Source) {
    return PlotLayout(Source.Box, PlotExtent{Source.Plot.Width, Source.Plot.Height});
}

// Takes a styled curve into a plotter's strokes: a pen of its own for each colour, numbered 1 to 8 in the
// order the colours first come; each new colour a new stroke from the point where the last one ended.
class PlotStrokes final : public StyledSink {
  public:
    explicit PlotStrokes(PlotPath& Path) : Path(Path) {}

    void Points(std::span<const TFPoint> Points) override {
        Path.Take(Points);
        Last = Points.back();
        Drawn = true;
    }
    void Colour(TColor C) override {
        auto Known = std::find(Pens.begin(), Pens.end(), C);
        if (Known == Pens.end())
            Known = Pens.insert(Pens.end(), C);
        Path.Break(static_cast<int>(Known - Pens.begin()) % PlotterPens + 1, C);
        if (Drawn)
            Path.Take(std::span<const TFPoint>(&Last, 1));
    }
    // The next arm starts a stroke of its own.
    void NextArm() {
        Path.Break();
        Drawn = false;
    }

  private:
    static constexpr int PlotterPens = 8;
    PlotPath& Path;
    std::vector<TColor> Pens;
    TFPoint Last{};
    bool Drawn = false;
};

void PlotCurve(const PictureSource& Source, PlotPath& Path) {
    if (!Source.Styled || Source.Styled->Style.Plain()) {
        Source.Curve(Path);
        return;
    }
    PlotStrokes Strokes(Path);
    for (int Arm = 0; Arm < Source.Styled->Style.Arms; ++Arm) {
        if (Arm > 0)
            Strokes.NextArm();
        CurveStyler Styler(*Source.Styled, Arm, Strokes);
        const auto Own = static_cast<std::size_t>(Arm);
        const bool Going = (Own < Source.ArmCurves.size() ? Source.ArmCurves[Own] : Source.Curve)(Styler);
        Styler.Finish();
        if (!Going)
            return;
    }
}

std::optional<QString> WriteHpgl(QIODevice& Device, const PictureSource& Source) {
    HpglWriter Hpgl(Device, LayoutOf(Source), Source.Plot.Merge, Source.Plot.PenWidth);
    PlotCurve(Source, Hpgl);
    return Hpgl.Finish() ? std::nullopt : Refusal(Device);
}

std::optional<QString> WriteGcode(QIODevice& Device, const PictureSource& Source) {
    GcodeWriter Gcode(Device, LayoutOf(Source), Source.Plot);
    PlotCurve(Source, Gcode);
    return Gcode.Finish() ? std::nullopt : Refusal(Device);
}

const std::array<PictureFormat, 5> Formats{{
    {QStringLiteral("svg"),
     {QStringLiteral("svg")},
     QStringLiteral("SVG (*.svg)"),
     QStringLiteral("image/svg+xml"),
     Streaming::Always,
     WriteSvg},
    {QStringLiteral("pdf"),
     {QStringLiteral("pdf")},
     QStringLiteral("PDF (*.pdf)"),
     QStringLiteral("application/pdf"),
     Streaming::Always,
     WritePdf,
     true},
    {QStringLiteral("png"),
     {QStringLiteral("png")},
     QStringLiteral("PNG (*.png)"),
     QString(),
     Streaming::Never,
     WritePng,
     true,
     false,
     true},
    {QStringLiteral("hpgl"),
     {QStringLiteral("hpgl"), QStringLiteral("plt")},
     QStringLiteral("HPGL (*.hpgl *.plt)"),
     QString(),
     Streaming::Always,
     WriteHpgl,
     false,
     true},
    {QStringLiteral("gcode"),
     {QStringLiteral("gcode"), QStringLiteral("nc")},
     QStringLiteral("G-code (*.gcode *.nc)"),
     QString(),
     Streaming::Always,
     WriteGcode,
     false,
     true},
}};

} // namespace

std::span<const PictureFormat> PictureFormats() {
    return Formats;
}

const PictureFormat* PictureFormatNamed(const QString& Name) {
    for (const PictureFormat& F : Formats)
        if (F.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &F;
    return nullptr;
}

const PictureFormat* PictureFormatOf(const QString& Path) {
    const QString Suffix = QFileInfo(Path).suffix().toLower();
    for (const PictureFormat& F : Formats)
        if (F.Suffixes.contains(Suffix))
            return &F;
    return nullptr;
}

QString PictureFilters() {
    QStringList Filters;
    for (const PictureFormat& F : Formats)
        Filters << F.Filter;
    return Filters.join(QStringLiteral(";;"));
}

std::optional<QString> WritePictureBytes(const PictureFormat& Format, const PictureSource& Source,
                                         QByteArray& Bytes) {
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    return Format.Write(Buffer, Source);
}
