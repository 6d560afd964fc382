// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePicture.h"
#include "Expansion.h"
#include "Scenes.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#if defined(__linux__)
#include <sched.h>
#endif
#include <vector>

namespace {

// A picture with many runs: a zig-zag of 120 points across the default view.
RecordingCanvas ZigZag(const Viewport& V, int PenWidthItem) {
    // X runs from 0 to 1 in 119 equal steps while Y switches between 0 and 0.1, so the line turns
    // at every inner point and no two neighbouring segments lie on one straight line.
    Tpolyline L;
    for (int I = 0; I < 120; ++I)
        L.Add(FPoint(I / 119.0L, (I % 2) * 0.1L));
    return DrawCurvePicture(L, V, CurveSettings{DefaultBackColor, DefaultPenColor, PenWidthItem, false});
}

TEST(RecordingCanvasTest, SvgHoldsThePictureInItsOwnUnits) {
    const RecordingCanvas C = ZigZag(DefaultView(), 2);
    QXmlStreamReader Xml(C.ToSvg());
    std::vector<QString> Polylines;
    QString ViewBox, RectFill;
    // atEnd() also becomes true on a parse error, so broken XML ends this loop early; the
    // hasError() check below tells that apart from a complete document.
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // RectFill keeps the first fill found on a rect; the isEmpty() test stops later rects from
        // replacing it.
        const auto Attr = Xml.attributes();
        if (Xml.name() == QLatin1String("svg"))
            ViewBox = Attr.value("viewBox").toString();
        else if (Xml.name() == QLatin1String("rect") && RectFill.isEmpty() && Attr.hasAttribute("fill"))
            RectFill = Attr.value("fill").toString();
        else if (Xml.name() == QLatin1String("polyline")) {
            Polylines.push_back(Attr.value("points").toString());
            EXPECT_EQ(Attr.value("stroke"), QLatin1String("#a00000"));
            // Pen width item 2 comes out as 20 of the 8000 units across.
            EXPECT_EQ(Attr.value("stroke-width"), QLatin1String("20"));
            EXPECT_EQ(Attr.value("fill"), QLatin1String("none"));
        }
    }
    ASSERT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    // The height follows from the aspect of the image: 631 * 8000 / 636 = 7937.1, rounded to 7937.
    EXPECT_EQ(ViewBox, QLatin1String("0 0 8000 7937"));
    EXPECT_EQ(RectFill, QLatin1String("#ffd0b0"));

    const std::vector<RecordedOp> Ops = C.OpsOf(RecordedOp::Kind::Polyline);
    ASSERT_EQ(Polylines.size(), Ops.size());
    ASSERT_EQ(Ops.size(), 3u);
    for (std::size_t I = 0; I < Ops.size(); ++I) {
        // The points are compared as text, so their order, the comma within a pair and the single
        // space between pairs all count.
        QStringList Expected;
        for (const ScreenPoint& P : C.PointsOf(Ops[I]))
            Expected << QStringLiteral("%1,%2").arg(P.X).arg(P.Y);
        EXPECT_EQ(Polylines[I], Expected.join(' ')) << I;
    }
}

TEST(RecordingCanvasTest, PenWidthZeroStaysOnePixelAtAnySize) {
    Tpolyline L;
    BuildCurve(Generator{}, L, 1);
    const RecordingCanvas C =
        DrawCurvePicture(L, DefaultView(), CurveSettings{DefaultBackColor, DefaultPenColor, 0, false});
    // In SVG this effect keeps the stroke width out of the viewBox scaling, so the line does not
    // grow with the picture.
    EXPECT_TRUE(C.ToSvg().contains("vector-effect=\"non-scaling-stroke\""));
    for (const int Factor : {1, 2, 4}) {
        const QImage Img = C.ToImage(QSize(636 * Factor, 631 * Factor));
        int Thick = 0;
        // Column 318 * Factor shows the same place of the picture at each size. Only pixels of
        // exactly the pen colour count, not blended ones.
        for (int Y = 0; Y < Img.height(); ++Y)
            Thick += Img.pixelColor(318 * Factor, Y) == ToQColor(DefaultPenColor);
        EXPECT_EQ(Thick, 1) << "x" << Factor;
    }
}

