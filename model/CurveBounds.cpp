// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveBounds.h"

#include "CurveStream.h"
#include "Expansion.h"
#include "ExpansionTables.h"
#include "LimitBound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Relative slack on every disk, far above what rounding moves a point within a copy (a few units in the
// last place of the 64-bit mantissa per level), so that a skipped copy surely holds no point beyond it.
constexpr Real Slack = 1e-9L;
constexpr std::int64_t MaxCount = std::numeric_limits<std::int64_t>::max();

// The curve's bounds by a walk in curve order that skips every copy whose points all lie within the
// bounds of the points before it: those could not widen them, as Tpolyline::Add widens only for a point
// strictly beyond. All points the walk does visit are placed exactly as StreamCurve places them, so the
// bounds are the same to the bit. A copy's points lie in the disk LimitBound gives about its segment's
// middle.
class BoundsWalk {
  public:
    BoundsWalk(const Generator& Gen, std::int32_t Depth, CurveBounds& Bounds) : Tables(Gen), Bounds(Bounds) {
        // 0 when there is none: a copy that is not smaller than its segment never shrinks.
        Radius = LimitBound(Gen).value_or(0);
        // Pieces of a replaced copy expanded L levels deep: those of the whole curve at depth L.
        Pieces.resize(static_cast<std::size_t>(std::max(Depth, 1)) + 1);
        for (std::size_t L = 0; L < Pieces.size(); ++L)
            Pieces[L] = static_cast<std::int64_t>(
                std::min(PieceCount(Gen, static_cast<std::int32_t>(L)), static_cast<Real>(MaxCount)));
    }

    void Copy(int Levels, const Corner& A, const Corner& B, int Kind) {
        if (Levels >= 2 && Inside(A, B)) {
            Add(Pieces[static_cast<std::size_t>(Levels)]);
            return;
        }
        const int N = Tables.N;
        Corner P[GeneratorSlots];
        Tables.PlaceCopy(Kind, A, B, 0, P);
        if (Levels <= 1) {
            for (int j = 1; j <= N; ++j)
                Widen(P[j]);
            Add(N);
            return;
        }
        const std::int8_t* C = Tables.Child[Kind].data();
        for (int k = 0; k < N; ++k) {
            if (C[k] == ExpansionTables::PlainKind) {
                Widen(P[k + 1]);
                Add(1);
            } else {
                Copy(Levels - 1, P[k], P[k + 1], C[k]);
            }
        }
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

    ExpansionTables Tables;
    CurveBounds& Bounds;
    Real Radius = 0;
    std::vector<std::int64_t> Pieces;
};

} // namespace

CurveBounds StreamBounds(const Generator& Gen, std::int32_t Depth) {
    CurveBounds Bounds;
    if (ExpansionTables::AnyOddIn(Gen)) {
        StreamCurve(Gen, Depth, Bounds);
        return Bounds;
    }
    BoundsWalk Walk(Gen, Depth, Bounds);
    const TFPoint A = Gen.GenPts[0], B = Gen.GenPts[Gen.SegCount];
    Walk.Widen(Corner{A.X, A.Y});
    Bounds.Count = 0;
    Walk.Copy(Depth, Corner{A.X, A.Y}, Corner{B.X, B.Y}, ExpansionTables::KindOf(MakeAttr(1, 1)));
    return Bounds;
}
