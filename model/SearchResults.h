// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSearch.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One shape: the candidates found whose curves are one up to the lattice's symmetries and reversal.
struct ShapeResult {
    std::string Key;
    std::vector<LatticeWalk> Walks; // in WalkLess order
    CurveFacts Facts;               // Perfect when one of the walks is: it depends on where the curve starts
    Real Dimension = 0;

    friend bool operator==(const ShapeResult&, const ShapeResult&) = default;
};

// What a search (or one shard of it) found, shapes in key order.
struct SearchResult {
    SearchQuery Query;
    std::int64_t Tried = 0;
    std::int64_t Found = 0;
    bool Complete = true;
    std::vector<ShapeResult> Shapes;

    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

// Steps first, then the attributes (Side, then Order).
bool WalkLess(const LatticeWalk& P, const LatticeWalk& Q);

// Files a find under its shape; counts it.
void AddFind(SearchResult& Result, const SearchFind& Find);

// Runs the query and collects its finds. OnFind, when given, also sees each one as it comes.
SearchResult SearchShapes(const SearchQuery& Query,
                          const std::function<void(const SearchProgress&)>& OnProgress = {},
                          const std::atomic<bool>* Stop = nullptr,
                          const std::function<void(const SearchFind&)>& OnFind = {});

// The result of the whole search from the results of all its shards, each once; the error says why not.
struct MergedResult {
    std::optional<SearchResult> Result;
    std::string Error;
};
MergedResult MergeResults(const std::vector<SearchResult>& Shards);
