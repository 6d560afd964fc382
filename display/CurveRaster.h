#pragma once

#include "ScreenPoint.h"
#include "TColor.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

// Paints filled rectangles and stroked polylines of a picture straight into an image's pixels, much faster
// than stroking them with QPainter. Picture point (X, Y) lands on image point (X * ScaleX, Y * ScaleY);
// pixel (i, j) covers [i, i + 1) x [j, j + 1).
//
// A pen W picture units wide paints the union of its round-capped segments, which is the stroke with round
// joins and caps, with smooth edges: a pixel takes the pen colour by its coverage, measured from the
// distance of its centre to the nearest segment. Polylines drawn one after another with the same pen form
// one stroke, so where they overlap they do not darken each other. Pen width 0 paints an aliased line one
// pixel wide, in the pen colour only.
class CurveRaster {
  public:
    // Img must be Format_RGB32 or Format_ARGB32_Premultiplied and outlive the raster.
    CurveRaster(QImage& Img, double ScaleX, double ScaleY);
    CurveRaster(const CurveRaster&) = delete;
    CurveRaster& operator=(const CurveRaster&) = delete;
    ~CurveRaster() { Flush(); }

    // Pixels whose centres lie inside [X1, X2) x [Y1, Y2), in the opaque colour C.
    void FillRect(int X1, int Y1, int X2, int Y2, TColor C);
    // Adds the polyline to the pending stroke, or paints that first when its pen differs.
    void Polyline(std::span<const ScreenPoint> Pts, TColor PenColor, int PenWidth);
    // Paints the pending stroke into the image. Also done by FillRect and on destruction.
    void Flush();

  private:
    struct Box {
        int X0, Y0, X1, Y1; // inclusive pixel bounds; empty when X0 > X1
    };
    struct PixelPoint {
        float X, Y;
    };

    // Calls Segment(A, B) in pixels for each segment of Pts that comes within Margin pixels of the image,
    // cut to that margin; a polyline whose points all coincide gives one segment of length 0.
    template <class SegmentFn>
    void ForEachSegment(std::span<const ScreenPoint> Pts, double Margin, SegmentFn&& Segment) const;
    void AddSmooth(std::span<const ScreenPoint> Pts);
    void AddThin(std::span<const ScreenPoint> Pts);
    void SmoothSegment(PixelPoint A, PixelPoint B);
    void ThinSegment(PixelPoint A, PixelPoint B);
    void Plot(int X, int Y);
    void Touch(int X0, int Y0, int X1, int Y1);

    QImage& Target;
    int W;
    int H;
    double Sx;
    double Sy;

    // Coverage of the pending stroke, 0 to 255 per pixel, and the box that holds every non-zero entry.
    std::vector<std::uint8_t> Cover;
    Box Dirty{0, 0, -1, -1};
    bool Pending = false;
    TColor PendingColor = 0;
    int PendingWidth = -1;

    // The pending pen in pixels: half its width, the distance at which coverage falls to 0, and the
    // coverage of its middle (below 1 for pens thinner than a pixel).
    float Radius = 0;
    float Reach = 0;
    float Peak = 0;
};
