// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyFrames.h"
#include "CurvePicture.h"
#include "DeepView.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "Generators.h"
#include "RedrawMemory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const bool MemoryKept = (KeepMemoryForRedraws(), true);

constexpr int ImageW = 636;
constexpr int ImageH = 631;

// The window's view after Clicks zoom-in clicks about the world point P, re-centred on it.
Viewport ZoomedAbout(TFPoint P, int Clicks) {
    Viewport V;
    V.ViewResized(ImageW, ImageH);
    V.ResetView(ImageW, ImageH);
    V.ZoomBy(Clicks);
    V.ViewCenter = P;
    V.OrgX = ImageW / 2;
    V.OrgY = ImageH / 2;
    return V;
}

// The window's view of G and the detailed view Clicks clicks in about the generator's second vertex, where
// its first two copies meet: a point of the curve at every depth, exactly, with copies all round it (a
// point given as Real decimals is kept to the last bit).
struct ViewsAbout {
    Viewport V;
    DeepView Deep;
};
ViewsAbout AboutSecondVertex(const Generator& G, int Clicks) {
    const TFPoint P = G.GenPts[1];
    char X[128], Y[128];
    std::snprintf(X, sizeof X, "%.90Lf", P.X);
    std::snprintf(Y, sizeof Y, "%.90Lf", P.Y);
    const Viewport V = ZoomedAbout(P, 0);
    return {V, *DeepView::About(CopyFrames(G), V, X, Y, Clicks, ImageW, ImageH)};
}

// The window's first frame after a zoom click with detail: the deep view's click and the Viewport it
// shadows, then the curve expanded for the new view, recorded and drawn into the image, with what the frame
// before kept (its frontier, the copies far above the view), as the window's picture keeps it.
// Arguments: generator (0 the Heighway dragon, 1 the terdragon) and zoom clicks about the curve's vertex
// between its first two copies. The iterations click in and out at the centre by turns, a frame each.
void BM_DetailZoom(benchmark::State& State) {
    const Generator G = State.range(0) == 0 ? Dragon() : Terdragon();
    Tpolyline Plain;
    BuildCurve(G, Plain, 12); // the fit's box
    auto [V, Deep] = AboutSecondVertex(G, static_cast<int>(State.range(1)));
    const CopyFrames Frames(G);
    const CurveSettings Settings;
    Tpolyline Line;
    DetailFrontier Kept;
    DetailResult R;
    const auto Frame = [&] {
        R = BuildDetailCurve(G, V, Deep, Settings, CurveBounds::Of(Plain), Line, {}, nullptr, &Kept);
        const CurveDrawing Drawn =
            DrawCurvePictureAndImage(Line, *R.DrawView, Settings, QSize(ImageW, ImageH));
        benchmark::DoNotOptimize(Drawn.Image.constBits());
    };
    Frame();
    bool In = true;
    for (auto _ : State) {
        Deep.Click(Frames, In ? MouseButton::Left : MouseButton::Right, {}, ImageW / 2, ImageH / 2, ImageW,
                   ImageH);
        V = Deep.Shadow(Frames, V);
        Frame();
        In = !In;
    }
    State.counters["points"] = Line.Count + 1;
    State.counters["pixel"] = static_cast<double>(R.Pixel * Deep.ScaleMantissa());
    State.counters["address"] = static_cast<double>(Deep.Address.size());
}
BENCHMARK(BM_DetailZoom)->ArgsProduct({{0, 1}, {0, 100, 1000, 10000, 100000}})->Unit(benchmark::kMillisecond);

// The same views reached at once, with nothing kept from a frame before: the copies are planned from the
// whole curve, as for kurvilon-render --center.
void BM_DetailZoomAtOnce(benchmark::State& State) {
    const Generator G = State.range(0) == 0 ? Dragon() : Terdragon();
    Tpolyline Plain;
    BuildCurve(G, Plain, 12);
    const auto [V, Deep] = AboutSecondVertex(G, static_cast<int>(State.range(1)));
    const CurveSettings Settings;
    Tpolyline Line;
    for (auto _ : State) {
        const DetailResult R = BuildDetailCurve(G, V, Deep, Settings, CurveBounds::Of(Plain), Line);
        const CurveDrawing Drawn =
            DrawCurvePictureAndImage(Line, *R.DrawView, Settings, QSize(ImageW, ImageH));
        benchmark::DoNotOptimize(Drawn.Image.constBits());
    }
    State.counters["address"] = static_cast<double>(Deep.Address.size());
}
BENCHMARK(BM_DetailZoomAtOnce)
    ->ArgsProduct({{0, 1}, {0, 100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

// The same views drawn refined, as kurvilon-render writes them: every piece under a pixel (the pen's width,
// 1.6 pixels, here), streamed into the image, in one pass as a file gets it (after the pass for the box).
void BM_DetailZoomRefined(benchmark::State& State) {
    const Generator G = State.range(0) == 0 ? Dragon() : Terdragon();
    const auto [V, Deep] = AboutSecondVertex(G, static_cast<int>(State.range(1)));
    const CurveSettings Settings;
    const auto Result = std::make_shared<DetailResult>();
    CurveBounds Box;
    for (auto _ : State) {
        const CurveSource Refined = RefinedDetailCurve(G, V, Deep, Settings, CurveBounds{}, Result);
        Box = CurveBounds{};
        Refined(Box);
        const QImage Image =
            DrawStreamedCurveImage(Refined, Box, *Result->DrawView, Settings, QSize(ImageW, ImageH));
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.counters["points"] = static_cast<double>(Box.Count + 1);
}
BENCHMARK(BM_DetailZoomRefined)
    ->ArgsProduct({{0, 1}, {0, 100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

// The same-run reference: the plain picture of a depth-button curve of 177,147 points drawn again, as a
// zoom click without detail does.
void BM_DetailZoomReference(benchmark::State& State) {
    Generator G = Terdragon();
    Tpolyline Line;
    BuildCurve(G, Line, 11);
    const Viewport V = ZoomedAbout(FPoint(0.5L, 0), 0);
    for (auto _ : State) {
        const CurveDrawing Drawn = DrawCurvePictureAndImage(Line, V, CurveSettings{}, QSize(ImageW, ImageH));
        benchmark::DoNotOptimize(Drawn.Image.constBits());
    }
    State.counters["points"] = Line.Count + 1;
}
BENCHMARK(BM_DetailZoomReference)->Unit(benchmark::kMillisecond);

} // namespace
