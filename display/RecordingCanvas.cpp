// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingCanvas.h"

#include "PainterCanvas.h"
#include "RasterCanvas.h"

#include <QPaintDevice>
#include <QPainter>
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
// How far a target may lie off whole device pixels and still be painted by the raster path.
constexpr qreal PixelSlack = 1e-6;

void PaintOp(Canvas& Out, const RecordedOp& Op, std::span<const ScreenPoint> Pts) {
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
    BeginPictureUnits(Painter, Target, W, H);
    PainterCanvas Out(Painter);
    for (const RecordedOp& Op : Recorded)
        PaintOp(Out, Op, PointsOf(Op));
    Painter.restore();
}

namespace {
bool IsLine(const RecordedOp& Op) {
    return Op.What == RecordedOp::Kind::Line || Op.What == RecordedOp::Kind::Polyline;
}
} // namespace

void RecordingCanvas::RasterReplay(QImage& Img, int Threads) const {
    if (W < 1 || H < 1 || Img.isNull())
        return;
    RasterCanvas Raster(Img, W, H, Threads);
    // Opened only for the operations the raster does not paint, and closed before it paints again.
    std::unique_ptr<QPainter> Painter;
    std::unique_ptr<PainterCanvas> Out;
    for (const RecordedOp& Op : Recorded) {
        const std::span<const ScreenPoint> Pts = PointsOf(Op);
        if (IsLine(Op) || (Op.What == RecordedOp::Kind::FillRect && RasterCanvas::PaintsFill(Op.State))) {
            Out.reset();
            Painter.reset();
            PaintOp(Raster, Op, Pts);
            continue;
        }
        Raster.Flush();
        if (!Painter) {
            Painter = std::make_unique<QPainter>(&Img);
            Painter->setRenderHint(QPainter::Antialiasing, true);
            Painter->scale(static_cast<double>(Img.width()) / W, static_cast<double>(Img.height()) / H);
            Out = std::make_unique<PainterCanvas>(*Painter);
        }
        PaintOp(*Out, Op, Pts);
    }
    Raster.Flush();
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

PictureSource RecordingCanvas::Source() const {
    PictureSource Out;
    Out.Width = W;
    Out.Height = H;
    Out.Shown = ShownSize();
    Out.Paint = [this](Canvas& C) {
        for (const RecordedOp& Op : Recorded)
            PaintOp(C, Op, PointsOf(Op));
        return true;
    };
    Out.Image = [this] { return ToImage(ShownSize()); };
    return Out;
}

QByteArray RecordingCanvas::ToSvg() const {
    QByteArray Out;
    Out.reserve(static_cast<qsizetype>(Points.size()) * 10 + static_cast<qsizetype>(Recorded.size()) * 160);
    WritePictureBytes(*PictureFormatNamed(QStringLiteral("svg")), Source(), Out);
    return Out;
}

QByteArray RecordingCanvas::ToPdf() const {
    QByteArray Out;
    WritePictureBytes(*PictureFormatNamed(QStringLiteral("pdf")), Source(), Out);
    return Out;
}
