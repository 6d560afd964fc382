// SPDX-License-Identifier: GPL-3.0-or-later
#include "GalleryFolder.h"
#include "GeneratorFile.h"
#include "ImageView.h"
#include "SaveFailureText.h"
#include "ScriptedDialogs.h"
#include "SwatchShape.h"
#include "TColor.h"
#include "TMainform.h"
#include "WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Drives the main window through its load, save, drop and command-line paths, and judges the
// outcome by the bytes on disk, the document, the caption and the lines the scripted dialogs
// logged. A test queues names, answers or colours in Dialogs, calls the window's handler and then
// compares Dialogs.Log, so the log is usually cleared between preparation and the step under test.
// The fixture gives a test its own temporary folder and window, and Take records the state that a
// refused or cancelled action must leave alone. The checks of the failure texts and of the command
// line need no fixture and build what they use themselves.
const QString DefaultCaption = QStringLiteral("Kurvilon1.2");
// Written as it appears in Dialogs.Log, with the kind of dialog in front. A refusal that can name
// its cause adds a second line, which tests append to this text.
const QString Refused = QStringLiteral("warning: このファイルは開けません");

// Three segments with every kind of attribute slot, away from the origin.
const std::string Mixed = "Kurvilon\r\n"
                          "FirstPoint , LastPoint\r\n"
                          "-2.50000000000000E+0000  1.00000000000000E+0000  1.50000000000000E+0000  "
                          "1.00000000000000E+0000\r\n"
                          "Count of Data\r\n"
                          "3\r\n"
                          "Data\r\n"
                          " 0.00000000000000E+0000  0.00000000000000E+0000 -1 1\r\n"
                          " 2.50000000000000E-0001  5.00000000000000E-0001 1 -1\r\n"
                          " 7.50000000000000E-0001 -5.00000000000000E-0001 0 1\r\n"
                          " 1.00000000000000E+0000  0.00000000000000E+0000 -1 -1\r\n";

// One reversed segment from (0, 0) to (2, 0), with LF line ends alone.
const std::string Single = "Kurvilon\nFirstPoint , LastPoint\n 0 0 2 0\nCount of Data\n1\nData\n"
                           " 0 0 1 -1\n 1 0 1 -1\n";

// Changes the first occurrence only. If Find is absent the test fails and the text comes back
// unchanged, so a mistyped case can't pass unnoticed with a file that was never altered. The check
// is an EXPECT because a fatal assertion can't be used in a function that returns a value.
std::string Replaced(std::string Text, const std::string& Find, const std::string& With) {
    const std::size_t At = Text.find(Find);
    EXPECT_NE(At, std::string::npos) << Find;
    if (At != std::string::npos)
        Text.replace(At, Find.size(), With);
    return Text;
}

