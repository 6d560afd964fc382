// SPDX-License-Identifier: GPL-3.0-or-later
#include "GalleryFolder.h"
#include "ImageView.h"
#include "PlotSizeDialog.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"
#include "WindowTest.h"
#include "ZoomClick.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the main window through picture saves, plotter saves and wheel zooming, and checks the
// files written, the dialog log and the view. The fixture gives each test a temporary folder and a
// window with a loaded example generator. A test queues file names and sizes in Dialogs, calls the
// window's handler, then reads the files back or looks at Dialogs.Log. Queues are used up from the
// front and an empty one means cancelled, so an entry has to be in place before the click that
// needs it.
const QString CannotSave = QStringLiteral("warning: ファイルを保存できません: ");

// A file that cannot be opened gives the same empty result as an empty file, so a caller that
// needs the file to exist has to check for content.
QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The PDF writer stamps each document with its time and a fresh identifier; the rest must agree.
QByteArray WithoutStamps(QByteArray Pdf) {
    for (const QByteArray& Key : {QByteArray("/CreationDate"), QByteArray("/ID")}) {
        // After a cut the newline that ended it sits at At, so going on from At + 1 misses
        // nothing.
        for (qsizetype At = Pdf.indexOf(Key); At >= 0; At = Pdf.indexOf(Key, At + 1)) {
            // The cut ends before the newline and keeps the line structure; a key on a last line
            // without a newline is cut to the end of the data.
            const qsizetype End = Pdf.indexOf('\n', At);
            Pdf.remove(At, (End < 0 ? Pdf.size() : End) - At);
        }
    }
    return Pdf;
}

class Picture : public WindowTest {
  protected:
    // The fatal check returns before the base set-up runs, and googletest then skips the test
    // body, so no test saves into an invalid folder.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        WindowTest::SetUp();
    }
    // The base has to run first, because the steps after it use Window. A test may call this again
    // to start over from a fresh state, as the wheel test does for each case.
    void OpenWindow() override {
        WindowTest::OpenWindow();
        // The file's base name matters beyond loading: the save dialog's preset is expected to be
        // "terdragon".
        Window->LoadFromFile(QStringLiteral(KURVILON_EXAMPLES "/terdragon.kvl"));
        Window->DepthButtons[5]->click();
    }

    // Delta goes in as the vertical angle delta, where Qt counts 120 for one notch of an ordinary
    // wheel; the pixel delta stays empty. sendEvent delivers at once, so the view can be checked
    // right after the call.
    void Wheel(QPoint At, int Delta) {
        QWheelEvent Event(At, Window->CImg->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window->CImg, &Event);
    }

    // Deleted with its contents when the fixture goes, so no test sees another's files.
    QTemporaryDir Dir;
};

TEST_F(Picture, SavedFilesHoldWhatTheClipboardCopyHolds) {
    Window->SpeedButton17Click();
    // The clipboard owns this object, so the pointer holds only until something else is copied;
    // the saves below must leave the clipboard alone.
    const QMimeData* Copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Copied, nullptr);
    // The upper-case suffix checks that the format is chosen without regard to case; it falls to
    // the last branch, which decodes strictly as PNG.
    for (const char* Name : {"curve.svg", "curve.pdf", "curve.PNG"}) {
        const QString Path = Dir.filePath(QString::fromLatin1(Name));
        Dialogs.PictureNames = {Path};
        Window->SavePictureClick();
        const QByteArray Saved = ReadAll(Path);
        ASSERT_FALSE(Saved.isEmpty()) << Name;
        if (Path.endsWith(QStringLiteral(".svg"))) {
            EXPECT_EQ(Saved, Copied->data(QStringLiteral("image/svg+xml")));
        } else if (Path.endsWith(QStringLiteral(".pdf"))) {
            EXPECT_TRUE(Saved.startsWith("%PDF"));
            EXPECT_EQ(WithoutStamps(Saved), WithoutStamps(Copied->data(QStringLiteral("application/pdf"))));
        } else {
            // QImage's comparison also looks at the format, so both sides are brought to RGB32 and
            // only size and pixels decide.
            const QImage Image = QImage::fromData(Saved, "PNG").convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(Image,
                      qvariant_cast<QImage>(Copied->imageData()).convertToFormat(QImage::Format_RGB32));
        }
    }
    // A name without a picture suffix is saved as SVG.
    Dialogs.PictureNames = {Dir.filePath(QStringLiteral("plain"))};
    Window->SavePictureClick();
    EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("plain.svg"))),
              Copied->data(QStringLiteral("image/svg+xml")));
    // The log covers all four saves, so a warning from an earlier one is caught here too.
    EXPECT_FALSE(Dialogs.Log.join(',').contains(QStringLiteral("warning")));
}

