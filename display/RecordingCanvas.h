// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "PictureFormat.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

// The raster shares strokes between this many threads: 2 when the process may run on two processors or
// more, else 1. The image never depends on it.
int DefaultThreads();

// One recorded drawing call with the pen, brush and font it was drawn with. Its points live in the
// canvas's point list: Line (from, to), Polyline and Polygon (their points), Ellipse and FillRect (the
// two corners), TextOut (the top-left corner).
struct RecordedOp {
    enum class Kind { Line, Polyline, Polygon, Ellipse, FillRect, TextOut };

    Kind What = Kind::Line;
    CanvasState State;
    std::int32_t First = 0; // index of the first point
    std::int32_t Count = 0;
    QString Text;

    friend bool operator==(const RecordedOp&, const RecordedOp&) = default;
};

// The curve picture: a recording of drawing calls on a picture Width() units wide and Height() high,
// which can be replayed at any size and written as SVG or PDF.
class RecordingCanvas final : public Canvas {
  public:
    // UnitsPerPixel: picture units per pixel of the image the picture is shown in, which gives the picture's
    // physical size at 96 pixels per inch.
    explicit RecordingCanvas(int Width = 8000, int Height = 0, double UnitsPerPixel = 1)
        : W(Width), H(Height), UnitsPerPixel(UnitsPerPixel > 0 ? UnitsPerPixel : 1) {}

    int Width() const { return W; }
    int Height() const { return H; }
    // The size of the image the picture is shown in, in whole pixels (the picture's height was rounded to
    // whole units from it, which rounding back undoes).
    QSize ShownSize() const;

    void Polyline(std::span<const ScreenPoint> Pts) override;
    void Polygon(std::span<const ScreenPoint> Pts) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void FillRect(int X1, int Y1, int X2, int Y2) override;
    void TextOut(int X, int Y, const QString& Text) override;

    const std::vector<RecordedOp>& Ops() const { return Recorded; }
    std::span<const ScreenPoint> PointsOf(const RecordedOp& Op) const;
    // The recorded operations of one kind, in recording order.
    std::vector<RecordedOp> OpsOf(RecordedOp::Kind What) const;
    // Reserves room for the given number of operations and points, so recording does not reallocate.
    void Reserve(std::size_t OpCount, std::size_t PointCount);

    // Stretch-draws the picture so that (0, 0)-(Width, Height) fills Target, clipped to Target. On an image
    // painted with a plain scale onto whole pixels the picture goes through CurveRaster, smooth whatever
    // the painter's hints; elsewhere through PaintReplay.
    void Replay(QPainter& Painter, const QRectF& Target) const;
    // Every operation drawn by QPainter itself, antialiasing as the painter has it: the path for vector
    // devices, and the reference for the raster path.
    void PaintReplay(QPainter& Painter, const QRectF& Target) const;
    // The picture for the writers of the output formats; its image is ToImage of ShownSize.
    PictureSource Source() const;
    // The picture in its own units: viewBox "0 0 Width Height", one <polyline> per recorded polyline; width
    // and height are ShownSize in pixels.
    QByteArray ToSvg() const;
    // One page of ShownSize at 96 pixels per inch.
    QByteArray ToPdf() const;
    // The picture stretched over an image of the given size (white where nothing is drawn), through
    // CurveRaster: smooth curves, and pen width 0 as an aliased line one pixel wide. Strokes are
    // shared by Threads threads (1 or 2); the image is the same either way.
    QImage ToImage(QSize Size, int Threads = DefaultThreads()) const;
    // Whether the first operation is a solid fill of the whole picture, which leaves nothing of an
    // image's white to be seen.
    bool FirstFillCoversAll() const;

  protected:
    void DrawLine(ScreenPoint From, ScreenPoint To) override;

  private:
    void Record(RecordedOp::Kind What, std::span<const ScreenPoint> Pts, const QString& Text = {});
    // The picture stretched over all of Img (Format_RGB32 or Format_ARGB32_Premultiplied).
    void RasterReplay(QImage& Img, int Threads) const;

    int W;
    int H;
    double UnitsPerPixel;
    std::vector<RecordedOp> Recorded;
    std::vector<ScreenPoint> Points;
};
