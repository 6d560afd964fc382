// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveAnalysis.h"

#include "Expansion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Tolerance = static_cast<double>(ContactTolerance);
// Two directions from one point closer than this (radians) run along each other.
constexpr double AngleTolerance = 1e-9;
constexpr double FullTurn = 2 * std::numbers::pi;
// A single replaced segment this close to the base line's length leaves the curve a line.
constexpr Real UnitRatioTolerance = 1e-12L;
// Bisection halves the bracket of the dimension this often: far below the last bit of a Real.
constexpr int DimensionSteps = 200;
// Grid cells are the median piece long, but at least this fraction of the mean piece, which bounds how
// many cells one long piece passes.
constexpr double MinCellPerMeanPiece = 1.0 / 8;
// Rounding of the grid's double coordinates, relative to the largest coordinate.
constexpr double GridSlack = 1e-14;

struct Vec {
    double X = 0;
    double Y = 0;
};

Vec operator+(Vec A, Vec B) {
    return {A.X + B.X, A.Y + B.Y};
}
Vec operator-(Vec A, Vec B) {
    return {A.X - B.X, A.Y - B.Y};
}
Vec operator-(Vec A) {
    return {-A.X, -A.Y};
}
Vec operator*(double S, Vec A) {
    return {S * A.X, S * A.Y};
}
double Cross(Vec A, Vec B) {
    return A.X * B.Y - A.Y * B.X;
}
double Dot(Vec A, Vec B) {
    return A.X * B.X + A.Y * B.Y;
}

// The difference of two curve points, taken in full precision before it is rounded to double: pieces are
// compared in a frame at one of their ends, so rounding stays far below the tolerance however small they are.
Vec Difference(const TFPoint& To, const TFPoint& From) {
    return {static_cast<double>(To.X - From.X), static_cast<double>(To.Y - From.Y)};
}

// Where on a piece a contact lies.
enum class Where { Start, Inside, End };

// A piece of positive length; pieces of no length are left out, so their neighbours count as consecutive.
struct Piece {
    std::int32_t Index = 0; // the piece from point Index to point Index + 1
    Vec D;                  // from its start to its end
    double Length = 0;
    double Margin = 0;                             // its tolerance and the rounding of its box
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0; // its box, widened by its tolerance
};

// The directions in which one pass of the curve leaves a point: one at either end of the curve, else two.
struct Rays {
    std::array<Vec, 2> R;
    int Count = 0;
};

// Whether pass A goes from one side of pass B to the other. Passes that run along each other somewhere
// share a stretch, which the overlap test reports; here they count as not crossing.
bool Crosses(const Rays& A, const Rays& B) {
    if (A.Count < 2 || B.Count < 2)
        return false;
    const auto Wrap = [](double Angle) {
        Angle = std::fmod(Angle, FullTurn);
        return Angle < 0 ? Angle + FullTurn : Angle;
    };
    const auto Near = [](double Angle) {
        return Angle < AngleTolerance || Angle > FullTurn - AngleTolerance;
    };
    const double B0 = std::atan2(B.R[0].Y, B.R[0].X);
    const double Sector = Wrap(std::atan2(B.R[1].Y, B.R[1].X) - B0);
    if (Near(Sector))
        return false;
    std::array<bool, 2> Inside{};
    for (int K = 0; K < 2; ++K) {
        const double Rho = Wrap(std::atan2(A.R[K].Y, A.R[K].X) - B0);
        if (Near(Rho) || std::abs(Rho - Sector) < AngleTolerance)
            return false;
        Inside[K] = Rho < Sector;
    }
    return Inside[0] != Inside[1];
}

class ContactFinder {
  public:
    explicit ContactFinder(std::span<const TFPoint> Points) : Pts(Points) {}