// Gives an empty array for a file that can't be opened as well as for an empty one, so it can't
// tell the two apart. Text mode is left off, which keeps CR LF pairs visible to the comparisons.
QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Tests run against a window from WindowTest and a folder of their own, so files of one test can't
// be met by another.
class Files : public WindowTest {
  protected:
    // The folder is checked before the window is set up; a fatal failure here also keeps the test
    // body from running.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        WindowTest::SetUp();
    }

    QString PathOf(const QString& Name) const { return Dir.filePath(Name); }
    // A new generator belonging to no file, in a window as at start-up.
    void Fresh() {
        Window->Document().Init();
        Window->ResetAll();
    }
    // A value no file can hold, put into the generator as it stands.
    void Unstorable() {
        Generator G = Window->Document().Gen();
        // Point 1 is in use even with a single segment, because points run from 0 to SegCount. The
        // change is made on a copy and handed back through Replace.
        G.UnitPts[1].X = NAN;
        Window->Document().Replace(G);
    }

    // Replaces a file of the same name, writes the bytes untranslated and returns the full path,
    // so a call can stand directly where a path is queued or loaded. The file is closed when the
    // function returns, before the caller uses it.
    QString Write(const QString& Name, const std::string& Bytes) const {
        const QString Path = PathOf(Name);
        // Names may contain a folder that doesn't exist yet, as the long name in the drop test
        // does.
        QDir().mkpath(QFileInfo(Path).path());
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
        File.write(Bytes.data(), static_cast<qint64>(Bytes.size()));
        return Path;
    }

    // Loads Mixed through the load button, draws three plain segments over it and turns to depth 2, so a
    // refused file has a generator, a file name, a caption and picture mode to spoil.
    void MakeWorkedOnWindow() {
        Dialogs.OpenNames = {Write(QStringLiteral("good.kvl"), Mixed)};
        Window->SBloadClick();
        ASSERT_EQ(Window->Document().FileName(), PathOf(QStringLiteral("good.kvl")));
        // The four points become (0,0), (1,1), (2,0) and (3,1). They differ from those in Mixed,
        // so the document no longer matches the file it is named after, and a reload of good.kvl
        // would show up in a snapshot.
        Reshape(*Window, [](Generator& G) {
            G.SegCount = 3;
            for (int k = 0; k <= 3; ++k) {
                G.GenPts[k] = FPoint(k, k % 2);
                G.SegAttr[k] = MakeAttr(0, 1);
            }
        });
        Window->DepthButtons[2]->click();
        ASSERT_TRUE(Window->InPictureMode());
        // Drops the entry of the load above, so the log a test compares starts with its own first
        // action.
        Dialogs.Log.clear();
    }

    // Holds copies, not references, because the document changes while a test still needs the
    // earlier state.
    struct Snapshot {
        Generator Gen;
        bool Picture;
        QString FileName;
        QString Caption;
        // The defaulted comparison covers whatever members the struct has, so a member added later
        // is compared without further work.
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot Take() const {
        return {Window->Document().Gen(), Window->InPictureMode(), Window->Document().FileName(),
                Window->windowTitle()};
    }

    // A drag entering over the middle of the shown image and dropped there, routed by the window's own
    // dispatch (the widget window picks the drop target); returns whether the drag was accepted.
    bool Drop(const QList<QUrl>& Urls) {
        QMimeData Data;
        Data.setUrls(Urls);
        // The events go to the window handle, not to Img1, so the position has to be in the
        // window's coordinates.
        const QPoint At = OnWindow(Window->Img1->rect().center());
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Handle, &Enter);
        // A refused drag never reaches the drop. The leave event ends it, so the next drag starts
        // from a clean state.
        if (!Enter.isAccepted()) {
            QDragLeaveEvent Leave;
            QApplication::sendEvent(Handle, &Leave);
            return false;
        }
        QDropEvent DropHere(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Handle, &DropHere);
        // Lets anything the drop has queued run before the caller looks at the document and the
        // log.
        QCoreApplication::processEvents();
        return true;
    }

    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir Dir;
};

// The ending .kvl is added unless the entered name already has exactly that ending. Case counts,
// so abc.KVL becomes abc.KVL.kvl, and a final dot is kept, so abc. becomes abc..kvl.
TEST_F(Files, SaveAppliesTheNameRuleAndNamesTheFile) {
    struct Case {
        const char* Entered;
        const char* Saved;
    };
    const Case Cases[] = {
        {"abc", "abc.kvl"}, {"abc.kvl", "abc.kvl"}, {"abc.KVL", "abc.KVL.kvl"}, {"abc.", "abc..kvl"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Entered);
        // A new folder for each case lets the listing below prove that exactly one file was
        // written, under the expected name.
        QTemporaryDir Target;
        const QString Saved = Target.filePath(QString::fromLatin1(C.Saved));
        // Takes the document back to having no file. Without this the second case would be offered
        // the file saved by the first instead of the documents folder.
        Window->SBInitClick();
        const QString Preset = DocumentsFolder(); // no file opened yet
        Dialogs.Log.clear();
        Dialogs.SaveNames = {Target.filePath(QString::fromLatin1(C.Entered))};
        Window->SBSaveClick();

        // The expected bytes are made from the document as it stands, so this checks that the save
        // path stores what WriteGenerator produces, not that the format itself is right. The
        // comparison with default.kvl further down covers the format.
        EXPECT_EQ(ReadAll(Saved), QByteArray::fromStdString(*WriteGenerator(Window->Document().Gen())));
        EXPECT_EQ(QDir(Target.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(C.Saved)});
        EXPECT_EQ(Window->Document().FileName(), Saved);
        EXPECT_EQ(Window->windowTitle(), QStringLiteral("Kurvilon : ") + QString::fromLatin1(C.Saved));
        EXPECT_EQ(Dialogs.Log, QStringList{QStringLiteral("save: ") + Preset});

        // The next save offers the file just written.
        Window->SBSaveClick();
        // The one queued name was used by the first save, so this dialog ends as cancelled; only
        // the preset it logged matters here.
        EXPECT_EQ(Dialogs.Log.last(), QStringLiteral("save: ") + Saved);
    }
}

