// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFile.h"

#include "StorageTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// golden/mixed.kvl line by line, without line ends; index 0 is line 1.
const std::vector<std::string> MixedLines = {
    "Kurvilon",
    "FirstPoint , LastPoint",
    "-2.50000000000000E+0000  1.00000000000000E+0000  1.50000000000000E+0000  1.00000000000000E+0000",
    "Count of Data",
    "3",
    "Data",
    " 0.00000000000000E+0000  0.00000000000000E+0000 -1 1",
    " 2.50000000000000E-0001  5.00000000000000E-0001 1 -1",
    " 7.50000000000000E-0001 -5.00000000000000E-0001 0 1",
    " 1.00000000000000E+0000  0.00000000000000E+0000 -1 -1",
};

// Every line gets an end, the last one included, so cases without a final line end have to cut it
// off again.
std::string Join(const std::vector<std::string>& Lines, const std::string& Eol = "\r\n") {
    std::string Out;
    for (const std::string& Line : Lines)
        Out += Line + Eol;
    return Out;
}

// The mixed file with line Number (1-based) replaced.
std::string MixedWith(int Number, const std::string& Line) {
    std::vector<std::string> Lines = MixedLines;
    // Number must lie between 1 and 10; it is not checked. MixedWith(5, "21") replaces index 4,
    // the segment count.
    Lines[Number - 1] = Line;
    return Join(Lines);
}

std::string ReplaceAll(std::string Text, const std::string& From, const std::string& To) {
    // The search resumes behind the inserted text, so a replacement may contain From itself:
    // turning " " into " \t  " would otherwise never end. From must not be empty, as an empty
    // string is found at every position.
    for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
        Text.replace(At, From.size(), To);
    return Text;
}

// Every token of the mixed file on a line of its own, labels kept where they are skipped.
std::string OneTokenPerLine() {
    std::string Out = "Kurvilon\r\nlabel\r\n";
    // The two end points, x before y, in short notation. Together with the spread over lines this
    // shows that neither the column layout nor the number of digits matters to the reader.
    for (const char* T : {"-2.5", "1", "1.5", "1"})
        Out += std::string(T) + "\r\n";
    Out += "Count of Data\r\n3\r\nData\r\n";
    for (const char* T :
         {"0", "0", "-1", "1", "0.25", "0.5", "1", "-1", "0.75", "-0.5", "0", "1", "1", "0", "-1", "-1"})
        Out += std::string(T) + "\r\n";
    return Out;
}

TEST(WriteGenerator, MatchesTheGoldenFilesByteForByte) {
    EXPECT_EQ(WriteGenerator(Generator{}), Golden("default.kvl"));
    EXPECT_EQ(WriteGenerator(MixedGenerator()), Golden("mixed.kvl"));
    // Ties MixedLines to the golden file. The reading cases below are built from MixedLines, so
    // they stay variations of what the writer really produces.
    EXPECT_EQ(Golden("mixed.kvl"), Join(MixedLines));
}

TEST(WriteGenerator, RefusesWhatCannotBeStoredAndIgnoresUnusedSlots) {
    // Being constexpr, both constants can be used in the lambdas below without a capture, and only
    // lambdas without captures convert to the function pointer Spoil.
    constexpr Real NaN = std::numeric_limits<Real>::quiet_NaN();
    constexpr Real Inf = std::numeric_limits<Real>::infinity();
    struct Case {
        const char* Name;
        void (*Spoil)(Generator&);
        bool Stored;
    };
    // The mixed generator has three segments, so slot 3 is the last one in use and slot 4 the
    // first unused one. Of the world vertices only the first and last are written; inner ones are
    // represented by their unit points, which is why a NaN in GenPts[1] does no harm.
    const Case Cases[] = {
        {"count 0", [](Generator& G) { G.SegCount = 0; }, false},
        {"count 21", [](Generator& G) { G.SegCount = 21; }, false},
        {"NaN in the last unit point", [](Generator& G) { G.UnitPts[3].Y = NaN; }, false},
        {"infinite first vertex", [](Generator& G) { G.GenPts[0].X = Inf; }, false},
        {"infinite last vertex", [](Generator& G) { G.GenPts[3].Y = -Inf; }, false},
        {"non-finite entries above SegCount", [](Generator& G) { G.UnitPts[4].X = G.GenPts[4].Y = NaN; },
         true},
        {"non-finite inner world vertex (not written)", [](Generator& G) { G.GenPts[1].X = NaN; }, true},
    };
    for (const Case& C : Cases) {
        // A fresh copy for each case, so that one spoiled field can't influence the next.
        Generator G = MixedGenerator();
        C.Spoil(G);
        const std::optional<std::string> Bytes = WriteGenerator(G);
        EXPECT_EQ(Bytes.has_value(), C.Stored) << C.Name;
        if (Bytes) {
            // Being accepted is not enough: the spoiled but unused values must not alter a single
            // byte.
            EXPECT_EQ(*Bytes, Golden("mixed.kvl")) << C.Name;
        }
    }
}

