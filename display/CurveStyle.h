// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "CurveBounds.h"
#include "CurveDrawer.h"
#include "Generator.h"
#include "Palettes.h"

#include <cstdint>
#include <vector>

// How the curve's pieces are coloured.
enum class ColourMode {
    One,    // the pen colour
    Along,  // piece i of N takes the palette at (i + 1/2) / N
    Copies, // every piece takes the colour of the piece of the curve at CopyLevel it descends from
};

// Colours at most this many steps apart along the palette, so that a coloured curve is a few hundred
// strokes at most, whatever its number of pieces, and a picture in the thin pen still takes a PNG palette
// with its background. The steps are finer than the eye tells apart.
constexpr int MaxColourSteps = 255;
constexpr int MaxCopyLevel = 6;
constexpr double DefaultRoundFraction = 0.25;

// How a curve is drawn beyond its pen: colours, rounded corners and arms. The default draws as before.
struct CurveStyle {
    ColourMode Colour = ColourMode::One;
    int CopyLevel = 1; // 1 to MaxCopyLevel
    Palette Ramp;
    // Each piece's ends cut back by this share of its length (0 to 1/2) and joined to the next piece by a
    // quadratic curve about their shared vertex; 0 draws sharp corners.
    double Round = 0;
    // The curve and its copies turned about its first point by 360 / Arms degrees.
    int Arms = 1;

    bool Plain() const { return Colour == ColourMode::One && Round == 0 && Arms == 1; }
    friend bool operator==(const CurveStyle&, const CurveStyle&) = default;
};

// From this piece of an arm on, the pieces take this colour.
struct ColourRun {
    Real First = 0;
    TColor Colour = 0;
};

// A style made ready for one curve: where the colours change along each arm, and the point the arms
// turn about.
struct CurvePaint {
    CurveStyle Style;
    TFPoint Origin{};
    std::vector<std::vector<ColourRun>> Runs; // per arm; empty in one colour
    // Each arm's points come turned already (a detailed picture walks each arm on its own).
    bool ArmsTurned = false;
};

// The paint of Gen's curve at Depth (the pieces a stored or streamed curve of that depth holds).
CurvePaint MakeCurvePaint(const CurveStyle& Style, const Generator& Gen, int Depth);

// The box that holds every arm of a curve whose own box is Box: the turned boxes' corners.
CurveBounds ArmsBounds(const CurveBounds& Box, const CurvePaint& Paint);

// Receives one arm of a styled curve: its points turned and with their corners cut and rounded, and the
// places where its colour changes.
class StyledSink {
  public:
    virtual ~StyledSink() = default;
    virtual void Points(std::span<const TFPoint> Points) = 0;
    // The points from the last one given on take the colour C.
    virtual void Colour(TColor C) = 0;
};

// Shapes one arm of a curve for a StyledSink as its points come: turns them about the paint's origin,
// cuts and rounds the corners, and says where a colour run begins.
class CurveStyler final : public CurveSink {
  public:
    CurveStyler(const CurvePaint& Paint, int Arm, StyledSink& Out);

    bool Take(std::span<const TFPoint> Points) override;
    // Hands on what is left: the last point of a rounded curve.
    void Finish();

  private:
    // The next point drawn; the straight part ending at it belongs to piece Piece.
    void Emit(const TFPoint& P, std::uint64_t Piece);
    void Send();
    std::uint64_t StartOf(std::size_t I) const;
    void Corner(const TFPoint& A, const TFPoint& V, const TFPoint& B, std::uint64_t Piece);

    StyledSink& Out;
    const CurvePaint& Paint;
    const std::vector<ColourRun>* Runs = nullptr;
    std::size_t NextRun = 0;
    std::uint64_t NextStart = 0; // the first piece of run NextRun
    Real Cos = 1, Sin = 0;
    bool Turned = false;
    double Round;
    std::uint64_t Seen = 0;   // points taken so far
    TFPoint Before{}, Last{}; // the two points before the next, turned
    std::vector<TFPoint> Pending;
};

// Draws one arm of a curve in the paint's colours and corners: a CurveDrawer fed by a CurveStyler, the
// canvas's pen colour changed where a colour run begins.
class StyledCurveDrawer final : public CurveSink, private StyledSink {
  public:
    StyledCurveDrawer(Canvas& C, const Viewport& View, bool AutoFit, const CurveBounds& Box,
                      const CurvePaint& Paint, int Arm);

    bool Take(std::span<const TFPoint> Points) override { return Styler.Take(Points); }
    void Finish();

  private:
    void Points(std::span<const TFPoint> Points) override { Inner.Take(Points); }
    void Colour(TColor Colour) override;

    Canvas& C;
    CurveDrawer Inner;
    CurveStyler Styler;
};

// Draws every arm of a curve: Feed(Sink) hands the curve's points once per call.
template <class FeedFn>
void DrawStyled(Canvas& C, const Viewport& View, bool AutoFit, const CurveBounds& Box,
                const CurvePaint& Paint, FeedFn&& Feed) {
    const CurveBounds All = ArmsBounds(Box, Paint);
    for (int Arm = 0; Arm < Paint.Style.Arms; ++Arm) {
        StyledCurveDrawer Drawer(C, View, AutoFit, All, Paint, Arm);
        const bool Going = Feed(Drawer);
        Drawer.Finish();
        if (!Going)
            return;
    }
}
