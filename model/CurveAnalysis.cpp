// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveAnalysis.h"

#include "CurveBoundary.h"
#include "CurveHull.h"
#include "Expansion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Tolerance = static_cast<double>(ContactTolerance);
// Two directions from one point whose angle's sine is below this run along each other.
constexpr double AngleTolerance = 1e-9;
// A single replaced segment this close to the base line's length leaves the curve a line.
constexpr Real UnitRatioTolerance = 1e-12L;
// Bisection halves the bracket of the dimension this often: far below the last bit of a Real.
constexpr int DimensionSteps = 200;
// Grid cells are this fraction of the median piece long: smaller cells hold fewer pairs, but each piece
// passes more of them. They are at least a fraction of the mean piece, which bounds how many cells one long
// piece passes.
constexpr double CellPerMedianPiece = 0.7;
constexpr double MinCellPerMeanPiece = 1.0 / 8;
// Fractions of a cell by which the grid is shifted, far from simple ratios: lattice curves put many
// vertices on multiples of the piece length, and a grid off them keeps those vertices inside cells.
constexpr double GridShiftX = 0.3819660112501051;
constexpr double GridShiftY = 0.2360679774997897;
// How far ahead of the pair tests, in grid entries, the pieces are fetched into the cache.
constexpr std::size_t PrefetchEntries = 16;
// Rounding of the grid's double coordinates, relative to the largest coordinate.
constexpr double GridSlack = 1e-14;
// Pieces are compared in double coordinates when their rounding stays below this share of the tolerance;
// otherwise in differences taken in full precision.
constexpr double RoundingShareOfTolerance = 0.01;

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

// The difference of two curve points, taken in full precision before it is rounded to double.
Vec Difference(const TFPoint& To, const TFPoint& From) {
    return {static_cast<double>(To.X - From.X), static_cast<double>(To.Y - From.Y)};
}

// The largest whole number not above X, without a call into the C library.
std::int64_t Floor(double X) {
    const auto I = static_cast<std::int64_t>(X);
    return I - (X < static_cast<double>(I) ? 1 : 0);
}

// Whether two directions from one point run along each other.
bool Along(Vec A, Vec B) {
    const double C = Cross(A, B);
    return Dot(A, B) > 0 && C * C <= AngleTolerance * AngleTolerance * Dot(A, A) * Dot(B, B);
}

// Where on a piece a contact lies.
enum class Where { Start, Inside, End };

// A piece of positive length; pieces of no length are left out, so their neighbours count as consecutive.
struct Piece {
    Vec S; // its start, rounded to double
    Vec D; // from its start to its end
    double Length = 0;
    double Margin = 0;      // its tolerance and the rounding of its coordinates
    std::int32_t Index = 0; // the piece from point Index to point Index + 1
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
    const Vec B0 = B.R[0], B1 = B.R[1];
    if (Along(B0, B1))
        return false;
    for (const Vec R : A.R)
        if (Along(R, B0) || Along(R, B1))
            return false;
    const double Turn = Cross(B0, B1);
    const bool Straight = Turn * Turn <= AngleTolerance * AngleTolerance * Dot(B0, B0) * Dot(B1, B1);
    // Inside the sector swept counterclockwise from B0 to B1.
    const auto Inside = [&](Vec R) {
        if (Straight)
            return Cross(B0, R) > 0;
        if (Turn > 0)
            return Cross(B0, R) > 0 && Cross(R, B1) > 0;
        return !(Cross(B1, R) >= 0 && Cross(R, B0) >= 0);
    };
    return Inside(A.R[0]) != Inside(A.R[1]);
}

// Asks the processor to bring the memory at P into its cache.
inline void Prefetch(const void* P) {
#if defined(__GNUC__)
    __builtin_prefetch(P);
#else
    (void)P;
#endif
}

// The low 32 bits of V moved to the even bits of the result.
std::uint64_t Spread(std::uint64_t V) {
    V &= 0xFFFFFFFFULL;
    V = (V | (V << 16)) & 0x0000FFFF0000FFFFULL;
    V = (V | (V << 8)) & 0x00FF00FF00FF00FFULL;
    V = (V | (V << 4)) & 0x0F0F0F0F0F0F0F0FULL;
    V = (V | (V << 2)) & 0x3333333333333333ULL;
    V = (V | (V << 1)) & 0x5555555555555555ULL;
    return V;
}