// The system's dialog can ask only about the name that was typed. When the window adds the ending,
// the final name is one the dialog never saw, so the window must ask itself: abc leads to a
// question about abc.kvl, while abc.kvl typed in full is replaced without a second one.
TEST_F(Files, AnAppendedNameThatExistsIsReplacedOnlyAfterYes) {
    struct Case {
        const char* Entered;
        bool Answer;
        bool Asked;
        bool Replaced;
    };
    const Case Cases[] = {
        {"abc", true, true, true},
        {"abc", false, true, false},
        {"abc.kvl", false, false, true}, // the dialog itself asked about this very name
    };
    const QByteArray Old = "old contents";
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Entered) + (C.Answer ? " yes" : " no"));
        // Written again for each case, because a case that replaces the file leaves generator data
        // in it.
        const QString Existing = Write(QStringLiteral("abc.kvl"), Old.toStdString());
        Window->SBInitClick();
        Dialogs.Log.clear();
        Dialogs.SaveNames = {PathOf(QString::fromLatin1(C.Entered))};
        Dialogs.Answers = {C.Answer};
        Window->SBSaveClick();

        QStringList Expected{QStringLiteral("save: ") + DocumentsFolder()};
        if (C.Asked)
            Expected << QStringLiteral("beep")
                     << QStringLiteral("question: abc.kvl は既にあります。置き換えますか?");
        EXPECT_EQ(Dialogs.Log, Expected);
        // The old bytes must survive exactly when the case expects no replacement, so one line
        // checks both outcomes.
        EXPECT_EQ(ReadAll(Existing) == Old, !C.Replaced);
        EXPECT_EQ(Window->Document().FileName(), C.Replaced ? Existing : QString());
        EXPECT_EQ(Window->windowTitle(), C.Replaced ? QStringLiteral("Kurvilon : abc.kvl") : DefaultCaption);
        // The last case asks nothing and leaves its answer queued; it must not be taken for the
        // reply to some later question.
        Dialogs.Answers.clear();
    }
}

// No names are queued, so both dialogs are cancelled and the log shows just the folder each was
// opened with.
TEST_F(Files, OpenStartsInTheGalleryAndSaveInAWritableFolderUntilAFileIsOpened) {
    ASSERT_TRUE(QFileInfo(GalleryFolder() + QStringLiteral("/koch.kvl")).isFile())
        << GalleryFolder().toStdString();
    const QString Documents = DocumentsFolder();
    EXPECT_TRUE(QFileInfo(Documents).isDir()) << Documents.toStdString();
    // If the two folders were the same, the log check below couldn't tell which one a dialog had
    // been given.
    EXPECT_NE(Documents, GalleryFolder());
    Window->SBloadClick();
    Window->SBSaveClick();
    EXPECT_EQ(Dialogs.Log, (QStringList{QStringLiteral("open: ") + GalleryFolder(),
                                        QStringLiteral("save: ") + Documents}));
}

TEST_F(Files, UndoAndRedoOfALoadBringBackTheFileItBelongsTo) {
    const QString Loaded = Write(QStringLiteral("a.kvl"), Mixed);
    const QByteArray Bytes = ReadAll(Loaded);
    // A copy, since the document's own generator is replaced by the load.
    const Generator Earlier = Window->Document().Gen();
    // Loads by path without a dialog, so the save further down is the first entry in the log.
    Window->LoadFromFile(Loaded);
    const Snapshot AfterLoad = Take();

    Window->Document().Undo();
    EXPECT_EQ(Window->Document().Gen(), Earlier);
    EXPECT_EQ(Window->Document().FileName(), QString());
    EXPECT_EQ(Window->windowTitle(), DefaultCaption);
    // The save that follows is offered as before the load, and the loaded file keeps its bytes.
    Dialogs.SaveNames = {PathOf(QStringLiteral("b.kvl"))};
    // If undo restored the generator but left the name a.kvl, this save would offer to write the
    // earlier generator over the loaded file.
    Window->SBSaveClick();
    EXPECT_EQ(Dialogs.Log, QStringList{QStringLiteral("save: ") + DocumentsFolder()});
    EXPECT_EQ(ReadAll(Loaded), Bytes);
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("b.kvl"))), QByteArray::fromStdString(*WriteGenerator(Earlier)));

    // Saving to b.kvl in between must neither drop the redo step nor lend its name to it: redo
    // returns to a.kvl and its caption.
    Window->Document().Redo();
    EXPECT_EQ(Take(), AfterLoad);

    // Loading a file whose generator is already shown still moves to that file, and undo moves back.
    Window->LoadFromFile(Write(QStringLiteral("same.kvl"), Mixed));
    // The generators are equal, so a load that compared only generators would see nothing to do
    // and leave the old file name in place.
    EXPECT_EQ(Window->Document().Gen(), AfterLoad.Gen);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Kurvilon : same.kvl"));
    Window->Document().Undo();
    EXPECT_EQ(Take(), AfterLoad);

    // An initialise is undone the same way.
    Dialogs.Answers = {true};
    Window->SBInitClick();
    Window->Document().Undo();
    EXPECT_EQ(Take(), AfterLoad);
}

