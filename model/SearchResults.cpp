// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchResults.h"

#include <algorithm>
#include <tuple>

bool WalkLess(const LatticeWalk& P, const LatticeWalk& Q) {
    if (P.Steps != Q.Steps)
        return P.Steps < Q.Steps;
    return std::lexicographical_compare(
        P.Attrs.begin(), P.Attrs.end(), Q.Attrs.begin(), Q.Attrs.end(),
        [](TSegAttr A, TSegAttr B) { return std::tie(A.Side, A.Order) < std::tie(B.Side, B.Order); });
}

namespace {

ShapeResult& ShapeFor(SearchResult& Result, const ShapeResult& Like) {
    auto It = std::lower_bound(Result.Shapes.begin(), Result.Shapes.end(), Like.Key,
                               [](const ShapeResult& S, const std::string& Key) { return S.Key < Key; });
    if (It == Result.Shapes.end() || It->Key != Like.Key) {
        ShapeResult Fresh = Like;
        Fresh.Walks.clear();
        It = Result.Shapes.insert(It, std::move(Fresh));
    }
    return *It;
}

void AddWalk(ShapeResult& Shape, const LatticeWalk& Walk) {
    const auto It = std::lower_bound(Shape.Walks.begin(), Shape.Walks.end(), Walk, WalkLess);
    Shape.Walks.insert(It, Walk);
}

} // namespace

void AddFind(SearchResult& Result, const SearchFind& Find) {
    ++Result.Found;
    ShapeResult Like;
    Like.Key = Find.Key;
    Like.Facts = Find.Facts;
    Like.Dimension = Find.Dimension;
    ShapeResult& Shape = ShapeFor(Result, Like);
    Shape.Facts.Perfect = Shape.Facts.Perfect || Find.Facts.Perfect;
    AddWalk(Shape, Find.Walk);
}

SearchResult SearchShapes(const SearchQuery& Query,
                          const std::function<void(const SearchProgress&)>& OnProgress,
                          const std::atomic<bool>* Stop,
                          const std::function<void(const SearchFind&)>& OnFind) {
    SearchResult Result;
    Result.Query = Query;
    const SearchTotals Totals = RunCurveSearch(
        Query,
        [&](const SearchFind& Find) {
            AddFind(Result, Find);
            if (OnFind)
                OnFind(Find);
        },
        OnProgress, Stop);
    Result.Tried = Totals.Tried;
    Result.Complete = Totals.Complete;
    return Result;
}

MergedResult MergeResults(const std::vector<SearchResult>& Shards) {
    MergedResult Out;
    if (Shards.empty()) {
        Out.Error = "nothing to merge";
        return Out;
    }
    SearchQuery Whole = Shards.front().Query;
    Whole.Shard = 1;
    Whole.Shards = 1;
    const int Count = Shards.front().Query.Shards;
    std::vector<bool> Seen(static_cast<std::size_t>(Count) + 1, false);
    SearchResult Merged;
    Merged.Query = Whole;
    for (const SearchResult& Part : Shards) {
        SearchQuery Same = Part.Query;
        Same.Shard = 1;
        Same.Shards = 1;
        if (Same != Whole || Part.Query.Shards != Count || Part.Query.Shard < 1 || Part.Query.Shard > Count) {
            Out.Error = "the parts come from different searches";
            return Out;
        }
        if (Seen[static_cast<std::size_t>(Part.Query.Shard)]) {
            Out.Error = "shard " + std::to_string(Part.Query.Shard) + " is given twice";
            return Out;
        }
        Seen[static_cast<std::size_t>(Part.Query.Shard)] = true;
        Merged.Tried += Part.Tried;
        Merged.Found += Part.Found;
        Merged.Complete = Merged.Complete && Part.Complete;
        for (const ShapeResult& Shape : Part.Shapes) {
            ShapeResult& Into = ShapeFor(Merged, Shape);
            Into.Facts.Perfect = Into.Facts.Perfect || Shape.Facts.Perfect;
            for (const LatticeWalk& Walk : Shape.Walks)
                AddWalk(Into, Walk);
        }
    }
    for (int I = 1; I <= Count; ++I)
        if (!Seen[static_cast<std::size_t>(I)]) {
            Out.Error = "shard " + std::to_string(I) + " of " + std::to_string(Count) + " is missing";
            return Out;
        }
    Out.Result = std::move(Merged);
    return Out;
}
