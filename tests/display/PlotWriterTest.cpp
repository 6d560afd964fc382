// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveBounds.h"
#include "CurveSource.h"
#include "CurveStream.h"
#include "GcodeWriter.h"
#include "HpglWriter.h"
#include "PictureFormat.h"
#include "PlotLayout.h"
#include "Scenes.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// A straight line of Pieces pieces: 10 collinear segments, each replaced, to the depth that gives them.
Generator StraightLine() {
    Generator G;
    G.SegCount = 10;
    for (int I = 0; I <= 10; ++I)
        G.GenPts[I] = FPoint(I / 10.0L, 0);
    for (int I = 0; I < 10; ++I)
        G.SegAttr[I] = MakeAttr(1, 1);
    EXPECT_TRUE(G.Normalize());
    return G;
}

struct Curve {
    Generator Gen;
    std::int32_t Depth;
};

// The file a format writes for the curve with the settings, and what the renderer would write: the
// same source, box and layout.
QByteArray Written(const PictureFormat& Format, const Curve& C, const PlotSettings& Plot) {
    PictureSource Source;
    Source.Curve = [&C](CurveSink& Sink) { return StreamCurve(C.Gen, C.Depth, Sink); };
    Source.Box = StreamBounds(C.Gen, C.Depth);
    Source.Plot = Plot;
    QByteArray Bytes;
    EXPECT_EQ(WritePictureBytes(Format, Source, Bytes), std::nullopt);
    return Bytes;
}

// What a machine does with the file: the pen's moves, in millimetres, and whether the pen was down.
struct Move {
    double X, Y;
    bool Down;
};
struct Toolpath {
    std::vector<Move> Moves;
    std::vector<std::string> Pen; // "up" and "down" in the order they came
};

Toolpath ReadHpgl(const QByteArray& Hpgl) {
    Toolpath Out;
    static const QRegularExpression Command(QStringLiteral("([A-Z]{2})([^;]*);"));
    for (auto It = Command.globalMatch(QString::fromLatin1(Hpgl)); It.hasNext();) {
        const QRegularExpressionMatch M = It.next();
        const QString Name = M.captured(1);
        if (Name != QLatin1String("PU") && Name != QLatin1String("PD"))
            continue;
        const bool Down = Name == QLatin1String("PD");
        // Long strokes take several PD commands; only a change lifts or lowers the pen.
        if (Out.Pen.empty() || Out.Pen.back() != (Down ? "down" : "up"))
            Out.Pen.push_back(Down ? "down" : "up");
        const QStringList N = M.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (qsizetype K = 0; K + 1 < N.size(); K += 2)
            Out.Moves.push_back({N[K].toDouble() * HpglUnit, N[K + 1].toDouble() * HpglUnit, Down});
    }
    return Out;
}

Toolpath ReadGcode(const QByteArray& Gcode, const PlotSettings& Plot) {
    Toolpath Out;
    bool Down = false;
    for (const QByteArray& Line : Gcode.split('\n')) {
        if (Line == Plot.PenUp.toUtf8() || Line == Plot.PenDown.toUtf8()) {
            Down = Line == Plot.PenDown.toUtf8();
            Out.Pen.push_back(Down ? "down" : "up");
            continue;
        }
        if (!Line.startsWith("G0 ") && !Line.startsWith("G1 "))
            continue;
        Move M{0, 0, Line.startsWith("G1")};
        for (const QByteArray& Word : Line.split(' ')) {
            if (Word.startsWith('X'))
                M.X = Word.mid(1).toDouble();
            if (Word.startsWith('Y'))
                M.Y = Word.mid(1).toDouble();
        }
        EXPECT_EQ(M.Down, Down) << Line.toStdString() << ": drawn with the pen up or travelled with it down";
        Out.Moves.push_back(M);
    }
    return Out;
}

struct PlotCase {
    const char* Name;
    const char* Format;
    Curve C;
    bool Merge;
    std::size_t DrawnMoves; // moves with the pen down
};

class PlotFormats : public ::testing::TestWithParam<PlotCase> {};