    ContactReport Run() {
        if (!CollectPieces())
            return {};
        BuildGrid();
        for (std::size_t B = 0; B + 1 < BucketStart.size(); ++B) {
            const std::uint32_t End = BucketStart[B + 1];
            for (std::uint32_t P = BucketStart[B]; P < End; ++P)
                for (std::uint32_t Q = P + 1; Q < End; ++Q)
                    if (Sorted[P] != Sorted[Q])
                        TestPair(Sorted[P], Sorted[Q]);
        }
        ContactReport Report;
        for (int K = static_cast<int>(Best.size()) - 1; K >= 0; --K)
            if (Best[K]) {
                Report.Kind = static_cast<SelfContact>(K + 1);
                Report.First = Best[K];
                break;
            }
        return Report;
    }

  private:
    std::span<const TFPoint> Pts;
    std::vector<Piece> Pieces;
    double Cell = 1;
    double OriginX = 0, OriginY = 0;
    std::vector<std::uint32_t> BucketStart; // the pieces of bucket B are Sorted[BucketStart[B] ..]
    std::vector<std::uint32_t> Sorted;
    std::array<std::optional<ContactPoint>, 3> Best; // Touching, Crossing, Overlapping

    bool CollectPieces() {
        if (Pts.size() < 3)
            return false;
        const std::size_t N = Pts.size() - 1;
        std::vector<double> Lengths(N);
        double Total = 0;
        double Scale = 0;
        for (std::size_t I = 0; I < N; ++I) {
            const Vec D = Difference(Pts[I + 1], Pts[I]);
            Lengths[I] = std::hypot(D.X, D.Y);
            Total += Lengths[I];
            Scale = std::max(
                {Scale, std::abs(static_cast<double>(Pts[I].X)), std::abs(static_cast<double>(Pts[I].Y))});
        }
        Scale = std::max(
            {Scale, std::abs(static_cast<double>(Pts[N].X)), std::abs(static_cast<double>(Pts[N].Y))});
        const double Mean = Total / static_cast<double>(N);
        if (!(Mean > 0) || !std::isfinite(Mean))
            return false;
        const double Slack = GridSlack * Scale;
        for (std::size_t I = 0; I < N; ++I) {
            if (Lengths[I] <= Tolerance * Mean)
                continue;
            Piece P;
            P.Index = static_cast<std::int32_t>(I);
            P.D = Difference(Pts[I + 1], Pts[I]);
            P.Length = Lengths[I];
            P.Margin = 2 * Tolerance * P.Length + Slack;
            const double Margin = P.Margin;
            const double X0 = static_cast<double>(Pts[I].X), Y0 = static_cast<double>(Pts[I].Y);
            P.MinX = std::min(X0, X0 + P.D.X) - Margin;
            P.MaxX = std::max(X0, X0 + P.D.X) + Margin;
            P.MinY = std::min(Y0, Y0 + P.D.Y) - Margin;
            P.MaxY = std::max(Y0, Y0 + P.D.Y) + Margin;
            Pieces.push_back(P);
        }
        if (Pieces.size() < 2)
            return false;
        std::vector<double> Kept;
        Kept.reserve(Pieces.size());
        double KeptTotal = 0;
        for (const Piece& P : Pieces) {
            Kept.push_back(P.Length);
            KeptTotal += P.Length;
        }
        const auto Middle = Kept.begin() + static_cast<std::ptrdiff_t>(Kept.size() / 2);
        std::nth_element(Kept.begin(), Middle, Kept.end());
        Cell = std::max(*Middle, MinCellPerMeanPiece * KeptTotal / static_cast<double>(Kept.size()));
        OriginX = Pieces.front().MinX;
        OriginY = Pieces.front().MinY;
        for (const Piece& P : Pieces) {
            OriginX = std::min(OriginX, P.MinX);
            OriginY = std::min(OriginY, P.MinY);
        }
        return true;
    }

