// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveDocument.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Change = CurveDocument::Change;
using Changes = CurveDocument::Changes;

// Every command tells its subscribers what changed, once, and is one step of the history; refused ones
// tell nothing and leave no step.
TEST(CurveDocument, EachCommandSaysWhatChangedAndIsOneStep) {
    // Told serves twice: as the mask the signal must carry and, when empty, as the sign that the
    // command must return false.
    struct Case {
        const char* What;
        std::function<bool(CurveDocument&)> Command;
        Changes Told; // nothing when refused
        bool Step;
    };
    // The commands run on a new document, whose generator has the single segment 0 between
    // vertices 0 and 1; index 1 is therefore already beyond the segments.
    const TFPoint Inner = FPoint(0.5L, 0.25L);
    const Case Cases[] = {
        {"insert", [&](CurveDocument& D) { return D.InsertPoint(0, Inner); }, Change::Generator, true},
        {"insert beyond the segments", [&](CurveDocument& D) { return D.InsertPoint(1, Inner); }, {}, false},
        {"move the last vertex", [](CurveDocument& D) { return D.MovePoint(1, FPoint(2, 1)); },
         Change::Generator, true},
        {"move onto the first vertex",
         [](CurveDocument& D) { return D.MovePointExactly(1, FPoint(0, 0)); },
         {},
         false},
        {"delete the first vertex", [](CurveDocument& D) { return D.DeletePoint(0); }, {}, false},
        {"attribute", [](CurveDocument& D) { return D.SetAttribute(0, MakeAttr(-1, 1)); }, Change::Generator,
         true},
        {"attribute of no segment",
         [](CurveDocument& D) { return D.SetAttribute(1, MakeAttr(-1, 1)); },
         {},
         false},
        {"load",
         [](CurveDocument& D) {
             Generator G;
             G.GenPts[1] = FPoint(3, 0);
             D.Load(G, QStringLiteral("/a/b.kvl"));
             return true;
         },
         Change::Generator | Change::File, true},
        {"depth",
         [](CurveDocument& D) {
             // Depth and file name are announced like other changes but are not part of the
             // history, so Step is false for both.
             D.SetDepth(4);
             return true;
         },
         Change::Depth, false},
        {"file name",
         [](CurveDocument& D) {
             D.SetFileName(QStringLiteral("/c.kvl"));
             return true;
         },
         Change::File, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        CurveDocument Doc;
        // A new document and spy for each case: the count below holds this command's signals
        // alone, and CanUndo can be true only through its step.
        QSignalSpy Told(&Doc, &CurveDocument::Changed);
        const bool Done = C.Command(Doc);
        EXPECT_EQ(Done, C.Told != Changes{});
        // Stops here on a wrong count, since Told[0] is read next.
        ASSERT_EQ(Told.size(), Done ? 1 : 0);
        if (Done) {
            EXPECT_EQ(Told[0][0].value<Changes>(), C.Told);
        }
        EXPECT_EQ(Doc.History().CanUndo(), C.Step);
        EXPECT_FALSE(Doc.Pressed());
    }
}

// Inside a press the changes are one step, taken back whole, and no step can be taken while it lasts.
TEST(CurveDocument, APressIsOneStepAndHoldsTheHistoryUntilReleased) {
    CurveDocument Doc;
    const Generator Start = Doc.Gen();
    Doc.BeginPress();
    ASSERT_TRUE(Doc.InsertPoint(0, FPoint(0.5L, 0.5L)));
    ASSERT_TRUE(Doc.MovePoint(1, FPoint(0.4L, 0.7L)));
    ASSERT_TRUE(Doc.MovePoint(1, FPoint(0.3L, 0.6L)));
    EXPECT_TRUE(Doc.Pressed());
    EXPECT_FALSE(Doc.Undo()) << "not during the press";
    // The refused Undo must also leave the inserted vertex in place: one segment split once gives
    // two.
    EXPECT_EQ(Doc.Gen().SegCount, 2);
    // Attached only now, so the signals of the three edits are not counted and the one expected
    // comes from EndPress.
    QSignalSpy Told(&Doc, &CurveDocument::Changed);
    Doc.EndPress();
    ASSERT_EQ(Told.size(), 1);
    EXPECT_EQ(Told[0][0].value<Changes>(), Changes(Change::PressEnded));

    const Generator Pressed = Doc.Gen();
    // One Undo takes back the insertion and both moves together; the second finds nothing left,
    // and one Redo brings the whole press back.
    ASSERT_TRUE(Doc.Undo());
    EXPECT_EQ(Doc.Gen(), Start);
    EXPECT_FALSE(Doc.Undo());
    ASSERT_TRUE(Doc.Redo());
    EXPECT_EQ(Doc.Gen(), Pressed);
}

} // namespace
