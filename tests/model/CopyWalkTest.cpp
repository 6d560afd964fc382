// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyWalk.h"
#include "CurveStream.h"
#include "Expansion.h"
#include "Generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every piece the walk hands out: its index along the curve, the index of its copy at level CopyLevel
// and its end.
struct Piece {
    Real Index;
    Real Copy;
    Corner End;
};

// Records the pieces of a walk Depth deep; copies for which Skip says so are taken whole as their chord.
class Recorder {
  public:
    Recorder(int Depth, int CopyLevel, std::function<bool(int Level, Real Copy)> Skip = {})
        : Depth(Depth), CopyLevel(CopyLevel), Skip(std::move(Skip)) {}

    template <class Walk, class Kind>
    CopyStep Visit(const Walk& W, const Corner& A, const Corner& B, Kind K) {
        if (Skip && W.Level() > 0 && Skip(W.Level(), W.PieceAt(W.Level()))) {
            Pieces.push_back({W.PieceAt(Depth), W.PieceAt(CopyLevel), B});
            Pruned.push_back(W.CopyPieces(Depth - W.Level()));
            return CopyStep::Done;
        }
        if (W.Level() + 1 < Depth)
            return CopyStep::Expand;
        Corner P[GeneratorSlots];
        W.Placer().Place(A, B, K, 1, P);
        for (int j = 0; j < W.Placer().Count(); ++j) {
            Pieces.push_back({W.PieceAt(Depth, j), W.PieceAt(CopyLevel, j), P[j]});
            Pruned.push_back(0);
        }
        return CopyStep::Done;
    }

    template <class Walk> bool Plain(const Walk& W, const Corner& B) {
        Pieces.push_back({W.PieceAt(Depth), W.PieceAt(CopyLevel), B});
        Pruned.push_back(0);
        return true;
    }

    std::vector<Piece> Pieces;
    std::vector<Real> Pruned; // the pieces a skipped copy stands for, 0 for a piece of the curve

  private:
    int Depth, CopyLevel;
    std::function<bool(int, Real)> Skip;
};

Recorder Walked(const Generator& G, int Depth, int CopyLevel, std::function<bool(int, Real)> Skip = {}) {
    Recorder R(Depth, CopyLevel, std::move(Skip));
    const ExpansionTables Tables(G);
    const TFPoint A = G.GenPts[0], B = G.GenPts[G.SegCount];
    WithPlacing(G, Tables, MakeAttr(1, 1), [&](const auto& Placing, auto Kind) {
        CopyWalk Walk(G, Placing, R, Depth);
        return Walk.Run(Corner{A.X, A.Y}, Corner{B.X, B.Y}, Kind);
    });
    return R;
}

// The points a stream gives, without the first.
std::vector<TFPoint> Streamed(const Generator& G, int Depth) {
    struct Collect final : CurveSink {
        std::vector<TFPoint> Points;
        bool Take(std::span<const TFPoint> Block) override {
            Points.insert(Points.end(), Block.begin(), Block.end());
            return true;
        }
    } Sink;
    StreamCurve(G, Depth, Sink);
    Sink.Points.erase(Sink.Points.begin());
    return Sink.Points;
}

struct WalkCase {
    const char* Name;
    std::vector<TFPoint> Vertices;
    std::vector<TSegAttr> Attrs;
    int Depth;
};