    // Calls Emit(cx, cy) for every grid cell the widened piece passes through, column by column.
    template <typename F> void CellsOf(const Piece& P, F&& Emit) const {
        double X0 = (static_cast<double>(Pts[P.Index].X) - OriginX) / Cell;
        double Y0 = (static_cast<double>(Pts[P.Index].Y) - OriginY) / Cell;
        double X1 = X0 + P.D.X / Cell, Y1 = Y0 + P.D.Y / Cell;
        if (X1 < X0) {
            std::swap(X0, X1);
            std::swap(Y0, Y1);
        }
        const double Pad = P.Margin / Cell;
        const auto YAt = [&](double X) {
            const double T = X1 > X0 ? std::clamp((X - X0) / (X1 - X0), 0.0, 1.0) : 0.0;
            return Y0 + T * (Y1 - Y0);
        };
        const auto FirstColumn = static_cast<std::int64_t>(std::floor(X0 - Pad));
        const auto LastColumn = static_cast<std::int64_t>(std::floor(X1 + Pad));
        for (std::int64_t Cx = FirstColumn; Cx <= LastColumn; ++Cx) {
            const double Xa = std::clamp(static_cast<double>(Cx) - Pad, X0, X1);
            const double Xb = std::clamp(static_cast<double>(Cx + 1) + Pad, X0, X1);
            double Ya = YAt(Xa), Yb = YAt(Xb);
            if (X1 <= X0) {
                Ya = Y0;
                Yb = Y1;
            }
            const auto FirstRow = static_cast<std::int64_t>(std::floor(std::min(Ya, Yb) - Pad));
            const auto LastRow = static_cast<std::int64_t>(std::floor(std::max(Ya, Yb) + Pad));
            for (std::int64_t Cy = FirstRow; Cy <= LastRow; ++Cy)
                Emit(Cx, Cy);
        }
    }

