// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveAnalysis.h"
#include "CurveStream.h"
#include "Expansion.h"
#include "Generators.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <span>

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

// The curves the self-contact test is timed on, by number: 0 the Heighway dragon at depth 17 (131,072
// pieces, touching at its corners), 1 the terdragon at depth 11 (177,147 pieces on a triangular lattice,
// up to three passes a vertex), 2 the zig-zag of three segments at depth 11 (177,147 pieces, no contact).
struct ContactCurve {
    Generator Gen;
    int Depth;
};

ContactCurve ContactCase(std::int64_t Which) {
    if (Which == 0)
        return {Dragon(), 17};
    if (Which == 1)
        return {Terdragon(), 11};
    return {ZigZag(3), 11};
}

// The curve is built once; only the contact search is timed. Its reference is BM_BuildCurve on the same
// curve in the same run.
void BM_SelfContact(benchmark::State& State) {
    const ContactCurve C = ContactCase(State.range(0));
    Tpolyline Line;
    BuildCurve(C.Gen, Line, C.Depth);
    const std::span<const TFPoint> Pts(Line.Pts.data(), static_cast<std::size_t>(Line.Count) + 1);
    SelfContact Kind = SelfContact::None;
    for (auto _ : State) {
        Kind = FindSelfContact(Pts).Kind;
        benchmark::DoNotOptimize(Kind);
    }
    State.counters["pieces"] = Line.Count;
    State.counters["kind"] = static_cast<double>(Kind);
}
BENCHMARK(BM_SelfContact)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Reference for BM_SelfContact: expanding the same curves.
void BM_ContactCurveBuild(benchmark::State& State) {
    const ContactCurve C = ContactCase(State.range(0));
    Tpolyline Line;
    for (auto _ : State) {
        BuildCurve(C.Gen, Line, C.Depth);
        benchmark::DoNotOptimize(Line.Pts.data());
    }
    State.counters["pieces"] = Line.Count;
}
BENCHMARK(BM_ContactCurveBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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

// What --info computes for a curve, by number: 0 the Heighway dragon at depth 16, 1 the terdragon at
// depth 11. Range 1 is 0 for the facts of the depth alone (the expansion, the self-contact and the box,
// as before the limit curve's facts came), 1 for all of AnalyseCurve with the boundary, tile and hull.
void BM_CurveInfo(benchmark::State& State) {
    ContactCurve C = ContactCase(State.range(0));
    if (State.range(0) == 0)
        C.Depth = 16;
    const bool Shape = State.range(1) != 0;
    Tpolyline Line;
    for (auto _ : State) {
        BuildCurve(C.Gen, Line, C.Depth);
        const std::span<const TFPoint> Pts(Line.Pts.data(), static_cast<std::size_t>(Line.Count) + 1);
        if (Shape) {
            const CurveAnalysis A = AnalyseCurve(C.Gen, C.Depth, Line);
            benchmark::DoNotOptimize(A.Boundary);
        } else {
            const ContactReport R = FindSelfContact(Pts);
            benchmark::DoNotOptimize(R);
        }
    }
    State.counters["pieces"] = Line.Count;
}
BENCHMARK(BM_CurveInfo)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