// One grid cell's entry: the piece's number among the kept pieces, the cell, so that cells sharing a bucket
// stay apart, and the bucket.
struct Entry {
    std::uint64_t Cell = 0;
    std::uint32_t Q = 0;
    std::uint32_t Bucket = 0;
};

class ContactFinder {
  public:
    ContactFinder(std::span<const TFPoint> Points, const std::atomic<bool>* Stop) : Pts(Points), Stop(Stop) {}

    ContactReport Run() {
        if (!CollectPieces())
            return {};
        BuildGrid();
        // Consecutive pieces meet at their shared vertex; they touch elsewhere only by running back.
        for (std::uint32_t Q = 0; Q + 1 < Pieces.size(); ++Q) {
            const Piece& A = Pieces[Q];
            const Piece& B = Pieces[Q + 1];
            if (Dot(A.D, B.D) < 0 && std::abs(Cross(A.D, B.D)) <= Tolerance * std::min(A.Length, B.Length) *
                                                                      std::max(A.Length, B.Length))
                Record(SelfContact::Overlapping, Q, Q + 1, Pts[B.Index]);
        }
        std::size_t Fetched = 0;
        for (std::size_t B = 0; B + 1 < BucketStart.size(); ++B) {
            if (Stop && Stop->load(std::memory_order_relaxed))
                return {};
            const std::uint32_t End = BucketStart[B + 1];
            // The pieces of the next few cells are asked for before they are needed.
            for (const std::size_t Until = std::min<std::size_t>(End + PrefetchEntries, Sorted.size());
                 Fetched < Until; ++Fetched)
                Prefetch(&Pieces[Sorted[Fetched].Q]);
            // A bucket lists its pieces in curve order. Once two pieces overlap, pairs that end later
            // cannot change the answer, which keeps curves that retrace themselves many times quick.
            for (std::uint32_t P = BucketStart[B]; P < End && !BeyondOverlap(Sorted[P].Q); ++P) {
                // A crowded bucket is quadratic: a window that goes must not wait for it to finish.
                if (Stop && Stop->load(std::memory_order_relaxed))
                    return {};
                for (std::uint32_t Q = P + 1; Q < End && !BeyondOverlap(Sorted[Q].Q); ++Q)
                    if (Sorted[P].Cell == Sorted[Q].Cell && Sorted[Q].Q > Sorted[P].Q + 1)
                        TestPair(Sorted[P], Sorted[Q]);
            }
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
    const std::atomic<bool>* Stop = nullptr;
    std::vector<Piece> Pieces;
    bool DoubleIsEnough = false;
    double Cell = 1;
    double InvCell = 1;
    double OriginX = 0, OriginY = 0;
    std::vector<std::uint32_t> BucketStart; // the entries of bucket B are Sorted[BucketStart[B] ..]
    std::vector<Entry> Sorted;
    std::array<std::optional<ContactPoint>, 3> Best; // Touching, Crossing, Overlapping

    bool CollectPieces() {
        if (Pts.size() < 3)
            return false;
        const std::size_t N = Pts.size() - 1;
        std::vector<Vec> Ds(N);
        double Total = 0;
        double Scale = 0;
        for (std::size_t I = 0; I <= N; ++I) {
            Scale = std::max(
                {Scale, std::abs(static_cast<double>(Pts[I].X)), std::abs(static_cast<double>(Pts[I].Y))});
            if (I < N) {
                Ds[I] = Difference(Pts[I + 1], Pts[I]);
                Total += std::sqrt(Dot(Ds[I], Ds[I]));
            }
        }
        const double Mean = Total / static_cast<double>(N);
        if (!(Mean > 0) || !std::isfinite(Mean) || !std::isfinite(Scale))
            return false;
        const double Slack = GridSlack * Scale;
        double Shortest = std::numeric_limits<double>::infinity();
        Pieces.reserve(N);
        for (std::size_t I = 0; I < N; ++I) {
            const double Length = std::sqrt(Dot(Ds[I], Ds[I]));
            if (Length <= Tolerance * Mean)
                continue;
            Piece P;
            P.Index = static_cast<std::int32_t>(I);
            P.S = {static_cast<double>(Pts[I].X), static_cast<double>(Pts[I].Y)};
            P.D = Ds[I];
            P.Length = Length;
            P.Margin = 2 * Tolerance * P.Length + Slack;
            Shortest = std::min(Shortest, P.Length);
            Pieces.push_back(P);
        }
        if (Pieces.size() < 2)
            return false;
        // Two rounded coordinates differ from their true difference by about two units in their last place.
        DoubleIsEnough = 4 * std::numeric_limits<double>::epsilon() * Scale <=
                         RoundingShareOfTolerance * Tolerance * Shortest;
        std::vector<double> Kept;
        Kept.reserve(Pieces.size());
        double KeptTotal = 0;
        for (const Piece& P : Pieces) {
            Kept.push_back(P.Length);
            KeptTotal += P.Length;
        }
        const auto Middle = Kept.begin() + static_cast<std::ptrdiff_t>(Kept.size() / 2);
        std::nth_element(Kept.begin(), Middle, Kept.end());
        Cell = std::max(CellPerMedianPiece * *Middle,
                        MinCellPerMeanPiece * KeptTotal / static_cast<double>(Kept.size()));
        OriginX = Pieces.front().S.X;
        OriginY = Pieces.front().S.Y;
        for (const Piece& P : Pieces) {
            OriginX = std::min({OriginX, P.S.X, P.S.X + P.D.X});
            OriginY = std::min({OriginY, P.S.Y, P.S.Y + P.D.Y});
        }
        OriginX -= 2 * Cell;
        OriginY -= 2 * Cell;
        InvCell = 1 / Cell;
        OriginX -= GridShiftX * Cell;
        OriginY -= GridShiftY * Cell;
        return true;
    }

    std::uint64_t CellKey(std::int64_t Cx, std::int64_t Cy) const {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Cx)) << 32) |
               static_cast<std::uint32_t>(Cy);
    }

    std::uint64_t CellOf(Vec P) const {
        return CellKey(Floor((P.X - OriginX) * InvCell), Floor((P.Y - OriginY) * InvCell));
    }

    // Calls Emit(key) for every grid cell the piece, widened by its margin, passes through, column by column.
    template <typename F> void CellsOf(const Piece& P, F&& Emit) const {
        double X0 = (P.S.X - OriginX) * InvCell, Y0 = (P.S.Y - OriginY) * InvCell;
        double X1 = X0 + P.D.X * InvCell, Y1 = Y0 + P.D.Y * InvCell;
        if (X1 < X0) {
            std::swap(X0, X1);
            std::swap(Y0, Y1);
        }
        const double Pad = P.Margin * InvCell;
        const auto FirstColumn = Floor(X0 - Pad);
        const auto LastColumn = Floor(X1 + Pad);
        const auto Rows = [&](std::int64_t Cx, double Ya, double Yb) {
            const auto LastRow = Floor(std::max(Ya, Yb) + Pad);
            for (std::int64_t Cy = Floor(std::min(Ya, Yb) - Pad); Cy <= LastRow; ++Cy)
                Emit(CellKey(Cx, Cy));
        };
        if (FirstColumn == LastColumn) {
            Rows(FirstColumn, Y0, Y1);
            return;
        }
        // A piece upright (or nearly) reaches its neighbouring columns by its margin only, over its whole
        // height.
        const double Slope = (Y1 - Y0) / (X1 - X0);
        const bool Upright = !std::isfinite(Slope);
        const auto YAt = [&](double X) { return Y0 + (std::clamp(X, X0, X1) - X0) * Slope; };
        for (std::int64_t Cx = FirstColumn; Cx <= LastColumn; ++Cx) {
            if (Upright)
                Rows(Cx, Y0, Y1);
            else
                Rows(Cx, YAt(static_cast<double>(Cx) - Pad), YAt(static_cast<double>(Cx + 1) + Pad));
        }
    }

    // Entries sorted by counting into buckets: the low bits of the cells' Morton codes. Neighbouring cells
    // come one after another, so the pieces they hold are mostly still in the cache; cells far apart that
    // share a bucket only cost extra pair tests.
    void BuildGrid() {
        // About two cells a piece: one bucket an entry keeps buckets short.
        const int Bits = std::min(48, std::max(2, static_cast<int>(std::bit_width(Pieces.size() * 2))));
        const std::uint64_t Mask = (std::uint64_t{1} << Bits) - 1;
        BucketStart.assign((std::size_t{1} << Bits) + 1, 0);
        std::vector<Entry> Entries;
        Entries.reserve(Pieces.size() * 4);
        for (std::uint32_t Q = 0; Q < Pieces.size(); ++Q)
            CellsOf(Pieces[Q], [&](std::uint64_t Key) {
                const auto Bucket =
                    static_cast<std::uint32_t>((Spread(Key >> 32) << 1 | Spread(Key & 0xFFFFFFFFULL)) & Mask);
                ++BucketStart[Bucket + 1];
                Entries.push_back({Key, Q, Bucket});
            });
        for (std::size_t B = 1; B < BucketStart.size(); ++B)
            BucketStart[B] += BucketStart[B - 1];
        std::vector<std::uint32_t> Fill(BucketStart.begin(), BucketStart.end() - 1);
        Sorted.resize(Entries.size());
        for (const Entry& E : Entries)
            Sorted[Fill[E.Bucket]++] = E;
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

    // Whether a contact of Kind between Q1 and Q2 would be the first of its kind found so far.
    bool Improves(SelfContact Kind, std::uint32_t Q1, std::uint32_t Q2) const {
        const std::optional<ContactPoint>& B = Best[static_cast<int>(Kind) - 1];
        const std::int32_t I = Pieces[Q1].Index, J = Pieces[Q2].Index;
        return !B || J < B->Second || (J == B->Second && I < B->First);
    }

    void Record(SelfContact Kind, std::uint32_t Q1, std::uint32_t Q2, TFPoint Point) {
        if (Improves(Kind, Q1, Q2))
            Best[static_cast<int>(Kind) - 1] = ContactPoint{Pieces[Q1].Index, Pieces[Q2].Index, Point};
    }

    // Whether piece Q comes after the later piece of the first overlap found so far.
    bool BeyondOverlap(std::uint32_t Q) const {
        const std::optional<ContactPoint>& B = Best[static_cast<int>(SelfContact::Overlapping) - 1];
        return B && Pieces[Q].Index > B->Second;
    }

    bool Found(SelfContact Kind) const { return Best[static_cast<int>(Kind) - 1].has_value(); }

    // EA before EB in curve order and not consecutive, both in the same cell.
    void TestPair(const Entry& EA, const Entry& EB) {
        const Piece& A = Pieces[EA.Q];
        const Piece& B = Pieces[EB.Q];
        const std::uint32_t Q1 = EA.Q, Q2 = EB.Q;
        // Boxes apart: centres further apart in an axis than the two half sides with their margins.
        const double Reach = A.Margin + B.Margin;
        if (std::abs((A.S.X - B.S.X) + (A.D.X - B.D.X) / 2) >
                (std::abs(A.D.X) + std::abs(B.D.X)) / 2 + Reach ||
            std::abs((A.S.Y - B.S.Y) + (A.D.Y - B.D.Y) / 2) > (std::abs(A.D.Y) + std::abs(B.D.Y)) / 2 + Reach)
            return;
        const Vec U = A.D, V = B.D;
        const double Lu = A.Length, Lv = B.Length;
        const double Tol = Tolerance * std::min(Lu, Lv);
        // B's start seen from A's start.
        const Vec W = DoubleIsEnough ? B.S - A.S : Difference(Pts[B.Index], Pts[A.Index]);

        // On one line: both ends of the shorter piece lie on the longer one's line (distances times its
        // length).
        const double Longer = std::max(Lu, Lv);
        const double C1 = Lu >= Lv ? Cross(U, W) : Cross(V, -W);
        const double C2 = Lu >= Lv ? Cross(U, W + V) : Cross(V, U - W);
        if (std::abs(C1) <= Tol * Longer && std::abs(C2) <= Tol * Longer) {
            const double S0 = Dot(-W, V) / (Lv * Lv), S1 = Dot(U - W, V) / (Lv * Lv);
            const double Lo = std::max(0.0, std::min(S0, S1)), Hi = std::min(1.0, std::max(S0, S1));
            if ((Hi - Lo) * Lv > Tol) {
                Record(SelfContact::Overlapping, Q1, Q2, PointOn(Q2, Lo));
                return;
            }
        }
        // Once pieces overlap, only overlaps matter; once they cross, only earlier crossings.
        if (Found(SelfContact::Overlapping) ||
            (Found(SelfContact::Crossing) && !Improves(SelfContact::Crossing, Q1, Q2)))
            return;

        // A single point: a shared vertex, where the lines cross inside both pieces, or an end near the
        // other piece.
        double T = -1, S = -1;
        const std::array<Vec, 4> Between{W, W + V, W - U, W + V - U}; // from A's ends to B's ends
        for (int K = 0; K < 4 && T < 0; ++K)
            if (Dot(Between[K], Between[K]) <= Tol * Tol) {
                T = K < 2 ? 0 : 1;
                S = K % 2;
            }
        const double C = Cross(U, V);
        if (T < 0 && C != 0) {
            T = Cross(W, V) / C;
            S = Cross(W, U) / C;
        }
        if (!(T >= 0 && T <= 1 && S >= 0 && S <= 1)) {
            const auto Onto = [](Vec P, Vec D, double L) {
                return std::clamp(Dot(P, D) / (L * L), 0.0, 1.0);
            };
            const double SA0 = Onto(-W, V, Lv), SA1 = Onto(U - W, V, Lv);
            const double TB0 = Onto(W, U, Lu), TB1 = Onto(W + V, U, Lu);
            const auto Square = [](Vec P) { return Dot(P, P); };
            const std::array<std::array<double, 3>, 4> Ends{{
                {Square(-W - SA0 * V), 0, SA0},
                {Square(U - W - SA1 * V), 1, SA1},
                {Square(W - TB0 * U), TB0, 0},
                {Square(W + V - TB1 * U), TB1, 1},
            }};
            const auto Nearest = std::min_element(Ends.begin(), Ends.end(),
                                                  [](const auto& X, const auto& Y) { return X[0] < Y[0]; });
            if ((*Nearest)[0] > Tol * Tol)
                return;
            T = (*Nearest)[1];
            S = (*Nearest)[2];
        }
        // Each meeting is judged once: from the pieces that end at a shared vertex (which have the smallest
        // numbers of the pieces there), and in the cell that holds it, which both pieces reach.
        const Where Wa = Snap(T, Lu, Tol), Wb = Snap(S, Lv, Tol);
        if ((Wa == Where::Start && Q1 > 0) || (Wb == Where::Start && Q2 > 0) ||
            CellOf(A.S + T * U) != EA.Cell)
            return;
        const SelfContact Kind =
            Crosses(RaysAt(Q1, Wa), RaysAt(Q2, Wb)) ? SelfContact::Crossing : SelfContact::Touching;
        if (!Improves(Kind, Q1, Q2))
            return;
        const TFPoint Point = Wa == Where::Start   ? Pts[A.Index]
                              : Wa == Where::End   ? Pts[A.Index + 1]
                              : Wb == Where::Start ? Pts[B.Index]
                              : Wb == Where::End   ? Pts[B.Index + 1]
                                                   : PointOn(Q1, T);
        Record(Kind, Q1, Q2, Point);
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

ContactReport FindSelfContact(std::span<const TFPoint> Pts, const std::atomic<bool>* Stop) {
    return ContactFinder(Pts, Stop).Run();
}

CurveAnalysis AnalyseCurve(const Generator& Gen, std::int32_t Depth, const Tpolyline& Line,
                           const std::atomic<bool>* Stop) {
    return AnalyseCurve(Gen, Depth,
                        std::span<const TFPoint>(Line.Pts.data(), static_cast<std::size_t>(Line.Count + 1)),
                        Stop);
}

CurveAnalysis AnalyseCurve(const Generator& Gen, std::int32_t Depth, std::span<const TFPoint> Pts,
                           const std::atomic<bool>* Stop) {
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
    A.Complete = static_cast<std::int64_t>(Pts.size()) == static_cast<std::int64_t>(A.Pieces) + 1;
    LatticeShape Shape = AnalyseLatticeShape(Gen, Stop);
    A.Boundary = std::move(Shape.Boundary);
    A.TileArea = Shape.TileArea;
    A.Hull = LimitHull(Gen);
    if (Pts.empty())
        return A;
    A.Contact = FindSelfContact(Pts, Stop);
    A.MinX = A.MaxX = Pts.front().X;
    A.MinY = A.MaxY = Pts.front().Y;
    for (const TFPoint& P : Pts)
        Tpolyline::Widen(P, A.MinX, A.MaxX, A.MinY, A.MaxY);
    return A;
}