// A smooth edge pixel counts as curve when it lies nearer the pen colour than the background.
bool IsInk(const QColor& C) {
    const QColor Pen = ToQColor(DefaultPenColor);
    const QColor Back = ToQColor(DefaultBackColor);
    const auto Dist = [&C](const QColor& To) {
        return std::abs(C.red() - To.red()) + std::abs(C.green() - To.green()) +
               std::abs(C.blue() - To.blue());
    };
    // A tie counts as background. With pen (160, 0, 0) and background (255, 208, 176), the blend
    // (198, 83, 70) lies 191 from the pen and 288 from the background, so it is ink.
    return Dist(Pen) < Dist(Back);
}

TEST(RecordingCanvasTest, ImageStretchesThePictureOverItsSize) {
    Tpolyline L;
    BuildCurve(Generator{}, L, 1);
    const RecordingCanvas C = DrawCurvePicture(L, DefaultView(), CurveSettings{});
    struct SizeCase {
        QSize Size;
        int MinThick, MaxThick;
    };
    // Pen 20 units: 1.6 pixels across 636 pixels, 3.2 across 1272.
    for (const SizeCase& S : {SizeCase{{636, 631}, 1, 2}, SizeCase{{1272, 1262}, 3, 4}}) {
        const QImage Img = C.ToImage(S.Size);
        // K is 1 or 2 here and turns positions known from the 636 pixel wide view into pixels of
        // this image.
        const double K = S.Size.width() / 636.0;
        const int MidX = static_cast<int>(318 * K);
        int Thick = 0, Top = -1;
        for (int Y = 0; Y < Img.height(); ++Y)
            if (IsInk(Img.pixelColor(MidX, Y))) {
                ++Thick;
                // Top keeps the first ink row from above; -1 means that none has been found yet.
                Top = Top < 0 ? Y : Top;
            }
        EXPECT_GE(Thick, S.MinThick) << S.Size.width();
        EXPECT_LE(Thick, S.MaxThick) << S.Size.width();
        EXPECT_NEAR(Top, 420 * K, 2) << S.Size.width();
        // The left end of the curve lies between columns 90 and 100 of the default view, so the
        // first must be background and the second ink; the larger image is probed at 180 and 200.
        EXPECT_EQ(Img.pixelColor(static_cast<int>(90 * K), static_cast<int>(420 * K)),
                  ToQColor(DefaultBackColor));
        EXPECT_TRUE(IsInk(Img.pixelColor(static_cast<int>(100 * K), static_cast<int>(420 * K))));
        EXPECT_EQ(Img.pixelColor(S.Size.width() - 1, S.Size.height() - 1), ToQColor(DefaultBackColor));
    }
}

TEST(RecordingCanvasTest, ReplayStaysInsideItsTarget) {
    const RecordingCanvas C = ZigZag(DefaultView(), 10);
    QImage Img(400, 400, QImage::Format_RGB32);
    Img.fill(Qt::white);
    {
        // The painter lives only in this block, so painting on Img has ended before its pixels are
        // read.
        QPainter P(&Img);
        C.Replay(P, QRectF(100, 100, 200, 200));
    }
    // The target covers columns and rows 100 to 299. Columns 99 and 300 and row 300 lie just
    // outside and must stay white, while the corners (100, 100) and (299, 299) must already show
    // the picture's background.
    EXPECT_EQ(Img.pixelColor(99, 150), QColor(Qt::white));
    EXPECT_EQ(Img.pixelColor(300, 150), QColor(Qt::white));
    EXPECT_EQ(Img.pixelColor(150, 300), QColor(Qt::white));
    EXPECT_EQ(Img.pixelColor(100, 100), ToQColor(DefaultBackColor));
    EXPECT_EQ(Img.pixelColor(299, 299), ToQColor(DefaultBackColor));
}

