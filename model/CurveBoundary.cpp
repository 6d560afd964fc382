// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveBoundary.h"

#include "CurveSink.h"
#include "CurveStream.h"
#include "Expansion.h"
#include "Recurrence.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// A piece's length and turn match the lattice's within this (relative to the piece, and in radians).
constexpr double LatticeTolerance = 1e-6;
// Replaced segments whose ratios differ by less than this have one ratio.
constexpr Real RatioTolerance = 1e-12L;
// A direction that is not there: the open end of the curve's first or last pass.
constexpr std::uint8_t NoRay = 7;

// The unit vectors 30 degrees apart, and which of them has twice its coordinates rounded to (x, y),
// indexed by x + 2 and y + 2.
const std::array<std::array<double, 2>, 12> Unit = [] {
    std::array<std::array<double, 2>, 12> U{};
    for (int K = 0; K < 12; ++K)
        U[K] = {std::cos(K * std::numbers::pi / 6), std::sin(K * std::numbers::pi / 6)};
    return U;
}();
const std::array<std::array<int, 5>, 5> StepOf = [] {
    std::array<std::array<int, 5>, 5> T{};
    for (auto& Row : T)
        Row.fill(-1);
    for (int K = 0; K < 12; ++K)
        T[std::lround(2 * Unit[K][0]) + 2][std::lround(2 * Unit[K][1]) + 2] = K;
    return T;
}();

// The turn of every piece from the level's first piece in steps of 30 degrees, 0 .. 11.
class TurnSink : public CurveSink {
  public:
    TurnSink(std::vector<std::uint8_t>& Turns, const std::atomic<bool>* Stop) : Turns(Turns), Stop(Stop) {}

    bool OnLattice = true;

    bool Take(std::span<const TFPoint> Points) override {
        for (const TFPoint& P : Points) {
            if (!Started) {
                Started = true;
                Prev = P;
                continue;
            }
            const Real DX = P.X - Prev.X, DY = P.Y - Prev.Y;
            Prev = P;
            if (Turns.empty()) {
                const Real UU = DX * DX + DY * DY;
                if (!(UU > 0)) {
                    OnLattice = false;
                    return false;
                }
                UX = static_cast<double>(DX / UU);
                UY = static_cast<double>(DY / UU);
            }
            // The piece in the frame of the first, whose length is 1: on the lattice it is one of twelve
            // unit vectors 30 degrees apart, told apart by twice its coordinates rounded.
            const double X = static_cast<double>(DX), Y = static_cast<double>(DY);
            const double C = X * UX + Y * UY;
            const double S = UX * Y - UY * X;
            const bool Near = std::abs(C) <= 1.1 && std::abs(S) <= 1.1; // also false for NaN
            const int Step = Near ? StepOf[std::lround(2 * C) + 2][std::lround(2 * S) + 2] : -1;
            if (Step < 0 || !(std::abs(C - Unit[Step][0]) <= LatticeTolerance) ||
                !(std::abs(S - Unit[Step][1]) <= LatticeTolerance)) {
                OnLattice = false;
                return false;
            }
            Turns.push_back(static_cast<std::uint8_t>(Step));
        }
        return !(Stop && Stop->load(std::memory_order_relaxed));
    }

  private:
    std::vector<std::uint8_t>& Turns;
    const std::atomic<bool>* Stop;
    bool Started = false;
    TFPoint Prev;
    double UX = 1, UY = 0; // the first piece over its squared length
};

// A lattice point the curve visits: the lattice directions of its pieces as bits, and each pass through
// it as the direction it comes from and the one it leaves by.
struct Slot {
    std::uint8_t Mask = 0;
    std::uint8_t Passes = 0;
    std::array<std::uint8_t, 3> In{};
    std::array<std::uint8_t, 3> Out{};
};

// The points of one level by their lattice coordinates: a dense grid over their box when that is not much
// larger than the curve, else open addressing.
class PointTable {
  public:
    PointTable(std::int64_t MinA, std::int64_t MaxA, std::int64_t MinB, std::int64_t MaxB, std::size_t Points)
        : A0(MinA), B0(MinB), Rows(MaxB - MinB + 1) {
        const auto Cells = static_cast<double>(MaxA - MinA + 1) * static_cast<double>(Rows);
        Dense = Cells <= DenseShare * static_cast<double>(Points) + DenseFloor;
        std::size_t Size = 16;
        if (Dense) {
            Size = static_cast<std::size_t>(Cells);
        } else {
            while (Size < 2 * Points)
                Size *= 2;
            Keys.assign(Size, Empty);
            Shift = 64 - std::bit_width(Size - 1);
        }
        Slots.assign(Size, Slot{});
    }