    // Pieces sorted into hash buckets of their cells. Cells that share a bucket only cost extra pair tests.
    void BuildGrid() {
        std::vector<std::uint64_t> Keys;
        std::vector<std::uint32_t> Owners;
        Keys.reserve(Pieces.size() * 4);
        Owners.reserve(Pieces.size() * 4);
        for (std::uint32_t Q = 0; Q < Pieces.size(); ++Q)
            CellsOf(Pieces[Q], [&](std::int64_t Cx, std::int64_t Cy) {
                const std::uint64_t Key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Cx)) << 32) |
                                          static_cast<std::uint32_t>(Cy);
                Keys.push_back(Key * 0x9E3779B97F4A7C15ULL);
                Owners.push_back(Q);
            });
        const int Bits = std::max(1, static_cast<int>(std::bit_width(Keys.size() * 2)));
        const auto BucketOf = [Bits](std::uint64_t Hash) {
            return static_cast<std::size_t>(Hash >> (64 - Bits));
        };
        BucketStart.assign((std::size_t{1} << Bits) + 1, 0);
        for (const std::uint64_t H : Keys)
            ++BucketStart[BucketOf(H) + 1];
        for (std::size_t B = 1; B < BucketStart.size(); ++B)
            BucketStart[B] += BucketStart[B - 1];
        std::vector<std::uint32_t> Fill(BucketStart.begin(), BucketStart.end() - 1);
        Sorted.resize(Keys.size());
        for (std::size_t E = 0; E < Keys.size(); ++E)
            Sorted[Fill[BucketOf(Keys[E])]++] = Owners[E];
    }

    Rays RaysAt(std::uint32_t Q, Where W) const {
        const Vec D = Pieces[Q].D;
        switch (W) {
        case Where::Inside:
            return {{-D, D}, 2};
        case Where::Start:
            return Q == 0 ? Rays{{D, {}}, 1} : Rays{{-Pieces[Q - 1].D, D}, 2};
        case Where::End:
            break;
        }
        return Q + 1 == Pieces.size() ? Rays{{-D, {}}, 1} : Rays{{-D, Pieces[Q + 1].D}, 2};
    }

    TFPoint PointOn(std::uint32_t Q, double T) const {
        const TFPoint& A = Pts[Pieces[Q].Index];
        const TFPoint& B = Pts[Pieces[Q].Index + 1];
        return {A.X + static_cast<Real>(T) * (B.X - A.X), A.Y + static_cast<Real>(T) * (B.Y - A.Y)};
    }

    static Where Snap(double T, double Length, double Tol) {
        if (T * Length <= Tol)
            return Where::Start;
        if ((1 - T) * Length <= Tol)
            return Where::End;
        return Where::Inside;
    }

    void Record(SelfContact Kind, std::uint32_t Q1, std::uint32_t Q2, TFPoint Point) {
        std::optional<ContactPoint>& B = Best[static_cast<int>(Kind) - 1];
        const std::int32_t I = Pieces[Q1].Index, J = Pieces[Q2].Index;
        if (!B || J < B->Second || (J == B->Second && I < B->First))
            B = ContactPoint{I, J, Point};
    }

    // Q1 < Q2.
    void TestPair(std::uint32_t Q1, std::uint32_t Q2) {
        const Piece& A = Pieces[Q1];
        const Piece& B = Pieces[Q2];
        if (A.MaxX < B.MinX || B.MaxX < A.MinX || A.MaxY < B.MinY || B.MaxY < A.MinY)
            return;
        const Vec U = A.D, V = B.D;
        const double Lu = A.Length, Lv = B.Length;
        const double Tol = Tolerance * std::min(Lu, Lv);
        const double Longer = std::max(Lu, Lv);
        if (Q2 == Q1 + 1) {
            // Consecutive pieces meet at their shared vertex; they touch elsewhere only by running back.
            if (Dot(U, V) < 0 && std::abs(Cross(U, V)) <= Tol * Longer)
                Record(SelfContact::Overlapping, Q1, Q2, Pts[B.Index]);
            return;
        }
        const Vec W = Difference(Pts[B.Index], Pts[A.Index]); // B's start seen from A's start

        // On one line: both ends of the shorter piece lie on the longer one's line.
        const double D1 = Lu >= Lv ? Cross(U, W) / Lu : Cross(V, -W) / Lv;
        const double D2 = Lu >= Lv ? Cross(U, W + V) / Lu : Cross(V, U - W) / Lv;
        if (std::abs(D1) <= Tol && std::abs(D2) <= Tol) {
            const double S0 = Dot(-W, V) / (Lv * Lv), S1 = Dot(U - W, V) / (Lv * Lv);
            const double Lo = std::max(0.0, std::min(S0, S1)), Hi = std::min(1.0, std::max(S0, S1));
            if ((Hi - Lo) * Lv > Tol) {
                Record(SelfContact::Overlapping, Q1, Q2, PointOn(Q2, Lo));
                return;
            }
        }

        // A single point: where the lines cross inside both pieces, else an end near the other piece.
        double T = -1, S = -1;
        const double C = Cross(U, V);
        if (C != 0) {
            T = Cross(W, V) / C;
            S = Cross(W, U) / C;
        }
        if (!(T >= 0 && T <= 1 && S >= 0 && S <= 1)) {
            const auto Along = [](Vec P, Vec D, double L) {
                return std::clamp(Dot(P, D) / (L * L), 0.0, 1.0);
            };
            const auto Dist = [](Vec P) { return std::hypot(P.X, P.Y); };
            const double SA0 = Along(-W, V, Lv), SA1 = Along(U - W, V, Lv);
            const double TB0 = Along(W, U, Lu), TB1 = Along(W + V, U, Lu);
            const std::array<std::array<double, 3>, 4> Ends{{
                {Dist(-W - SA0 * V), 0, SA0},
                {Dist(U - W - SA1 * V), 1, SA1},
                {Dist(W - TB0 * U), TB0, 0},
                {Dist(W + V - TB1 * U), TB1, 1},
            }};
            const auto Nearest = std::min_element(Ends.begin(), Ends.end(),
                                                  [](const auto& X, const auto& Y) { return X[0] < Y[0]; });
            if ((*Nearest)[0] > Tol)
                return;
            T = (*Nearest)[1];
            S = (*Nearest)[2];
        }
        const Where Wa = Snap(T, Lu, Tol), Wb = Snap(S, Lv, Tol);
        const TFPoint Point = Wa == Where::Start   ? Pts[A.Index]
                              : Wa == Where::End   ? Pts[A.Index + 1]
                              : Wb == Where::Start ? Pts[B.Index]
                              : Wb == Where::End   ? Pts[B.Index + 1]
                                                   : PointOn(Q1, T);
        Record(Crosses(RaysAt(Q1, Wa), RaysAt(Q2, Wb)) ? SelfContact::Crossing : SelfContact::Touching, Q1,
               Q2, Point);
    }
};

} // namespace