TEST_F(Picture, TheDialogStartsInTheDocumentsAndThenWhereTheLastPictureWent) {
    // Pre-filled with the generator's name, in the documents folder (home when there is none).
    Window->SavePictureClick(); // cancelled
    EXPECT_EQ(Dialogs.Log.last(),
              QStringLiteral("picture: ") + QDir(DocumentsFolder()).filePath("terdragon"));
    Dialogs.PictureNames = {Dir.filePath(QStringLiteral("a.png"))};
    Window->SavePictureClick();
    // The script is used up, so this click is cancelled and serves to log the preset: the folder
    // of a.png, but still the generator's name and not "a".
    Window->SavePictureClick();
    EXPECT_EQ(Dialogs.Log.last(), QStringLiteral("picture: ") + Dir.filePath(QStringLiteral("terdragon")));
    // A failed save's folder is not remembered; a generator without a file is called 曲線.
    Dialogs.PictureNames = {Dir.filePath(QStringLiteral("missing/b.png"))};
    Window->SavePictureClick();
    // Queued before the click because an unscripted question is answered No.
    Dialogs.Answers = {true};
    Window->SBInitClick();
    Window->SavePictureClick();
    // The folder is still that of a.png, untouched by the failed save into "missing" and by the
    // cancelled ones.
    EXPECT_EQ(Dialogs.Log.last(), QStringLiteral("picture: ") + Dir.filePath(QStringLiteral("曲線")));
}

TEST_F(Picture, AFailedSaveSaysWhyInTheGeneratorSavesJapanese) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("box.svg")));
    const std::pair<const char*, const char*> Cases[] = {
        {"missing/a.svg", "保存先のフォルダがありません"},
        {"box.svg", "同じ名前のフォルダがあります"},
    };
    for (const auto& [Target, Reason] : Cases) {
        const QString Path = Dir.filePath(QString::fromUtf8(Target));
        Dialogs.Log.clear();
        Dialogs.PictureNames = {Path};
        Window->SavePictureClick();
        // The warning follows the "picture: " entry in the log. It carries the path with the
        // platform's own separators, then the reason on a second line.
        EXPECT_EQ(Dialogs.Log.last(), CannotSave + QDir::toNativeSeparators(Path) + QLatin1Char('\n') +
                                          QString::fromUtf8(Reason));
    }
}

// A plotter's file holds the whole curve at the width asked for, and the next one is offered the same;
// a cancelled size writes nothing.
TEST_F(Picture, PlotterFilesAreDrawnAtTheSizeAskedAndRememberIt) {
    Dialogs.PictureNames = {Dir.filePath(QStringLiteral("curve.hpgl")),
                            Dir.filePath(QStringLiteral("curve.nc")),
                            Dir.filePath(QStringLiteral("cancelled.gcode"))};
    // Two sizes for three files: the third size dialog finds the script empty and counts as
    // cancelled.
    Dialogs.PlotSizes = {QStringLiteral("10cm"), QStringLiteral("120mm")};
    for (int K = 0; K < 3; ++K)
        Window->SavePictureClick();
    // Each dialog offers the last accepted size as it was typed, so 10cm comes back as 10cm and
    // not as 100mm.
    EXPECT_EQ(Dialogs.Log.filter(QStringLiteral("plot size: ")),
              (QStringList{QStringLiteral("plot size: 180mm"), QStringLiteral("plot size: 10cm"),
                           QStringLiteral("plot size: 120mm")}));
    const QByteArray Hpgl = ReadAll(Dir.filePath(QStringLiteral("curve.hpgl")));
    EXPECT_TRUE(Hpgl.startsWith("IN;")) << Hpgl.left(40).toStdString();
    // 10 cm is 4000 plotter units: the rightmost point of the curve lies there.
    static const QRegularExpression Pair(QStringLiteral("(-?\\d+),(-?\\d+)"));
    // Starting at -1 makes a file without any coordinate pair fail. Matches do not overlap, so
    // 1,2,3,4 is read as 1,2 and then 3,4, with X first in each.
    int MaxX = -1;
    for (auto It = Pair.globalMatch(QString::fromLatin1(Hpgl)); It.hasNext();)
        MaxX = std::max(MaxX, It.next().captured(1).toInt());
    EXPECT_EQ(MaxX, 4000);
    // In standard G-code G21 selects millimetres and G90 absolute positions; each must stand on a
    // line of its own, in this order.
    EXPECT_TRUE(ReadAll(Dir.filePath(QStringLiteral("curve.nc"))).contains("\nG21\nG90\n"));
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("cancelled.gcode"))));
}