    Slot& At(std::int64_t A, std::int64_t B) {
        if (Dense)
            return Slots[static_cast<std::size_t>((A - A0) * Rows + (B - B0))];
        const std::uint64_t Key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(A - A0)) << 32 |
                                  static_cast<std::uint32_t>(B - B0);
        std::size_t I = (Key * 0x9E3779B97F4A7C15ULL) >> Shift;
        while (Keys[I] != Key && Keys[I] != Empty)
            I = (I + 1) & (Keys.size() - 1);
        Keys[I] = Key;
        return Slots[I];
    }

  private:
    // A grid is taken up to this many cells a point, and always up to DenseFloor cells.
    static constexpr double DenseShare = 4;
    static constexpr double DenseFloor = 4096;
    // No key is this: coordinates in the box are far below 2^32.
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};

    std::int64_t A0, B0, Rows;
    bool Dense = false;
    std::vector<std::uint64_t> Keys;
    std::vector<Slot> Slots;
    int Shift = 0;
};

// Whether two passes through one point, each from one direction to another of N around it, cross: one
// leaves the other's sector to its other side.
bool Cross(std::uint8_t A1, std::uint8_t A2, std::uint8_t B1, std::uint8_t B2, int N) {
    if (A1 == NoRay || A2 == NoRay || B1 == NoRay || B2 == NoRay)
        return false;
    const auto Inside = [&](std::uint8_t D) { return (D - A1 + N) % N < (A2 - A1 + N) % N && D != A1; };
    return Inside(B1) != Inside(B2);
}

// The ratio every replaced segment has, if they share one.
std::optional<Real> CommonRatio(const Generator& Gen) {
    std::optional<Real> Ratio;
    for (int K = 0; K < Gen.SegCount; ++K) {
        if (Gen.SegAttr[K].Side == 0)
            continue;
        const Real R =
            std::hypot(Gen.UnitPts[K + 1].X - Gen.UnitPts[K].X, Gen.UnitPts[K + 1].Y - Gen.UnitPts[K].Y);
        if (Ratio && std::abs(R - *Ratio) > RatioTolerance * *Ratio)
            return std::nullopt;
        Ratio = R;
    }
    return Ratio;
}

} // namespace

std::int32_t DeepestLevel(const Generator& Gen) {
    std::int32_t Level = 1;
    while (Level < MaxDepth && PointCount(Gen, Level + 1) < DepthPieceLimit)
        ++Level;
    return Level;
}

std::optional<LatticeLevel> AnalyseLatticeLevel(const Generator& Gen, std::int32_t Level,
                                                const std::atomic<bool>* Stop) {
    std::vector<std::uint8_t> Turns;
    if (Level <= 0) {
        Turns.push_back(0);
    } else {
        Turns.reserve(static_cast<std::size_t>(std::min(PieceCount(Gen, Level), Real{DepthPieceLimit})));
        TurnSink Sink(Turns, Stop);
        if (!StreamCurve(Gen, Level, Sink) || !Sink.OnLattice)
            return std::nullopt;
    }
    LatticeLevel Facts;
    const bool Square = std::all_of(Turns.begin(), Turns.end(), [](std::uint8_t T) { return T % 3 == 0; });
    if (!Square && !std::all_of(Turns.begin(), Turns.end(), [](std::uint8_t T) { return T % 2 == 0; }))
        return std::nullopt;
    Facts.Kind = Square ? LatticeKind::Square : LatticeKind::Triangular;
    // Lattice steps counterclockwise from the first piece's direction.
    const int N = Square ? 4 : 6;
    static constexpr std::array<std::array<int, 2>, 4> SquareSteps{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    static constexpr std::array<std::array<int, 2>, 6> TriangularSteps{
        {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}}};
    const auto StepOf = [&](int D) { return Square ? SquareSteps[D] : TriangularSteps[D]; };
    const int PerTurn = Square ? 3 : 2;

    // The box of the points first, which chooses the table.
    std::int64_t A = 0, B = 0, MinA = 0, MaxA = 0, MinB = 0, MaxB = 0;
    for (const std::uint8_t T : Turns) {
        A += StepOf(T / PerTurn)[0];
        B += StepOf(T / PerTurn)[1];
        MinA = std::min(MinA, A);
        MaxA = std::max(MaxA, A);
        MinB = std::min(MinB, B);
        MaxB = std::max(MaxB, B);
    }
    PointTable Table(MinA, MaxA, MinB, MaxB, Turns.size() + 1);
    A = 0;
    B = 0;
    std::int64_t LowA = 0, LowB = 0;
    std::uint8_t In = NoRay;
    for (std::size_t I = 0; I <= Turns.size(); ++I) {
        Slot& S = Table.At(A, B);
        const std::uint8_t Out = I < Turns.size() ? static_cast<std::uint8_t>(Turns[I] / PerTurn) : NoRay;
        if (S.Passes == 0)
            ++Facts.Vertices;
        if (In != NoRay)
            S.Mask |= static_cast<std::uint8_t>(1 << In);
        if (Out != NoRay) {
            if (S.Mask & (1 << Out))
                Facts.SelfAvoiding = false;
            S.Mask |= static_cast<std::uint8_t>(1 << Out);
        }
        for (int P = 0; P < std::min<int>(S.Passes, static_cast<int>(S.In.size())); ++P)
            if (Cross(S.In[P], S.Out[P], In, Out, N))
                Facts.SelfAvoiding = false;
        if (S.Passes < S.In.size()) {
            S.In[S.Passes] = In;
            S.Out[S.Passes] = Out;
        }
        S.Passes = static_cast<std::uint8_t>(std::min<int>(S.Passes + 1, 255));
        if (A < LowA || (A == LowA && B < LowB)) {
            LowA = A;
            LowB = B;
        }
        if (Out == NoRay)
            break;
        A += StepOf(Out)[0];
        B += StepOf(Out)[1];
        In = static_cast<std::uint8_t>((Out + N / 2) % N);
    }

    // The lowest point in (a, b) is on the outline and the lattice direction -a points out of the curve.
    // Turning as far left as possible at every point walks the outline with the outside on the left.
    const auto NextLeft = [&](std::uint8_t Mask, int Back) {
        for (int T = 1; T <= N; ++T) {
            const int D = ((Back - T) % N + N) % N;
            if (Mask & (1 << D))
                return D;
        }
        return Back;
    };
    const int StartDir = NextLeft(Table.At(LowA, LowB).Mask, N / 2);
    A = LowA;
    B = LowB;
    int Dir = StartDir;
    do {
        A += StepOf(Dir)[0];
        B += StepOf(Dir)[1];
        ++Facts.Boundary;
        Dir = NextLeft(Table.At(A, B).Mask, (Dir + N / 2) % N);
    } while (!(A == LowA && B == LowB && Dir == StartDir));
    return Facts;
}

