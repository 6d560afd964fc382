// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LatticeWalk.h"
#include "Real.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Which generators of N lattice steps are candidates.
enum class SearchFamily {
    Same,    // every segment forward and as drawn; turns 0, +-90 (square) or 0, +-120 degrees (triangular)
    Folding, // square only: turns +-90, the first to the left; segments alternately forward and reversed
    Free,    // turns between unit directions (no U-turn), each segment any of the four replaced attributes
};

// What a candidate's curve must be to be found; each implies the ones before.
enum class SearchRequirement { SelfAvoiding, PlaneFilling, Perfect };

constexpr int MaxCheckDepth = 5;

struct SearchQuery {
    LatticeKind Kind = LatticeKind::Triangular;
    int Segments = 3;
    SearchFamily Family = SearchFamily::Same;
    SearchRequirement Require = SearchRequirement::PlaneFilling;
    int CheckDepth = 3; // the curve at this depth must not retrace or cross itself
    int Shard = 1;      // this run searches part Shard (1-based) of Shards disjoint parts
    int Shards = 1;

    friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

// The words the command line and the results use.
std::string_view LatticeName(LatticeKind Kind);
std::string_view FamilyName(SearchFamily Family);
std::string_view RequirementName(SearchRequirement Require);
std::optional<LatticeKind> LatticeNamed(std::string_view Name);
std::optional<SearchFamily> FamilyNamed(std::string_view Name);
std::optional<SearchRequirement> RequirementNamed(std::string_view Name);

// Why a query cannot run, one English sentence; empty for a good one.
std::optional<std::string> QueryError(const SearchQuery& Query);

// What the check finds about one walk's curve at the check depth.
struct CurveFacts {
    bool SelfAvoiding = false; // retraces no piece and crosses itself nowhere (touching is allowed)
    bool PlaneFilling = false; // self-avoiding, and the chord's squared length is N steps
    // Square lattice: plane-filling, and the four copies turned about the first point by quarter turns
    // pass exactly twice through every lattice point near it.
    bool Perfect = false;

    friend bool operator==(const CurveFacts&, const CurveFacts&) = default;
};

// The full check of one walk (any attributes, any lattice), as the search applies it.
CurveFacts ExamineWalk(const LatticeWalk& Walk, int CheckDepth);

// A candidate that met the requirement.
struct SearchFind {
    LatticeWalk Walk;
    std::string Key; // ShapeKey at the check depth
    CurveFacts Facts;
    Real Dimension = 0; // similarity dimension

    friend bool operator==(const SearchFind&, const SearchFind&) = default;
};

struct SearchProgress {
    std::int64_t PartsDone = 0;
    std::int64_t PartsTotal = 0; // of this shard
    std::int64_t Tried = 0;      // candidates of N steps that reached the full check
    std::int64_t Found = 0;
};

struct SearchTotals {
    std::int64_t Tried = 0;
    std::int64_t Found = 0;
    bool Complete = false; // false when stopped early

    friend bool operator==(const SearchTotals&, const SearchTotals&) = default;
};

// Enumerates the query's candidates in a fixed order, calling OnFind for each one found and OnProgress
// after each part of the search (both on the calling thread). Ends early when *Stop turns true.
SearchTotals RunCurveSearch(const SearchQuery& Query, const std::function<void(const SearchFind&)>& OnFind,
                            const std::function<void(const SearchProgress&)>& OnProgress = {},
                            const std::atomic<bool>* Stop = nullptr);
