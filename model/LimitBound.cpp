// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitBound.h"

#include "ExpansionTables.h"

#include <algorithm>
#include <cmath>

namespace {
// Widens the bound past the rounding of its own arithmetic and of the placed copies, so that a copy
// whose curve just touches the view is never taken for one that misses it.
constexpr Real Slack = 1e-9L;
} // namespace

std::optional<Real> LimitBound(const Generator& Gen) {
    // In the generator's frame the base line runs from (0, 0) to (1, 0); its midpoint is (0.5, 0). The disc
    // of radius R about it holds the curve when it holds every vertex (plain segments are chords of the
    // disc) and, for each replaced segment of length r whose midpoint lies d from (0.5, 0), the disc of
    // radius R * r about that midpoint: R >= d + R * r, so R >= d / (1 - r), which needs r < 1.
    const auto& U = Gen.UnitPts;
    const TFPoint Mid = FPoint(0.5L, 0);
    Real R = 0;
    for (int k = 0; k <= Gen.SegCount; ++k)
        R = std::max(R, std::hypot(U[k].X - Mid.X, U[k].Y - Mid.Y));
    for (int k = 0; k < Gen.SegCount; ++k) {
        const TSegAttr A = Gen.SegAttr[k];
        if (A.Side == 0)
            continue;
        if (ExpansionTables::KindOf(A) == ExpansionTables::OddKind)
            return std::nullopt;
        const Real Length = std::hypot(U[k + 1].X - U[k].X, U[k + 1].Y - U[k].Y);
        if (!(Length < 1))
            return std::nullopt;
        const Real Off = std::hypot((U[k].X + U[k + 1].X) / 2 - Mid.X, (U[k].Y + U[k + 1].Y) / 2 - Mid.Y);
        R = std::max(R, Off / (1 - Length));
    }
    if (!std::isfinite(R))
        return std::nullopt;
    return R * (1 + Slack);
}
