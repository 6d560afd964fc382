// SPDX-License-Identifier: GPL-3.0-or-later
#include "Generator.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Close to 1 a double has steps of about 2.2e-16, so this leaves room for a few rounding errors.
constexpr Real Eps = 1e-15L;

// EXPECT_NEAR works on doubles, hence the casts. This check is for points that come out of
// arithmetic; where a test demands the exact value it uses EXPECT_EQ on the point instead.
void ExpectPoint(TFPoint Actual, TFPoint Expected) {
    EXPECT_NEAR(static_cast<double>(Actual.X), static_cast<double>(Expected.X), Eps);
    EXPECT_NEAR(static_cast<double>(Actual.Y), static_cast<double>(Expected.Y), Eps);
}

// The two-segment "tent" used by many cases: (0, 0), (0.5, 0.5), (1, 0), already normalised.
Generator Tent() {
    Generator G;
    G.SegCount = 2;
    G.GenPts[0] = FPoint(0, 0);
    G.GenPts[1] = FPoint(0.5L, 0.5L);
    G.GenPts[2] = FPoint(1, 0);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a Generator.
    EXPECT_TRUE(G.Normalize());
    return G;
}

TEST(Generator, ResetGivesTheDefaultShapeAndAttributes) {
    Generator G = Tent();
    // Slot 7 lies beyond the tent's two segments, so the loop below also proves that the reset
    // covers unused attribute slots.
    G.SegAttr[7] = MakeAttr(-1, -1);
    G.ResetGenerator();
    ASSERT_TRUE(G.Normalize());
    EXPECT_EQ(G.SegCount, 1);
    EXPECT_EQ(G.GenPts[0], FPoint(0, 0));
    EXPECT_EQ(G.GenPts[1], FPoint(1, 0));
    EXPECT_EQ(G.UnitPts[0], FPoint(0, 0));
    EXPECT_EQ(G.UnitPts[1], FPoint(1, 0));
    for (const TSegAttr& A : G.SegAttr)
        EXPECT_EQ(A, (TSegAttr{1, 1}));
}

TEST(Generator, MakeAttrTakesSideFirstAndCombineMultiplies) {
    // The argument order is the reverse of the field order: side -1 and order 1 are stored as {1,
    // -1}, with Order first.
    EXPECT_EQ(MakeAttr(-1, 1), (TSegAttr{1, -1}));
    // Sides and orders multiply separately: -1 * -1 gives side 1, and -1 * 1 gives order -1. A
    // side of 0 therefore stays 0 whatever it is combined with.
    EXPECT_EQ(CombineAttr(MakeAttr(-1, -1), MakeAttr(-1, 1)), MakeAttr(1, -1));
    EXPECT_EQ(CombineAttr(MakeAttr(0, 1), MakeAttr(-1, -1)).Side, 0);
}

TEST(Generator, NormalizeDividesByTheLastVertex) {
    Generator G;
    G.SegCount = 2;
    G.GenPts[0] = FPoint(0, 0);
    G.GenPts[1] = FPoint(1, 1);
    G.GenPts[2] = FPoint(2, 0);
    ASSERT_TRUE(G.Normalize());
    EXPECT_EQ(G.UnitPts[0], FPoint(0, 0));
    // Dividing by a base of length 2 halves the tent, (1, 1) to (0.5, 0.5). The inner vertex may
    // carry rounding, whereas both end points are compared exactly.
    ExpectPoint(G.UnitPts[1], FPoint(0.5L, 0.5L));
    EXPECT_EQ(G.UnitPts[2], FPoint(1, 0));

    // A turned and shifted copy still ends exactly on (0, 0) and (1, 0).
    G.GenPts[0] = FPoint(3, -2);
    G.GenPts[1] = FPoint(1.25L, 7);
    G.GenPts[2] = FPoint(-4, 0.3L);
    ASSERT_TRUE(G.Normalize());
    EXPECT_EQ(G.UnitPts[0], FPoint(0, 0));
    EXPECT_EQ(G.UnitPts[2], FPoint(1, 0));
}

