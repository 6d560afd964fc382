// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScreenPoint.h"
#include "TColor.h"

#include <QImage>

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

// Paints filled rectangles and stroked polylines of a picture straight into an image's pixels, much faster
// than stroking them with QPainter. Picture point (X, Y) lands on image point (X * ScaleX, Y * ScaleY);
// pixel (i, j) covers [i, i + 1) x [j, j + 1).
//
// A pen of width w paints the stroke with round joins and caps, the union of its round-capped segments,
// with smooth edges: a pixel takes the pen colour by its coverage clamp(w / 2 + 0.5 - d, 0, min(w, 1)),
// w and the distance d of the pixel's centre from the nearest segment in pixels. Segments are drawn as
// disks of the pen from a table of sub-pixel positions, close enough that d is met within a few hundredths
// of a pixel. Polylines drawn one after another with the same pen form one stroke: where they overlap,
// a pixel takes the larger coverage, not the sum. Pen width 0 paints an aliased line one pixel wide, in
// the pen colour only; so does a pen thinner than one pixel, whose smooth edges would never reach the
// pen colour.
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
    // Makes the given pen's stroke the pending one, painting the one before if its pen differs.
    void BeginStroke(TColor PenColor, int PenWidth);
    // A raster with this one's pending stroke (begun with BeginStroke) and its own coverage: it can draw
    // part of the stroke's polylines on another thread. It never paints; Absorb takes its part back.
    // Only reads what drawing here leaves alone, so another thread may call it while this one draws.
    // A partner of an earlier stroke on the same image may be handed back to be used again: its cleared
    // coverage is kept, which spares clearing a whole image's worth for every stroke.
    std::unique_ptr<CurveRaster> Partner(std::unique_ptr<CurveRaster> Used = nullptr) const;
    // Takes back the coverage of a partner: a pixel keeps the larger coverage, so the stroke is the same
    // however its polylines were shared out. The partner is left with nothing pending and its coverage
    // clear.
    void Absorb(CurveRaster& Other);
    // Paints rows From to To of the image only, another raster the rest: runs that miss them are left
    // out, and a flush clears the coverage of the other rows instead of painting it. All rows again
    // with From > To.
    void LimitToRows(int From, int To);
    int Height() const { return H; }

  private:
    struct PixelPoint {
        float X, Y;

        friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
    };

    void StartStroke(TColor PenColor, int PenWidth);
    // The width a pen is drawn with: 0 for pens thinner than a pixel.
    int DrawnWidth(int PenWidth) const;
    // Where a run lies against the image and Margin pixels around it. All but Off add its reach to the
    // pixels that may hold coverage.
    enum class RunPlace { Off, Within, Crossing };
    RunPlace PlaceRun(std::span<const ScreenPoint> Pts, double Margin);
    // Calls Segment(A, B, T0, T1) for each segment of a run that is not Off, A and B in pixels (doubles),
    // with the part from T0 to T1 within the margin. A polyline whose points all coincide gives one
    // segment of length 0.
    template <class SegmentFn>
    void ForEachSegment(std::span<const ScreenPoint> Pts, double Margin, RunPlace Place, SegmentFn&& Segment);
    void SmoothSegment(PixelPoint A, PixelPoint B);
    void ThinSegment(PixelPoint A, PixelPoint B, double T0, double T1);
    // A polyline of the thin pen that lies within the margin.
    void ThinPolyline(std::span<const ScreenPoint> Pts);
    // Rounds down any coordinate within the padding.
    int Floor(float V) const { return static_cast<int>(V + static_cast<float>(Pad)) - Pad; }
    std::uint8_t& CoverAt(int X, int Y) {
        return Cover[static_cast<std::size_t>(Y + Pad) * Stride + static_cast<std::size_t>(X + Pad)];
    }

    QImage& Target;
    int W;
    int H;
    double Sx;
    double Sy;

    // Coverage of the pending stroke, 0 to 255 per pixel, over the image and Pad pixels around it (and a
    // stamp row more on the right), so stamps near the edges need no clipping.
    std::vector<std::uint8_t> Cover;
    int Pad = 0;
    std::size_t Stride = 0;
    // Image pixels that may hold coverage: columns X0 to X1 and rows Y0 to Y1; empty when X0 > X1.
    static constexpr int Nowhere = std::numeric_limits<int>::max();
    int X0 = Nowhere, Y0 = Nowhere, X1 = -1, Y1 = -1;
    int BandY0 = 0, BandY1 = Nowhere; // the rows painted
    uchar* BandBits = nullptr;        // the image's pixels while the rows are limited

    bool Pending = false;
    TColor PendingColor = 0;
    int PendingWidth = -1;
    // The pending pen in pixels: the distance at which coverage falls to 0 (half the width plus half a
    // pixel), and the coverage of its middle (below 1 for pens thinner than a pixel).
    float Reach = 0;
    float Peak = 0;

    // The pen's disk for a grid of positions of its centre within a pixel (finer for narrow pens): Side x
    // Side pixels around the centre's pixel, each row RowBytes long. Segments are drawn as disks at most
    // Step pixels apart. Gathered in one value so that a local copy lives in registers while stamping.
    struct StampGrid {
        const std::uint8_t* Table = nullptr;
        std::uint8_t* Corner = nullptr; // the stamp's first byte for a centre at fixed-point (0, 0)
        std::ptrdiff_t Stride = 0;
        std::size_t StampBytes = 0;
        int Side = 0;
        int RowBytes = 0;
        double Scale = 0; // 2^Bits: pixels to fixed point
        double Lift = 0;  // Pad pixels in fixed point
        float Step = 0;   // in fixed point
        float PerStep = 0;
    };
    static constexpr PixelPoint NoStamp{std::numeric_limits<float>::quiet_NaN(), 0};
    template <int RowBytes>
    void StampPolyline(std::span<const ScreenPoint> Pts, double Margin, RunPlace Place);
    // The pen's disk centred on P, in fixed point.
    template <int RowBytes> static void StampDisk(const StampGrid& G, PixelPoint P);
    // A and B in fixed point; draws the part of A-B from T0 to T1.
    template <int RowBytes>
    static void StampSegment(const StampGrid& G, PixelPoint& Last, PixelPoint A, PixelPoint B, double T0,
                             double T1);

    int Half = 0; // stamp pixels on each side of the centre's pixel
    // What a table of stamps depends on.
    struct StampShape {
        float Reach = 0;
        float Peak = 0;
        int Half = 0;
        int RowBytes = 0;
        int Subpixels = 0;

        friend bool operator==(const StampShape&, const StampShape&) = default;
    };
    static std::shared_ptr<const std::vector<std::uint8_t>> StampTable(const StampShape& Shape);
    std::shared_ptr<const std::vector<std::uint8_t>> Stamps; // null when the pen is too wide for stamps
    StampGrid Grid;
    PixelPoint LastStamp = NoStamp;
};
