// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePicture.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "Generators.h"
#include "RedrawMemory.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

// A zoom click with detail: the curve expanded for the new view, recorded and drawn into the image.
// Arguments: generator (0 the Heighway dragon, 1 the terdragon) and zoom clicks about a point inside it.
void BM_DetailZoom(benchmark::State& State) {
    const Generator G = State.range(0) == 0 ? Dragon() : Terdragon();
    // A point of the curve at depth 12, well inside the area the curve fills.
    Tpolyline Plain;
    BuildCurve(G, Plain, 12);
    const TFPoint P = Plain.Pts[static_cast<std::size_t>(Plain.Count) * 3 / 7];
    const Viewport V = ZoomedAbout(P, static_cast<int>(State.range(1)));
    const DeepCenter Center(V);
    const CurveSettings Settings;
    Tpolyline Line;
    DetailResult R;
    for (auto _ : State) {
        R = BuildDetailCurve(G, V, Center, Settings, CurveBounds::Of(Plain), Line);
        const CurveDrawing Drawn =
            DrawCurvePictureAndImage(Line, *R.DrawView, Settings, QSize(ImageW, ImageH));
        benchmark::DoNotOptimize(Drawn.Image.constBits());
    }
    State.counters["points"] = Line.Count + 1;
    State.counters["pixel"] = static_cast<double>(R.Pixel * V.Scale);
}
BENCHMARK(BM_DetailZoom)->ArgsProduct({{0, 1}, {0, 20, 100, 400}})->Unit(benchmark::kMillisecond);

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
