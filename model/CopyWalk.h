// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Expansion.h"
#include "ExpansionTables.h"
#include "Generator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What a walk does with the copy it has come to.
enum class CopyStep {
    Expand, // place it and walk its segments
    Done,   // the hooks took care of the whole copy (its chord, its vertices, nothing): go on after it
    Stop,   // end the walk
};

// Copies placed with the expansion's tables; a kind is ExpansionTables::KindOf's. V is any point type with
// Real X and Y.
template <class V> class TablePlacing {
  public:
    using Vertex = V;
    using Kind = int;

    explicit TablePlacing(const ExpansionTables& Tables) : Tables(Tables) {}

    int Count() const { return Tables.N; }
    static bool IsPlain(Kind K) { return K == ExpansionTables::PlainKind; }
    Kind ChildOf(Kind K, int Segment) const { return Tables.Child[K][Segment]; }
    // The kinds of the segments of a copy of kind K, indexed by segment.
    const std::int8_t* Children(Kind K) const { return Tables.Child[K].data(); }
    // Vertices From..N of the copy of K on A-B into Dest[0..N - From], in output order.
    template <class Pt, class Dst> void Place(const Pt& A, const Pt& B, Kind K, int From, Dst* Dest) const {
        Tables.PlaceCopy(K, A, B, From, Dest);
    }

  private:
    const ExpansionTables& Tables;
};

// Copies of a generator the tables do not cover (see ExpansionTables::Covers), each placed by
// PlaceGenerator itself; a kind is the copy's attribute.
class AttributePlacing {
  public:
    using Vertex = Corner;
    using Kind = TSegAttr;

    explicit AttributePlacing(const Generator& Gen) : Gen(Gen) {}

    int Count() const { return Gen.SegCount; }
    static bool IsPlain(Kind K) { return K.Side == 0; }
    Kind ChildOf(Kind K, int Segment) const {
        // In a reversed copy, segment k is the image of generator segment N - 1 - k.
        return CombineAttr(K, K.Order == 1 ? Gen.SegAttr[Segment] : Gen.SegAttr[Gen.SegCount - 1 - Segment]);
    }
    std::array<Kind, MaxSegments> Children(Kind K) const {
        std::array<Kind, MaxSegments> Kinds;
        for (int k = 0; k < Gen.SegCount; ++k)
            Kinds[k] = ChildOf(K, k);
        return Kinds;
    }
    template <class Pt, class Dst> void Place(const Pt& A, const Pt& B, Kind K, int From, Dst* Dest) const {
        GenArray Placed;
        Gen.PlaceGenerator(TFPoint{A.X, A.Y}, TFPoint{B.X, B.Y}, K, Placed);
        for (int j = From; j <= Gen.SegCount; ++j) {
            Dest[j - From].X = Placed[j].X;
            Dest[j - From].Y = Placed[j].Y;
        }
    }

  private:
    const Generator& Gen;
};

// Calls Body(Placing, Kind) with the placing that places Gen's copies on a base of attribute Base, and
// the base's kind in it: the tables' where they cover the generator, PlaceGenerator's otherwise.
template <class Body>
decltype(auto) WithPlacing(const Generator& Gen, const ExpansionTables& Tables, TSegAttr Base, Body&& Run) {
    if (ExpansionTables::Covers(Gen, Base))
        return Run(TablePlacing<Corner>(Tables), ExpansionTables::KindOf(Base));
    return Run(AttributePlacing(Gen), Base);
}

// Pieces of a curve counted by the copies they lie in: how many a replaced copy has when expanded some
// levels deep, and how many come before a segment of a copy.
class PieceCounter {
  public:
    explicit PieceCounter(const Generator& Gen) : Growth(Gen) {}

    // Pieces of a replaced copy expanded Levels deep: those of the whole curve at that depth (PieceCount).
    Real CopyPieces(int Levels) const {
        if (Pieces.empty())
            Pieces.push_back(1);
        while (static_cast<int>(Pieces.size()) <= Levels)
            Pieces.push_back(Growth.Next(Pieces.back()));
        return Pieces[static_cast<std::size_t>(Levels)];
    }

    // Pieces before segment Child of a copy whose replaced segments expand Levels deep; Replaced(k) says
    // whether segment k of the copy is replaced.
    template <class ReplacedFn> Real Before(int Child, int Levels, ReplacedFn&& Replaced) const {
        Real Count = 0;
        for (int k = 0; k < Child; ++k)
            Count += Replaced(k);
        return Count * CopyPieces(Levels) + (Child - Count);
    }

  private:
    PieceGrowth Growth;
    mutable std::vector<Real> Pieces;
};

