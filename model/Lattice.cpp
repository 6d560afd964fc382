// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lattice.h"

#include "Surd.h"

#include <cmath>
#include <numbers>

namespace {

// The surds below have small integer parts, so they always exist.
Real Exact(std::int64_t Num, std::int64_t Radicand, std::int64_t Den) {
    return SurdValue(Num, Radicand, Den).value_or(Real{0});
}

} // namespace

TFPoint Lattice::PointAt(LatticeIndex I) const {
    switch (Kind) {
    case LatticeKind::Square:
        return FPoint(Exact(I.A, 1, Division), Exact(I.B, 1, Division));
    case LatticeKind::Triangular:
        return FPoint(Exact(2 * I.A + I.B, 1, 2 * Division), Exact(I.B, 3, 2 * Division));
    case LatticeKind::None:
        break;
    }
    return FPoint(0, 0);
}

std::optional<LatticeIndex> Lattice::NearestIndex(TFPoint P) const {
    if (Kind == LatticeKind::None || !std::isfinite(P.X) || !std::isfinite(P.Y))
        return std::nullopt;
    // P in lattice coordinates; the nearest point is a corner of the cell holding P. The ring of cells
    // around it is searched too, so a rounding in this change of coordinates cannot hide it.
    Real B = P.Y * Division;
    Real A = P.X * Division;
    if (Kind == LatticeKind::Triangular) {
        B = 2 * P.Y * Division / std::numbers::sqrt3_v<Real>;
        A -= B / 2;
    }
    const Real Limit = static_cast<Real>(IndexLimit - 2);
    if (std::fabs(A) > Limit || std::fabs(B) > Limit)
        return std::nullopt;
    const auto A0 = static_cast<std::int64_t>(std::floor(A));
    const auto B0 = static_cast<std::int64_t>(std::floor(B));
    std::optional<LatticeIndex> Best;
    Real BestDistance = 0;
    for (std::int64_t J = B0 - 1; J <= B0 + 2; ++J) {
        for (std::int64_t K = A0 - 1; K <= A0 + 2; ++K) {
            const TFPoint Q = PointAt({K, J});
            const Real Dx = Q.X - P.X;
            const Real Dy = Q.Y - P.Y;
            const Real Distance = Dx * Dx + Dy * Dy;
            if (!Best || Distance < BestDistance) {
                Best = LatticeIndex{K, J};
                BestDistance = Distance;
            }
        }
    }
    return Best;
}

std::vector<TFPoint> Lattice::PointsIn(TFPoint Min, TFPoint Max, std::size_t Limit) const {
    std::vector<TFPoint> Points;
    if (Kind == LatticeKind::None || !(Min.X <= Max.X) || !(Min.Y <= Max.Y))
        return Points;
    // Row height and the shift of row B along x, both in lattice units.
    const Real RowHeight = Kind == LatticeKind::Square ? Real{1} : std::numbers::sqrt3_v<Real> / 2;
    const Real Shear = Kind == LatticeKind::Square ? Real{0} : Real{0.5L};
    const Real Rows = (Max.Y - Min.Y) * Division / RowHeight + 1;
    const Real Columns = (Max.X - Min.X) * Division + 1;
    const Real Reach = static_cast<Real>(IndexLimit / 2);
    if (!(Rows * Columns <= 2 * static_cast<Real>(Limit)) || !(std::fabs(Min.X) * Division < Reach) ||
        !(std::fabs(Max.X) * Division < Reach) || !(std::fabs(Min.Y) * Division < Reach) ||
        !(std::fabs(Max.Y) * Division < Reach))
        return Points;
    // The index ranges are widened by one and each point checked, so no rounding drops a point inside.
    const auto FirstRow = static_cast<std::int64_t>(std::floor(Min.Y * Division / RowHeight)) - 1;
    const auto LastRow = static_cast<std::int64_t>(std::ceil(Max.Y * Division / RowHeight)) + 1;
    for (std::int64_t B = FirstRow; B <= LastRow; ++B) {
        const Real Offset = Shear * static_cast<Real>(B);
        const auto First = static_cast<std::int64_t>(std::floor(Min.X * Division - Offset)) - 1;
        const auto Last = static_cast<std::int64_t>(std::ceil(Max.X * Division - Offset)) + 1;
        for (std::int64_t A = First; A <= Last; ++A) {
            const TFPoint P = PointAt({A, B});
            if (P.X < Min.X || P.X > Max.X || P.Y < Min.Y || P.Y > Max.Y)
                continue;
            if (Points.size() == Limit)
                return {};
            Points.push_back(P);
        }
    }
    return Points;
}

TFPoint Lattice::Snap(TFPoint P) const {
    const std::optional<LatticeIndex> I = NearestIndex(P);
    return I ? PointAt(*I) : P;
}
