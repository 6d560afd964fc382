// SPDX-License-Identifier: GPL-3.0-or-later
// Time per N of the curve search, with the candidates tried per second: the triangular lattice's `same`
// family for plane-filling curves and the square lattice's folding family for self-avoiding ones.
#include "SearchResults.h"

#include <benchmark/benchmark.h>

namespace {

void RunSearch(benchmark::State& State, LatticeKind Kind, SearchFamily Family, SearchRequirement Require) {
    SearchQuery Q;
    Q.Kind = Kind;
    Q.Segments = static_cast<int>(State.range(0));
    Q.Family = Family;
    Q.Require = Require;
    std::int64_t Tried = 0, Found = 0, Shapes = 0;
    for (auto _ : State) {
        const SearchResult R = SearchShapes(Q);
        Tried += R.Tried;
        Found = R.Found;
        Shapes = static_cast<std::int64_t>(R.Shapes.size());
        benchmark::DoNotOptimize(R.Shapes.data());
    }
    State.counters["tried_per_s"] = benchmark::Counter(static_cast<double>(Tried), benchmark::Counter::kIsRate);
    State.counters["found"] = static_cast<double>(Found);
    State.counters["shapes"] = static_cast<double>(Shapes);
}

void BM_SearchTriangularSame(benchmark::State& State) {
    RunSearch(State, LatticeKind::Triangular, SearchFamily::Same, SearchRequirement::PlaneFilling);
}
BENCHMARK(BM_SearchTriangularSame)->Arg(13)->Arg(16)->Arg(19)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SearchFolding(benchmark::State& State) {
    RunSearch(State, LatticeKind::Square, SearchFamily::Folding, SearchRequirement::SelfAvoiding);
}
BENCHMARK(BM_SearchFolding)->Arg(16)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