// The one walk over the copies of the expansion, in curve order. Each copy it comes to goes to the
// hooks first, which decide (CopyStep) whether it is expanded, taken care of whole, or the end:
//   CopyStep Visit(const CopyWalk& W, const Vertex& A, const Vertex& B, Kind K)  a copy on A-B
//   bool Plain(const CopyWalk& W, const Vertex& B)   a plain segment of an expanded copy, ending at B;
//                                                    false ends the walk
// Both may ask the walk where they are (Level, PieceAt), so that a pruned copy still leaves every later
// piece its exact index.
template <class Placing, class Hooks> class CopyWalk {
  public:
    using Vertex = typename Placing::Vertex;
    using Kind = typename Placing::Kind;

    // Copies are expanded at levels below MaxLevel at most.
    CopyWalk(const Generator& Gen, const Placing& Place, Hooks& H, int MaxLevel)
        : Place(Place), H(H), N(Place.Count()), Counter(Gen) {
        Frames.reserve(static_cast<std::size_t>(std::max(MaxLevel, 1)) + 1);
    }

    // The curve on A-B of kind K, without A, as the copy at Level; false when the hooks ended the walk. A
    // walk started below the top counts its pieces from A.
    bool Run(const Vertex& A, const Vertex& B, Kind K, int Level = 0) {
        Top = Level;
        if (Placing::IsPlain(K)) {
            At = Level;
            return H.Plain(*this, B);
        }
        return Copy(A, B, K, Level);
    }

    const Placing& Placer() const { return Place; }

    // The level of the segment the hooks were given: the top copy is at 0, its segments at 1.
    int Level() const { return At; }

    // The index of the first piece of that segment in the curve expanded Depth deep. Below Depth it is the
    // index of the piece of that curve the segment lies in: its copy at level Depth. Exact up to 2^64.
    Real PieceAt(int Depth) const { return Before(Depth, std::min(Depth, At)); }
    // The same for segment Child of the copy given to Visit, whose vertices the hooks may hand on.
    Real PieceAt(int Depth, int Child) const {
        Real Index = PieceAt(Depth);
        if (Depth > At)
            Index += Preceding(AtKind, Child, Depth - At - 1);
        return Index;
    }

    // Pieces of a replaced copy expanded Levels deep: those of the whole curve at that depth (PieceCount).
    Real CopyPieces(int Levels) const { return Counter.CopyPieces(Levels); }

  private:
    struct Frame {
        Kind K;
        int Child;
        std::array<Vertex, GeneratorSlots> P;
    };

    // Hands the copy on A-B to the hooks, in the loop of the copy above, and expands it if they say so.
    KURVILON_INLINE bool Copy(const Vertex& A, const Vertex& B, Kind K, int Level) {
        At = Level;
        AtKind = K;
        const CopyStep Step = H.Visit(*this, A, B, K);
        if (Step == CopyStep::Expand)
            return Expand(A, B, K, Level);
        return Step == CopyStep::Done;
    }

    bool Expand(const Vertex& A, const Vertex& B, Kind K, int Level) {
        // Room for every level was reserved, so growing keeps the copies of the levels above in place.
        const int L = Level - Top;
        if (L >= Grown) {
            Frames.resize(static_cast<std::size_t>(L) + 1);
            Grown = L + 1;
        }
        Frame& F = Frames[static_cast<std::size_t>(L)];
        F.K = K;
        Vertex* P = F.P.data();
        Place.Place(A, B, K, 0, P);
        // Read once: the stores below could alias the members for all the compiler knows.
        const int n = N;
        const auto Children = Place.Children(K);
        for (int k = 0; k < n; ++k) {
            F.Child = k;
            const Kind C = Children[k];
            if (Placing::IsPlain(C)) {
                At = Level + 1;
                if (!H.Plain(*this, P[k + 1]))
                    return false;
            } else if (!Copy(P[k], P[k + 1], C, Level + 1)) {
                return false;
            }
        }
        return true;
    }

    // Pieces at Depth before the segments the frames of levels Top..Below - 1 are in.
    Real Before(int Depth, int Below) const {
        Real Index = 0;
        for (int Level = Top; Level < Below; ++Level) {
            const Frame& F = Frames[static_cast<std::size_t>(Level - Top)];
            Index += Preceding(F.K, F.Child, Depth - Level - 1);
        }
        return Index;
    }

    // Pieces before segment Child of a copy of kind K whose replaced segments expand Levels deep.
    Real Preceding(Kind K, int Child, int Levels) const {
        return Counter.Before(Child, Levels, [&](int k) { return !Placing::IsPlain(Place.ChildOf(K, k)); });
    }

    const Placing Place; // a copy: one indirection less in the loops
    Hooks& H;
    int N;
    int Top = 0;
    int At = 0;
    Kind AtKind{};
    int Grown = 0; // frames made so far
    std::vector<Frame> Frames;
    PieceCounter Counter;
};