TEST(RecordingCanvasTest, PdfIsOnePageOfThePicturesAspect) {
    const QByteArray Pdf = ZigZag(DefaultView(), 2).ToPdf();
    ASSERT_TRUE(Pdf.startsWith("%PDF-"));
    EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
    // Latin-1 maps each byte to one character, so binary data in the PDF cannot upset the search.
    // PDF sizes are in points of 1/72 inch: 636 * 72 / 96 = 477 and 631 * 72 / 96 = 473.25.
    const QRegularExpressionMatch Box =
        QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"))
            .match(QString::fromLatin1(Pdf));
    ASSERT_TRUE(Box.hasMatch());
    // The curve image's 636 x 631 pixels at 96 per inch, exactly.
    EXPECT_EQ(Box.captured(1), QStringLiteral("477"));
    EXPECT_EQ(Box.captured(2), QStringLiteral("473.25"));
}

// A pasted picture has the size of the image it was shown in; the viewBox stays in picture units.
TEST(RecordingCanvasTest, SvgHasThePhysicalSizeOfTheShownImage) {
    // The viewBox height is H * 8000 / W, rounded: 160 * 8000 / 240 = 5333.3 gives 5333, and 3 *
    // 8000 / 7999 = 3.0004 gives 3.
    const struct {
        int W, H;
        const char* Root;
    } Cases[] = {
        {636, 631, R"(width="636px" height="631px" viewBox="0 0 8000 7937")"},
        {240, 160, R"(width="240px" height="160px" viewBox="0 0 8000 5333")"},
        {7999, 3, R"(width="7999px" height="3px" viewBox="0 0 8000 3")"},
        {8000, 8000, R"(width="8000px" height="8000px" viewBox="0 0 8000 8000")"},
    };
    for (const auto& C : Cases) {
        const QByteArray Svg = ZigZag(DefaultView(C.W, C.H), 2).ToSvg();
        EXPECT_TRUE(Svg.contains(C.Root)) << C.W << "x" << C.H << "\n" << Svg.left(200).toStdString();
    }
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // The members are initialised before the body runs, so Had and Old hold the state from before
    // qputenv().
    ScopedEnv(const char* Name, const char* Value)
        : Name(Name), Had(qEnvironmentVariableIsSet(Name)), Old(qgetenv(Name)) {
        qputenv(Name, Value);
    }
    // Had separates an unset variable from an empty one, since qgetenv() returns an empty array
    // for both.
    ~ScopedEnv() {
        if (Had)
            qputenv(Name, Old);
        else
            qunsetenv(Name);
    }
    // A copy would restore the variable a second time when destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // The pointer is kept, not the text, so the name must outlive the guard, as the string
    // literals used here do.
    const char* Name;
    bool Had;
    QByteArray Old;
};

// Every entry of the cross-reference table points at the start of its object.
void ExpectCrossReferenceHolds(const QByteArray& Pdf) {
    const qsizetype StartXref = Pdf.lastIndexOf("startxref\n");
    ASSERT_GE(StartXref, 0);
    // Skips the keyword and its line end, 10 bytes, and reads the byte offset of the table from
    // the next line.
    const qsizetype Xref = Pdf.mid(StartXref + 10).split('\n').front().toLongLong();
    ASSERT_TRUE(Pdf.mid(Xref).startsWith("xref\n0 ")) << Xref;
    const QList<QByteArray> Lines = Pdf.mid(Xref).split('\n');
    const int Count = Lines[1].split(' ')[1].toInt();
    ASSERT_GT(Count, 1);
    for (int Object = 1; Object < Count; ++Object) {
        // Lines[0] is the keyword, Lines[1] the first object number and the count, and Lines[2]
        // the entry of object 0, which heads the free list. Object 1 therefore stands at Lines[3].
        // An entry begins with its ten-digit byte offset.
        const qsizetype Offset = Lines[2 + Object].left(10).toLongLong();
        EXPECT_TRUE(Pdf.mid(Offset).startsWith(QByteArray::number(Object) + " 0 obj")) << "object " << Object;
    }
}