TEST_F(Files, CancelledDialogsChangeNothing) {
    MakeWorkedOnWindow();
    const Snapshot Before = Take();
    const QStringList FilesBefore = QDir(Dir.path()).entryList(QDir::Files);
    // MakeWorkedOnWindow used up the only queued name, so both dialogs return without one.
    Window->SBSaveClick();
    Window->SBloadClick();
    EXPECT_EQ(Take(), Before);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), FilesBefore);
    // The save dialog is offered the current file itself, the open dialog only the folder that
    // holds it.
    EXPECT_EQ(Dialogs.Log,
              (QStringList{QStringLiteral("save: ") + Before.FileName,
                           QStringLiteral("open: ") + QFileInfo(Before.FileName).absolutePath()}));
}

// Covers a target that can't be created and a generator that can't be written. In the second case
// the target is the good file itself, so the failure has to be noticed before the old contents are
// lost.
TEST_F(Files, AFailedSaveKeepsTheOldFileTheNameAndTheCaption) {
    struct Case {
        const char* What;
        const char* Target;
        bool Unstorable;
    };
    const Case Cases[] = {
        {"parent is a regular file", "plain/abc.kvl", false},
        {"generator with a value no file can hold", "good.kvl", true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Write(QStringLiteral("plain"), "not a folder");
        const QString Good = PathOf(QStringLiteral("good.kvl"));
        // A successful save first gives the document a name, a caption and a file on disk that the
        // failing save could damage.
        Dialogs.SaveNames = {Good};
        Window->SBSaveClick();
        ASSERT_EQ(Window->Document().FileName(), Good);
        const QByteArray Kept = ReadAll(Good);
        const QString Caption = Window->windowTitle();

        // Makes the generator differ from the saved one; otherwise an overwritten file could still
        // hold the same bytes as Kept.
        Reshape(*Window, [](Generator& G) {
            G.SegCount = 2;
            G.GenPts[1] = FPoint(0.5L, 0.25L);
        });
        if (C.Unstorable)
            Unstorable();
        const QString Target = PathOf(QString::fromLatin1(C.Target));
        Dialogs.Log.clear();
        Dialogs.SaveNames = {Target};
        Window->SBSaveClick();

        EXPECT_EQ(ReadAll(Good), Kept);
        EXPECT_EQ(Window->Document().FileName(), Good);
        EXPECT_EQ(Window->windowTitle(), Caption);
        // One entry for the dialog and one for the warning. Fatal, because the next check indexes
        // the second entry.
        ASSERT_EQ(Dialogs.Log.size(), 2);
        EXPECT_TRUE(Dialogs.Log[1].startsWith(QStringLiteral("warning: ファイルを保存できません: ") +
                                              QDir::toNativeSeparators(Target) + QLatin1Char('\n')))
            << Dialogs.Log[1].toStdString();
        // Nothing half-written is left behind.
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files),
                  (QStringList{QStringLiteral("good.kvl"), QStringLiteral("plain")}));
        // Clears away the unsaveable value and the file name, so another case can begin with a
        // save that works.
        Fresh();
    }
}

// The warning has two lines: the target path in the platform's notation, then the reason. A
// missing folder and a parent that is a regular file give the same reason, since in both there is
// no folder to save into.
TEST_F(Files, AFailedSaveSaysWhyInJapanese) {
    struct Case {
        const char* What;
        const char* Target;
        const char* Reason;
    };
    const Case Cases[] = {
        {"folder missing", "missing/abc.kvl", "保存先のフォルダがありません"},
        {"parent is a regular file", "plain/abc.kvl", "保存先のフォルダがありません"},
        {"the name is a folder", "box.kvl", "同じ名前のフォルダがあります"},
        {"a value no file can hold", "nan.kvl", "記録できない値がデータにあります"},
    };
    Write(QStringLiteral("plain"), "not a folder");
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("box.kvl")));
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Fresh();
        // The target of this case is an ordinary free name, so the generator is the only thing
        // that can make the save fail. The std::string makes == compare characters instead of
        // pointers.
        if (std::string(C.Target) == "nan.kvl")
            Unstorable();
        const QString Target = PathOf(QString::fromLatin1(C.Target));
        Dialogs.Log.clear();
        Dialogs.SaveNames = {Target};
        Window->SBSaveClick();
        // value(1) yields an empty string when the log is too short, so a missing warning fails
        // the comparison instead of reading past the end.
        EXPECT_EQ(Dialogs.Log.value(1), QStringLiteral("warning: ファイルを保存できません: ") +
                                            QDir::toNativeSeparators(Target) + QLatin1Char('\n') +
                                            QString::fromUtf8(C.Reason));
    }
}

