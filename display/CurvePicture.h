// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "CurveDrawer.h"
#include "CurveSource.h"
#include "RecordingCanvas.h"
#include "TColor.h"
#include "Tpolyline.h"
#include "Viewport.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <span>

// The settings of the curve picture that the window's pen panel holds.
struct CurveSettings {
    TColor BackColor = DefaultBackColor;
    TColor PenColor = DefaultPenColor;
    int PenWidthItem = 2; // the pen is this many times 10 picture units wide; 0 is one device pixel
    bool AutoFit = false;

    friend bool operator==(const CurveSettings&, const CurveSettings&) = default;
};

// Picture units of pen width per step of the pen width setting.
constexpr int PenUnitsPerItem = 10;
// Picture units drawn beyond the picture's right and bottom edges by the background fill.
constexpr int BackgroundOverhang = 500;

struct CurvePaint;

// The lines of a curve drawn as arms of their own (a paint whose arms come turned): arm a from line a. One
// line is the whole curve, every arm turned from it.
using CurveLines = std::span<const Tpolyline* const>;

// A new picture MetaWidth x View.MetaHeight: the background, then the curve in the settings' pen, or in the
// paint's colours, corners and arms where one is given.
RecordingCanvas DrawCurvePicture(const Tpolyline& Line, const Viewport& View, const CurveSettings& Settings,
                                 const CurvePaint* Paint = nullptr);
RecordingCanvas DrawCurvePicture(CurveLines Lines, const Viewport& View, const CurveSettings& Settings,
                                 const CurvePaint* Paint);

struct CurveDrawing {
    RecordingCanvas Picture;
    QImage Image;
};
// The picture and its image of the given size together: DrawCurvePicture, then the picture's
// ToImage(Size, Threads), but with the curve stamped into the image while it is still being drawn.
CurveDrawing DrawCurvePictureAndImage(const Tpolyline& Line, const Viewport& View,
                                      const CurveSettings& Settings, QSize Size,
                                      int Threads = DefaultThreads(), const CurvePaint* Paint = nullptr);
CurveDrawing DrawCurvePictureAndImage(CurveLines Lines, const Viewport& View, const CurveSettings& Settings,
                                      QSize Size, int Threads, const CurvePaint* Paint);

// DrawCurvePicture's operations for a curve that is not stored but streamed from Source, on any canvas
// (one that writes them out as they come keeps memory flat). Box is the bounding box the store would
// hold for the curve, from a first pass; only AutoFit reads it. Returns what Source returned.
bool PaintStreamedCurve(Canvas& C, const CurveSource& Source, const CurveBounds& Box, const Viewport& View,
                        const CurveSettings& Settings, const CurvePaint* Paint = nullptr);
// The same for arms streamed from sources of their own (as CurveLines); Box holds them all.
bool PaintStreamedCurve(Canvas& C, std::span<const CurveSource> Sources, const CurveBounds& Box,
                        const Viewport& View, const CurveSettings& Settings, const CurvePaint* Paint);
// The image DrawCurvePictureAndImage gives for the curve, pixel for pixel, without keeping the picture:
// memory is the image and the raster's coverage, whatever the number of points.
QImage DrawStreamedCurveImage(const CurveSource& Source, const CurveBounds& Box, const Viewport& View,
                              const CurveSettings& Settings, QSize Size, int Threads = DefaultThreads(),
                              const CurvePaint* Paint = nullptr);
QImage DrawStreamedCurveImage(std::span<const CurveSource> Sources, const CurveBounds& Box,
                              const Viewport& View, const CurveSettings& Settings, QSize Size, int Threads,
                              const CurvePaint* Paint);

// Draws the stored points on C in picture units, through the viewport or, with AutoFit, scaled
// and centred so that their bounding box fills 95 % of the picture. Uses the canvas's current pen.
void Draw(const Tpolyline& Line, Canvas& C, const Viewport& View, bool AutoFit);
