// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorHistory.h"

#include <gtest/gtest.h>

namespace {

// A generator told apart by where its last vertex lies.
Generator Version(int N) {
    Generator G;
    // The last vertex goes to x = 1 + N, so different N give unequal generators. The added 1 keeps
    // Version(0) from ending on its first vertex, which Normalize would refuse.
    G.GenPts[1] = FPoint(1 + N, 0);
    G.Normalize();
    return G;
}

TEST(GeneratorHistory, UndoAndRedoWalkTheSteps) {
    GeneratorHistory H;
    EXPECT_FALSE(H.Undo());
    H.Record(Version(0), Version(1));
    H.Record(Version(1), Version(2));
    EXPECT_FALSE(H.Redo());
    // Undo hands back the state before a step and Redo the state after it. From Version(2), two
    // undos give 1 and then 0, and two redos give 1 and then 2.
    EXPECT_EQ(H.Undo(), Version(1));
    EXPECT_EQ(H.Undo(), Version(0));
    EXPECT_FALSE(H.Undo());
    EXPECT_EQ(H.Redo(), Version(1));
    EXPECT_EQ(H.Redo(), Version(2));
    EXPECT_FALSE(H.Redo());
}

TEST(GeneratorHistory, ANewChangeDropsTheRedoSteps) {
    GeneratorHistory H;
    H.Record(Version(0), Version(1));
    H.Record(Version(1), Version(2));
    H.Undo();
    // Recorded after one undo, so the step from 1 to 2 is still waiting for a redo; this record
    // has to discard it.
    H.Record(Version(1), Version(7));
    EXPECT_FALSE(H.Redo());
    EXPECT_EQ(H.Undo(), Version(1));
    EXPECT_EQ(H.Redo(), Version(7));
}

TEST(GeneratorHistory, NoStepForAChangeThatChangedNothing) {
    GeneratorHistory H;
    H.Record(Version(0), Version(1));
    H.Undo();
    H.Record(Version(3), Version(3));
    EXPECT_EQ(H.Redo(), Version(1)) << "an empty change keeps the redo steps";
}

TEST(GeneratorHistory, KeepsTheNewestStepsUpToItsDepth) {
    GeneratorHistory H(100);
    // Steps run from 0 to 1 up to 149 to 150. A depth of 100 keeps the steps from 50 to 51
    // onwards, so the deepest undo returns Version(50).
    for (int i = 0; i < 150; ++i)
        H.Record(Version(i), Version(i + 1));
    int Undone = 0;
    std::optional<Generator> Last;
    while (auto G = H.Undo()) {
        Last = G;
        ++Undone;
    }
    EXPECT_EQ(Undone, 100);
    EXPECT_EQ(Last, Version(50));
}

TEST(GeneratorHistory, StepsThatMovedToAnotherFileRestoreItsName) {
    using R = GeneratorHistory::Restored;
    GeneratorHistory H;
    H.Record(Version(0), "", Version(1), "a.kvl");      // a load
    H.Record(Version(1), Version(2));                   // an edit keeps whatever file is current
    H.Record(Version(2), "a.kvl", Version(2), "b.kvl"); // the same generator from another file
    H.Record(Version(2), "b.kvl", Version(2), "b.kvl"); // nothing changed: no step
    // A step with file names restores the name of the side it goes to; the plain edit restores
    // nullopt, which differs from the empty name before the load.
    EXPECT_EQ(H.UndoStep(), (R{Version(2), "a.kvl"}));
    EXPECT_EQ(H.UndoStep(), (R{Version(1), std::nullopt}));
    EXPECT_EQ(H.UndoStep(), (R{Version(0), ""}));
    EXPECT_FALSE(H.UndoStep());
    EXPECT_EQ(H.RedoStep(), (R{Version(1), "a.kvl"}));
    EXPECT_EQ(H.RedoStep(), (R{Version(2), std::nullopt}));
    EXPECT_EQ(H.RedoStep(), (R{Version(2), "b.kvl"}));
    EXPECT_FALSE(H.RedoStep());
}

} // namespace
