// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "PainterCanvas.h"

#include <QPainter>
#include <QPdfWriter>

class QIODevice;

// A one-page PDF document of a picture Width units wide and Height high, drawn on as a canvas while it
// is being written to the device: nothing of the picture is kept besides what the PDF writer holds.
class PdfStream final : public Canvas {
  public:
    PdfStream(QIODevice& Out, int Width, int Height);
    PdfStream(const PdfStream&) = delete;
    PdfStream& operator=(const PdfStream&) = delete;

    // The page's painter and the page in its coordinates, for a replay of a whole picture instead.
    QPainter& Painter() { return P; }
    QRectF Page() const;

    void Polyline(std::span<const ScreenPoint> Pts) override;
    void Polygon(std::span<const ScreenPoint> Pts) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void FillRect(int X1, int Y1, int X2, int Y2) override;
    void TextOut(int X, int Y, const QString& Text) override;

    // Ends the document; false when it could not be written.
    bool Finish();

  protected:
    void DrawLine(ScreenPoint From, ScreenPoint To) override;

  private:
    // Sets the painter up to draw in picture units, as RecordingCanvas::PaintReplay does, once.
    PainterCanvas& Units();

    int W;
    int H;
    QPdfWriter Writer;
    QPainter P;
    bool InUnits = false;
    PainterCanvas Out;
};