// The system's message is passed with every cause but may appear only for Other; the remaining
// causes have a fixed text and must ignore it.
TEST(SaveFailureText, NamesTheCommonCausesAndQuotesTheSystemForTheRest) {
    using Cause = SaveFailure::Cause;
    const QString System = QStringLiteral("Input/output error");
    const std::pair<Cause, QString> Cases[] = {
        {Cause::FolderMissing, QStringLiteral("保存先のフォルダがありません")},
        {Cause::NoPermission, QStringLiteral("書き込む権限がありません")},
        {Cause::DiskFull, QStringLiteral("ディスクがいっぱいです")},
        {Cause::ReadOnlyVolume, QStringLiteral("読み取り専用のファイルシステムです")},
        {Cause::NameIsFolder, QStringLiteral("同じ名前のフォルダがあります")},
        {Cause::Unstorable, QStringLiteral("記録できない値がデータにあります")},
        {Cause::Other, System},
    };
    for (const auto& [Why, Text] : Cases)
        EXPECT_EQ(SaveFailureText({Why, System}), Text) << static_cast<int>(Why);
}

// Qt's file dialog lists sizes and dates in Japanese, while a saved file keeps its bytes: numbers never
// pass through the locale.
TEST_F(Files, TheFileDialogSpeaksJapaneseAndSavedBytesStayTheSame) {
    // Only the length matters: 420 bytes must be listed as a size, and the blanks are not meant to
    // be loaded.
    const QString File = Write(QStringLiteral("420.kvl"), std::string(420, ' '));
    QFileSystemModel Model;
    // The model reads folders in a background thread, so the spy has to be connected before the
    // root path is set or it could miss the signal.
    QSignalSpy Loaded(&Model, &QFileSystemModel::directoryLoaded);
    Model.setRootPath(Dir.path());
    ASSERT_TRUE(Loaded.wait(10000));
    const QModelIndex Name = Model.index(File);
    ASSERT_TRUE(Name.isValid());
    // In this model column 1 is the size and column 3 the date of the last change.
    EXPECT_EQ(Model.data(Name.siblingAtColumn(1)).toString(), QStringLiteral("420 バイト"));
    const QDateTime Modified = QFileInfo(File).lastModified();
    EXPECT_EQ(Model.data(Name.siblingAtColumn(3)).toString(),
              Modified.toString(QStringLiteral("yyyy/MM/dd H:mm")));

    Window->SBInitClick();
    Dialogs.SaveNames = {PathOf(QStringLiteral("default.kvl"))};
    Window->SBSaveClick();
    // A stored file, unlike the output of WriteGenerator, also reveals a change in the writer
    // itself. The folder is a string macro supplied by the build and joined to the name at compile
    // time.
    QFile Golden(QStringLiteral(KURVILON_STORAGE_GOLDEN_DIR "/default.kvl"));
    ASSERT_TRUE(Golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("default.kvl"))), Golden.readAll());
}

// Vertices ten million units out lie at the ends of the 32-bit pixel range; both pictures still draw
// (the sanitizer build checks that no integer overflows on the way).
TEST_F(Files, AFileWithFarVerticesDrawsBothPictures) {
    // The base runs from -10,000,000 to 10,000,000 and is thus 20,000,000 long, which puts the
    // middle vertex, at half a base length, 10,000,000 away from the line. In base lengths it is
    // close, so the limit on distant points doesn't refuse the file.
    const std::string Far =
        "Kurvilon\nFirstPoint , LastPoint\n -10000000 0 10000000 0\nCount of Data\n2\nData\n"
        " 0 0 1 1\n 0.5 0.5 1 1\n 1 0 1 1\n";
    const QString Path = Write(QStringLiteral("far.kvl"), Far);
    Window->LoadFromFile(Path);
    // Fatal, because after a refused load the drawing checks would pass on the start-up generator
    // and prove nothing.
    ASSERT_EQ(Window->Document().FileName(), Path);
    Window->Editor.MarkPoint(Window->Document().Gen(), Window->CImg->View(), 0);
    Window->Editor.MarkSegment(Window->Document().Gen(), Window->CImg->View(), 0);
    EXPECT_FALSE(Window->Img1->Picture().isNull());
    Window->DepthButtons[6]->click();
    ASSERT_TRUE(Window->InPictureMode());
    EXPECT_FALSE(Window->CImg->Picture().isNull());
    EXPECT_FALSE(Window->CImg->Meta()->ToSvg().isEmpty());
}

