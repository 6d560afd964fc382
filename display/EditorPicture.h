// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Generator.h"
#include "Lattice.h"
#include "ScreenPoint.h"
#include "Viewport.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>

using ScreenArray = std::array<ScreenPoint, GeneratorSlots>;

// Pts[i] := WorldToScreen(GenPts[i]) for i = 0..SegCount; the other entries are left as they are.
void GenToScreen(const Generator& Gen, const Viewport& View, ScreenArray& Pts);

// The editor's picture of the generator, painted on a retained image the size of the editor.
// Pen, brush and font carry over from one call to the next as on a real drawing surface, so a marker
// drawn after DrawEditor outlines in the colour of the last segment.
class EditorPicture {
  public:
    static constexpr int VertexRadius = 6;
    static constexpr int LabelFontSize = 12; // points
    static constexpr TColor GridColor = clWhite;
    static constexpr TColor MarkColor = clRed;
    static constexpr TColor BaseLineColor = 0xFFA0A0;
    static constexpr TColor LeftColor = clBlue;
    static constexpr TColor RightColor = clGreen;
    static constexpr TColor PlainColor = clGray;
    static constexpr TColor LatticeDotColor = 0x606060;
    static constexpr int LatticeDotRadius = 1;
    // More dots than this in view are thinned to those around the generator, or left out.
    static constexpr std::size_t MaxLatticeDots = 4000;

    bool Marked = false;
    // The lattice vertices snap to, drawn as dots under the generator; kind None draws none.
    Lattice Dots;

    // A new image of W x H pixels (both at least 1, otherwise nothing changes), with a fresh surface.
    void Resize(int W, int H, qreal DevicePixelRatio = 1.0);
    const QImage& Image() const { return Img; }

    // Paints straight into the image, over the background and the grid and under the generator. It runs
    // after Gen.Normalize(), so it may expand the generator.
    using Layer = std::function<void(QImage&)>;

    // Redraws the whole picture; RefreshDepthButtons (if set) runs after the vertices are mapped and
    // before Gen.Normalize(). Under (if set) is painted between the grid and the generator.
    void DrawEditor(Generator& Gen, const Viewport& View, const std::function<void()>& RefreshDepthButtons,
                    const Layer& Under = {});
    // Index 0..SegCount: the vertex circle filled red.
    void MarkPoint(const Generator& Gen, const Viewport& View, int Index);
    // Index 0..SegCount-1: the segment drawn over in a wide red pen.
    void MarkSegment(const Generator& Gen, const Viewport& View, int Index);

    // The same, drawn on a given canvas instead of the image; the image's size and the carried-over
    // pen, brush and font are still used.
    void DrawEditorOn(Canvas& C, Generator& Gen, const Viewport& View,
                      const std::function<void()>& RefreshDepthButtons);
    void MarkPointOn(Canvas& C, const Generator& Gen, const Viewport& View, int Index);
    void MarkSegmentOn(Canvas& C, const Generator& Gen, const Viewport& View, int Index);

    // A length ratio with two decimals, rounded to at most three significant digits: 1.41421 -> "1.41".
    static QString FormatLabel(Real R);

  private:
    // Paints on the image, or nowhere while there is none.
    void WithSurface(const std::function<void(Canvas&)>& Paint);
    void DrawGrid(Canvas& C, const Viewport& View) const;
    void DrawLatticeDots(Canvas& C, const Generator& Gen, const Viewport& View) const;
    void SetupPens(Canvas& C) const;
    // The two halves of DrawEditorOn: up to the grid, and the generator over it.
    void DrawGroundOn(Canvas& C, Generator& Gen, const Viewport& View,
                      const std::function<void()>& RefreshDepthButtons, ScreenArray& P);
    void DrawShapeOn(Canvas& C, const Generator& Gen, const ScreenArray& P);
    void DrawSegArrow(Canvas& C, int X1, int Y1, int X2, int Y2, TSegAttr Attr, Real BaseLen) const;

    QImage Img;
    CanvasState SurfaceState; // what the image's surface holds between calls
};
