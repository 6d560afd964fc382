// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScreenPoint.h"
#include "TColor.h"

#include <QString>

#include <span>

enum class BrushStyle { Solid, Clear };

// Pen, brush and font as a drawing surface holds them between calls.
struct CanvasState {
    TColor PenColor = clBlack;
    int PenWidth = 1; // 0 is one device pixel at any scale
    TColor BrushColor = clWhite;
    BrushStyle Brush = BrushStyle::Solid;
    int FontSize = 8; // points

    friend bool operator==(const CanvasState&, const CanvasState&) = default;
};

// The few drawing operations the pictures need, in integer device or picture coordinates. Lines use the
// pen; Polygon and Ellipse are filled with the brush (unless clear) and outlined with the pen; FillRect
// uses the brush alone and leaves out its right and bottom edges; TextOut puts the top-left corner of the
// text at (X, Y), on the brush colour unless the brush is clear.
class Canvas {
  public:
    virtual ~Canvas() = default;

    const CanvasState& State() const { return CurState; }
    void SetState(const CanvasState& S) { CurState = S; }
    void SetPenColor(TColor C) { CurState.PenColor = C; }
    void SetPenWidth(int W) { CurState.PenWidth = W; }
    void SetBrushColor(TColor C) { CurState.BrushColor = C; }
    void SetBrushStyle(BrushStyle S) { CurState.Brush = S; }
    void SetFontSize(int Points) { CurState.FontSize = Points; }

    void MoveTo(int X, int Y) { PenPos = ScreenPoint{X, Y}; }
    // A line from the pen position to (X, Y), which becomes the pen position.
    void LineTo(int X, int Y) {
        const ScreenPoint To{X, Y};
        DrawLine(PenPos, To);
        PenPos = To;
    }

    virtual void Polyline(std::span<const ScreenPoint> Pts) = 0;
    virtual void Polygon(std::span<const ScreenPoint> Pts) = 0;
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
    virtual void FillRect(int X1, int Y1, int X2, int Y2) = 0;
    virtual void TextOut(int X, int Y, const QString& Text) = 0;

  protected:
    virtual void DrawLine(ScreenPoint From, ScreenPoint To) = 0;

  private:
    CanvasState CurState;
    ScreenPoint PenPos;
};