std::optional<Real> SimilarityDimension(const Generator& Gen) {
    std::vector<Real> Ratios;
    for (int K = 0; K < Gen.SegCount; ++K) {
        if (Gen.SegAttr[K].Side == 0)
            continue;
        const Real R =
            std::hypot(Gen.UnitPts[K + 1].X - Gen.UnitPts[K].X, Gen.UnitPts[K + 1].Y - Gen.UnitPts[K].Y);
        if (R > 0)
            Ratios.push_back(R);
    }
    if (Ratios.empty())
        return Real{1};
    if (Ratios.size() == 1)
        return std::abs(Ratios.front() - 1) <= UnitRatioTolerance ? Real{1} : Real{0};
    const Real Largest = *std::max_element(Ratios.begin(), Ratios.end());
    if (Largest >= 1)
        return std::nullopt;
    // The sum falls from the number of copies at D = 0 to at most 1 at Hi.
    const auto Excess = [&](Real D) {
        Real Sum = -1;
        for (const Real R : Ratios)
            Sum += std::pow(R, D);
        return Sum;
    };
    Real Lo = 0;
    Real Hi = std::log(static_cast<Real>(Ratios.size())) / -std::log(Largest);
    for (int Step = 0; Step < DimensionSteps && Lo < Hi; ++Step) {
        const Real Mid = (Lo + Hi) / 2;
        if (Mid <= Lo || Mid >= Hi)
            break;
        (Excess(Mid) > 0 ? Lo : Hi) = Mid;
    }
    return (Lo + Hi) / 2;
}

Real CurveLength(const Generator& Gen, std::int32_t Depth) {
    Real Plain = 0, Replaced = 0;
    for (int K = 0; K < Gen.SegCount; ++K) {
        const Real R =
            std::hypot(Gen.UnitPts[K + 1].X - Gen.UnitPts[K].X, Gen.UnitPts[K + 1].Y - Gen.UnitPts[K].Y);
        (Gen.SegAttr[K].Side == 0 ? Plain : Replaced) += R;
    }
    // A replaced segment is drawn straight at the last level and by a copy above it.
    Real Length = 1;
    for (std::int32_t Level = 0; Level < std::max(Depth, 1); ++Level)
        Length = Plain + Replaced * Length;
    return Length;
}

ContactReport FindSelfContact(std::span<const TFPoint> Pts) {
    return ContactFinder(Pts).Run();
}

CurveAnalysis AnalyseCurve(const Generator& Gen, std::int32_t Depth, const Tpolyline& Line) {
    CurveAnalysis A;
    A.Segments = Gen.SegCount;
    A.Replaced = 0;
    for (int K = 0; K < Gen.SegCount; ++K)
        A.Replaced += Gen.SegAttr[K].Side != 0 ? 1 : 0;
    A.Depth = Depth;
    A.Pieces = PointCount(Gen, std::max(Depth, 1));
    A.SimilarityDimension = SimilarityDimension(Gen);
    A.PlaneFilling = A.SimilarityDimension && std::abs(*A.SimilarityDimension - 2) <= PlaneFillingTolerance;
    A.Length = CurveLength(Gen, Depth);
    A.Complete = Line.Count == A.Pieces;
    if (Line.Count < 0)
        return A;
    const std::span<const TFPoint> Pts(Line.Pts.data(), static_cast<std::size_t>(Line.Count) + 1);
    A.Contact = FindSelfContact(Pts);
    A.MinX = A.MaxX = Pts.front().X;
    A.MinY = A.MaxY = Pts.front().Y;
    for (const TFPoint& P : Pts) {
        A.MinX = std::min(A.MinX, P.X);
        A.MaxX = std::max(A.MaxX, P.X);
        A.MinY = std::min(A.MinY, P.Y);
        A.MaxY = std::max(A.MaxY, P.Y);
    }
    return A;
}
