// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFile.h"
#include "RealFormat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

namespace {

Generator TwentySegments() {
    Generator G;
    G.SegCount = MaxSegments;
    for (int k = 0; k <= MaxSegments; ++k)
        G.GenPts[k] = FPoint(k + std::sin(Real(k)) / 3, std::cos(Real(k) * 2.3L) / 7);
    G.Normalize();
    return G;
}

void BM_WriteGenerator(benchmark::State& State) {
    const Generator G = TwentySegments();
    for (auto _ : State)
        benchmark::DoNotOptimize(WriteGenerator(G));
}
BENCHMARK(BM_WriteGenerator);

void BM_ReadGenerator(benchmark::State& State) {
    const std::string Bytes = *WriteGenerator(TwentySegments());
    for (auto _ : State)
        benchmark::DoNotOptimize(ReadGenerator(Bytes));
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Bytes.size()));
}
BENCHMARK(BM_ReadGenerator);

// The exact expansion costs most at the ends of the range.
void BM_FormatReal(benchmark::State& State) {
    const Real Values[] = {2.0L / 3, std::numeric_limits<Real>::max(),
                           std::numeric_limits<Real>::denorm_min()};
    const Real Value = Values[State.range(0)];
    for (auto _ : State)
        benchmark::DoNotOptimize(FormatReal(Value));
}
BENCHMARK(BM_FormatReal)->Arg(0)->Arg(1)->Arg(2);

} // namespace