void PrintTo(const WalkCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class CopyWalkTest : public ::testing::TestWithParam<WalkCase> {};

// Unpruned, the walk counts its pieces 0, 1, 2, ... and places the stream's points; the copy index at a
// level is the piece of the curve at that depth whose end the piece reaches last.
TEST_P(CopyWalkTest, IndexesEveryPieceAndItsCopy) {
    const WalkCase& C = GetParam();
    const Generator G = FromVertices(C.Vertices, C.Attrs);
    const int Level = C.Depth / 2;
    const Recorder R = Walked(G, C.Depth, Level);
    const std::vector<TFPoint> Points = Streamed(G, C.Depth);
    const std::vector<TFPoint> Coarse = Streamed(G, Level);
    ASSERT_EQ(R.Pieces.size(), Points.size());
    ASSERT_EQ(static_cast<Real>(Points.size()), PieceCount(G, C.Depth));
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const Piece& P = R.Pieces[i];
        ASSERT_EQ(P.Index, static_cast<Real>(i));
        ASSERT_TRUE(P.End.X == Points[i].X && P.End.Y == Points[i].Y) << i;
        const bool LastOfCopy = i + 1 == Points.size() || R.Pieces[i + 1].Copy != P.Copy;
        if (i > 0) {
            ASSERT_TRUE(P.Copy == R.Pieces[i - 1].Copy || P.Copy == R.Pieces[i - 1].Copy + 1) << i;
        }
        if (LastOfCopy) {
            const TFPoint& End = Coarse[static_cast<std::size_t>(P.Copy)];
            ASSERT_NEAR(static_cast<double>(P.End.X), static_cast<double>(End.X), 1e-12) << i;
            ASSERT_NEAR(static_cast<double>(P.End.Y), static_cast<double>(End.Y), 1e-12) << i;
        }
    }
    EXPECT_EQ(R.Pieces.back().Copy + 1, PieceCount(G, Level));
}

// Copies taken whole leave every later piece the index it has in the whole walk.
TEST_P(CopyWalkTest, SkippedCopiesKeepTheIndicesExact) {
    const WalkCase& C = GetParam();
    const Generator G = FromVertices(C.Vertices, C.Attrs);
    const Recorder Whole = Walked(G, C.Depth, 1);
    const Recorder Pruned =
        Walked(G, C.Depth, 1, [](int Level, Real Copy) { return Level >= 2 && std::fmod(Copy, 3) == 1; });
    ASSERT_LT(Pruned.Pieces.size(), Whole.Pieces.size());
    Real Next = 0;
    for (std::size_t i = 0; i < Pruned.Pieces.size(); ++i) {
        const Piece& P = Pruned.Pieces[i];
        ASSERT_EQ(P.Index, Next) << i;
        const Real Covered = Pruned.Pruned[i] > 0 ? Pruned.Pruned[i] : 1;
        Next += Covered;
        const Piece& Last = Whole.Pieces[static_cast<std::size_t>(Next) - 1];
        EXPECT_EQ(P.Copy, Whole.Pieces[static_cast<std::size_t>(P.Index)].Copy) << i;
        ASSERT_NEAR(static_cast<double>(P.End.X), static_cast<double>(Last.End.X), 1e-12) << i;
        ASSERT_NEAR(static_cast<double>(P.End.Y), static_cast<double>(Last.End.Y), 1e-12) << i;
    }
    EXPECT_EQ(Next, static_cast<Real>(Whole.Pieces.size()));
}

constexpr TSegAttr FL = MakeAttr(1, 1), FR = MakeAttr(-1, 1), RL = MakeAttr(1, -1), RR = MakeAttr(-1, -1),
                   Plain = MakeAttr(0, 1);

INSTANTIATE_TEST_SUITE_P(
    Generators, CopyWalkTest,
    ::testing::Values(
        WalkCase{"Dragon", {{0, 0}, {0.5L, 0.5L}, {1, 0}}, {FL, RL}, 9},
        WalkCase{"MixedWithPlain",
                 {{0, 0}, {0.25L, 0.2L}, {0.5L, -0.1L}, {0.75L, 0.15L}, {1, 0}},
                 {FL, RR, Plain, FR},
                 6},
        WalkCase{"PlainFirst", {{0, 0}, {0.3L, 0}, {0.6L, 0.3L}, {1, 0}}, {Plain, RL, FL}, 7},
        // A Side outside -1, 0, 1 takes the copies out of the tables: PlaceGenerator places them.
        WalkCase{"OddSide", {{0, 0}, {0.4L, 0.3L}, {0.7L, -0.2L}, {1, 0}}, {FL, TSegAttr{1, 2}, RR}, 6}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