struct PdfDateCase {
    const char* Zone;  // POSIX TZ: the writer's own date has a different length in each
    const char* Epoch; // SOURCE_DATE_EPOCH, or nullptr for none
    const char* Date;  // the creation date that must appear, or nullptr for today's
};

// A null Epoch needs a text of its own, because streaming a null char pointer is undefined.
void PrintTo(const PdfDateCase& C, std::ostream* Os) {
    *Os << "TZ=" << C.Zone << " SOURCE_DATE_EPOCH=" << (C.Epoch != nullptr ? C.Epoch : "(unset)");
}

class PdfCreationDate : public ::testing::TestWithParam<PdfDateCase> {};

TEST_P(PdfCreationDate, FollowsSourceDateEpochAndKeepsTheOffsets) {
    const PdfDateCase& C = GetParam();
    const ScopedEnv Zone("TZ", C.Zone);
    // The guard is made even for a null Epoch, so that the old value is saved; the variable is
    // then removed, and the destructor still puts the old state back.
    const ScopedEnv Epoch("SOURCE_DATE_EPOCH", C.Epoch != nullptr ? C.Epoch : "");
    if (C.Epoch == nullptr)
        qunsetenv("SOURCE_DATE_EPOCH");
    const QByteArray Pdf = ZigZag(DefaultView(), 2).ToPdf();
    // Without a fixed date the time of day cannot be foretold, so the expected text stops after
    // the local year, month and day.
    const QByteArray Expected = C.Date != nullptr
                                    ? QByteArray(C.Date)
                                    : "(D:" + QDateTime::currentDateTime().toString(u"yyyyMMdd").toLatin1();
    EXPECT_TRUE(Pdf.contains("/CreationDate " + Expected)) << Pdf.left(200).toStdString();
    // A date of another length moves the bytes behind it, so the offsets are checked in each case.
    ExpectCrossReferenceHolds(Pdf);
}

// A valid epoch is written in UTC, so UTC0 and JST-9 expect the same text for 1700000000. An epoch
// that is not a number gives today's date, just like an unset one.
INSTANTIATE_TEST_SUITE_P(RecordingCanvasTest, PdfCreationDate,
                         ::testing::Values(PdfDateCase{"UTC0", "1700000000", "(D:20231114221320Z)"},
                                           PdfDateCase{"JST-9", "1700000000", "(D:20231114221320Z)"},
                                           PdfDateCase{"NPT-5:45", "0", "(D:19700101000000Z)"},
                                           PdfDateCase{"JST-9", "yesterday", nullptr},
                                           PdfDateCase{"JST-9", nullptr, nullptr}));

#if defined(__linux__)
// Held to one processor, the process draws on one thread.
TEST(RecordingCanvasTest, OneProcessorAllowedMeansOneThread) {
    cpu_set_t Before;
    ASSERT_EQ(sched_getaffinity(0, sizeof Before, &Before), 0);
    int First = 0;
    // Processor 0 may be outside the allowed set, so the first allowed one is taken; the mask just
    // read holds at least one, which ends the loop.
    while (!CPU_ISSET(First, &Before))
        ++First;
    cpu_set_t One;
    CPU_ZERO(&One);
    CPU_SET(First, &One);
    ASSERT_EQ(sched_setaffinity(0, sizeof One, &One), 0);
    const int Threads = DefaultThreads();
    // The count is already taken, so the old mask goes back before the check; otherwise later
    // tests in this process would stay on one processor.
    sched_setaffinity(0, sizeof Before, &Before);
    EXPECT_EQ(Threads, 1);
}
#endif

} // namespace
