// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveBounds.h"

#include "CopyWalk.h"
#include "ExpansionTables.h"
#include "LimitBound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Relative slack on every disk, far above what rounding moves a point within a copy (a few units in the
// last place of the 64-bit mantissa per level), so that a skipped copy surely holds no point beyond it.
constexpr Real Slack = 1e-9L;
constexpr std::int64_t MaxCount = std::numeric_limits<std::int64_t>::max();

// The walk's hooks for the curve's bounds: every copy whose points all lie within the bounds of the
// points before it is skipped, as those could not widen them (Tpolyline::Add widens only for a point
// strictly beyond). All points the walk does visit are placed exactly as StreamCurve places them, so the
// bounds are the same to the bit. A copy's points lie in the disk LimitBound gives about its segment's
// middle.
class BoundsWalk {
  public:
    BoundsWalk(const Generator& Gen, std::int32_t Depth, CurveBounds& Bounds) : Depth(Depth), Bounds(Bounds) {
        // 0 when there is none: a copy that is not smaller than its segment never shrinks.
        Radius = LimitBound(Gen).value_or(0);
    }

    template <class Walk, class Kind>
    CopyStep Visit(const Walk& W, const Corner& A, const Corner& B, Kind K) {
        const int Levels = Depth - W.Level();
        if (Levels >= 2 && Inside(A, B)) {
            Add(static_cast<std::int64_t>(std::min(W.CopyPieces(Levels), static_cast<Real>(MaxCount))));
            return CopyStep::Done;
        }
        if (Levels >= 2)
            return CopyStep::Expand;
        const int N = W.Placer().Count();
        Corner P[GeneratorSlots];
        W.Placer().Place(A, B, K, 1, P);
        for (int j = 0; j < N; ++j)
            Widen(P[j]);
        Add(N);
        return CopyStep::Done;
    }

    template <class Walk> bool Plain(const Walk&, const Corner& P) {
        Widen(P);
        Add(1);
        return true;
    }

    void Widen(const Corner& P) {
        Tpolyline::Widen(TFPoint{P.X, P.Y}, Bounds.MinX, Bounds.MaxX, Bounds.MinY, Bounds.MaxY);
    }

  private:
    void Add(std::int64_t N) {
        // Held at MaxCount: a curve that large is never walked to the end anyway.
        Bounds.Count = N > MaxCount - Bounds.Count ? MaxCount : Bounds.Count + N;
    }

    // Whether every point of the copy on A-B lies within the bounds so far.
    bool Inside(const Corner& A, const Corner& B) const {
        if (!(Radius > 0))
            return false;
        const Real CX = (A.X + B.X) / 2;
        const Real CY = (A.Y + B.Y) / 2;
        const Real R = std::hypot(B.X - A.X, B.Y - A.Y) * Radius;
        const Real Reach = R + (std::fabs(CX) + std::fabs(CY) + R) * Slack + std::numeric_limits<Real>::min();
        if (!std::isfinite(CX) || !std::isfinite(CY) || !std::isfinite(Reach))
            return false;
        return CX - Reach >= Bounds.MinX && CX + Reach <= Bounds.MaxX && CY - Reach >= Bounds.MinY &&
               CY + Reach <= Bounds.MaxY;
    }

    int Depth;
    CurveBounds& Bounds;
    Real Radius = 0;
};

} // namespace

CurveBounds StreamBounds(const Generator& Gen, std::int32_t Depth) {
    CurveBounds Bounds;
    BoundsWalk Hooks(Gen, Depth, Bounds);
    const TFPoint A = Gen.GenPts[0], B = Gen.GenPts[Gen.SegCount];
    Hooks.Widen(Corner{A.X, A.Y});
    Bounds.Count = 0;
    const ExpansionTables Tables(Gen);
    WithPlacing(Gen, Tables, MakeAttr(1, 1), [&](const auto& Placing, auto Kind) {
        CopyWalk Walk(Gen, Placing, Hooks, Depth);
        return Walk.Run(Corner{A.X, A.Y}, Corner{B.X, B.Y}, Kind);
    });
    return Bounds;
}