TEST(Generator, NormalizeRefusesACollapsedGenerator) {
    Generator G = Tent();
    // Kept to show that a refused Normalize leaves the last good unit shape in place instead of a
    // half-written one.
    const GenArray Before = G.UnitPts;
    G.GenPts[2] = G.GenPts[0];
    EXPECT_FALSE(G.Normalize());
    EXPECT_EQ(G.UnitPts, Before);
}

// Middle is where the tent's top must land when the tent is placed with Attr on the segment from
// (0, 0) to (1, 0).
struct PlaceCase {
    TSegAttr Attr;
    TFPoint Middle;
};

void PrintTo(const PlaceCase& C, std::ostream* Os) {
    *Os << (C.Attr.Order == 1 ? "forward " : "reverse ") << (C.Attr.Side == 1 ? "left" : "right");
}

class PlaceGeneratorTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceGeneratorTest, PlacesTheTentOnTheUnitSegment) {
    const Generator G = Tent();
    GenArray Out{};
    // A marker in the first slot past the tent's three vertices, which the placement must not
    // overwrite.
    Out[3] = FPoint(42, 42);
    G.PlaceGenerator(FPoint(0, 0), FPoint(1, 0), GetParam().Attr, Out);
    ExpectPoint(Out[0], FPoint(0, 0));
    ExpectPoint(Out[1], GetParam().Middle);
    ExpectPoint(Out[2], FPoint(1, 0));
    EXPECT_EQ(Out[3], FPoint(42, 42)) << "entries above SegCount stay untouched";
}

// The tent is symmetric, so reversing it amounts to a half turn about the middle of the base, and
// the top moves from (0.5, 0.5) to (0.5, -0.5). Side -1 mirrors it to the same place; both
// together bring it back up.
INSTANTIATE_TEST_SUITE_P(FourAttributes, PlaceGeneratorTest,
                         ::testing::Values(PlaceCase{{1, 1}, {0.5L, 0.5L}}, PlaceCase{{1, -1}, {0.5L, -0.5L}},
                                           PlaceCase{{-1, 1}, {0.5L, -0.5L}},
                                           PlaceCase{{-1, -1}, {0.5L, 0.5L}}),
                         [](const auto& Info) {
                             // Test names may hold only letters, digits and underscores, so these
                             // differ from the text that PrintTo writes with a space.
                             const TSegAttr A = Info.param.Attr;
                             return std::string(A.Order == 1 ? "Forward" : "Reverse") +
                                    (A.Side == 1 ? "Left" : "Right");
                         });

TEST(Generator, PlaceGeneratorMayWriteIntoGenPts) {
    Generator G = Tent();
    // Input and output share one array here, so the result must not depend on vertices already
    // overwritten. The new base (0, 2) turns the tent a quarter left and doubles it: (0.5, 0.5)
    // becomes (-1, 1).
    G.PlaceGenerator(G.GenPts[0], FPoint(0, 2), MakeAttr(1, 1), G.GenPts);
    ExpectPoint(G.GenPts[0], FPoint(0, 0));
    ExpectPoint(G.GenPts[1], FPoint(-1, 1));
    ExpectPoint(G.GenPts[2], FPoint(0, 2));
}

// One move of vertex Index of the tent to P, with all three vertices expected afterwards, so that
// unwanted movement of the others shows up too.
struct MoveCase {
    const char* Name;
    int Index;
    TFPoint P;
    std::array<TFPoint, 3> Expected;
};

void PrintTo(const MoveCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class MovePointTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MovePointTest, FollowsTheVertexRule) {
    Generator G = Tent();
    ASSERT_TRUE(G.MovePoint(GetParam().Index, GetParam().P));
    for (int k = 0; k < 3; ++k)
        ExpectPoint(G.GenPts[k], GetParam().Expected[k]);
}

