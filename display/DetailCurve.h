// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveBounds.h"
#include "CurvePicture.h"
#include "CurveSource.h"
#include "CurveStyle.h"
#include "DeepCenter.h"
#include "DeepView.h"
#include "DetailView.h"
#include "Generator.h"
#include "Tpolyline.h"
#include "Viewport.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// How a detailed curve came out.
struct DetailResult {
    // The view that draws the curve's points, which are relative to the centre: View with its centre at
    // the origin. Empty when the generator's copies do not shrink; the curve is then left untouched.
    std::optional<Viewport> DrawView;
    DetailEnd End = DetailEnd::Complete;
    // Where the picture is cut short when End says it is: relative to the centre, as the curve's points.
    std::optional<RealPoint> CutAt;
    Real Pixel = 0; // the chord length the copies were expanded down to, in world units
};

// One arm of a styled detailed curve. Arm Arm of Arms is the curve turned about its first point by Arm / Arms
// of a whole turn; its colours are its runs of the plain curve at Depth (MakeCurvePaint's), in, and the same
// colours as runs of the detailed curve's own pieces, Drawn, out, for a CurvePaint to draw it with. A piece
// takes the colour of the piece of the plain curve it lies in, found from its place in the curve, so the
// colours stay where they are at any zoom.
struct DetailArm {
    int Arm = 0, Arms = 1; // Arms divides 12
    std::vector<ColourRun> Runs;
    int Depth = 0;
    std::vector<ColourRun> Drawn;
};

// What a detailed picture keeps for the next one: the copies far above the view that meet its centre, at
// some levels of its address, so that a picture after a click or a notch places only the levels the input
// changed instead of walking the address from the whole curve. It belongs to one view as it moves (one arm
// of the window's picture); a picture of another generator or colour depth starts it afresh.
class DetailFrontier {
  public:
    DetailFrontier();
    ~DetailFrontier();
    DetailFrontier(DetailFrontier&&) noexcept;
    DetailFrontier& operator=(DetailFrontier&&) noexcept;

    // What another picture of the same view needs, for a thread of its own: the last level kept.
    DetailFrontier Copy() const;

    struct Kept;
    std::unique_ptr<Kept> Levels;
};

// Arm Arm of Paint, a paint of the curve at Depth, for a detailed curve.
DetailArm DetailArmOf(const CurvePaint& Paint, int Arm, int Depth);
// The paint the detailed arms are drawn with: Paint's corners, and the arms' colours by their own pieces.
// Each arm is a detailed curve of its own, already turned.
CurvePaint DetailPaintOf(const CurvePaint& Paint, const std::vector<DetailArm>& Arms);

// Fills Line with the limit curve of Gen as the view around Center shows it: every copy whose bound disc
// meets the image (and the pen's reach around it) expanded until it is shorter than a pixel. When a count
// at a coarser length says that would take more than about 20 % of the piece budget in view, the copies stop
// at the longer length that keeps to it. With AutoFit the whole curve is in view and a pixel is that of the
// picture fitted to Fitted, the bounds of the plain curve of the chosen depth. Budget.Pieces must be below
// Line's capacity. With Arm, the curve is that arm, and its Drawn runs are those of Line. With Frontier, the
// copies far above the view are taken from it and kept in it for the next picture of the same view.
// The picture's points are in view units, 2^-Deep.ScaleExponent() world units about the view's centre; the
// sizes (MetaRatio, MetaHeight) come from Sizes, the scale, centre and origin from Deep. With AutoFit, Deep
// is the world view of the Viewport (DeepView(View)).
DetailResult BuildDetailCurve(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                              const CurveSettings& Settings, const CurveBounds& Fitted, Tpolyline& Line,
                              const DetailBudget& Budget = {}, DetailArm* Arm = nullptr,
                              DetailFrontier* Frontier = nullptr);
// The same for the view of the Viewport about a centre in DeepReal.
DetailResult BuildDetailCurve(const Generator& Gen, const Viewport& View, const DeepCenter& Center,
                              const CurveSettings& Settings, const CurveBounds& Fitted, Tpolyline& Line,
                              const DetailBudget& Budget = {}, DetailArm* Arm = nullptr);

// The detailed picture of every arm of Paint, a paint of the plain curve at Depth (one arm without): arm a in
// Lines[a] (made as needed) by BuildDetailCurve, within its share of Budget, with Frontiers[a] (made as
// needed) when given. Paint becomes the paint the arms are drawn with. The result is the first arm's, cut
// where the first arm cut short is.
DetailResult BuildDetailArms(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                             const CurveSettings& Settings, const CurveBounds& Fitted,
                             std::vector<std::unique_ptr<Tpolyline>>& Lines, const DetailBudget& Budget,
                             std::optional<CurvePaint>& Paint, int Depth,
                             std::vector<DetailFrontier>* Frontiers = nullptr);

// Pieces in view a refined picture may have: a view filled with curve at a pixel has a few million.
constexpr std::int64_t RefinedPieceLimit = 50000000;

// The detailed curve as a file gets it: every piece shorter than a pixel, or than the pen's width where that
// is wider, handed to the sink in blocks as it is walked, so that memory does not grow with the pieces. Empty
// when the copies do not shrink. Result gets the view that draws the points and the pixel at once, and how
// the walk ended after each pass. PiecePixels, when given, is the pieces' length in pixels instead (a step
// of the window's refinement). With Arm, the curve is that arm, and its Drawn runs are kept on the first
// pass: those of the points the source hands on, each pass the same. With Frontier, as BuildDetailCurve.
CurveSource RefinedDetailCurve(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                               const CurveSettings& Settings, const CurveBounds& Fitted,
                               const std::shared_ptr<DetailResult>& Result, Real PiecePixels = 0,
                               std::int64_t MaxPieces = RefinedPieceLimit,
                               const std::shared_ptr<DetailArm>& Arm = {},
                               DetailFrontier* Frontier = nullptr);

// A step of the window's refinement, RefinedDetailCurve's curve with pieces PiecePixels long, drawn at Size:
// in the pen, or in Paint's colours, corners and arms (a paint of the plain curve at Depth). A null image
// when the copies do not shrink, or when Stop was set: the walk then ends at its next block. Arm a takes
// Frontiers[a] when there is one.
QImage RefinedDetailImage(const Generator& Gen, const Viewport& Sizes, const DeepView& Deep,
                          const CurveSettings& Settings, const CurveBounds& Fitted, const CurvePaint* Paint,
                          int Depth, Real PiecePixels, QSize Size, const std::atomic<bool>* Stop = nullptr,
                          std::vector<DetailFrontier>* Frontiers = nullptr);
