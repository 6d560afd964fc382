// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveStream.h"

#include "CopyWalk.h"
#include "ExpansionTables.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

// The walk's hooks for a stream: every copy is expanded down to the last level, whose copies go into the
// block whole.
class StreamWalk {
  public:
    StreamWalk(const Generator& Gen, CurveSink& Sink) : Gen(Gen), Tables(Gen), Sink(Sink) {}

    bool Run(int Depth, const TFPoint& A, const TFPoint& B, TSegAttr Attr) {
        // Depths 0 and 1 both give Last = 0, so the first copy is placed at once; Depth 3 gives 2,
        // so copies on levels 0 and 1 are expanded and those on level 2 placed.
        Last = std::max(Depth, 1) - 1;
        const bool Going = WithPlacing(Gen, Tables, Attr, [&](const auto& Placing, auto Kind) {
            CopyWalk Walk(Gen, Placing, *this, Last);
            return Walk.Run(Corner{A.X, A.Y}, Corner{B.X, B.Y}, Kind);
        });
        // The last, partly filled block goes out only if the walk was not stopped, so a sink that
        // refused a block is not called again.
        return Going && Flush();
    }

    bool Emit(const TFPoint& P) {
        if (Used == StreamBlock && !Flush())
            return false;
        Buffer[Used++] = P;
        return true;
    }

    template <class Walk, class Kind>
    CopyStep Visit(const Walk& W, const Corner& A, const Corner& B, Kind K) {
        if (W.Level() < Last)
            return CopyStep::Expand;
        const int N = Tables.N;
        // A copy is never split between blocks, so a block may go out short: with N = 3 and 4094
        // points used, two slots are left and the 4094 go first.
        if (StreamBlock - Used < N && !Flush())
            return CopyStep::Stop;
        // Starts at vertex 1, as A already went out as the end of the piece before.
        W.Placer().Place(A, B, K, 1, Buffer.data() + Used);
        Used += N;
        return CopyStep::Done;
    }

    template <class Walk> bool Plain(const Walk&, const Corner& P) { return Emit(TFPoint{P.X, P.Y}); }

  private:
    bool Flush() {
        if (Used == 0)
            return true;
        // Emptied before the call, so the buffer counts as free whatever the sink answers.
        const int Count = std::exchange(Used, 0);
        return Sink.Take(std::span<const TFPoint>(Buffer.data(), static_cast<std::size_t>(Count)));
    }

    const Generator& Gen;
    ExpansionTables Tables;
    CurveSink& Sink;
    int Last = 0; // the level whose copies are not expanded further
    int Used = 0;
    std::array<TFPoint, StreamBlock> Buffer;
};

} // namespace

bool StreamExpand(const Generator& Gen, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr,
                  CurveSink& Sink) {
    // On the heap because the object holds a whole block of points.
    auto Walk = std::make_unique<StreamWalk>(Gen, Sink);
    return Walk->Run(Depth, A, B, Attr);
}

bool StreamCurve(const Generator& Gen, std::int32_t Depth, CurveSink& Sink) {
    auto Walk = std::make_unique<StreamWalk>(Gen, Sink);
    // The first vertex goes out with the first block.
    return Walk->Emit(Gen.GenPts[0]) &&
           Walk->Run(Depth, Gen.GenPts[0], Gen.GenPts[Gen.SegCount], MakeAttr(1, 1));
}