TEST_F(Files, SaveThenLoadGivesTheGeneratorBack) {
    Reshape(*Window, [](Generator& G) {
        G.SegCount = 6;
        // The first six entries are all the pairings of side -1, 0 or 1 with order 1 or -1. The
        // seventh goes with the end point, whose attribute slot is saved and compared too.
        const TSegAttr Attrs[] = {MakeAttr(1, 1), MakeAttr(-1, 1), MakeAttr(1, -1), MakeAttr(-1, -1),
                                  MakeAttr(0, 1), MakeAttr(0, -1), MakeAttr(-1, -1)};
        for (int k = 0; k <= G.SegCount; ++k) {
            // Roots and thirds have no short decimal form, so lost digits show. The offset of
            // 1234.5 makes X large beside the size of the generator, which is where writing
            // relative coordinates costs accuracy.
            G.GenPts[k] = FPoint(1234.5L + std::sqrt(Real(k + 2)) * 7, -0.001L * k * k + Real(1) / 3);
            G.SegAttr[k] = Attrs[k];
        }
    });
    // G follows the live document through the initialise and the load, while Saved keeps the
    // values from before.
    const Generator& G = Window->Document().Gen();
    const Generator Saved = G;
    const Real Extent =
        std::hypot(Saved.GenPts[6].X - Saved.GenPts[0].X, Saved.GenPts[6].Y - Saved.GenPts[0].Y);

    Dialogs.SaveNames = {PathOf(QStringLiteral("round"))};
    Window->SBSaveClick();
    Dialogs.Answers = {true};
    Window->SBInitClick();
    // Proves that the six segments are gone, so the comparison below can't succeed on a generator
    // that was never reloaded.
    ASSERT_EQ(G.SegCount, 1);
    Dialogs.OpenNames = {PathOf(QStringLiteral("round.kvl"))};
    Window->SBloadClick();

    ASSERT_EQ(G.SegCount, Saved.SegCount);
    for (int k = 0; k <= G.SegCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(G.SegAttr[k], Saved.SegAttr[k]);
        // 15 significant digits of the coordinate or of the generator's size, whichever is larger.
        const auto Near = [Extent](Real Got, Real Want) {
            // Here Extent is about 9.9. X is near 1244, so its bound is about 1.2E-11, while Y
            // stays below 1 and is held to about 1E-13 through Extent. The bound is worked out in
            // Real and narrowed only for the check, which takes doubles.
            EXPECT_NEAR(double(Got), double(Want), double(1e-14L * std::max(std::fabs(Want), Extent)));
        };
        Near(G.GenPts[k].X, Saved.GenPts[k].X);
        Near(G.GenPts[k].Y, Saved.GenPts[k].Y);
        // Unit coordinates are measured with the base as length 1, so a fixed bound is enough.
        EXPECT_NEAR(double(G.UnitPts[k].X), double(Saved.UnitPts[k].X), 1e-14);
        EXPECT_NEAR(double(G.UnitPts[k].Y), double(Saved.UnitPts[k].Y), 1e-14);
    }
    EXPECT_EQ(Window->Document().FileName(), PathOf(QStringLiteral("round.kvl")));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Kurvilon : round.kvl"));
}

