#include "CurvePicture.h"
#include "Expansion.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int ImageW = 636;
constexpr int ImageH = 631;
constexpr int Depth = 11; // 3^11 = 177,147 pieces

// Three replaced segments: a flat "N" whose copies alternate side and direction.
Generator ThreeSegments() {
    Generator G;
    G.SegCount = 3;
    G.GenPts[1] = FPoint(0.35L, 0.25L);
    G.GenPts[2] = FPoint(0.65L, -0.25L);
    G.GenPts[3] = FPoint(1, 0);
    G.SegAttr[0] = MakeAttr(1, 1);
    G.SegAttr[1] = MakeAttr(-1, -1);
    G.SegAttr[2] = MakeAttr(1, 1);
    G.Normalize();
    return G;
}

Viewport DefaultView() {
    Viewport V;
    V.ViewResized(ImageW, ImageH);
    V.ResetView(ImageW, ImageH);
    return V;
}

void BM_DrawCurve(benchmark::State& State) {
    const Generator G = ThreeSegments();
    Tpolyline Line;
    BuildCurve(G, Line, Depth);
    const Viewport V = DefaultView();
    for (auto _ : State) {
        RecordingCanvas Meta = DrawCurvePicture(Line, V, CurveSettings{});
        benchmark::DoNotOptimize(Meta.Ops().data());
    }
    State.counters["points"] = Line.Count + 1;
    State.SetItemsProcessed(State.iterations() * (Line.Count + 1));
}
BENCHMARK(BM_DrawCurve)->Unit(benchmark::kMillisecond);

// The whole path of a depth button: expand, record the picture, stretch it over the curve image.
void BM_DepthButton(benchmark::State& State) {
    const Generator G = ThreeSegments();
    Tpolyline Line;
    const Viewport V = DefaultView();
    QImage CImg(ImageW, ImageH, QImage::Format_RGB32);
    for (auto _ : State) {
        BuildCurve(G, Line, Depth);
        const RecordingCanvas Meta = DrawCurvePicture(Line, V, CurveSettings{});
        QPainter Painter(&CImg);
        Meta.Replay(Painter, QRectF(0, 0, ImageW, ImageH));
        Painter.end();
        benchmark::DoNotOptimize(CImg.constBits());
    }
    State.counters["points"] = Line.Count + 1;
}
BENCHMARK(BM_DepthButton)->Unit(benchmark::kMillisecond);

// The stretch alone, for each pen width item: wide pens are stroked, width 0 is a cosmetic line.
void BM_StretchDraw(benchmark::State& State) {
    const Generator G = ThreeSegments();
    Tpolyline Line;
    BuildCurve(G, Line, Depth);
    CurveSettings Settings;
    Settings.PenWidthItem = static_cast<int>(State.range(0));
    const RecordingCanvas Meta = DrawCurvePicture(Line, DefaultView(), Settings);
    QImage CImg(ImageW, ImageH, QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter Painter(&CImg);
        Meta.Replay(Painter, QRectF(0, 0, ImageW, ImageH));
        Painter.end();
        benchmark::DoNotOptimize(CImg.constBits());
    }
}
BENCHMARK(BM_StretchDraw)->Arg(0)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