LatticeShape AnalyseLatticeShape(const Generator& Gen, const std::atomic<bool>* Stop) {
    const std::int32_t Deepest = DeepestLevel(Gen);
    std::vector<std::int64_t> Lengths, Vertices;
    std::optional<LatticeLevel> Last;
    for (std::int32_t Level = 0; Level <= Deepest; ++Level) {
        Last = AnalyseLatticeLevel(Gen, Level, Stop);
        if (!Last)
            return {};
        Lengths.push_back(Last->Boundary);
        Vertices.push_back(Last->Vertices);
    }
    LatticeShape Shape;
    BoundaryFacts& F = Shape.Boundary.emplace();
    F.Lengths = Lengths;
    if (const std::optional<LinearRecurrence> R = FindRecurrence(Lengths)) {
        const std::vector<std::int64_t> P = R->Polynomial();
        if (const std::optional<Real> Root = LargestRoot(P)) {
            F.Polynomial = P;
            F.Growth = *Root;
            F.Exact = true;
        }
    }
    if (!F.Exact && Lengths.size() >= 2)
        F.Growth = static_cast<Real>(Lengths.back()) / static_cast<Real>(Lengths[Lengths.size() - 2]);
    const std::optional<Real> Ratio = CommonRatio(Gen);
    if (Ratio && *Ratio > 0 && *Ratio < 1 && F.Growth > 0) {
        const Real D = std::log(F.Growth) / -std::log(*Ratio);
        if (std::isfinite(D))
            F.Dimension = D;
    }

    // A plane-filling curve of Copies copies of ratio r has Copies r^2 = 1: level k's cells, each a lattice
    // point's share of the plane, are Copies^-k in size, so the area is the visited points' leading factor
    // times a cell of the base lattice.
    const std::optional<Real> Dimension = SimilarityDimension(Gen);
    if (!Ratio || !Dimension || std::abs(*Dimension - 2) > PlaneFillingTolerance || !Last->SelfAvoiding)
        return Shape;
    const Real Copies = 1 / (*Ratio * *Ratio);
    const auto Mu = static_cast<std::int64_t>(std::llround(Copies));
    if (std::abs(Copies - static_cast<Real>(Mu)) > PlaneFillingTolerance * Copies)
        return Shape;
    if (const std::optional<LinearRecurrence> R = FindRecurrence(Vertices)) {
        const Real Cell = Last->Kind == LatticeKind::Square ? Real{1} : std::numbers::sqrt3_v<Real> / 2;
        if (const std::optional<Real> Factor = LeadingFactor(Vertices, *R, Mu))
            Shape.TileArea = *Factor * Cell;
    }
    return Shape;
}
