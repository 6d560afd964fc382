// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingCanvas.h"

#include "CurveRaster.h"
#include "PainterCanvas.h"
#include "StrokeSharing.h"

#include <QBuffer>
#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

int DefaultThreads() {
#if defined(__linux__)
    // A process held to fewer processors than the machine has (taskset, a container's cpuset) counts
    // only those: a second thread on the same processor would only take turns with the first.
    cpu_set_t Allowed;
    if (sched_getaffinity(0, sizeof Allowed, &Allowed) == 0)
        return CPU_COUNT(&Allowed) >= 2 ? 2 : 1;
#endif
    return std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}

namespace {
// With SOURCE_DATE_EPOCH set, a PDF is dated then instead of now, so the same picture gives the same bytes.
// The date is overwritten in place and padded with blanks, so every offset in the cross-reference holds.
void StampCreationDate(QByteArray& Pdf) {
    bool Ok = false;
    const qint64 Epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&Ok);
    static const QByteArray Key = QByteArrayLiteral("/CreationDate ");
    const qsizetype At = Pdf.indexOf(Key);
    const qsizetype End = At < 0 ? -1 : Pdf.indexOf(')', At);
    if (!Ok || End < 0)
        return;
    const qsizetype Open = At + Key.size();
    const QByteArray Date =
        "(D:" + QDateTime::fromSecsSinceEpoch(Epoch, Qt::UTC).toString(u"yyyyMMddHHmmss").toLatin1() + "Z)";
    if (Date.size() <= End + 1 - Open)
        Pdf.replace(Open, End + 1 - Open, Date.leftJustified(End + 1 - Open, ' '));
}

// Pixels of the shown image are those of a 96 dpi reference screen.
constexpr qreal PointsPerPixel = 72.0 / 96.0;
constexpr int PdfResolution = 96;
constexpr qreal PixelsPerPoint = 96.0 / 72.0;
// How far a target may lie off whole device pixels and still be painted by the raster path.
constexpr qreal PixelSlack = 1e-6;

QByteArray PixelLength(int Pixels) {
    return QByteArray::number(Pixels) + "px";
}

QByteArray SvgColor(TColor C) {
    return ToQColor(C).name(QColor::HexRgb).toLatin1();
}

QByteArray SvgStroke(const CanvasState& S) {
    QByteArray Out =
        " stroke=\"" + SvgColor(S.PenColor) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    if (S.PenWidth == 0)
        Out += " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"";
    else
        Out += " stroke-width=\"" + QByteArray::number(S.PenWidth) + "\"";
    return Out;
}

QByteArray SvgFill(const CanvasState& S) {
    return S.Brush == BrushStyle::Solid ? " fill=\"" + SvgColor(S.BrushColor) + "\""
                                        : QByteArray(" fill=\"none\"");
}

QByteArray SvgPoints(std::span<const ScreenPoint> Pts) {
    QByteArray Out;
    Out.reserve(static_cast<qsizetype>(Pts.size()) * 10);
    for (const ScreenPoint& P : Pts) {
        if (!Out.isEmpty())
            Out += ' ';
        Out += QByteArray::number(P.X) + ',' + QByteArray::number(P.Y);
    }
    return Out;
}
void PaintOp(PainterCanvas& Out, const RecordedOp& Op, std::span<const ScreenPoint> Pts) {
    Out.SetState(Op.State);
    switch (Op.What) {
    case RecordedOp::Kind::Line:
        Out.MoveTo(Pts[0].X, Pts[0].Y);
        Out.LineTo(Pts[1].X, Pts[1].Y);
        break;
    case RecordedOp::Kind::Polyline:
        Out.Polyline(Pts);
        break;
    case RecordedOp::Kind::Polygon:
        Out.Polygon(Pts);
        break;
    case RecordedOp::Kind::Ellipse:
        Out.Ellipse(Pts[0].X, Pts[0].Y, Pts[1].X, Pts[1].Y);
        break;
    case RecordedOp::Kind::FillRect:
        Out.FillRect(Pts[0].X, Pts[0].Y, Pts[1].X, Pts[1].Y);
        break;
    case RecordedOp::Kind::TextOut:
        Out.TextOut(Pts[0].X, Pts[0].Y, Op.Text);
        break;
    }
}
} // namespace