// Moving the last vertex from (1, 0) to (0, 1) is a quarter turn, so the top goes to (-0.5, 0.5).
// Moving the first by (1, 1) adds that to each vertex. An inner vertex leaves the others where
// they are.
INSTANTIATE_TEST_SUITE_P(
    FirstLastInner, MovePointTest,
    ::testing::Values(MoveCase{"LastTurnsAndScales", 2, {0, 1}, {{{0, 0}, {-0.5L, 0.5L}, {0, 1}}}},
                      MoveCase{"FirstMovesAll", 0, {1, 1}, {{{1, 1}, {1.5L, 1.5L}, {2, 1}}}},
                      MoveCase{"InnerMovesAlone", 1, {0.25L, -3}, {{{0, 0}, {0.25L, -3}, {1, 0}}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Generator, MovingTheLastVertexOntoTheFirstIsRefused) {
    Generator G = Tent();
    const Generator Before = G;
    EXPECT_FALSE(G.MovePoint(2, G.GenPts[0]));
    EXPECT_EQ(G, Before);
    // Still editable afterwards.
    EXPECT_TRUE(G.MovePoint(2, FPoint(2, 0)));
    // The base is now twice as long, so the top (0.5, 0.5) doubles to (1, 1). That works only if
    // the refused move left the unit shape intact.
    ExpectPoint(G.GenPts[1], FPoint(1, 1));
}

TEST(Generator, MovesGivingNonFiniteShapesAreRefused) {
    Generator G = Tent();
    const Generator Before = G;
    // Finite only in a long double with a 15-bit exponent, whose largest value is about 1.19e4932.
    // The two moves using it are thus refused for the shape they lead to, not for an infinite
    // argument.
    const Real Huge = 1e4900L;
    EXPECT_FALSE(G.MovePoint(1, FPoint(std::numeric_limits<Real>::infinity(), 0)));
    EXPECT_FALSE(G.MovePoint(2, FPoint(Huge, 0)));
    EXPECT_FALSE(G.MovePoint(0, FPoint(-Huge, 0)));
    EXPECT_EQ(G, Before);
}

// Every edit keeps the vertices within MaxReach base lengths of the base line, and tells why it refuses.
TEST(Generator, EditsStayWithinTheReachAndSayWhyTheyRefuse) {
    // The distance counts from the base segment, not from the endless line through it: an inner
    // vertex at (1 + R, 0) lies exactly R beyond the last vertex and is still accepted.
    const Real R = MaxReach;
    struct Case {
        const char* Name;
        std::int32_t Index;
        TFPoint P;
        ShapeFault Fault;
    };
    // Several values sit at the edge of the number range: 1e-3000 squares to 1e-6000, too small
    // for a long double, while 1e-7 squares to 1e-14 and survives. The reach is relative to the
    // base, so a last vertex at 1e300 scales the whole tent and passes.
    const Case Cases[] = {
        {"inner vertex on the reach above the line", 1, FPoint(0.5L, R), ShapeFault::None},
        {"inner vertex on the reach beyond the last vertex", 1, FPoint(1 + R, 0), ShapeFault::None},
        {"inner vertex past the reach", 1, FPoint(0.5L, R * 1.000001L), ShapeFault::TooFar},
        {"inner vertex past the reach before the first vertex", 1, FPoint(-R * 1.000001L, 0),
         ShapeFault::TooFar},
        {"inner vertex at a value no sum holds", 1, FPoint(1e400L, 0), ShapeFault::TooFar},
        {"last vertex onto the first", 2, FPoint(0, 0), ShapeFault::Collapsed},
        {"last vertex so close to the first that the base vanishes", 2, FPoint(1e-3000L, 0),
         ShapeFault::Collapsed},
        {"last vertex very near the first: the tent only shrinks", 2, FPoint(1e-7L, 0), ShapeFault::None},
        {"last vertex beyond every square", 2, FPoint(1e4000L, 0), ShapeFault::TooFar},
        {"last vertex beyond a double", 2, FPoint(0, -1e400L), ShapeFault::TooFar},
        {"last vertex far out, the shape as it was", 2, FPoint(1e300L, 0), ShapeFault::None},
        {"first vertex beyond every sum", 0, FPoint(-1e4932L, 0), ShapeFault::TooFar},
    };
    for (const Case& C : Cases) {
        Generator G = Tent();
        const Generator Before = G;
        // MoveFault only predicts, so it is asked first; the edit that follows must succeed
        // exactly when the prediction was None.
        EXPECT_EQ(G.MoveFault(C.Index, C.P), C.Fault) << C.Name;
        EXPECT_EQ(G.MovePointExactly(C.Index, C.P), C.Fault == ShapeFault::None) << C.Name;
        // Holds after accepted and refused moves alike: an edit never leaves a faulty shape
        // behind.
        EXPECT_EQ(G.Fault(), ShapeFault::None) << C.Name;
        if (C.Fault != ShapeFault::None) {
            EXPECT_EQ(G, Before) << C.Name;
        }
    }
    Generator G = Tent();
    EXPECT_FALSE(G.InsertPoint(0, FPoint(0.25L, 2 * R)));
    EXPECT_EQ(G, Tent());
    EXPECT_TRUE(G.InsertPoint(0, FPoint(0.25L, R)));
    // Writing the vertex directly bypasses the check made by the edits, so Fault and Normalize
    // have to detect the bad shape themselves.
    G.GenPts[1].Y = 2 * R;
    EXPECT_EQ(G.Fault(), ShapeFault::TooFar);
    EXPECT_FALSE(G.Normalize());
}

TEST(Generator, MovePointExactlyLeavesTheVertexOnItsPoint) {
    // With the first vertex off the origin, turning and scaling rounds these last vertices off.
    Generator G = Tent();
    // One third has no exact binary form, so the shifted vertices already carry rounding.
    ASSERT_TRUE(G.MovePoint(0, FPoint(Real{1} / 3, Real{1} / 3)));
    ASSERT_TRUE(G.Normalize());
    for (const TFPoint P :
         {FPoint(Real{-2} / 3, 0), FPoint(Real{-2} / 3, Real{-1} / 3), FPoint(0, Real{2} / 3)}) {
        // Two copies of one start: the plain move may miss P by a rounding error, while the exact
        // one must hit it bit for bit. Apart from the last vertex, the two results must agree.
        Generator Plain = G;
        Generator Exact = G;
        ASSERT_TRUE(Plain.MovePoint(2, P));
        ASSERT_TRUE(Exact.MovePointExactly(2, P));
        EXPECT_EQ(Exact.GenPts[2], P);
        EXPECT_EQ(Exact.GenPts[1], Plain.GenPts[1]) << "the rest turns and scales as before";
        EXPECT_EQ(Exact.GenPts[0], G.GenPts[0]);
    }
    const Generator Before = G;
    EXPECT_FALSE(G.MovePointExactly(2, G.GenPts[0]));
    // A generator of two segments has vertices 0 to 2, so index 3 does not exist.
    EXPECT_FALSE(G.MovePointExactly(3, FPoint(1, 1)));
    EXPECT_EQ(G, Before);
}

TEST(Generator, StaleUnitPtsPlaceTheOldShape) {
    Generator G = Tent();
    G.GenPts[1] = FPoint(0.5L, -0.5L); // changed without Normalize
    // The last vertex is moved to where it already is, yet the whole shape is placed again from
    // UnitPts. The hand-written -0.5 is lost and the old top returns, so direct writes to GenPts
    // need a Normalize before the next such move.
    ASSERT_TRUE(G.MovePoint(2, FPoint(1, 0)));
    ExpectPoint(G.GenPts[1], FPoint(0.5L, 0.5L));
}

TEST(Generator, InsertThenDeleteCarriesTheLastVertexSlot) {
    Generator G;
    G.SegAttr[0] = MakeAttr(-1, -1);
    // With one segment, slot 1 belongs to the last vertex rather than to a segment. Its odd side
    // of 0 makes it easy to follow.
    G.SegAttr[1] = MakeAttr(0, 1);
    ASSERT_TRUE(G.InsertPoint(0, FPoint(0.3L, 0.4L)));
    EXPECT_EQ(G.SegCount, 2);
    EXPECT_EQ(G.GenPts[0], FPoint(0, 0));
    EXPECT_EQ(G.GenPts[1], FPoint(0.3L, 0.4L));
    EXPECT_EQ(G.GenPts[2], FPoint(1, 0));
    EXPECT_EQ(G.SegAttr[0], MakeAttr(-1, -1));
    // Both halves of the split segment inherit its attribute, and the last vertex's slot moves up
    // from 1 to 2.
    EXPECT_EQ(G.SegAttr[1], MakeAttr(-1, -1));
    EXPECT_EQ(G.SegAttr[2], MakeAttr(0, 1));

    // Deleting the inserted vertex undoes all of that, including the move of the last slot back to
    // 1.
    ASSERT_TRUE(G.DeletePoint(1));
    EXPECT_EQ(G.SegCount, 1);
    EXPECT_EQ(G.GenPts[0], FPoint(0, 0));
    EXPECT_EQ(G.GenPts[1], FPoint(1, 0));
    EXPECT_EQ(G.SegAttr[0], MakeAttr(-1, -1));
    EXPECT_EQ(G.SegAttr[1], MakeAttr(0, 1));
}

TEST(Generator, DeleteKeepsTheAttributeOfTheSegmentEndingThere) {
    Generator G = Tent();
    G.SegAttr[0] = MakeAttr(-1, 1);
    G.SegAttr[1] = MakeAttr(1, -1);
    // Segments 0 and 1 merge into one. The attribute of segment 0, which ended at the deleted
    // vertex, survives, and that of segment 1 is dropped.
    ASSERT_TRUE(G.DeletePoint(1));
    EXPECT_EQ(G.SegAttr[0], MakeAttr(-1, 1));
}

TEST(Generator, RefusedEditsChangeNothing) {
    Generator Full;
    // Starts from one segment and splits the last one each time, so 19 inserts reach 20, the count
    // at which a further insert is refused.
    for (int i = 0; i < 19; ++i)
        ASSERT_TRUE(Full.InsertPoint(Full.SegCount - 1, FPoint(1 + i, 1)));
    ASSERT_EQ(Full.SegCount, 20);
    const Generator One;
    struct Case {
        const char* Name;
        Generator G;
        std::function<bool(Generator&)> Edit;
    };
    const Case Cases[] = {
        {"insert at 20 segments", Full, [](Generator& G) { return G.InsertPoint(3, FPoint(0, 5)); }},
        {"insert on no segment", One, [](Generator& G) { return G.InsertPoint(1, FPoint(0, 5)); }},
        {"insert at infinity", One,
         [](Generator& G) { return G.InsertPoint(0, FPoint(std::numeric_limits<Real>::infinity(), 0)); }},
        {"delete the first vertex", Tent(), [](Generator& G) { return G.DeletePoint(0); }},
        {"delete the last vertex", Tent(), [](Generator& G) { return G.DeletePoint(2); }},
        {"delete from one segment", One, [](Generator& G) { return G.DeletePoint(1); }},
        {"move a vertex that does not exist", One, [](Generator& G) { return G.MovePoint(2, FPoint(3, 3)); }},
    };
    for (const Case& C : Cases) {
        // The edit runs on a copy, leaving C.G as the untouched state to compare with.
        Generator G = C.G;
        EXPECT_FALSE(C.Edit(G)) << C.Name;
        EXPECT_EQ(G, C.G) << C.Name;
    }
}

} // namespace
