// SPDX-License-Identifier: GPL-3.0-or-later
#include "LatticeWalk.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// The scaled chord times 8 N^2 stays below this: coordinates reach a few chords times N, and a placing
// multiplies them by a generator vertex once more.
constexpr std::int64_t ExactLimit = std::int64_t{1} << 62;

constexpr std::int64_t Square(std::int64_t X) {
    return X * X;
}

} // namespace

int DirectionCount(LatticeKind Kind) {
    return Kind == LatticeKind::Triangular ? 6 : 4;
}

LatticeVector UnitVector(LatticeKind Kind, int Direction) {
    static constexpr LatticeVector SquareUnits[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static constexpr LatticeVector TriangularUnits[6] = {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}};
    const int Count = DirectionCount(Kind);
    const int D = ((Direction % Count) + Count) % Count;
    return Kind == LatticeKind::Triangular ? TriangularUnits[D] : SquareUnits[D];
}

LatticeVector Multiply(LatticeKind Kind, LatticeVector P, LatticeVector Q) {
    if (Kind == LatticeKind::Triangular) // z * z = z - 1
        return {P.A * Q.A - P.B * Q.B, P.A * Q.B + P.B * Q.A + P.B * Q.B};
    return {P.A * Q.A - P.B * Q.B, P.A * Q.B + P.B * Q.A};
}

LatticeVector Conjugate(LatticeKind Kind, LatticeVector P) {
    if (Kind == LatticeKind::Triangular) // conj(z) = 1 - z
        return {P.A + P.B, -P.B};
    return {P.A, -P.B};
}

std::int64_t Norm(LatticeKind Kind, LatticeVector P) {
    if (Kind == LatticeKind::Triangular)
        return Square(P.A) + P.A * P.B + Square(P.B);
    return Square(P.A) + Square(P.B);
}

std::optional<LatticeVector> Divide(LatticeKind Kind, LatticeVector P, LatticeVector Q) {
    const std::int64_t N = Norm(Kind, Q);
    if (N == 0)
        return std::nullopt;
    const LatticeVector R = Multiply(Kind, P, Conjugate(Kind, Q));
    if (R.A % N != 0 || R.B % N != 0)
        return std::nullopt;
    return LatticeVector{R.A / N, R.B / N};
}

std::vector<LatticeVector> Vertices(const LatticeWalk& Walk) {
    std::vector<LatticeVector> Out{{0, 0}};
    for (const int D : Walk.Steps)
        Out.push_back(Add(Out.back(), UnitVector(Walk.Kind, D)));
    return Out;
}

LatticeVector EndPoint(const LatticeWalk& Walk) {
    return Vertices(Walk).back();
}

std::optional<Generator> ToGenerator(const LatticeWalk& Walk) {
    const int N = Walk.Segments();
    if (N < 1 || N > MaxSegments || static_cast<int>(Walk.Attrs.size()) < N)
        return std::nullopt;
    Generator Gen;
    Gen.SegCount = N;
    const std::vector<LatticeVector> V = Vertices(Walk);
    for (int k = 0; k <= N; ++k) {
        const auto A = static_cast<Real>(V[k].A);
        const auto B = static_cast<Real>(V[k].B);
        Gen.GenPts[k] = Walk.Kind == LatticeKind::Triangular
                            ? FPoint(A + B / 2, B * std::numbers::sqrt3_v<Real> / 2)
                            : FPoint(A, B);
        Gen.SegAttr[k] = k < N ? Walk.Attrs[k] : Walk.Attrs[N - 1];
    }
    if (!Gen.Normalize())
        return std::nullopt;
    Gen.GenPts = Gen.UnitPts;
    return Gen;
}

namespace {

// A copy turned by Rotation runs its segments in order, a reversed one backwards; segment j then carries a
// copy turned by Steps[j] more.
class UnitExpansion {
  public:
    UnitExpansion(const LatticeWalk& Walk, std::uint8_t* Out) : N(Walk.Segments()), Out(Out) {
        const int L = DirectionCount(Walk.Kind);
        for (int r = 0; r < L; ++r)
            for (int s = 0; s < L; ++s)
                Sum[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] =
                    static_cast<std::uint8_t>((r + s) % L);
        for (int m = 0; m < N; ++m) {
            const auto j = static_cast<std::size_t>(N - 1 - m);
            Forward[static_cast<std::size_t>(m)] =
                static_cast<std::uint8_t>(((Walk.Steps[static_cast<std::size_t>(m)] % L) + L) % L);
            Backward[static_cast<std::size_t>(m)] = static_cast<std::uint8_t>(((Walk.Steps[j] % L) + L) % L);
            ForwardOrder[static_cast<std::size_t>(m)] = Walk.Attrs[static_cast<std::size_t>(m)].Order;
            BackwardOrder[static_cast<std::size_t>(m)] = Walk.Attrs[j].Order;
        }
    }