struct ReadCase {
    const char* Name;
    std::string Text;
    ReadError Error; // ReadError::None: the mixed generator must come out
};

// Prints the name alone, as the full text of a case would bury the failure message.
void PrintTo(const ReadCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ReadGeneratorTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadGeneratorTest, AcceptsOrRefusesTheWholeFile) {
    const GeneratorReadResult Result = ReadGenerator(GetParam().Text);
    EXPECT_EQ(Result.Error, GetParam().Error);
    // A generator is present exactly when there is no error. This covers both directions, so a
    // refused file can't hand out a half-filled generator.
    ASSERT_EQ(Result.Gen.has_value(), GetParam().Error == ReadError::None);
    if (Result.Gen) {
        EXPECT_EQ(*Result.Gen, MixedGenerator());
    }
}

// Must be defined after MixedLines, because objects at namespace scope in one file are initialised
// in order of definition. The cases cut it by position: substr(1) drops the "K", substr(8) the
// header word, substr(10) the header with its line end. Removing 2 characters from the end takes
// the final line end, and removing 4 takes "-1\r\n" and with it the last value.
const std::string Mixed = Join(MixedLines);

INSTANTIATE_TEST_SUITE_P(
    ReadingRules, ReadGeneratorTest,
    testing::Values(
        ReadCase{"CrLf", Mixed, ReadError::None}, ReadCase{"LfOnly", Join(MixedLines, "\n"), ReadError::None},
        ReadCase{"TabsAndSeveralBlanks",
                 "Kurvilon\r\n" + ReplaceAll(ReplaceAll(Mixed.substr(10), " ", " \t  "), "\r\n", " \t\r\n"),
                 ReadError::None},
        ReadCase{"ValuesSpreadOverLines", OneTokenPerLine(), ReadError::None},
        ReadCase{"AnyTextOnLines246",
                 Join({"Kurvilon", "1 2 3", MixedLines[2], "Kurvilon", "3", "", MixedLines[6], MixedLines[7],
                       MixedLines[8], MixedLines[9]}),
                 ReadError::None},
        ReadCase{
            "TextAfterTheValues",
            ReplaceAll(ReplaceAll(ReplaceAll(Mixed, "E+0000\r\n", "E+0000 9 x\r\n"), " 1\r\n", " 1 x 7\r\n"),
                       "3\r\nData", "3 17\r\nData"),
            ReadError::None},
        ReadCase{"SignsAndSmallE", MixedWith(8, "+2.5e-1 +.5E0 +1 -1"), ReadError::None},
        ReadCase{"CtrlZEndsTheFile", Mixed + "\x1A" + "not read at all\r\n", ReadError::None},
        ReadCase{"JunkAfterTheLastLine", Mixed + "junk 1 2 3\r\nmore", ReadError::None},
        ReadCase{"NoFinalLineEnd", Mixed.substr(0, Mixed.size() - 2), ReadError::None},
        ReadCase{"LoneCrAfterHeader", "Kurvilon\r" + Mixed.substr(8), ReadError::None},
        ReadCase{"LoneCrInsideHeader", "Kurv\rilon" + Mixed.substr(8), ReadError::None},
        // Header refusals.
        ReadCase{"SmallLetters", "k" + Mixed.substr(1), ReadError::WrongHeader},
        ReadCase{"BlankAfterHeader", MixedWith(1, "Kurvilon "), ReadError::WrongHeader},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF" + Mixed, ReadError::WrongHeader},
        ReadCase{"CtrlZInsideHeader", "Kurv\x1Ailon" + Mixed.substr(8), ReadError::WrongHeader},
        ReadCase{"EmptyFile", "", ReadError::WrongHeader},
        // Content refusals.
        ReadCase{"HeaderOnly", "Kurvilon\r\n", ReadError::Malformed},
        ReadCase{"CtrlZBeforeTheLastLine",
                 Join(std::vector<std::string>(MixedLines.begin(), MixedLines.end() - 1)) + "\x1A" +
                     MixedLines[9],
                 ReadError::Malformed},
        ReadCase{"LastValueMissing", Mixed.substr(0, Mixed.size() - 4), ReadError::Malformed},
        ReadCase{"CountNotAnInteger", MixedWith(5, "3.0"), ReadError::Malformed},
        ReadCase{"DecimalComma", MixedWith(8, " 2,50000000000000E-0001  5.00000000000000E-0001 1 -1"),
                 ReadError::Malformed},
        ReadCase{"WordForNumber", MixedWith(3, "x 1 1.5 1"), ReadError::Malformed},
        ReadCase{"NotANumber", MixedWith(8, "nan 0.5 1 -1"), ReadError::Malformed},
        ReadCase{"Overflow", MixedWith(3, "-2.5 1 1e5000 1"), ReadError::Malformed},
        ReadCase{"AttributeNotAnInteger", MixedWith(8, "0.25 0.5 1.0 -1"), ReadError::Malformed},
        ReadCase{"CountZero", MixedWith(5, "0"), ReadError::Invalid},
        ReadCase{"CountNegative", MixedWith(5, "-1"), ReadError::Invalid},
        ReadCase{"Count21", MixedWith(5, "21"), ReadError::Invalid},
        ReadCase{"FirstEqualsLast", MixedWith(3, "1.5 1 1.5 1"), ReadError::Invalid},
        ReadCase{"SideTwo", MixedWith(8, "0.25 0.5 2 -1"), ReadError::Invalid},
        ReadCase{"OrderZero", MixedWith(8, "0.25 0.5 1 0"), ReadError::Invalid},
        ReadCase{"OrderTwo", MixedWith(7, "0 0 -1 2"), ReadError::Invalid},
        ReadCase{"LastSlotOutOfRange", MixedWith(10, "1 0 -2 -1"), ReadError::Invalid},
        ReadCase{"ShapeCollapses", MixedWith(10, "0 0 -1 -1"), ReadError::Invalid},
        ReadCase{"PlacementOverflows", MixedWith(3, "-1e4932 0 1e4932 0"), ReadError::TooFar},
        ReadCase{"VertexBeyondTheReach", MixedWith(8, "0.25 1.000001e6 1 -1"), ReadError::TooFar}),
    [](const testing::TestParamInfo<ReadCase>& Info) { return std::string(Info.param.Name); });