void RecordingCanvas::Record(RecordedOp::Kind What, std::span<const ScreenPoint> Pts, const QString& Text) {
    RecordedOp Op;
    Op.What = What;
    Op.State = State();
    Op.First = static_cast<std::int32_t>(Points.size());
    Op.Count = static_cast<std::int32_t>(Pts.size());
    Op.Text = Text;
    Points.insert(Points.end(), Pts.begin(), Pts.end());
    Recorded.push_back(std::move(Op));
}

void RecordingCanvas::DrawLine(ScreenPoint From, ScreenPoint To) {
    const std::array<ScreenPoint, 2> Pts{From, To};
    Record(RecordedOp::Kind::Line, Pts);
}

void RecordingCanvas::Polyline(std::span<const ScreenPoint> Pts) {
    Record(RecordedOp::Kind::Polyline, Pts);
}

void RecordingCanvas::Polygon(std::span<const ScreenPoint> Pts) {
    Record(RecordedOp::Kind::Polygon, Pts);
}

void RecordingCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    const std::array<ScreenPoint, 2> Pts{ScreenPoint{X1, Y1}, ScreenPoint{X2, Y2}};
    Record(RecordedOp::Kind::Ellipse, Pts);
}

void RecordingCanvas::FillRect(int X1, int Y1, int X2, int Y2) {
    const std::array<ScreenPoint, 2> Pts{ScreenPoint{X1, Y1}, ScreenPoint{X2, Y2}};
    Record(RecordedOp::Kind::FillRect, Pts);
}

void RecordingCanvas::TextOut(int X, int Y, const QString& Text) {
    const std::array<ScreenPoint, 1> Pts{ScreenPoint{X, Y}};
    Record(RecordedOp::Kind::TextOut, Pts, Text);
}

std::span<const ScreenPoint> RecordingCanvas::PointsOf(const RecordedOp& Op) const {
    return std::span<const ScreenPoint>(Points).subspan(static_cast<std::size_t>(Op.First),
                                                        static_cast<std::size_t>(Op.Count));
}

std::vector<RecordedOp> RecordingCanvas::OpsOf(RecordedOp::Kind What) const {
    std::vector<RecordedOp> Out;
    std::copy_if(Recorded.begin(), Recorded.end(), std::back_inserter(Out),
                 [What](const RecordedOp& Op) { return Op.What == What; });
    return Out;
}

void RecordingCanvas::Reserve(std::size_t OpCount, std::size_t PointCount) {
    Recorded.reserve(OpCount);
    Points.reserve(PointCount);
}

void RecordingCanvas::Replay(QPainter& Painter, const QRectF& Target) const {
    if (W < 1 || H < 1 || Target.isEmpty())
        return;
    QPaintDevice* Device = Painter.device();
    const QTransform ToDevice = Painter.deviceTransform();
    const QRectF Area = ToDevice.mapRect(Target);
    const QRect Pixels = Area.toRect();
    const bool OnPixels = std::abs(Area.left() - Pixels.left()) < PixelSlack &&
                          std::abs(Area.top() - Pixels.top()) < PixelSlack &&
                          std::abs(Area.width() - Pixels.width()) < PixelSlack &&
                          std::abs(Area.height() - Pixels.height()) < PixelSlack;
    if (Device == nullptr || Device->devType() != QInternal::Image || ToDevice.type() > QTransform::TxScale ||
        ToDevice.m11() <= 0 || ToDevice.m22() <= 0 || !OnPixels || Pixels.isEmpty()) {
        PaintReplay(Painter, Target);
        return;
    }
    QImage Layer(Pixels.size(), QImage::Format_ARGB32_Premultiplied);
    Layer.fill(Qt::transparent);
    RasterReplay(Layer, DefaultThreads());
    // Laid on pixel for pixel: the world transform is set to undo whatever the device itself scales by.
    Painter.save();
    Painter.setWorldTransform(QTransform());
    Painter.setWorldTransform(Painter.deviceTransform().inverted());
    Painter.drawImage(Pixels.topLeft(), Layer);
    Painter.restore();
}