    void Emit(int Levels, int Rotation, int Order) {
        const std::uint8_t* Steps = Order == 1 ? Forward.data() : Backward.data();
        const std::uint8_t* Turned = Sum[static_cast<std::size_t>(Rotation)].data();
        if (Levels == 1) {
            for (int m = 0; m < N; ++m)
                *Out++ = Turned[Steps[m]];
            return;
        }
        const int* Orders = Order == 1 ? ForwardOrder.data() : BackwardOrder.data();
        for (int m = 0; m < N; ++m)
            Emit(Levels - 1, Turned[Steps[m]], Order * Orders[m]);
    }

  private:
    int N;
    std::uint8_t* Out;
    std::array<std::array<std::uint8_t, 6>, 6> Sum{};
    std::array<std::uint8_t, MaxSegments> Forward{}, Backward{};
    std::array<int, MaxSegments> ForwardOrder{}, BackwardOrder{};
};

// The recursion of the expansion in exact arithmetic: the copy on A-B of the given attribute, Levels deep,
// appended without A. Every segment at level L is a multiple of E^L and conj(E)^L, so the divisions are
// exact.
class ExactExpansion {
  public:
    ExactExpansion(const LatticeWalk& Walk, std::vector<LatticeVector>& Out)
        : Kind(Walk.Kind), Walk(Walk), V(Vertices(Walk)), E(V.back()), Out(Out) {}

    bool Run(int Levels, LatticeVector A, LatticeVector B, TSegAttr Attr) {
        if (Levels == 0) {
            Out.push_back(B);
            return true;
        }
        const int N = Walk.Segments();
        const LatticeVector Start = Attr.Order == -1 ? B : A;
        const LatticeVector Chord = Attr.Order == -1 ? Subtract(A, B) : Subtract(B, A);
        // Vertex j of the copy is Start + Chord * V[j] / E, mirrored: Start + Chord * conj(V[j] / E).
        const std::optional<LatticeVector> Unit =
            Attr.Side == -1 ? Divide(Kind, Chord, Conjugate(Kind, E)) : Divide(Kind, Chord, E);
        if (!Unit)
            return false;
        std::array<LatticeVector, GeneratorSlots> Q;
        for (int j = 0; j <= N; ++j) {
            const LatticeVector W = Attr.Side == -1 ? Conjugate(Kind, V[j]) : V[j];
            const int Slot = Attr.Order == -1 ? N - j : j;
            Q[Slot] = Add(Start, Multiply(Kind, *Unit, W));
        }
        for (int m = 0; m < N; ++m) {
            const TSegAttr S = Walk.Attrs[Attr.Order == -1 ? N - 1 - m : m];
            if (!Run(Levels - 1, Q[m], Q[m + 1], CombineAttr(Attr, S)))
                return false;
        }
        return true;
    }

  private:
    LatticeKind Kind;
    const LatticeWalk& Walk;
    std::vector<LatticeVector> V;
    LatticeVector E;
    std::vector<LatticeVector>& Out;
};

} // namespace

void UnitCurve(const LatticeWalk& Walk, int Depth, std::vector<std::uint8_t>& Out) {
    std::size_t Pieces = 1;
    for (int d = 0; d < Depth; ++d)
        Pieces *= static_cast<std::size_t>(Walk.Segments());
    Out.resize(Pieces);
    if (Depth == 0)
        Out[0] = 0;
    else
        UnitExpansion(Walk, Out.data()).Emit(Depth, 0, 1);
}

std::optional<std::vector<LatticeVector>> ExactCurve(const LatticeWalk& Walk, int Depth) {
    const int N = Walk.Segments();
    if (N < 1 || Depth < 0 || static_cast<int>(Walk.Attrs.size()) < N)
        return std::nullopt;
    for (int k = 0; k < N; ++k)
        if (std::abs(Walk.Attrs[k].Order) != 1 || std::abs(Walk.Attrs[k].Side) != 1)
            return std::nullopt;
    const LatticeVector E = EndPoint(Walk);
    const std::int64_t NormE = Norm(Walk.Kind, E);
    if (NormE == 0)
        return std::nullopt;
    const std::int64_t Room = ExactLimit / (8 * std::int64_t{N} * std::int64_t{N});
    std::int64_t Chord = 1;
    for (int d = 0; d < Depth; ++d) {
        if (Chord > Room / NormE)
            return std::nullopt;
        Chord *= NormE;
    }
    std::vector<LatticeVector> Out{{0, 0}};
    Out.reserve(static_cast<std::size_t>(std::pow(N, Depth)) + 1);
    ExactExpansion Expansion(Walk, Out);
    if (!Expansion.Run(Depth, {0, 0}, {Chord, 0}, MakeAttr(1, 1)))
        return std::nullopt;
    return Out;
}
