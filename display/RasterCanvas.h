// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "CurveRaster.h"
#include "StrokeSharing.h"

#include <QImage>

// Paints a picture Width x Height units over all of an image through CurveRaster: its lines as strokes
// shared out by StrokeSharing, its solid fills straight into the pixels. It paints nothing else; an
// owner that may meet anything else asks Paints first and draws that another way after Flush.
class RasterCanvas final : public Canvas {
  public:
    // Img (Format_RGB32 or Format_ARGB32_Premultiplied) must outlive this; Width and Height at least 1.
    RasterCanvas(QImage& Img, int Width, int Height, int Threads);
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    // Whether a FillRect in this state is painted here; every line is.
    static bool PaintsFill(const CanvasState& S) { return S.Brush == BrushStyle::Solid; }

    void Polyline(std::span<const ScreenPoint> Pts) override;
    void FillRect(int X1, int Y1, int X2, int Y2) override;
    void Polygon(std::span<const ScreenPoint>) override {}
    void Ellipse(int, int, int, int) override {}
    void TextOut(int, int, const QString&) override {}

    // Everything drawn so far is in the image.
    void Flush();

  protected:
    void DrawLine(ScreenPoint From, ScreenPoint To) override;

  private:
    // Destroyed in reverse: the sharing before its raster.
    CurveRaster Raster;
    StrokeSharing Strokes;
};