void RecordingCanvas::PaintReplay(QPainter& Painter, const QRectF& Target) const {
    if (W < 1 || H < 1 || Target.isEmpty())
        return;
    Painter.save();
    Painter.setClipRect(Target, Qt::IntersectClip);
    Painter.translate(Target.topLeft());
    Painter.scale(Target.width() / W, Target.height() / H);
    PainterCanvas Out(Painter);
    for (const RecordedOp& Op : Recorded)
        PaintOp(Out, Op, PointsOf(Op));
    Painter.restore();
}

namespace {
bool IsLine(const RecordedOp& Op) {
    return Op.What == RecordedOp::Kind::Line || Op.What == RecordedOp::Kind::Polyline;
}

bool IsSolidFill(const RecordedOp& Op) {
    return Op.What == RecordedOp::Kind::FillRect && Op.State.Brush == BrushStyle::Solid;
}
} // namespace

void RecordingCanvas::RasterReplay(QImage& Img, int Threads) const {
    if (W < 1 || H < 1 || Img.isNull())
        return;
    const double Sx = static_cast<double>(Img.width()) / W;
    const double Sy = static_cast<double>(Img.height()) / H;
    CurveRaster Raster(Img, Sx, Sy);
    StrokeSharing Strokes(Raster, Threads);
    // Opened only for the operations the raster does not paint, and closed before it paints again.
    std::unique_ptr<QPainter> Painter;
    std::unique_ptr<PainterCanvas> Out;
    for (const RecordedOp& Op : Recorded) {
        const std::span<const ScreenPoint> Pts = PointsOf(Op);
        const CanvasState& S = Op.State;
        if (IsLine(Op) || IsSolidFill(Op)) {
            Out.reset();
            Painter.reset();
        }
        if (IsLine(Op)) {
            Strokes.Polyline(Pts, S.PenColor, S.PenWidth);
            continue;
        }
        Strokes.Finish();
        if (IsSolidFill(Op)) {
            Raster.FillRect(Pts[0].X, Pts[0].Y, Pts[1].X, Pts[1].Y, S.BrushColor);
            continue;
        }
        Raster.Flush();
        if (!Painter) {
            Painter = std::make_unique<QPainter>(&Img);
            Painter->setRenderHint(QPainter::Antialiasing, true);
            Painter->scale(Sx, Sy);
            Out = std::make_unique<PainterCanvas>(*Painter);
        }
        PaintOp(*Out, Op, Pts);
    }
    Strokes.Finish();
}

bool RecordingCanvas::FirstFillCoversAll() const {
    if (Recorded.empty() || Recorded.front().What != RecordedOp::Kind::FillRect ||
        Recorded.front().State.Brush != BrushStyle::Solid)
        return false;
    const std::span<const ScreenPoint> Pts = PointsOf(Recorded.front());
    return std::min(Pts[0].X, Pts[1].X) <= 0 && std::max(Pts[0].X, Pts[1].X) >= W &&
           std::min(Pts[0].Y, Pts[1].Y) <= 0 && std::max(Pts[0].Y, Pts[1].Y) >= H;
}

QImage RecordingCanvas::ToImage(QSize Size, int Threads) const {
    QImage Img(Size, QImage::Format_RGB32);
    // The curve picture begins by filling all of itself, which leaves nothing of the white to be seen.
    if (!FirstFillCoversAll() || W < 1 || H < 1)
        Img.fill(Qt::white);
    RasterReplay(Img, Threads);
    return Img;
}

QSize RecordingCanvas::ShownSize() const {
    return QSize(static_cast<int>(std::lround(W / UnitsPerPixel)),
                 static_cast<int>(std::lround(H / UnitsPerPixel)));
}

