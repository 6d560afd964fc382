// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCurve.h"

#include "CurveRaster.h"
#include "StrokeSharing.h"

#include <array>
#include <cmath>

namespace {

// How much of the pen colour the tint keeps, and how far its brightness stays from the background's.
constexpr int PenShare = 45; // per cent
constexpr int MinContrast = 70;

int Brightness(TColor C) {
    return (299 * TColorRed(C) + 587 * TColorGreen(C) + 114 * TColorBlue(C)) / 1000;
}

TColor Mix(TColor A, TColor B, int APercent) {
    const auto Part = [&](int X, int Y) { return (X * APercent + Y * (100 - APercent) + 50) / 100; };
    return MakeTColor(Part(TColorRed(A), TColorRed(B)), Part(TColorGreen(A), TColorGreen(B)),
                      Part(TColorBlue(A), TColorBlue(B)));
}

// A canvas whose lines go to the raster through the stroke sharing; the live curve draws nothing else.
class RasterCanvas final : public Canvas {
  public:
    explicit RasterCanvas(StrokeSharing& Strokes) : Strokes(Strokes) {}

    void Polyline(std::span<const ScreenPoint> Pts) override {
        Strokes.Polyline(Pts, State().PenColor, State().PenWidth);
    }
    void Polygon(std::span<const ScreenPoint>) override {}
    void Ellipse(int, int, int, int) override {}
    void FillRect(int, int, int, int) override {}
    void TextOut(int, int, const QString&) override {}

  protected:
    void DrawLine(ScreenPoint From, ScreenPoint To) override {
        const std::array<ScreenPoint, 2> Pts{From, To};
        Polyline(Pts);
    }

  private:
    StrokeSharing& Strokes;
};

} // namespace

TColor LiveCurveColor(TColor PenColor) {
    const TColor Pale = Mix(PenColor, EditorBackColor, PenShare);
    TColor Tint = Pale;
    const int Back = Brightness(EditorBackColor);
    // A pen close to the background in brightness is darkened (or lightened) until the curve shows.
    const TColor Away = Back >= 128 ? clBlack : clWhite;
    for (int Share = 10; std::abs(Brightness(Tint) - Back) < MinContrast && Share <= 100; Share += 10)
        Tint = Mix(Away, Pale, Share);
    return Tint;
}

void DrawLiveCurve(QImage& Img, const Tpolyline& Line, const Viewport& View, const CurveSettings& Settings,
                   int Threads) {
    if (Img.isNull() || View.MetaHeight < 1)
        return;
    CurveRaster Raster(Img, static_cast<double>(Img.width()) / MetaWidth,
                       static_cast<double>(Img.height()) / View.MetaHeight);
    {
        StrokeSharing Strokes(Raster, Threads);
        RasterCanvas C(Strokes);
        C.SetPenColor(LiveCurveColor(Settings.PenColor));
        C.SetPenWidth(Settings.PenWidthItem * PenUnitsPerItem);
        Draw(Line, C, View, false);
        Strokes.Finish();
    }
    Raster.Flush();
}
