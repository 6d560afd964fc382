// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveHull.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many rounds the hull is as exact as it gets for a ratio this close to 1.
constexpr int MaxRounds = 20000;
// Hull vertices that turn by less than this (a cross product relative to the squared size) are dropped,
// so points that pile up on one edge of the limit do not grow the polygon without end.
constexpr Real Flat = 1e-24L;

Real Cross(const TFPoint& O, const TFPoint& A, const TFPoint& B) {
    return (A.X - O.X) * (B.Y - O.Y) - (A.Y - O.Y) * (B.X - O.X);
}

// Andrew's monotone chain, counterclockwise, without points on an edge.
std::vector<TFPoint> ConvexHull(std::vector<TFPoint> Pts) {
    std::sort(Pts.begin(), Pts.end(),
              [](const TFPoint& A, const TFPoint& B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); });
    Pts.erase(std::unique(Pts.begin(), Pts.end()), Pts.end());
    if (Pts.size() < 3)
        return Pts;
    const Real Size = std::max(Pts.back().X - Pts.front().X, Real{1e-300L});
    const Real Tolerance = Flat * Size * Size;
    std::vector<TFPoint> H(2 * Pts.size());
    std::size_t K = 0;
    for (const TFPoint& P : Pts) {
        while (K >= 2 && Cross(H[K - 2], H[K - 1], P) <= Tolerance)
            --K;
        H[K++] = P;
    }
    for (std::size_t I = Pts.size() - 1, Lower = K + 1; I-- > 0;) {
        while (K >= Lower && Cross(H[K - 2], H[K - 1], Pts[I]) <= Tolerance)
            --K;
        H[K++] = Pts[I];
    }
    H.resize(K - 1);
    return H;
}

HullFacts Measure(const std::vector<TFPoint>& H) {
    HullFacts F;
    for (std::size_t I = 0; I < H.size(); ++I) {
        const TFPoint& A = H[I];
        const TFPoint& B = H[(I + 1) % H.size()];
        F.Area += (A.X * B.Y - A.Y * B.X) / 2;
        F.Perimeter += std::hypot(B.X - A.X, B.Y - A.Y);
    }
    return F;
}

} // namespace

std::optional<std::vector<TFPoint>> LimitHullPolygon(const Generator& Gen) {
    const int N = Gen.SegCount;
    Real Largest = 0;
    for (int K = 0; K < N; ++K)
        if (Gen.SegAttr[K].Side != 0)
            Largest = std::max(Largest, std::hypot(Gen.UnitPts[K + 1].X - Gen.UnitPts[K].X,
                                                   Gen.UnitPts[K + 1].Y - Gen.UnitPts[K].Y));
    if (!(Largest < 1))
        return std::nullopt;
    // The hulls of the levels grow towards the limit's, their distance shrinking by Largest a round; a
    // change this small then leaves less than HullPrecision still to come.
    const Real Settled = HullPrecision * (1 - Largest) / std::max(Largest, Real{1e-3L}) / 100;

    std::vector<TFPoint> Hull = ConvexHull({Gen.UnitPts.begin(), Gen.UnitPts.begin() + N + 1});
    HullFacts Before = Measure(Hull);
    for (int Round = 0; Round < MaxRounds; ++Round) {
        // The generator's vertices (so the plain segments) and every replaced segment's copy of the hull,
        // placed as the expansion places it.
        std::vector<TFPoint> Pts(Gen.UnitPts.begin(), Gen.UnitPts.begin() + N + 1);
        for (int K = 0; K < N; ++K) {
            const TSegAttr Attr = Gen.SegAttr[K];
            if (Attr.Side == 0)
                continue;
            TFPoint A = Gen.UnitPts[K], B = Gen.UnitPts[K + 1];
            if (Attr.Order == -1)
                std::swap(A, B);
            const Real DX = B.X - A.X, DY = B.Y - A.Y;
            for (const TFPoint& U : Hull) {
                const Real V = Attr.Side * U.Y;
                Pts.push_back({(DX * U.X - DY * V) + A.X, (DX * V + DY * U.X) + A.Y});
            }
        }
        Hull = ConvexHull(std::move(Pts));
        const HullFacts After = Measure(Hull);
        const Real Scale = std::max(After.Perimeter, Real{1e-300L});
        const bool Done =
            std::abs(After.Perimeter - Before.Perimeter) <= Settled * Scale &&
            std::abs(After.Area - Before.Area) <= Settled * std::max(After.Area, Scale * Scale * 1e-3L);
        Before = After;
        if (Done)
            break;
    }
    return Hull;
}

std::optional<HullFacts> LimitHull(const Generator& Gen) {
    const std::optional<std::vector<TFPoint>> H = LimitHullPolygon(Gen);
    if (!H)
        return std::nullopt;
    const HullFacts F = Measure(*H);
    if (!std::isfinite(F.Area) || !std::isfinite(F.Perimeter))
        return std::nullopt;
    return F;
}