QByteArray RecordingCanvas::ToSvg() const {
    const QByteArray Wd = QByteArray::number(W);
    const QByteArray Ht = QByteArray::number(H);
    const QSize Shown = ShownSize();
    QByteArray Out;
    Out.reserve(static_cast<qsizetype>(Points.size()) * 10 + static_cast<qsizetype>(Recorded.size()) * 160);
    Out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + PixelLength(Shown.width()) +
           "\" height=\"" + PixelLength(Shown.height()) + "\" viewBox=\"0 0 " + Wd + ' ' + Ht + "\">\n";
    Out += "<clipPath id=\"frame\"><rect x=\"0\" y=\"0\" width=\"" + Wd + "\" height=\"" + Ht +
           "\"/></clipPath>\n<g clip-path=\"url(#frame)\">\n";
    for (const RecordedOp& Op : Recorded) {
        const std::span<const ScreenPoint> Pts = PointsOf(Op);
        const CanvasState& S = Op.State;
        switch (Op.What) {
        case RecordedOp::Kind::Line:
            Out += "<line x1=\"" + QByteArray::number(Pts[0].X) + "\" y1=\"" + QByteArray::number(Pts[0].Y) +
                   "\" x2=\"" + QByteArray::number(Pts[1].X) + "\" y2=\"" + QByteArray::number(Pts[1].Y) +
                   "\"" + SvgStroke(S) + "/>\n";
            break;
        case RecordedOp::Kind::Polyline:
            Out += "<polyline points=\"" + SvgPoints(Pts) + "\" fill=\"none\"" + SvgStroke(S) + "/>\n";
            break;
        case RecordedOp::Kind::Polygon:
            Out += "<polygon points=\"" + SvgPoints(Pts) + "\"" + SvgFill(S) + SvgStroke(S) + "/>\n";
            break;
        case RecordedOp::Kind::Ellipse: {
            const qreal Cx = (static_cast<qreal>(Pts[0].X) + Pts[1].X) / 2,
                        Cy = (static_cast<qreal>(Pts[0].Y) + Pts[1].Y) / 2;
            const qreal Rx = std::abs(static_cast<qreal>(Pts[1].X) - Pts[0].X) / 2,
                        Ry = std::abs(static_cast<qreal>(Pts[1].Y) - Pts[0].Y) / 2;
            Out += "<ellipse cx=\"" + QByteArray::number(Cx) + "\" cy=\"" + QByteArray::number(Cy) +
                   "\" rx=\"" + QByteArray::number(Rx) + "\" ry=\"" + QByteArray::number(Ry) + "\"" +
                   SvgFill(S) + SvgStroke(S) + "/>\n";
            break;
        }
        case RecordedOp::Kind::FillRect:
            if (S.Brush == BrushStyle::Solid)
                Out += "<rect x=\"" + QByteArray::number(Pts[0].X) + "\" y=\"" +
                       QByteArray::number(Pts[0].Y) + "\" width=\"" +
                       QByteArray::number(std::int64_t{Pts[1].X} - Pts[0].X) + "\" height=\"" +
                       QByteArray::number(std::int64_t{Pts[1].Y} - Pts[0].Y) + "\"" + SvgFill(S) + "/>\n";
            break;
        case RecordedOp::Kind::TextOut:
            Out += "<text x=\"" + QByteArray::number(Pts[0].X) + "\" y=\"" + QByteArray::number(Pts[0].Y) +
                   "\" dominant-baseline=\"text-before-edge\" font-family=\"'ＭＳ Ｐゴシック', IPAPGothic\" "
                   "font-size=\"" +
                   QByteArray::number(S.FontSize * PixelsPerPoint) + "\" fill=\"#000000\">" +
                   Op.Text.toHtmlEscaped().toUtf8() + "</text>\n";
            break;
        }
    }
    Out += "</g>\n</svg>\n";
    return Out;
}

QByteArray RecordingCanvas::ToPdf() const {
    QByteArray Out;
    QBuffer Buffer(&Out);
    Buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter Writer(&Buffer);
        Writer.setCreator(QStringLiteral("Kurvilon"));
        // Painted in about picture units, so the page's coordinates keep the picture's precision.
        Writer.setResolution(std::max(1, static_cast<int>(std::lround(PdfResolution * UnitsPerPixel))));
        const QSize Shown = ShownSize();
        const QSizeF PageSize(std::max(Shown.width(), 1) * PointsPerPixel,
                              std::max(Shown.height(), 1) * PointsPerPixel);
        Writer.setPageLayout(
            QPageLayout(QPageSize(PageSize, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter Painter(&Writer);
        Replay(Painter, QRectF(0, 0, Writer.width(), Writer.height()));
    }
    StampCreationDate(Out);
    return Out;
}
