// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveStream.h"
#include "Expansion.h"

#include <benchmark/benchmark.h>

namespace {

// N replaced segments zig-zagging along the x axis.
Generator ZigZag(int N) {
    Generator G;
    G.SegCount = N;
    for (int k = 0; k <= N; ++k)
        G.GenPts[k] = FPoint(k, (k % 2) * 0.3L);
    G.GenPts[N] = FPoint(N, 0);
    G.Normalize();
    return G;
}

void BM_BuildCurve(benchmark::State& State) {
    const Generator G = ZigZag(static_cast<int>(State.range(0)));
    const int Depth = static_cast<int>(State.range(1));
    Tpolyline Line;
    for (auto _ : State) {
        BuildCurve(G, Line, Depth);
        benchmark::DoNotOptimize(Line.Pts.data());
    }
    State.counters["points"] = Line.Count + 1;
    State.SetItemsProcessed(State.iterations() * (Line.Count + 1));
}
BENCHMARK(BM_BuildCurve)->Args({2, 17})->Args({3, 11})->Args({20, 4})->Unit(benchmark::kMillisecond);

// The same curves streamed into a sink that only looks at each block: the walk's own cost per point.
void BM_StreamCurve(benchmark::State& State) {
    class Counting final : public CurveSink {
      public:
        bool Take(std::span<const TFPoint> Points) override {
            benchmark::DoNotOptimize(Points.data());
            Count += static_cast<std::int64_t>(Points.size());
            return true;
        }
        std::int64_t Count = 0;
    };
    const Generator G = ZigZag(static_cast<int>(State.range(0)));
    const int Depth = static_cast<int>(State.range(1));
    Counting Sink;
    for (auto _ : State) {
        Sink.Count = 0;
        StreamCurve(G, Depth, Sink);
    }
    State.counters["points"] = static_cast<double>(Sink.Count);
    State.SetItemsProcessed(State.iterations() * Sink.Count);
}
BENCHMARK(BM_StreamCurve)
    ->Args({2, 17})
    ->Args({3, 11})
    ->Args({20, 4})
    ->Args({2, 24})
    ->Unit(benchmark::kMillisecond);

} // namespace
