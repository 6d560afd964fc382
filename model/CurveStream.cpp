// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveStream.h"

#include "ExpansionTables.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A vertex of a copy in the making; unlike TFPoint it is not zeroed first.
struct Corner {
    Real X;
    Real Y;
};

class StreamWalk {
  public:
    StreamWalk(const Generator& Gen, CurveSink& Sink) : Gen(Gen), Tables(Gen), Sink(Sink) {}

    bool Run(int Depth, const TFPoint& A, const TFPoint& B, TSegAttr Attr) {
        const int Kind = ExpansionTables::KindOf(Attr);
        bool Going;
        if (Kind == ExpansionTables::PlainKind) {
            Going = Emit(B);
        } else if (Kind == ExpansionTables::OddKind || Tables.AnyOdd) {
            std::vector<GenArray> Scratch(static_cast<std::size_t>(std::max(Depth, 1)));
            Going = General(Depth, A, B, Attr, Scratch.data());
        } else {
            Going = Copy(Depth, A, B, Kind);
        }
        return Going && Flush();
    }

    bool Emit(const TFPoint& P) {
        if (Used == StreamBlock && !Flush())
            return false;
        Buffer[Used++] = P;
        return true;
    }

  private:
    bool Flush() {
        if (Used == 0)
            return true;
        const int Count = std::exchange(Used, 0);
        return Sink.Take(std::span<const TFPoint>(Buffer.data(), static_cast<std::size_t>(Count)));
    }

    // Vertices From..N of the copy of Kind on A-B into Dest, in output order.
    template <class Pt, class Dst> void Place(int Kind, const Pt& A, const Pt& B, int From, Dst* Dest) const {
        const bool Reversed = ExpansionTables::IsReversed(Kind);
        const Pt& S = Reversed ? B : A;
        const Pt& E = Reversed ? A : B;
        const Real SX = S.X, SY = S.Y;
        const Real DX = E.X - SX;
        const Real DY = E.Y - SY;
        const Step* T = Tables.Table[Kind].data();
        for (int j = From; j <= Tables.N; ++j) {
            Dest[j - From].X = ExpansionTables::PlaceX(DX, DY, T[j], SX);
            Dest[j - From].Y = ExpansionTables::PlaceY(DX, DY, T[j], SY);
        }
    }

    // The curve of the copy of Kind on A-B, Levels deep, without A.
    template <class Pt> bool Copy(int Levels, const Pt& A, const Pt& B, int Kind) {
        const int N = Tables.N;
        if (Levels <= 1) {
            if (StreamBlock - Used < N && !Flush())
                return false;
            Place(Kind, A, B, 1, Buffer.data() + Used);
            Used += N;
            return true;
        }
        Corner P[GeneratorSlots];
        Place(Kind, A, B, 0, P);
        const std::int8_t* C = Tables.Child[Kind].data();
        for (int k = 0; k < N; ++k) {
            if (C[k] == ExpansionTables::PlainKind) {
                if (!Emit(TFPoint{P[k + 1].X, P[k + 1].Y}))
                    return false;
            } else if (!Copy(Levels - 1, P[k], P[k + 1], C[k])) {
                return false;
            }
        }
        return true;
    }

    // The recursion in its plain form, for generators with attributes outside the five the editor offers
    // (an Order other than +-1, a Side other than -1, 0, 1): PlaceGenerator places every copy.
    bool General(int Depth, TFPoint A, TFPoint B, TSegAttr Attr, GenArray* Scratch) {
        if (Attr.Side == 0)
            return Emit(B);
        GenArray& Placed = Scratch[0];
        Gen.PlaceGenerator(A, B, Attr, Placed);
        const int N = Gen.SegCount;
        if (Depth <= 1) {
            for (int k = 1; k <= N; ++k)
                if (!Emit(Placed[k]))
                    return false;
            return true;
        }
        for (int k = 0; k < N; ++k) {
            // In a reversed copy, segment k is the image of generator segment N - 1 - k.
            const TSegAttr S = Attr.Order == 1 ? Gen.SegAttr[k] : Gen.SegAttr[N - 1 - k];
            if (!General(Depth - 1, Placed[k], Placed[k + 1], CombineAttr(Attr, S), Scratch + 1))
                return false;
        }
        return true;
    }

    const Generator& Gen;
    ExpansionTables Tables;
    CurveSink& Sink;
    int Used = 0;
    std::array<TFPoint, StreamBlock> Buffer;
};

} // namespace

bool StreamExpand(const Generator& Gen, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr,
                  CurveSink& Sink) {
    auto Walk = std::make_unique<StreamWalk>(Gen, Sink);
    return Walk->Run(Depth, A, B, Attr);
}

bool StreamCurve(const Generator& Gen, std::int32_t Depth, CurveSink& Sink) {
    auto Walk = std::make_unique<StreamWalk>(Gen, Sink);
    // The first vertex goes out with the first block.
    return Walk->Emit(Gen.GenPts[0]) &&
           Walk->Run(Depth, Gen.GenPts[0], Gen.GenPts[Gen.SegCount], MakeAttr(1, 1));
}