// The size dialog shows the width it is given and gives it back as --plot-size takes it.
TEST(PlotSizeDialog, ShowsTheSizeItIsGivenAndGivesItBack) {
    // Unit and decimals come back unchanged. "wide" cannot be read as a size and gives 180mm, the
    // width also offered for a first plot.
    const std::pair<const char*, const char*> Cases[] = {
        {"180mm", "180mm"}, {"12.5cm", "12.5cm"}, {"8in", "8in"}, {"0.25in", "0.25in"}, {"wide", "180mm"}};
    for (const auto& [Given, Back] : Cases)
        EXPECT_EQ(PlotSizeDialog(nullptr, QLatin1String(Given)).Text(), QLatin1String(Back)) << Given;
}

TEST_F(Picture, AnUnwritableTargetIsReportedAndLeavesNothing) {
    // A folder stands where the file should go, so the file cannot be written there.
    const QString Path = Dir.filePath(QStringLiteral("taken.svg"));
    ASSERT_TRUE(QDir().mkdir(Path));
    Dialogs.PictureNames = {Path};
    Window->SavePictureClick();
    // last() must not be called on an empty list, so this check is fatal.
    ASSERT_FALSE(Dialogs.Log.isEmpty());
    EXPECT_TRUE(Dialogs.Log.last().startsWith(CannotSave + QDir::toNativeSeparators(Path)))
        << Dialogs.Log.last().toStdString();
    // Hidden entries are listed as well, so a temporary file left by the failed save would show up
    // beside the folder.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("taken.svg")});
}

TEST_F(Picture, AWheelNotchZoomsAsAClickAtThePointer) {
    const QSize Size = Window->CImg->size();
    ASSERT_FALSE(Size.isEmpty());
    struct Case {
        const char* What;
        std::vector<int> Deltas;
        int Clicks; // left clicks, or right clicks when negative
    };
    // The deltas add up across events and a click falls due at 120: 90, -30, 60 runs through 90
    // and 60 to 120, which makes one click, while 60 alone makes none.
    const Case Cases[] = {
        {"a notch forwards", {120}, 1},
        {"a notch backwards", {-120}, -1},
        {"two notches at once", {240}, 2},
        {"half a notch does nothing yet", {60}, 0},
        {"small steps add up to a notch", {40, 40, 40}, 1},
        {"a step back takes off what was added", {90, -30, 60}, 1},
    };
    const QPoint At(211, 377);
    for (const Case& C : Cases) {
        OpenWindow(); // no part of a notch left over
        // The expected view comes from applying real zoom clicks to a copy, so wheel and click
        // cannot drift apart unnoticed.
        Viewport Expected = Window->CImg->View();
        for (int n = 0; n < std::abs(C.Clicks); ++n)
            ApplyZoomClick(Expected, C.Clicks > 0 ? MouseButton::Left : MouseButton::Right, KeySet{}, At.x(),
                           At.y(), Size.width(), Size.height());
        // The key changes when the picture's contents are replaced or altered, which shows a
        // redraw without comparing pixels. Half a notch must not cause one.
        const qint64 Before = Window->CImg->Picture().cacheKey();
        for (int Delta : C.Deltas)
            Wheel(At, Delta);
        EXPECT_EQ(Window->CImg->View(), Expected) << C.What;
        EXPECT_EQ(Window->CImg->Picture().cacheKey() != Before, C.Clicks != 0) << C.What << ": redrawn";
    }
}

TEST_F(Picture, TheWheelIsRefusedWhileAutoFitIsTicked) {
    Window->cboxWide->setChecked(true);
    const Viewport Before = Window->CImg->View();
    Wheel({100, 100}, 120);
    EXPECT_EQ(Window->CImg->View(), Before);
    // The whole log is compared, so the beep must come before the warning and ticking the box must
    // log nothing itself.
    EXPECT_EQ(Dialogs.Log,
              (QStringList{
                  QStringLiteral("beep"),
                  QStringLiteral("warning: ［自動ｻｲｽﾞ調整］がチェックされているときはズームできません.")}));
}

} // namespace