TEST_P(PlotFormats, OneStrokeSpanningTheSheetWithThePenDownOnlyWhileDrawing) {
    const PlotCase& Case = GetParam();
    const PictureFormat* Format = PictureFormatNamed(QLatin1String(Case.Format));
    ASSERT_NE(Format, nullptr);
    PlotSettings Plot;
    Plot.Merge = Case.Merge;
    const QByteArray Bytes = Written(*Format, Case.C, Plot);
    const bool Hpgl = QLatin1String(Case.Format) == QLatin1String("hpgl");
    const Toolpath Path = Hpgl ? ReadHpgl(Bytes) : ReadGcode(Bytes, Plot);

    // Up to the start, down through the curve, up at the end: one stroke.
    EXPECT_EQ(Path.Pen, (std::vector<std::string>{"up", "down", "up"})) << Bytes.left(200).toStdString();
    ASSERT_FALSE(Path.Moves.empty());
    EXPECT_FALSE(Path.Moves.front().Down);
    std::size_t Drawn = 0;
    double MinX = 1e9, MaxX = -1e9, MinY = 1e9, MaxY = -1e9;
    for (const Move& M : Path.Moves) {
        Drawn += M.Down ? 1 : 0;
        MinX = std::min(MinX, M.X), MaxX = std::max(MaxX, M.X);
        MinY = std::min(MinY, M.Y), MaxY = std::max(MaxY, M.Y);
    }
    EXPECT_EQ(Drawn, Case.DrawnMoves);
    const double Step = Hpgl ? HpglUnit : GcodeStep;
    EXPECT_NEAR(MinX, 0, Step);
    EXPECT_NEAR(MinY, 0, Step);
    // The curve's box spans the width, its height following the aspect.
    const CurveBounds Box = StreamBounds(Case.C.Gen, Case.C.Depth);
    EXPECT_NEAR(MaxX, DefaultPlotWidth, Step);
    EXPECT_NEAR(MaxY, static_cast<double>(DefaultPlotWidth * (Box.MaxY - Box.MinY) / (Box.MaxX - Box.MinX)),
                Step);
    if (Hpgl)
        EXPECT_TRUE(Bytes.startsWith("IN;")) << Bytes.left(40).toStdString();
    else
        EXPECT_TRUE(Bytes.contains("\nG21\nG90\n")) << Bytes.left(80).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PlotFormats, PlotFormats,
    ::testing::Values(PlotCase{"HpglStraightLineIsOneMove", "hpgl", {StraightLine(), 3}, true, 1},
                      PlotCase{"GcodeStraightLineIsOneMove", "gcode", {StraightLine(), 3}, true, 1},
                      PlotCase{"HpglUnmergedLineHasEveryPiece", "hpgl", {StraightLine(), 3}, false, 1000},
                      PlotCase{"GcodeUnmergedLineHasEveryPiece", "gcode", {StraightLine(), 3}, false, 1000},
                      PlotCase{"HpglDragonTurnsAtEveryPiece", "hpgl", {Dragon(), 6}, true, 64},
                      PlotCase{"GcodeDragonTurnsAtEveryPiece", "gcode", {Dragon(), 6}, true, 64}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Qt switches the C library to the user's locale; the files keep their points and digits.
TEST(PlotFormats, SameBytesInAGermanLocale) {
    const Curve Dragon6{Dragon(), 6};
    PlotSettings Plot;
    Plot.Width = 123.456;
    Plot.Feed = 1234.5;
    std::vector<QByteArray> InC;
    for (const char* Name : {"hpgl", "gcode"})
        InC.push_back(Written(*PictureFormatNamed(QLatin1String(Name)), Dragon6, Plot));
    const std::string Before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    std::vector<QByteArray> InGerman;
    for (const char* Name : {"hpgl", "gcode"})
        InGerman.push_back(Written(*PictureFormatNamed(QLatin1String(Name)), Dragon6, Plot));
    std::setlocale(LC_ALL, Before.c_str());
    EXPECT_EQ(InGerman, InC);
    EXPECT_TRUE(InC[1].contains("F1234.5\n")) << InC[1].left(300).toStdString();
}

TEST(PlotLayout, SizesReadWithTheirUnits) {
    const struct {
        const char* Text;
        std::optional<PlotExtent> Extent;
    } Cases[] = {
        {"200mm", PlotExtent{200, 0}},
        {"20cm", PlotExtent{200, 0}},
        {"8in", PlotExtent{203.2, 0}},
        {"200mmx150mm", PlotExtent{200, 150}},
        {"0.5inx3cm", PlotExtent{12.7, 30}},
        {"200", std::nullopt},
        {"0mm", std::nullopt},
        {"-3mm", std::nullopt},
        {"2,5cm", std::nullopt},
        {"200mmx", std::nullopt},
        {"1mx1m", std::nullopt},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ParsePlotExtent(QLatin1String(C.Text)), C.Extent) << C.Text;
}

// The box spans the width, or fits inside both sides; the sheet follows.
TEST(PlotLayout, BoxSpansTheWidthOrFitsInsideBoth) {
    CurveBounds Box;
    Box.Take(std::vector<TFPoint>{FPoint(-1, 2), FPoint(3, 4)}); // 4 x 2
    const struct {
        PlotExtent Asked;
        double W, H;
    } Cases[] = {{{200, 0}, 200, 100}, {{200, 150}, 200, 100}, {{200, 50}, 100, 50}};
    for (const auto& C : Cases) {
        const PlotLayout Layout(Box, C.Asked);
        EXPECT_DOUBLE_EQ(Layout.SheetWidth(), C.W);
        EXPECT_DOUBLE_EQ(Layout.SheetHeight(), C.H);
        const TFPoint Corner = Layout.ToSheet(FPoint(3, 4));
        EXPECT_DOUBLE_EQ(static_cast<double>(Corner.X), C.W);
        EXPECT_DOUBLE_EQ(static_cast<double>(Corner.Y), C.H);
    }
}

} // namespace