TEST_F(Files, RefusedFilesChangeNothingAndSayWhyWithoutABeep) {
    // The defaults let a row give just its description and bytes; Missing stands for a path at
    // which no file is written.
    struct Case {
        const char* What;
        std::string Bytes;
        bool Missing = false;
        QString Why = {}; // the warning's second line, for a refusal it can name
    };
    // Must match the coordinate line of Mixed byte for byte, or Replaced won't find it.
    const std::string Line3 = "-2.50000000000000E+0000  1.00000000000000E+0000  1.50000000000000E+0000  "
                              "1.00000000000000E+0000";
    // Each row departs from Mixed in one respect, so a refusal points to one rule. "Ends early"
    // keeps the count of 3 but only two of the four points. The coinciding vertices are written in
    // two notations, so they must be compared as numbers. The distant vertex exceeds 1,000,000
    // base lengths by the last digit written, and 1.5E+0400 lies beyond the largest double, about
    // 1.8E+0308.
    const Case Cases[] = {
        {"header in small letters", Replaced(Mixed, "Kurvilon", "kurvilon")},
        {"blank after the header", Replaced(Mixed, "Kurvilon\r", "Kurvilon \r")},
        {"byte-order mark", "\xEF\xBB\xBF" + Mixed},
        {"empty file", ""},
        {"no such file", "", true},
        {"malformed number", Replaced(Mixed, "1.50000000000000E+0000", "1.5Q")},
        {"ends early", Mixed.substr(0, Mixed.find(" 7.5"))},
        {"count 0", Replaced(Mixed, "\r\n3\r\n", "\r\n0\r\n")},
        {"count 21", Replaced(Mixed, "\r\n3\r\n", "\r\n21\r\n")},
        {"side outside -1..1", Replaced(Mixed, "E-0001 1 -1", "E-0001 2 -1")},
        {"order 0", Replaced(Mixed, "E-0001 1 -1", "E-0001 1 0")},
        {"first and last vertex coincide",
         Replaced(Mixed, Line3, "-2.5 1 -2.50000000000000E+0000 1.00000000000000E+0000")},
        {"a vertex a million base lengths out",
         Replaced(Mixed, " 2.50000000000000E-0001  5.00000000000000E-0001",
                  " 2.50000000000000E-0001  1.00000000000001E+0006"),
         false,
         QStringLiteral("\n基線から遠すぎる点（基線の長さの 1,000,000 倍まで）か，大きすぎる値があります.")},
        {"a world coordinate beyond a double", Replaced(Mixed, "1.50000000000000E+0000", "1.5E+0400"), false,
         QStringLiteral("\n基線から遠すぎる点（基線の長さの 1,000,000 倍まで）か，大きすぎる値があります.")},
    };
    // Set up once for all cases: a refusal must leave the window as it was, so damage done by one
    // case also shows in those after it.
    MakeWorkedOnWindow();
    const Snapshot Before = Take();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        const QString Path =
            C.Missing ? PathOf(QStringLiteral("missing.kvl")) : Write(QStringLiteral("bad.kvl"), C.Bytes);
        Dialogs.Log.clear();
        Dialogs.OpenNames = {Path};
        Window->SBloadClick();
        EXPECT_EQ(Take(), Before);
        // The whole log is compared, so a beep would fail the test. The folder offered stays that
        // of good.kvl, whatever was refused before.
        EXPECT_EQ(Dialogs.Log,
                  (QStringList{QStringLiteral("open: ") + QFileInfo(Before.FileName).absolutePath(),
                               Refused + C.Why}));
    }
}

TEST_F(Files, LoadingReturnsToTheEditorAndKeepsThePictureSettings) {
    MakeWorkedOnWindow();
    Window->cboxPenWidth->setCurrentIndex(5);
    Window->cboxWide->setChecked(true);
    // Colours are handed out in order, so the first handler gets green and the second blue.
    Dialogs.Colours = {Qt::green, Qt::blue};
    Window->shapeBMouseUp();
    Window->ShapePMouseUp();
    Dialogs.Log.clear();

    Window->LoadFromFile(Write(QStringLiteral("single.kvl"), Single));

    EXPECT_FALSE(Window->InPictureMode());
    // isHidden reports whether the widget itself was hidden, and so doesn't depend on its parents
    // being on screen.
    EXPECT_FALSE(Window->Img1->isHidden());
    EXPECT_TRUE(Window->CImg->isHidden());
    // The depth is kept although the editor is showing again.
    EXPECT_EQ(Window->Document().Depth(), 2);
    EXPECT_EQ(Window->cboxPenWidth->currentIndex(), 5);
    EXPECT_TRUE(Window->cboxWide->isChecked());
    // The colours are the exception among the settings: both return to their defaults, and the
    // swatches must follow the picture.
    EXPECT_EQ(Window->CImg->Settings().BackColor, DefaultBackColor);
    EXPECT_EQ(Window->CImg->Settings().PenColor, DefaultPenColor);
    EXPECT_EQ(Window->shapeB->BrushColour(), ToQColor(DefaultBackColor));
    EXPECT_EQ(Window->ShapeP->BrushColour(), ToQColor(DefaultPenColor));
    // Replaced without a question although three segments were open.
    EXPECT_TRUE(Dialogs.Log.isEmpty()) << Dialogs.Log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Window->Document().Gen().SegCount, 1);
    EXPECT_EQ(Window->Document().Gen().GenPts[1], FPoint(2, 0));
    EXPECT_EQ(Window->Document().Gen().SegAttr[0], MakeAttr(1, -1));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Kurvilon : single.kvl"));
}

