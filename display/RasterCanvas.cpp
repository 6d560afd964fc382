// SPDX-License-Identifier: GPL-3.0-or-later
#include "RasterCanvas.h"

#include <array>

RasterCanvas::RasterCanvas(QImage& Img, int Width, int Height, int Threads)
    : Raster(Img, static_cast<double>(Img.width()) / Width, static_cast<double>(Img.height()) / Height),
      Strokes(Raster, Threads) {}

void RasterCanvas::Polyline(std::span<const ScreenPoint> Pts) {
    Strokes.Polyline(Pts, State().PenColor, State().PenWidth);
}

void RasterCanvas::DrawLine(ScreenPoint From, ScreenPoint To) {
    const std::array<ScreenPoint, 2> Pts{From, To};
    Polyline(Pts);
}

void RasterCanvas::FillRect(int X1, int Y1, int X2, int Y2) {
    if (!PaintsFill(State()))
        return;
    Strokes.Finish();
    Raster.FillRect(X1, Y1, X2, Y2, State().BrushColor);
}

void RasterCanvas::Flush() {
    Strokes.Finish();
    Raster.Flush();
}