TEST(ReadGenerator, PlacesTheStoredShapeBetweenTheStoredEnds) {
    // Side comes before order on a vertex line; slots above the count stay forward-left.
    const GeneratorReadResult Result =
        ReadGenerator(Join({"Kurvilon", "", "2 3 2 5", "", "2", "", "0 0 1 -1", "0.5 0.5 -1 1", "1 0 0 -1"}));
    ASSERT_TRUE(Result.Gen);
    const Generator& G = *Result.Gen;
    EXPECT_EQ(G.SegCount, 2);
    EXPECT_EQ(G.GenPts[0], FPoint(2, 3));
    // The ends (2, 3) and (2, 5) span the vector (0, 2). The unit point (0.5, 0.5) goes half of it
    // along, (0, 1), and half of it to the left, (-1, 0), which gives (2, 3) + (-1, 1) = (1, 4).
    EXPECT_EQ(G.GenPts[1], FPoint(1, 4));
    EXPECT_EQ(G.GenPts[2], FPoint(2, 5));
    EXPECT_EQ(G.UnitPts[1], FPoint(0.5L, 0.5L));
    // TSegAttr lists order before side, the reverse of the file: the line ending in "1 -1" has
    // side 1 and order -1, hence {-1, 1}.
    EXPECT_EQ(G.SegAttr[0], (TSegAttr{-1, 1}));
    EXPECT_EQ(G.SegAttr[1], (TSegAttr{1, -1}));
    EXPECT_EQ(G.SegAttr[2], (TSegAttr{-1, 0}));
    for (int k = 3; k < GeneratorSlots; ++k)
        EXPECT_EQ(G.SegAttr[k], (TSegAttr{1, 1})) << k;
}

