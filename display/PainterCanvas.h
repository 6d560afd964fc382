// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"

#include <QPoint>

#include <vector>

class QPainter;
class QRectF;

// Saves the painter's state and sets it to draw a picture Width x Height units over Target, clipped to
// it; the caller restores it.
void BeginPictureUnits(QPainter& Painter, const QRectF& Target, int Width, int Height);

// Draws on a QPainter that the caller owns and keeps active. Coordinates go through the painter's
// transform; PenWidth 0 is a cosmetic pen. Antialiasing is left as the painter has it. Text is black in
// "ＭＳ Ｐゴシック" or its stand-in, FontSize points at 96 dpi.
class PainterCanvas final : public Canvas {
  public:
    explicit PainterCanvas(QPainter& Painter) : P(Painter) {}

    void Polyline(std::span<const ScreenPoint> Pts) override;
    void Polygon(std::span<const ScreenPoint> Pts) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void FillRect(int X1, int Y1, int X2, int Y2) override;
    void TextOut(int X, int Y, const QString& Text) override;

  protected:
    void DrawLine(ScreenPoint From, ScreenPoint To) override;

  private:
    void ApplyPen();
    void ApplyBrush();

    QPainter& P;
    std::vector<QPoint> Buf; // reused for every call
};
