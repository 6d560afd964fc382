// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShapeKey.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// FNV-1a, bytes in a fixed order, so the key is the same on every machine.
class Fnv {
  public:
    void Byte(std::uint8_t B) {
        H ^= B;
        H *= 1099511628211ull;
    }
    void Word(std::int64_t Value) {
        const auto U = static_cast<std::uint64_t>(Value);
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<std::uint8_t>(U >> (8 * i)));
    }
    std::uint64_t Value() const { return H; }

  private:
    std::uint64_t H = 14695981039346656037ull;
};

// One of the four forms of a curve with chord (0, 0)-(1, 0) (as drawn, mirrored, reversed, both), read from
// the forms' pieces as drawn without copying them. Mirroring conjugates each piece; reversing, then turning
// a half turn about the chord's middle, takes the pieces in the other order.
template <class Piece, class Mirror> struct Form {
    const std::vector<Piece>* Pieces = nullptr;
    bool Mirrored = false;
    bool Reversed = false;
    Mirror Conj;

    Piece operator[](std::size_t i) const {
        const Piece P = (*Pieces)[Reversed ? Pieces->size() - 1 - i : i];
        return Mirrored ? Conj(P) : P;
    }
    std::size_t size() const { return Pieces->size(); }
};

// The form that comes first, piece by piece.
template <class F, std::size_t Count> const F& FirstOf(const F (&Forms)[Count]) {
    const F* Best = &Forms[0];
    for (const F& Other : Forms)
        for (std::size_t i = 0; i < Other.size(); ++i) {
            const auto P = Other[i], Q = (*Best)[i];
            if (P != Q) {
                if (P < Q)
                    Best = &Other;
                break;
            }
        }
    return *Best;
}

// The pieces as turns from the first piece, when every piece is the first one turned by a lattice unit.
bool AsTurns(LatticeKind Kind, const std::vector<LatticeVector>& Pieces, std::vector<std::uint8_t>& Turns) {
    const int L = DirectionCount(Kind);
    std::vector<LatticeVector> Turned(static_cast<std::size_t>(L));
    for (int d = 0; d < L; ++d)
        Turned[static_cast<std::size_t>(d)] = Multiply(Kind, Pieces.front(), UnitVector(Kind, d));
    Turns.clear();
    for (const LatticeVector& P : Pieces) {
        const auto It = std::find(Turned.begin(), Turned.end(), P);
        if (It == Turned.end())
            return false;
        Turns.push_back(static_cast<std::uint8_t>(It - Turned.begin()));
    }
    return true;
}

} // namespace

namespace {

std::string KeyText(LatticeKind Kind, int Segments, std::uint64_t Hash) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%c%d-%016llx", Kind == LatticeKind::Triangular ? 'T' : 'S', Segments,
                  static_cast<unsigned long long>(Hash));
    return Text;
}

// Turns from the first piece: one curve, one text, whatever the walk's turn. The reversed form, turned to
// start along its own first piece, has the turns in the other order less the last one; mirroring negates
// each turn.
std::uint64_t HashOfTurns(int L, const std::vector<std::uint8_t>& Turns) {
    std::vector<std::uint8_t> Back(Turns.size());
    for (std::size_t i = 0; i < Turns.size(); ++i)
        Back[i] = static_cast<std::uint8_t>((Turns[Turns.size() - 1 - i] - Turns.back() + L) % L);
    const auto Negate = [L](std::uint8_t T) { return static_cast<std::uint8_t>((L - T) % L); };
    using TurnForm = Form<std::uint8_t, decltype(Negate)>;
    const TurnForm Forms[4] = {{&Turns, false, false, Negate},
                               {&Turns, true, false, Negate},
                               {&Back, false, false, Negate},
                               {&Back, true, false, Negate}};
    const TurnForm& Best = FirstOf(Forms);
    Fnv Hash;
    for (std::size_t i = 0; i < Best.size(); ++i)
        Hash.Byte(Best[i]);
    return Hash.Value();
}

} // namespace

std::string ShapeKeyOfUnitCurve(LatticeKind Kind, int Segments, std::vector<std::uint8_t> Directions) {
    const int L = DirectionCount(Kind);
    const int Start = Directions.front();
    for (std::uint8_t& D : Directions)
        D = static_cast<std::uint8_t>((D - Start + L) % L);
    return KeyText(Kind, Segments, HashOfTurns(L, Directions));
}

std::optional<std::string> ShapeKey(const LatticeWalk& Walk, int Depth) {
    if (Walk.Segments() < 1 || EndPoint(Walk) == LatticeVector{})
        return std::nullopt;
    if (std::all_of(Walk.Attrs.begin(), Walk.Attrs.begin() + Walk.Segments(),
                    [](TSegAttr A) { return A.Side == 1; })) {
        std::vector<std::uint8_t> Directions;
        UnitCurve(Walk, Depth, Directions);
        return ShapeKeyOfUnitCurve(Walk.Kind, Walk.Segments(), std::move(Directions));
    }
    // Mirrored copies: the exact curve, as turns when its pieces are all one length.
    const std::optional<std::vector<LatticeVector>> Curve = ExactCurve(Walk, Depth);
    if (!Curve)
        return std::nullopt;
    std::vector<LatticeVector> Pieces;
    for (std::size_t i = 1; i < Curve->size(); ++i)
        Pieces.push_back(Subtract((*Curve)[i], (*Curve)[i - 1]));
    std::vector<std::uint8_t> Turns;
    if (AsTurns(Walk.Kind, Pieces, Turns))
        return KeyText(Walk.Kind, Walk.Segments(), HashOfTurns(DirectionCount(Walk.Kind), Turns));
    const auto Conj = [Kind = Walk.Kind](LatticeVector P) { return Conjugate(Kind, P); };
    using PieceForm = Form<LatticeVector, decltype(Conj)>;
    const PieceForm Forms[4] = {{&Pieces, false, false, Conj},
                                {&Pieces, true, false, Conj},
                                {&Pieces, false, true, Conj},
                                {&Pieces, true, true, Conj}};
    const PieceForm& Best = FirstOf(Forms);
    Fnv Hash;
    Hash.Byte(0xFF); // keeps these apart from the texts of turns
    for (std::size_t i = 0; i < Best.size(); ++i) {
        Hash.Word(Best[i].A);
        Hash.Word(Best[i].B);
    }
    return KeyText(Walk.Kind, Walk.Segments(), Hash.Value());
}