TEST(ReadGenerator, TakesTwentySegments) {
    std::vector<std::string> Lines = {"Kurvilon", "", "0 0 20 0", "", "20", ""};
    // Twenty segments need 21 vertex lines. Steps of 5e-2 are written as text, so k = 19 gives
    // "95e-2" and k = 20 gives "100e-2", exactly 1. Odd vertices are raised to 0.1, while both
    // ends stay at height 0 because 0 and 20 are even.
    for (int k = 0; k <= 20; ++k)
        Lines.push_back(std::to_string(5 * k) + "e-2 " + (k % 2 ? "0.1" : "0") + " 1 1");
    const GeneratorReadResult Result = ReadGenerator(Join(Lines));
    ASSERT_TRUE(Result.Gen);
    EXPECT_EQ(Result.Gen->SegCount, 20);
    EXPECT_EQ(Result.Gen->GenPts[20], FPoint(20, 0));
    // Height 0.1 on a base of length 20 gives 2. The comparison is approximate because 0.1 has no
    // exact binary form.
    EXPECT_NEAR(static_cast<double>(Result.Gen->GenPts[19].Y), 2.0, 1e-12);
}

// The final "-1" of the mixed file ends exactly at byte Limit + Extra.
std::string PaddedToTheLimit(std::size_t Extra) {
    // Drops the final "-1\r\n". The blanks then fill up to MaxReadBytes + Extra - 2, and the last
    // two bytes are the "-1" put back.
    const std::string Head = Mixed.substr(0, Mixed.size() - 4);
    return Head + std::string(MaxReadBytes - Head.size() - 2 + Extra, ' ') + "-1";
}

TEST(ReadGenerator, ReadsAtMostTheLimit) {
    EXPECT_EQ(ReadGenerator(PaddedToTheLimit(0)).Error, ReadError::None);
    EXPECT_EQ(ReadGenerator(PaddedToTheLimit(1)).Error, ReadError::TooLarge);
    // What follows the last line is never read, however long.
    EXPECT_EQ(ReadGenerator(Mixed + std::string(3 * MaxReadBytes, 'x')).Error, ReadError::None);
    // An overlong first line counts as a wrong header, not as a file that is too large.
    EXPECT_EQ(ReadGenerator("Kurvilon" + std::string(3 * MaxReadBytes, 'x')).Error, ReadError::WrongHeader);

    // An endless source: refused after the limit, with nothing pulled far beyond it.
    std::size_t Pulled = 0;
    // A source fills the buffer with up to Size bytes and returns how many it wrote; this one
    // fills every request completely.
    const ByteSource Endless = [&](char* Buf, std::size_t Size) -> std::ptrdiff_t {
        // Pulled + i is the position in the whole stream, so the ten header bytes appear once even
        // if the reader asks for them in pieces. Pulled may therefore grow only after the loop.
        for (std::size_t i = 0; i < Size; ++i)
            Buf[i] = (Pulled + i) < 10 ? "Kurvilon\r\n"[Pulled + i] : '\n';
        Pulled += Size;
        return static_cast<std::ptrdiff_t>(Size);
    };
    EXPECT_EQ(ReadGenerator(Endless).Error, ReadError::TooLarge);
    EXPECT_LE(Pulled, MaxReadBytes + 1);
}

TEST(ReadGenerator, ReportsAFailingSource) {
    std::size_t Calls = 0;
    const ByteSource Failing = [&](char* Buf, std::size_t Size) -> std::ptrdiff_t {
        if (Calls++ > 0)
            return -1;
        // These 40 bytes hold the header, the 24 bytes of the second line and the first 6 of the
        // third. The source thus fails in the middle of a number, and the result must be
        // ReadFailed, not Malformed for the cut-off text.
        const std::string Start = Mixed.substr(0, 40);
        // The reader decides the buffer size, so no more than Size bytes may be copied.
        const std::size_t N = std::min(Size, Start.size());
        Start.copy(Buf, N);
        return static_cast<std::ptrdiff_t>(N);
    };
    EXPECT_EQ(ReadGenerator(Failing).Error, ReadError::ReadFailed);
}

} // namespace