// Remote addresses are skipped and the first local file alone decides. If that one is refused, the
// drop still counts as accepted, but the next file isn't tried in its place.
TEST_F(Files, ADropOpensItsFirstLocalFile) {
    struct Case {
        const char* What;
        QStringList Names; // "http:" names are remote; the others are files in the test folder
        bool Accepted;
        int Opened; // index into Names, or -1 when the drop must change nothing
        bool Warned;
    };
    // The relative path has 200 + 1 + 124 = 325 characters, yet its folder and file name each stay
    // below 255, the usual limit for a single name.
    const QString Long = QString(200, QLatin1Char('d')) + QLatin1Char('/') + QString(120, QLatin1Char('f')) +
                         QStringLiteral(".kvl");
    const Case Cases[] = {
        {"three files", {"single.kvl", "mixed.kvl", "bad.kvl"}, true, 0, false},
        {"remote first", {"http://example.org/a.kvl", "single.kvl"}, true, 1, false},
        {"name longer than 255 characters", {Long}, true, 0, false},
        {"wrong header first", {"bad.kvl", "single.kvl"}, true, -1, true},
        {"nothing local", {"http://example.org/a.kvl"}, false, -1, false},
    };
    // The window takes drops anywhere only while no control inside it claims them for itself.
    for (const QWidget* Child : Window->findChildren<QWidget*>())
        EXPECT_FALSE(Child->acceptDrops()) << Child->metaObject()->className();
    Write(QStringLiteral("single.kvl"), Single);
    Write(QStringLiteral("mixed.kvl"), Mixed);
    Write(QStringLiteral("bad.kvl"), Replaced(Single, "Kurvilon", "Kurvilon2"));
    Write(Long, Single);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Repeated for each case, because a drop that succeeds replaces the generator, the name
        // and the mode.
        MakeWorkedOnWindow();
        const Snapshot Before = Take();
        QList<QUrl> Urls;
        for (const QString& Name : C.Names)
            Urls << (Name.startsWith(QStringLiteral("http:")) ? QUrl(Name)
                                                              : QUrl::fromLocalFile(PathOf(Name)));

        EXPECT_EQ(Drop(Urls), C.Accepted);
        // A drop shows no open dialog and asks nothing about the three open segments, so the log
        // is empty or holds the refusal alone.
        EXPECT_EQ(Dialogs.Log, C.Warned ? QStringList{Refused} : QStringList{});
        if (C.Opened < 0) {
            EXPECT_EQ(Take(), Before);
            continue;
        }
        const QString Opened = PathOf(C.Names[C.Opened]);
        EXPECT_EQ(Window->Document().FileName(), Opened);
        EXPECT_EQ(Window->windowTitle(), QStringLiteral("Kurvilon : ") + QFileInfo(Opened).fileName());
        // Tells the dropped file from the three segments open before and from mixed.kvl, which
        // also has three.
        EXPECT_EQ(Window->Document().Gen().SegCount, 1);
        EXPECT_FALSE(Window->InPictureMode());
    }
}

// The arguments are joined with nothing between them, so My and Files/a.kvl name MyFiles/a.kvl. A
// blank inside an argument is kept, and My Files/a.kvl finds no file. With no arguments nothing is
// loaded and no warning is given.
TEST(FilesCommandLine, ArgumentsAreJoinedAndMadeAbsolute) {
    struct Case {
        QStringList Arguments;
        const char* Opened; // relative to the current folder; null when the file is refused
    };
    const Case Cases[] = {
        {{"My", "Files/a.kvl"}, "MyFiles/a.kvl"},
        {{"./MyFiles/./a.kvl"}, "MyFiles/a.kvl"},
        {{"b.kvl"}, "b.kvl"},
        {{"My Files/a.kvl"}, nullptr},
        {{}, nullptr},
    };
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("MyFiles")));
    for (const char* Name : {"MyFiles/a.kvl", "b.kvl"}) {
        QFile File(Dir.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Single.data(), static_cast<qint64>(Single.size()));
    }
    // The current folder belongs to the whole process, so it is put back at the end; later tests
    // would otherwise run inside a folder that Dir has deleted.
    const QString Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Arguments.join(QLatin1Char('|')).toStdString());
        // Declared before the window that is given it, so it is destroyed after it. A new one for
        // each case also starts with an empty log.
        ScriptedDialogs Dialogs;
        const TMainform Window(Dialogs, C.Arguments);
        if (C.Opened) {
            const QString Expected = QDir(Dir.path()).filePath(QString::fromLatin1(C.Opened));
            EXPECT_EQ(Window.Document().FileName(), Expected);
            // The document must hold a full path even for a relative argument, so that a later
            // change of the current folder can't redirect a save.
            EXPECT_TRUE(QFileInfo(Window.Document().FileName()).isAbsolute());
            EXPECT_EQ(Window.windowTitle(), QStringLiteral("Kurvilon : ") + QFileInfo(Expected).fileName());
            EXPECT_EQ(Window.Document().Gen().SegAttr[0], MakeAttr(1, -1));
            EXPECT_TRUE(Dialogs.Log.isEmpty());
        } else {
            EXPECT_EQ(Window.Document().FileName(), QString());
            EXPECT_EQ(Window.windowTitle(), DefaultCaption);
            EXPECT_EQ(Dialogs.Log, C.Arguments.isEmpty() ? QStringList{} : QStringList{Refused});
        }
        EXPECT_TRUE(Window.acceptDrops());
    }
    QDir::setCurrent(Previous);
}

} // namespace
