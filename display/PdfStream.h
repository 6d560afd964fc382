// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "PainterCanvas.h"

#include <QPainter>
#include <QPdfWriter>

class QIODevice;

// With SOURCE_DATE_EPOCH set, dates a finished PDF then instead of now, so the same picture gives the same
// bytes. The date is overwritten in place and padded with blanks, so every offset in the cross-reference
// holds.
void StampCreationDate(QByteArray& Pdf);

// The page, in PDF points, of a picture shown in Shown pixels of a 96 dpi screen: the one size both PDF
// writers give it.
QSizeF PdfPageSize(QSize Shown);

// A one-page PDF document of a picture Width units wide and Height high, drawn on as a canvas while it
// is being written to the device: nothing of the picture is kept besides what the PDF writer holds. The
// page has the size of the image the picture is shown in, Shown pixels, at 96 pixels per inch.
class PdfStream final : public Canvas {
  public:
    PdfStream(QIODevice& Out, int Width, int Height, QSize Shown);
    PdfStream(const PdfStream&) = delete;
    PdfStream& operator=(const PdfStream&) = delete;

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
    QRectF Page() const;
    // Sets the painter up to draw in picture units, as RecordingCanvas::PaintReplay does, once.
    PainterCanvas& Units();

    int W;
    int H;
    QPdfWriter Writer;
    QPainter P;
    bool InUnits = false;
    PainterCanvas Out;
};
