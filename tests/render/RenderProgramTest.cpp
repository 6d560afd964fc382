// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePicture.h"
#include "CurveStyle.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "GeneratorFile.h"
#include "GeneratorFileIO.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <iostream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Starts the renderer as a child process and checks its exit status, both output streams and the
// files it leaves. A suite's setup writes small generator files, whole and broken, into a scratch
// folder; the tests run the program there and compare the results with fixed text, with another
// run, or with a picture drawn in this process by the display layer. The parameterised suites
// derive from the one fixture and take their cases from tables. The folder is static and lives as
// long as a suite, so tests of one suite see each other's files and depend on distinct names or on
// overwriting. The Linux part adds devices, FIFOs, memory limits and pseudo-terminals.
struct RunResult {
    // Also -1 when the program ended by a signal; no case expects that value, so a crash fails the
    // status check.
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Two halves of a right-angled tent; the second one is replaced in reverse when asked.
Generator Tent(TSegAttr Second) {
    // Starts from the default generator, the single segment from (0, 0) to (1, 0). Inserting the
    // apex splits it, so SegAttr[1] belongs to the new second segment and must be set after the
    // insertion.
    Generator G;
    G.InsertPoint(0, FPoint(0.5L, 0.5L));
    G.SegAttr[0] = MakeAttr(1, 1);
    G.SegAttr[1] = Second;
    G.Normalize();
    return G;
}

// Three segments whose vertices have no exact binary form; 3^12 pieces are too many.
Generator Zigzag() {
    // Each insertion adds one segment, giving the base 3 for the piece counts: depth 11 has 177147
    // pieces and depth 12 has 531441, which is why the table expects 11 as the deepest depth.
    Generator G;
    G.InsertPoint(0, FPoint(1.0L / 3, 0.2L));
    G.InsertPoint(1, FPoint(2.0L / 3, -0.2L));
    G.Normalize();
    return G;
}

// Four plain segments drawn as a figure eight: segment 2 crosses segment 0 at (1/8, 1/8).
Generator FigureEight() {
    Generator G;
    // The count is set by hand because vertices and attributes are filled in directly instead of
    // through InsertPoint. Attribute 0 as first argument marks a segment that is not replaced, so
    // the curve stays at four pieces at depth 2 too.
    G.SegCount = 4;
    const TFPoint Vertices[] = {{0, 0}, {0.5L, 0.5L}, {0.5L, -0.25L}, {0, 0.25L}, {1, 0}};
    // Four segments have five vertices, so the loop includes K = 4. Segment K runs from vertex K
    // to vertex K + 1: segment 2 goes from (0.5, -0.25) to (0, 0.25) and has y = 1/8 at x = 1/8,
    // where it meets the diagonal segment 0.
    for (std::int32_t K = 0; K <= 4; ++K) {
        G.GenPts[K] = Vertices[K];
        G.SegAttr[K] = MakeAttr(0, 1);
    }
    G.Normalize();
    return G;
}

// Suites deriving from this class inherit the static setup and teardown, so each of them gets a
// fresh scratch folder of its own. A derived suite that defines its own SetUpTestSuite hides this
// one and has to call it.
class RenderProgram : public ::testing::Test {
  protected:
    // The input files are made once for a suite, not once for a test, so a test must not change or
    // remove them. The broken ones are byte edits of the default generator's text, which keeps
    // everything but the one fault valid.
    static void SetUpTestSuite() {
        Scratch = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(Scratch->isValid());
        const std::string Default = *WriteGenerator(Generator{});
        Put("default.kvl", Default);
        Put("tent.kvl", *WriteGenerator(Tent(MakeAttr(1, 1))));
        Put("tent-reverse.kvl", *WriteGenerator(Tent(MakeAttr(1, -1))));
        Put("zigzag.kvl", *WriteGenerator(Zigzag()));
        Put("figure-eight.kvl", *WriteGenerator(FigureEight()));
        // Keeps the text from the first CR on, so the header line alone differs, and only in the
        // case of its first letter.
        Put("wrong-header.kvl", "kurvilon" + Default.substr(Default.find('\r')));
        std::string TooMany = Default;
        // The search finds the D of "Data"; six characters further, past the word and its CR LF,
        // stands the segment count. Replacing that one character turns the count 1 into 21 while
        // the rest still describes one segment.
        TooMany.replace(TooMany.find("Data\r\n1\r\n") + 6, 1, "21");
        Put("bad-count.kvl", TooMany);
        Put("bom.kvl", "\xEF\xBB\xBF" + Default);
        std::string CrOnly = Default;
        // Erases the LF behind each CR and goes on from the CR that stays: "a\r\nb" becomes
        // "a\rb". Searching from At cannot find the same pair again, since its LF is gone.
        for (std::size_t At = CrOnly.find("\r\n"); At != std::string::npos; At = CrOnly.find("\r\n", At))
            CrOnly.erase(At + 1, 1);
        Put("cr-only.kvl", CrOnly);
        // A folder with the usual file extension, so the refusal has to come from its being a
        // folder and not from its name.
        ASSERT_TRUE(QDir(Scratch->path()).mkdir(QStringLiteral("folder.kvl")));
        // The default segment with its last vertex 10^400 units out: no double holds it.
        std::string Far = Default;
        // Both numbers are 22 characters long, so the replacement leaves the layout of the line as
        // it was. The value still fits an extended real, whose range goes to about 10^4932, and so
        // gets past the reading of the number to the check of the distance.
        Far.replace(Far.find("1.00000000000000E+0000"), 22, "1.00000000000000E+0400");
        Put("far.kvl", Far);
        // A full disk: a device of its own where the system allows making one, so that a fault here can
        // never replace the system's.
#if defined(__linux__)
        if (::mknod(QFile::encodeName(Path("full")).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0)
            return;
#endif
        // Making a device node usually takes privileges. Without them the name becomes a link to
        // the system's device, which an unprivileged run cannot replace. After a successful mknod
        // the function has already returned, as the name would be taken.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path("full")));
    }
    // Destroying the QTemporaryDir removes the folder with its contents, before the next suite
    // makes a new one.
    static void TearDownTestSuite() {
        Scratch.reset();
    }

    // Opened without the Text flag so that the bytes, CR LF pairs above all, reach the disk
    // unchanged on any platform. An existing file of that name is truncated; the destructor of F
    // flushes and closes it.
    static void Put(const char* Name, const std::string& Bytes) {
        QFile F(Path(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes.data(), static_cast<qint64>(Bytes.size()));
    }
    // Gives the absolute path, for use in this process. The program under test is given the bare
    // names instead, because it runs with the scratch folder as its working directory.
    static QString Path(const QString& Name) {
        return Scratch->filePath(Name);
    }

    // Runs the program in the scratch folder, so file names in messages are as given. Headless asks for a
    // platform that needs a display, and gives it none.
    static RunResult Run(const QStringList& Args, bool Headless = false) {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        if (Headless) {
            // Both variables go, since either could still lead Qt to a running desktop and the
            // test would then prove nothing about a machine without one.
            for (const char* Var : {"DISPLAY", "WAYLAND_DISPLAY"})
                Env.remove(QLatin1String(Var));
            Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        return Run(Args, Env, {});
    }
    // The same with this environment, and Input on standard input.
    static RunResult Run(const QStringList& Args, const QProcessEnvironment& Env, const QByteArray& Input) {
        QProcess P;
        P.setWorkingDirectory(Scratch->path());
        P.setProcessEnvironment(Env);
        // Starting does not block; QProcess buffers the input written next and sends it once the
        // child runs. Closing the write channel then gives the child an end of file, without which
        // a run reading "-" would wait for more input for ever.
        P.start(QStringLiteral(KURVILON_RENDER_EXE), Args);
        P.write(Input);
        P.closeWriteChannel();
        // Waits without a time limit, as some curves take long. QProcess collects both output
        // pipes meanwhile, so a large picture on standard output cannot block the child. EXPECT is
        // used because the function returns a value and ASSERT would need it to be void.
        EXPECT_TRUE(P.waitForFinished(-1)) << P.errorString().toStdString();
        RunResult R;
        // exitCode has a meaning only after a normal exit, so a crash is mapped to -1 instead of
        // being read as some status.
        R.Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
        // The bytes are copied as they are, zero bytes included, so a PNG or PDF sent through
        // standard output arrives whole in the string.
        R.Out = P.readAllStandardOutput().toStdString();
        R.Err = P.readAllStandardError().toStdString();
        return R;
    }

    // A file that cannot be opened gives empty bytes, so a missing picture shows up as a failed
    // comparison or a failed PNG load in the calling test.
    static QByteArray Contents(const QString& Name) {
        QFile F(Path(Name));
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }

    // What the window would have drawn: the file's generator normalised, expanded, and pictured in the
    // default view of a W x H image.
    static RecordingCanvas WindowPicture(const QString& File, std::int32_t Depth, int W, int H,
                                         const CurveSettings& Settings, const CurveStyle& Style = {}) {
        // Reads the same file the child reads, so both pictures start from the same rounded
        // numbers and not from the generator in memory. The generator must be normalised before
        // BuildCurve, as the rest of these tests do too.
        GeneratorReadResult Read = ReadGeneratorFile(Path(File));
        EXPECT_TRUE(Read.Gen && Read.Gen->Normalize());
        Tpolyline Line;
        BuildCurve(*Read.Gen, Line, Depth);
        Viewport View;
        View.ViewResized(W, H);
        View.ResetView(W, H);
        // The paint is made for this generator and this depth, so it has to match the curve in
        // Line; a different depth would colour the pieces differently.
        const CurvePaint Paint = MakeCurvePaint(Style, *Read.Gen, Depth);
        return DrawCurvePicture(Line, View, Settings, &Paint);
    }

    static std::unique_ptr<QTemporaryDir> Scratch;
};

std::unique_ptr<QTemporaryDir> RenderProgram::Scratch;

// "OUT" in Args stands for an output file that must not exist once the run has failed.
struct ExitCase {
    // Also becomes the test's name and part of its output file's name, so it must be unique in the
    // table and use letters and digits only.
    const char* Name;
    std::vector<const char*> Args;
    int Status;
    // Fragments that must all occur on standard error, in any order. Long messages are given in
    // parts so that a case pins what matters in them.
    std::vector<const char*> ErrHas;
    // nullptr means that the output is not compared; an empty string would instead demand an empty
    // output.
    const char* Out = nullptr; // the whole standard output, when given
    // A fragment of standard output, for texts too long or too changeable to give whole. Rows that
    // use it put nullptr in the place of Out.
    const char* OutHas = nullptr;
};

// GoogleTest finds this function by the argument's type and shows the name in its messages;
// without it the parameter would be printed as raw bytes.
void PrintTo(const ExitCase& C, std::ostream* Os) {
    *Os << C.Name;
}

const char* const Usage = "Usage: kurvilon-render [options] FILE.kvl";

// Status 0 is success, 1 trouble with a file or a resource, 2 a fault in the arguments or a depth
// over the limit. The numbers follow from the piece count: the tent has 2^depth pieces, so a limit
// of 100 allows depth 6 (64) and refuses depth 7 (128), and 2147483647 allows depth 30 but not 31,
// whose 2^31 pieces are one more. The default generator stays at one piece at any depth. At depth
// 3 the tent has 8 pieces, hence 9 points, and the length 8 / sqrt(2)^3 = 2.828.
const ExitCase ExitCases[] = {
    {"MissingFile", {"missing.kvl"}, 1, {"kurvilon-render: missing.kvl: no such file"}},
    {"WrongHeader",
     {"-o", "OUT.svg", "wrong-header.kvl"},
     1,
     {"wrong-header.kvl: not a Kurvilon generator file: the first line is \"kurvilon\", not \"Kurvilon\""}},
    {"ByteOrderMark",
     {"bom.kvl"},
     1,
     {"bom.kvl: not a Kurvilon generator file: it begins with a UTF-8 byte-order mark"}},
    {"CarriageReturnsAlone",
     {"cr-only.kvl"},
     1,
     {"cr-only.kvl: not a Kurvilon generator file: its lines end in CR alone"}},
    {"FolderAsInput", {"-o", "OUT.png", "folder.kvl"}, 1, {"kurvilon-render: folder.kvl: is a folder"}},
    {"DepthTakesTheFileName",
     {"--points", "-d", "default.kvl"},
     2,
     {"No generator file given: 'default.kvl' was read as the value of -d.", Usage}},
    {"NoDepthWithinTheLimit",
     {"-d", "1", "--max-pieces", "1", "-o", "OUT.svg", "tent.kvl"},
     2,
     {"its curve would have 2 pieces, the limit is 1 (even depth 1 of this file has more pieces)"}},
    {"CountOutOfRange", {"-o", "OUT.png", "bad-count.kvl"}, 1, {"bad-count.kvl: refused"}},
    {"VertexTooFar",
     {"--info", "far.kvl"},
     1,
     {"kurvilon-render: far.kvl: refused: a vertex lies more than 1000000 base lengths from the base line"}},
    {"DepthZero", {"-d", "0", "default.kvl"}, 2, {"Invalid depth '0'", Usage}},
    {"DepthSeventeen", {"--depth", "17", "default.kvl"}, 2, {"Invalid depth '17'", Usage}},
    {"DepthNotANumber", {"--depth=3x", "default.kvl"}, 2, {"Invalid depth '3x'", Usage}},
    {"DepthTooDeepForFile",
     {"-d", "12", "-o", "OUT.pdf", "zigzag.kvl"},
     2,
     {"depth 12 is too deep for zigzag.kvl", "531441 pieces", "deepest depth for this file is 11"}},
    {"MaxPiecesZero", {"--max-pieces", "0", "default.kvl"}, 2, {"Invalid piece limit '0'", Usage}},
    {"MaxPiecesNegative", {"--max-pieces=-5", "default.kvl"}, 2, {"Invalid piece limit '-5'", Usage}},
    {"MaxPiecesNotANumber",
     {"--max-pieces", "lots", "default.kvl"},
     2,
     {"Invalid piece limit 'lots'", Usage}},
    {"MaxPiecesBeyond32Bits",
     {"--max-pieces", "2147483648", "default.kvl"},
     2,
     {"Invalid piece limit '2147483648'", Usage}},
    {"DeeperThanTheRaisedLimits",
     {"--max-pieces", "9", "-d", "65", "default.kvl"},
     2,
     {"Invalid depth '65'", Usage}},
    {"DepthTooDeepForTheRaisedLimit",
     {"--max-pieces", "100", "-d", "7", "-o", "OUT.png", "tent.kvl"},
     2,
     {"depth 7 is too deep for tent.kvl", "128 pieces", "the limit is 100",
      "deepest depth for this file is 6"}},
    {"DepthBeyond32BitsOfPieces",
     {"--max-pieces", "2147483647", "-d", "31", "--points", "tent.kvl"},
     2,
     {"more than 2147483647 pieces", "the limit is 2147483647", "deepest depth for this file is 30"}},
    {"DepthSeventeenWithARaisedLimit",
     {"--max-pieces", "199999", "-d", "17", "default.kvl"},
     0,
     {},
     "default.kvl: 1 segment, depth 17, 2 points, x 0 to 1, y 0 to 0\n"},
    {"SummaryBeyondTheStore",
     {"--max-pieces", "300000", "-d", "18", "tent.kvl"},
     0,
     {},
     nullptr,
     "tent.kvl: 2 segments, depth 18, 262145 points, x "},
    {"UnknownOption", {"--bogus", "default.kvl"}, 2, {"Unknown option 'bogus'", Usage}},
    {"MissingValue", {"default.kvl", "--depth"}, 2, {"Missing value after '--depth'", Usage}},
    {"NoFile", {"--points"}, 2, {"No generator file given", Usage}},
    {"TwoFiles", {"default.kvl", "tent.kvl"}, 2, {"Only one generator file", Usage}},
    {"SizeWithoutHeight",
     {"--size", "640x", "-o", "OUT.png", "default.kvl"},
     2,
     {"Invalid size '640x'", Usage}},
    {"SizeZero", {"--size", "0x480", "-o", "OUT.png", "default.kvl"}, 2, {"Invalid size '0x480'", Usage}},
    {"PenEleven", {"--pen", "11", "default.kvl"}, 2, {"Invalid pen width '11'", Usage}},
    {"ColourUnknown", {"--colour", "rainbow", "default.kvl"}, 2, {"Invalid --colour 'rainbow'", Usage}},
    {"ColourCopiesTooDeep", {"--colour", "copies:7", "default.kvl"}, 2, {"copies:K with K from 1 to 6"}},
    {"PaletteHalfTwoColours", {"--palette", "#ff0000:", "default.kvl"}, 2, {"Invalid --palette '#ff0000:'"}},
    {"RoundBeyondHalf", {"--round", "0.6", "default.kvl"}, 2, {"Invalid --round '0.6'"}},
    {"ArmsFive", {"--arms", "5", "default.kvl"}, 2, {"Invalid --arms '5': it must be 1, 2, 3, 4 or 6."}},
    {"CentreWithoutY", {"--center", "0.5", "default.kvl"}, 2, {"Invalid centre '0.5'", Usage}},
    {"CentreNotANumber", {"--center", "0.5,1e", "default.kvl"}, 2, {"Invalid centre '0.5,1e'", Usage}},
    {"ZoomTooFar", {"--zoom", "10001", "default.kvl"}, 2, {"Invalid zoom '10001'", Usage}},
    {"DetailZoomTooFar",
     {"--detail", "--zoom", "-1000001", "default.kvl"},
     2,
     {"Invalid zoom '-1000001': with --detail it must be a whole number from -1000000 to 1000000.", Usage}},

    {"ColourName", {"--color", "red", "default.kvl"}, 2, {"Invalid colour 'red' for --color", Usage}},
    {"ColourShort",
     {"--background", "#12345", "default.kvl"},
     2,
     {"Invalid colour '#12345' for --background"}},
    {"UnknownFormat",
     {"-o", "OUT.jpg", "default.kvl"},
     2,
     {"Cannot tell the format of 'out-UnknownFormat.jpg'", ".svg, .pdf, .png, .hpgl, .plt, .gcode or .nc",
      Usage}},
    {"PlotSizeForAPng",
     {"--plot-size", "200mm", "-o", "OUT.png", "default.kvl"},
     2,
     {"--plot-size is for the formats with a size on paper: svg, pdf, hpgl and gcode", Usage}},
    {"PenWidthWithAUnitOffPaper",
     {"--pen-width", "0.3mm", "-o", "OUT.svg", "default.kvl"},
     2,
     {"A pen width with a unit, as '0.3mm', is for a picture on paper: give --plot-size too.", Usage}},
    {"PenWidthNeitherItemNorLength",
     {"--pen", "0.3", "--plot-size", "200mm", "-o", "OUT.svg", "default.kvl"},
     2,
     {"Invalid pen width '0.3'", Usage}},
    // The tent at depth 1 is twice as wide as high: the page is the box and the fit's margin.
    {"SvgOnPaper",
     {"--plot-size", "20cmx5cm", "--pen-width", "0.5mm", "--format", "svg", "-o", "-", "tent.kvl"},
     0,
     {},
     nullptr,
     "width=\"10.52631579cm\" height=\"5.263157895cm\" viewBox=\"0 0 8000 4000\""},
    {"PlotSizeWithoutUnit",
     {"--plot-size", "200", "-o", "OUT.hpgl", "default.kvl"},
     2,
     {"Invalid plot size '200'", Usage}},
    {"FeedWithAComma",
     {"--feed", "1,5", "-o", "OUT.gcode", "default.kvl"},
     2,
     {"Invalid feed '1,5' for --feed", Usage}},
    {"UnwritableOutput",
     {"-o", "no-such-folder/out.svg", "default.kvl"},
     1,
     {"no-such-folder/out.svg: cannot write"}},
    // Said before a curve of 2^30 pieces is drawn, and a full disk ends its walk at the first write.
    {"MissingFolderBeforeDrawing",
     {"--max-pieces", "2147483647", "-d", "30", "-o", "no-such-folder/out.png", "tent.kvl"},
     1,
     {"no-such-folder/out.png: cannot write: No such file or directory"}},
    {"FullDiskEndsTheWalk",
     {"--max-pieces", "2147483647", "-d", "30", "--format", "svg", "-o", "full", "tent.kvl"},
     1,
     {"full: cannot write: No space left on device"}},
    {"FullDiskPdf",
     {"--max-pieces", "2147483647", "-d", "30", "--format", "pdf", "-o", "full", "tent.kvl"},
     1,
     {"full: cannot write: No space left on device"}},
    {"FullDiskPng",
     {"--format", "png", "-o", "full", "tent.kvl"},
     1,
     {"full: cannot write: No space left on device"}},
    {"StandardOutputWithoutFormat",
     {"-o", "-", "default.kvl"},
     2,
     {"Writing to standard output needs --format", Usage}},
    {"PointsAndPictureOnStandardOutput",
     {"--points", "--format", "svg", "-o", "-", "default.kvl"},
     2,
     {"cannot both go to standard output", Usage}},
    {"UnknownFormatName",
     {"--format", "jpg", "-o", "OUT.svg", "default.kvl"},
     2,
     {"Invalid format 'jpg'", Usage}},
    {"FormatWithoutOutput", {"--format", "png", "default.kvl"}, 2, {"--format needs --output", Usage}},
    {"Help", {"--help"}, 0, {}, nullptr, "Usage: kurvilon-render [options] FILE.kvl\n"},
    {"HelpTellsOfThePipes", {"--help"}, 0, {}, nullptr, "--format F"},
    {"HelpWinsOverOtherOptions", {"-h", "--points", "missing.kvl"}, 0, {}, nullptr, "--background C"},
    {"Version", {"--version"}, 0, {}, nullptr, "kurvilon-render " KURVILON_VERSION "\n"},
    {"VersionNamesTheLicence", {"--version"}, 0, {}, nullptr, "GNU GPL version 3 or later"},
    {"HelpNamesVersionAndLicence",
     {"--help"},
     0,
     {},
     nullptr,
     "kurvilon-render " KURVILON_VERSION
     ", free software without any warranty.\nLicense GPLv3+: GNU GPL version 3 or later"},
    {"Summary",
     {"-d", "3", "tent.kvl"},
     0,
     {},
     "tent.kvl: 2 segments, depth 3, 9 points, x -0.25 to 1.25, y 0 to 0.75\n"},
    {"SummaryOfOneSegment",
     {"default.kvl"},
     0,
     {},
     "default.kvl: 1 segment, depth 1, 2 points, x 0 to 1, y 0 to 0\n"},
    {"PointsOfDefault", {"--points", "default.kvl"}, 0, {}, "0 0\n1 0\n"},
    {"PointsOfDefaultAtDepth16", {"--points", "-d", "16", "default.kvl"}, 0, {}, "0 0\n1 0\n"},
    {"PointsOfTentAtDepth2", {"--points", "-d2", "tent.kvl"}, 0, {}, "0 0\n0 0.5\n0.5 0.5\n1 0.5\n1 0\n"},
    {"PointsOfTentAtDepth3",
     {"--points", "--depth=3", "tent.kvl"},
     0,
     {},
     "0 0\n-0.25 0.25\n0 0.5\n0.25 0.75\n0.5 0.5\n0.75 0.75\n1 0.5\n1.25 0.25\n1 0\n"},
    {"PointsOfReversedTentAtDepth3",
     {"tent-reverse.kvl", "--depth", "3", "--points"},
     0,
     {},
     "0 0\n-0.25 0.25\n0 0.5\n0.25 0.25\n0.5 0.5\n0.75 0.25\n0.5 0\n0.75 -0.25\n1 0\n"},
    {"InfoWithPoints", {"--info", "--points", "default.kvl"}, 2, {"--info and --points", Usage}},
    {"InfoOfDefault",
     {"--info", "default.kvl"},
     0,
     {},
     "{\n  \"segments\": 1,\n  \"replaced\": 1,\n  \"depth\": 1,\n  \"pieces\": 1,\n"
     "  \"similarity_dimension\": 1,\n  \"plane_filling\": false,\n  \"length\": 1,\n"
     "  \"self_contact\": \"none\",\n  \"first_contact\": null,\n  \"bounds\": [0, 0, 1, 0],\n"
     "  \"boundary\": {\"lengths\": [2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2], \"polynomial\": [1, "
     "-1], "
     "\"growth\": 1, \"dimension\": null, \"exact\": true},\n"
     "  \"tile_area\": null,\n  \"hull\": null\n}\n"},
    // Length sqrt(2) / 2 + 3 / 4 + sqrt(2) / 2 + sqrt(17) / 4 = 3.19498996877751018...; D = 1 without a
    // replaced segment.
    {"InfoOfAFigureEight",
     {"--info", "-d", "2", "figure-eight.kvl"},
     0,
     {},
     "{\n  \"segments\": 4,\n  \"replaced\": 0,\n  \"depth\": 2,\n  \"pieces\": 4,\n"
     "  \"similarity_dimension\": 1,\n  \"plane_filling\": false,\n  \"length\": 3.1949899687775103,\n"
     "  \"self_contact\": \"crossing\",\n  \"first_contact\": {\"pieces\": [0, 2], \"point\": [0.125, "
     "0.125]},\n"
     "  \"bounds\": [0, -0.25, 1, 0.5],\n  \"boundary\": null,\n  \"tile_area\": null,\n"
     "  \"hull\": {\"area\": 0.4375, \"perimeter\": 2.63415776431139}\n}\n"},
    {"InfoOfTentAtDepth3",
     {"--info", "-d", "3", "tent.kvl"},
     0,
     {},
     "{\n  \"segments\": 2,\n  \"replaced\": 2,\n  \"depth\": 3,\n  \"pieces\": 8,\n"
     "  \"similarity_dimension\": 2,\n  \"plane_filling\": true,\n  \"length\": 2.8284271247461903,\n"
     "  \"self_contact\": \"none\",\n  \"first_contact\": null,\n  \"bounds\": [-0.25, 0, 1.25, 0.75],\n"
     "  \"boundary\": {\"lengths\": [2, 4, 8, 16, 30, 56, 102, 184, 292, 444, 648, 940, 1336, 1908, 2688, "
     "3820, "
     "5368], \"polynomial\": null, \"growth\": 1.405235602094241, \"dimension\": 0.981624066554145, "
     "\"exact\": false},\n"
     "  \"tile_area\": null,\n  \"hull\": {\"area\": 2.18749999998181, \"perimeter\": "
     "5.621320343539063}\n}\n"},
};

// Takes the scratch folder from RenderProgram and the row of the table from WithParamInterface.
// The setup runs once for the whole table, not for each row.
class ExitStatus : public RenderProgram, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatus, StatusAndMessages) {
    const ExitCase& C = GetParam();
    // The case's name keeps the outputs of different rows apart in the shared folder, so the check
    // for leftovers cannot trip over another row's file. "OUT.jpg" in the row UnknownFormat
    // becomes "out-UnknownFormat.jpg", which is the name its message must show.
    const QString Out = QStringLiteral("out-%1").arg(QLatin1String(C.Name));
    QStringList Args;
    for (const char* A : C.Args)
        Args << QString::fromUtf8(A).replace(QLatin1String("OUT"), Out);
    const RunResult R = Run(Args);

    EXPECT_EQ(R.Status, C.Status) << R.Err;
    for (const char* Part : C.ErrHas)
        EXPECT_NE(R.Err.find(Part), std::string::npos) << "stderr: " << R.Err;
    // A successful run must be silent on standard error, and a failed one must leave standard
    // output empty, so that a pipe never takes a partial result for a good one.
    if (C.Status == 0) {
        EXPECT_EQ(R.Err, "");
    } else {
        EXPECT_EQ(R.Out, "");
        // Nothing half-written is left behind.
        EXPECT_TRUE(QDir(Scratch->path()).entryList({Out + QStringLiteral(".*")}, QDir::Files).isEmpty());
    }
    if (C.Out != nullptr) {
        EXPECT_EQ(R.Out, C.Out);
    }
    if (C.OutHas != nullptr) {
        EXPECT_NE(R.Out.find(C.OutHas), std::string::npos) << "stdout: " << R.Out;
    }
}

// Names the tests after their rows instead of by index, so inserting a row does not rename the
// others.
INSTANTIATE_TEST_SUITE_P(RenderProgram, ExitStatus, ::testing::ValuesIn(ExitCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Returns the points of each polyline in document order. The pattern wants the points attribute
// directly after the element's name, so a change of the attribute order in the SVG writer would
// make this return an empty list.
std::vector<QString> PolylinesOf(const QByteArray& Svg) {
    static const QRegularExpression Polyline(QStringLiteral("<polyline points=\"([^\"]*)\""));
    std::vector<QString> Out;
    for (auto It = Polyline.globalMatch(QString::fromUtf8(Svg)); It.hasNext();)
        Out.push_back(It.next().captured(1));
    return Out;
}

// Qt switches the C library to the user's locale; the JSON keeps its points (CTest's German storage run
// tells whether that locale exists on the machine).
TEST_F(RenderProgram, InfoNumbersKeepTheirPointInAGermanLocale) {
    // LC_ALL takes precedence over LANG, so both are set in case the test is itself run with one
    // of them. Where the locale is not installed the run falls back to points and the test passes
    // without having tested much.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    const std::string Out = Run({"--info", "-o", "eight.png", "figure-eight.kvl"}, Env, {}).Out;
    EXPECT_NE(Out.find("\"length\": 3.1949899687775103,"), std::string::npos) << Out;
    EXPECT_NE(Out.find("\"bounds\": [0, -0.25, 1, 0.5]"), std::string::npos) << Out;
}

TEST_F(RenderProgram, SvgOfTheDefaultGeneratorInTheDefaultView) {
    ASSERT_EQ(Run({"-o", "default.svg", "default.kvl"}).Status, 0);
    const QByteArray Svg = Contents("default.svg");
    EXPECT_TRUE(Svg.contains("viewBox=\"0 0 8000 7937\""));
    // The line is level, so both ends share one y. Its width of 6800 - 1200 = 5600 units is 70 per
    // cent of the 8000 units of the view box.
    EXPECT_EQ(PolylinesOf(Svg), std::vector<QString>{QStringLiteral("1200,5283 6800,5283")});
}

TEST_F(RenderProgram, FitCentresTheDefaultLineAtHalfHeight) {
    ASSERT_EQ(Run({"--fit", "-o", "fit.svg", "default.kvl"}).Status, 0);
    const std::vector<QString> Lines = PolylinesOf(Contents("fit.svg"));
    ASSERT_EQ(Lines.size(), 1u);
    // The ends in x are fixed and symmetric about 4000. The height is captured instead, because
    // half of 7937 is 3968.5 and either neighbouring whole number is a right rounding.
    static const QRegularExpression Ends(QStringLiteral("^1340,(\\d+) 6660,(\\d+)$"));
    const QRegularExpressionMatch M = Ends.match(Lines[0]);
    ASSERT_TRUE(M.hasMatch()) << Lines[0].toStdString();
    EXPECT_EQ(M.captured(1), M.captured(2));
    EXPECT_NEAR(M.captured(1).toInt(), 7937 / 2.0, 0.5);
}

// The view kurvilon-render draws a picture of W x H pixels in.
Viewport RenderersView(int W, int H) {
    // The same calls as in WindowPicture; the detail tests need the view itself, to build a
    // DeepView from it.
    Viewport View;
    View.ViewResized(W, H);
    View.ResetView(W, H);
    return View;
}

struct PictureCase {
    const char* File;
    std::int32_t Depth;
    int W, H;
    // Passed both to --pen and to PenWidthItem of the settings.
    int Pen;
    bool Fit;
    const char* Back; // #RRGGBB, or nullptr for the default
    const char* Color;
    // StyleArgs goes to the child's command line and Style to the picture drawn here. The two must
    // describe the same style, so a change in one needs the matching change in the other.
    std::vector<const char*> StyleArgs = {}; // and the style they ask for
    CurveStyle Style = {};
};

void PrintTo(const PictureCase& C, std::ostream* Os) {
    *Os << C.File << " at depth " << C.Depth;
}

class SameAsWindow : public RenderProgram, public ::testing::WithParamInterface<PictureCase> {};

// The SVG is byte for byte, the PNG pixel for pixel the display layer's picture of the loaded generator in
// the window's view and settings.
TEST_P(SameAsWindow, PicturesAreTheWindowsPicture) {
    const PictureCase& C = GetParam();
    QStringList Args{"-d",    QString::number(C.Depth), "--size", QStringLiteral("%1x%2").arg(C.W).arg(C.H),
                     "--pen", QString::number(C.Pen),   C.File};
    CurveSettings Settings;
    // From here on each field set in Settings has its counterpart in Args; the comparison holds
    // only while the two stay in step. Options left out of both test that the program's defaults
    // are those of CurveSettings.
    Settings.PenWidthItem = C.Pen;
    Settings.AutoFit = C.Fit;
    if (C.Fit)
        Args << "--fit";
    if (C.Back != nullptr) {
        Args << "--background" << C.Back;
        Settings.BackColor = FromQColor(QColor(QLatin1String(C.Back)));
    }
    if (C.Color != nullptr) {
        Args << "--color" << C.Color;
        Settings.PenColor = FromQColor(QColor(QLatin1String(C.Color)));
    }
    for (const char* A : C.StyleArgs)
        Args << A;
    // Two runs with equal arguments, one for each format, are checked against one recorded
    // picture, so the vector and the pixel output must agree with the same drawing.
    ASSERT_EQ(Run(Args + QStringList{"-o", "same.svg"}).Status, 0);
    ASSERT_EQ(Run(Args + QStringList{"-o", "same.png"}).Status, 0);

    const RecordingCanvas Window = WindowPicture(C.File, C.Depth, C.W, C.H, Settings, C.Style);
    EXPECT_EQ(Contents("same.svg"), Window.ToSvg());
    QImage Png;
    ASSERT_TRUE(Png.loadFromData(Contents("same.png"), "PNG"));
    // Both images are brought to one pixel format first, as the equality of QImage also looks at
    // the format and a loaded PNG may come in another one.
    EXPECT_TRUE(Png.convertToFormat(QImage::Format_RGB32) ==
                Window.ToImage(QSize(C.W, C.H)).convertToFormat(QImage::Format_RGB32));
}

// The rows vary pen widths from 0 to 10, fitted and plain views, wide and high images, and given
// or default colours; the last two add a style with arms, one along the curve and one by copies.
INSTANTIATE_TEST_SUITE_P(
    RenderProgram, SameAsWindow,
    ::testing::Values(
        PictureCase{"tent-reverse.kvl", 9, 636, 631, 2, false, nullptr, nullptr},
        PictureCase{"zigzag.kvl", 5, 300, 200, 0, true, "#abcdef", "#123456"},
        PictureCase{"tent.kvl", 6, 200, 500, 10, false, "#000000", "#FFFFFF"},
        PictureCase{"tent-reverse.kvl",
                    9,
                    300,
                    300,
                    1,
                    true,
                    nullptr,
                    nullptr,
                    {"--colour", "along", "--palette", "#ff0000:#0000ff", "--round", "0.25", "--arms", "3"},
                    CurveStyle{ColourMode::Along, 1,
                               Palette{PaletteKind::TwoColour, MakeTColor(255, 0, 0), MakeTColor(0, 0, 255)},
                               0.25, 3}},
        PictureCase{"zigzag.kvl",
                    4,
                    300,
                    200,
                    0,
                    false,
                    nullptr,
                    nullptr,
                    {"--colour", "copies:2", "--palette", "viridis", "--arms", "4"},
                    CurveStyle{ColourMode::Copies, 2, Palette{PaletteKind::Viridis}, 0, 4}}));

// A centre 2^-200 off a vertex of the curve, 400 clicks in: the window's detailed picture of that view, in
// SVG byte for byte and in PNG pixel for pixel; the centre's digits beyond Real's count.
TEST_F(RenderProgram, DetailFarDownIsTheWindowsPicture) {
    // The centre is kept as text all the way. 2^-200 is about 6.2e-61, while extended reals just
    // above 0.5 lie about 5.4e-20 apart, so converting the string to a Real would round it to
    // exactly 0.5 and move the view onto the vertex.
    const QString X = QStringLiteral(
        "0.500000000000000000000000000000000000000000000000000000000000622301527786114170714406405378");
    const QString Y = QStringLiteral("0.5");
    const QStringList Args{"--detail", "--zoom",  "400", "--center", X + "," + Y,
                           "--size",   "300x200", "-d",  "2",        "tent.kvl"};
    ASSERT_EQ(Run(Args + QStringList{"-o", "deep.svg"}).Status, 0);
    ASSERT_EQ(Run(Args + QStringList{"-o", "deep.png"}).Status, 0);

    GeneratorReadResult Read = ReadGeneratorFile(Path("tent.kvl"));
    ASSERT_TRUE(Read.Gen && Read.Gen->Normalize());
    Tpolyline Plain;
    // The plain curve is not drawn here; it gives the bounds that BuildDetailCurve asks for, and
    // so needs the depth given to the program.
    BuildCurve(*Read.Gen, Plain, 2);
    const Viewport View = RenderersView(300, 200);
    const std::optional<DeepView> Deep =
        DeepView::About(CopyFrames(*Read.Gen), View, X.toStdString(), Y.toStdString(), 400, 300, 200);
    ASSERT_TRUE(Deep);
    Tpolyline Line;
    const CurveSettings Settings;
    // The budget without a clock matters: if the refinement could stop by time, the result would
    // depend on the machine's speed and could not be compared byte for byte.
    const DetailResult R = BuildDetailCurve(*Read.Gen, View, *Deep, Settings, CurveBounds::Of(Plain), Line,
                                            DetailBudget::Untimed());
    // The curve in Line belongs to the view returned with it, not to the View passed in, and is
    // drawn with that one below. ASSERT stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(R.DrawView);
    // Guards against two pictures that agree because there is next to nothing in them.
    ASSERT_GT(Line.Count, 1000);
    const RecordingCanvas Window = DrawCurvePicture(Line, *R.DrawView, Settings);
    EXPECT_EQ(Contents("deep.svg"), Window.ToSvg());
    QImage Png;
    ASSERT_TRUE(Png.loadFromData(Contents("deep.png"), "PNG"));
    EXPECT_TRUE(Png.convertToFormat(QImage::Format_RGB32) ==
                Window.ToImage(QSize(300, 200)).convertToFormat(QImage::Format_RGB32));
}

// The detailed picture in colour, with rounded corners and arms: the window's refined picture of that view,
// pixel for pixel.
TEST_F(RenderProgram, StyledDetailIsTheWindowsRefinedPicture) {
    const QStringList Args{"--detail", "--zoom", "0",      "--center", "0,0",        "--colour", "along",
                           "--round",  "0.25",   "--arms", "2",        "--pen",      "0",        "--size",
                           "300x200",  "-d",     "8",      "-o",       "styled.png", "tent.kvl"};
    const RunResult Rendered = Run(Args);
    ASSERT_EQ(Rendered.Status, 0) << Rendered.Err;

    GeneratorReadResult Read = ReadGeneratorFile(Path("tent.kvl"));
    ASSERT_TRUE(Read.Gen && Read.Gen->Normalize());
    Tpolyline Plain;
    BuildCurve(*Read.Gen, Plain, 8);
    const Viewport View = RenderersView(300, 200);
    const DeepView Deep = *DeepView::About(CopyFrames(*Read.Gen), View, "0", "0", 0, 300, 200);
    // These settings and the style below repeat the command line: pen 0, colour along the curve,
    // corners rounded by 0.25 and two arms.
    CurveSettings Settings;
    Settings.PenWidthItem = 0;
    CurveStyle Style;
    Style.Colour = ColourMode::Along;
    Style.Round = 0.25;
    Style.Arms = 2;
    const CurvePaint Paint = MakeCurvePaint(Style, *Read.Gen, 8);
    const QImage Window = RefinedDetailImage(*Read.Gen, View, Deep, Settings, CurveBounds::Of(Plain), &Paint,
                                             8, 1, QSize(300, 200));
    QImage Png;
    ASSERT_TRUE(Png.loadFromData(Contents("styled.png"), "PNG"));
    EXPECT_TRUE(Png.convertToFormat(QImage::Format_RGB32) == Window.convertToFormat(QImage::Format_RGB32));
    // The arms about the start of the curve, in many colours.
    std::set<QRgb> Colours;
    for (int Y = 0; Y < Png.height(); ++Y)
        for (int X = 0; X < Png.width(); ++X)
            Colours.insert(Png.pixel(X, Y));
    // Equality alone would also hold for two empty images or two in a single colour; the count
    // shows that the colouring took effect.
    EXPECT_GT(Colours.size(), 20u);
}

// A centre of 20,000 digits and a zoom far beyond Real's range: read whole, drawn in seconds.
TEST_F(RenderProgram, DetailTakesCentresOfAnyLengthAndZoomsFarBeyondReal) {
    // The leading 0, the 5, 19997 zeros and the closing 1 make 20,000 digits. The last digit
    // differs from zero so that the tail cannot be dropped as insignificant.
    const QString X = QStringLiteral("0.5") + QString(19997, QLatin1Char('0')) + QStringLiteral("1");
    const RunResult R = Run({"--detail", "--zoom", "40000", "--center", X + ",0.5", "--size", "64x64", "-o",
                             "far.png", "tent.kvl"});
    EXPECT_EQ(R.Status, 0) << R.Err;
    QImage Png;
    ASSERT_TRUE(Png.loadFromData(Contents("far.png"), "PNG"));
    // No reference is drawn for this view; the test asks for success and an image of the right
    // size.
    EXPECT_EQ(Png.size(), QSize(64, 64));
}

// Copies that shrink too slowly to reach the pixel: the picture is written, and standard error says where
// it is cut.
TEST_F(RenderProgram, DetailCutShortSaysWhere) {
    // The first segment keeps the default's attribute and so is replaced. Its length is about 1 -
    // 5e-9, so halving a copy along it would take some 1.4e8 levels, far more than a refinement
    // can go through.
    Generator G;
    G.SegCount = 2;
    G.GenPts[1] = FPoint(0.99999999L, 0.0001L);
    G.GenPts[2] = FPoint(1, 0);
    G.SegAttr[1] = MakeAttr(1, -1);
    ASSERT_TRUE(G.Normalize());
    Put("slow.kvl", *WriteGenerator(G));
    const RunResult R = Run({"--detail", "--size", "200x200", "-o", "slow.png", "slow.kvl"});
    // A cut is reported as a note and not as a failure: the status stays 0 although standard error
    // has text.
    EXPECT_EQ(R.Status, 0);
    EXPECT_NE(R.Err.find("the detail is cut"), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("pixel ("), std::string::npos) << R.Err;
}

TEST_F(RenderProgram, DetailOfALineThatDoesNotShrinkIsTheDepthsPictureWithANote) {
    // The reference comes from a run without --detail. The generator is one segment that replaces
    // itself at full length, so no depth brings its copies any nearer to a pixel's size.
    ASSERT_EQ(Run({"-o", "line.svg", "default.kvl"}).Status, 0);
    const RunResult R = Run({"--detail", "-o", "line-detail.svg", "default.kvl"});
    EXPECT_EQ(R.Status, 0);
    EXPECT_NE(R.Err.find("do not shrink"), std::string::npos) << R.Err;
    EXPECT_EQ(Contents("line-detail.svg"), Contents("line.svg"));
}

// Asked for a platform that needs a display, and without one, the program still paints: a picture of
// exactly the asked size in the two asked colours.
TEST_F(RenderProgram, PngHasTheRequestedSizeAndColours) {
    const RunResult R = Run({"--size", "240x160", "--background", "#102030", "--color", "#C0FFEE", "--pen",
                             "0", "-d", "6", "--fit", "-o", "tent.png", "tent.kvl"},
                            true);
    ASSERT_EQ(R.Status, 0) << R.Err;
    QImage Image;
    ASSERT_TRUE(Image.loadFromData(Contents("tent.png"), "PNG"));
    EXPECT_EQ(Image.size(), QSize(240, 160));
    std::set<QRgb> Colours;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Colours.insert(Image.pixel(X, Y));
    // Compares whole sets, so both colours must occur and no third one may. A smoothed edge would
    // add blends of the two; with pen 0 the line has to be drawn without them.
    EXPECT_EQ(Colours, (std::set<QRgb>{qRgb(0x10, 0x20, 0x30), qRgb(0xC0, 0xFF, 0xEE)}));
}

// The limit only decides which curves are refused: the window's curves come out byte for byte the same.
TEST_F(RenderProgram, RaisingTheLimitChangesNoOutput) {
    // The curves have 2^9 = 512 and 3^5 = 243 pieces, well within the default limit, so both runs
    // of a pair are accepted and only the option differs.
    for (const QStringList& Curve : {QStringList{"-d", "9", "tent-reverse.kvl"},
                                     QStringList{"-d", "5", "--fit", "--pen", "0", "zigzag.kvl"}}) {
        for (const QString& Output : {QStringLiteral("limit.svg"), QStringLiteral("limit.png")}) {
            ASSERT_EQ(Run(Curve + QStringList{"-o", Output}).Status, 0);
            // Read before the second run, which writes to the same name and replaces the first
            // picture.
            const QByteArray Plain = Contents(Output);
            ASSERT_EQ(Run(Curve + QStringList{"--max-pieces", "2147483647", "-o", Output}).Status, 0);
            EXPECT_EQ(Contents(Output), Plain)
                << Curve.join(' ').toStdString() << " " << Output.toStdString();
        }
        EXPECT_EQ(Run(Curve + QStringList{"--points", "--max-pieces", "2147483647"}).Out,
                  Run(Curve + QStringList{"--points"}).Out);
    }
}

// Beyond the store the curve is streamed, the picture whole: a dragon of 2^18 pieces, fitted.
TEST_F(RenderProgram, CurvesBeyondTheStoreAreDrawnWhole) {
    // 2^18 is 262144, exactly the limit given, so this also shows that a curve with as many pieces
    // as the limit is accepted.
    const RunResult R = Run({"--max-pieces", "262144", "-d", "18", "--fit", "--size", "300x300", "-o",
                             "beyond.png", "tent-reverse.kvl"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err.find('%'), std::string::npos); // no progress where standard error is no terminal
    QImage Image;
    ASSERT_TRUE(Image.loadFromData(Contents("beyond.png"), "PNG"));
    EXPECT_EQ(Image.size(), QSize(300, 300));
    // The PDF is asked for as well because curves beyond the store go through a writer of their
    // own; its closing line shows that the stream was finished.
    ASSERT_EQ(Run({"--max-pieces", "262144", "-d", "18", "-o", "beyond.pdf", "tent-reverse.kvl"}).Status, 0);
    const QByteArray Pdf = Contents("beyond.pdf");
    EXPECT_TRUE(Pdf.startsWith("%PDF-") && Pdf.endsWith("%%EOF\n"));
}

// A coloured SVG holds one path per colour: the dragon by its four copies at depth 2, fitted, is four
// polylines in four colours, whatever the number of pieces.
TEST_F(RenderProgram, ColouredSvgIsOnePathPerColour) {
    // Depth 8 has 256 pieces and is kept in the store, depth 18 has 262144 and is streamed. Both
    // ways must group the pieces by colour alike.
    for (const char* Depth : {"8", "18"}) {
        ASSERT_EQ(Run({"--max-pieces", "262144", "-d", Depth, "--fit", "--colour", "copies:2", "-o",
                       "copies.svg", "tent-reverse.kvl"})
                      .Status,
                  0);
        const QString Svg = QString::fromUtf8(Contents("copies.svg"));
        static const QRegularExpression Stroke(QStringLiteral("<polyline [^>]*stroke=\"(#[0-9a-f]{6})\""));
        std::vector<QString> Colours;
        for (auto It = Stroke.globalMatch(Svg); It.hasNext();)
            Colours.push_back(It.next().captured(1));
        // The number of elements and the number of distinct colours are checked separately: four
        // colours spread over many polylines would pass the second check but fail this one.
        EXPECT_EQ(Colours.size(), 4u) << "depth " << Depth;
        EXPECT_EQ(std::set<QString>(Colours.begin(), Colours.end()).size(), 4u) << "depth " << Depth;
    }
}

TEST_F(RenderProgram, PdfIsAWholeDocument) {
    // The upper-case extension is deliberate: the format must be recognised from it whatever its
    // case.
    ASSERT_EQ(Run({"-d", "4", "-o", "tent.PDF", "tent.kvl"}).Status, 0);
    const QByteArray Pdf = Contents("tent.PDF");
    EXPECT_TRUE(Pdf.startsWith("%PDF-"));
    EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
}

// In a pipe: "-" reads the generator from standard input, "-o -" with --format writes the picture to
// standard output, byte for byte what the same run writes into a file (a PDF differs only in its time
// stamp). Standard error stays empty outside a desktop session, and no locale reaches the numbers.
struct PipeCase {
    const char* Name;
    const char* Format;
    // Whether the generator is piped in as "-" or read by its file name.
    bool FromStandardInput;
    const char* Locale; // LC_ALL and LANG of the run, or nullptr for C
};

void PrintTo(const PipeCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class Pipes : public RenderProgram, public ::testing::WithParamInterface<PipeCase> {};

TEST_P(Pipes, StandardInputAndOutputGiveTheFilesBytes) {
    const PipeCase& C = GetParam();
    const QString Format = QLatin1String(C.Format);
    const QStringList Common{"-d", "5", "--pen", "3", "--size", "300x200"};
    // The reference is written into a file by a run in the test's own environment. The piped run
    // below gets another one, so equal bytes also show that the environment has no influence.
    ASSERT_EQ(Run(Common + QStringList{"-o", "pipe-file." + Format, "tent.kvl"}).Status, 0);

    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // Takes away what a desktop session would provide, so the run has to paint as it would from a
    // service or a remote shell.
    for (const char* Var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        Env.remove(QLatin1String(Var));
    const QString Locale = QLatin1String(C.Locale ? C.Locale : "C");
    Env.insert(QStringLiteral("LC_ALL"), Locale);
    Env.insert(QStringLiteral("LANG"), Locale);
    const QString Input = C.FromStandardInput ? QStringLiteral("-") : QStringLiteral("tent.kvl");
    // The input is sent only when the program is told to read it; otherwise its standard input is
    // empty and closed at once.
    const RunResult R = Run(Common + QStringList{"--format", Format, "-o", "-", Input}, Env,
                            C.FromStandardInput ? Contents("tent.kvl") : QByteArray());
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    const QByteArray File = Contents("pipe-file." + Format);
    const QByteArray Piped = QByteArray::fromStdString(R.Out);
    if (Format == QLatin1String("pdf")) {
        EXPECT_TRUE(Piped.startsWith("%PDF-"));
        EXPECT_TRUE(Piped.trimmed().endsWith("%%EOF"));
        // The two runs may fall into different seconds, which changes the date in the document.
        // The sizes may therefore differ by a few bytes, and the content is not compared.
        EXPECT_NEAR(Piped.size(), File.size(), 16);
    } else {
        EXPECT_EQ(Piped, File);
    }
}

INSTANTIATE_TEST_SUITE_P(RenderProgram, Pipes,
                         ::testing::Values(PipeCase{"SvgFromStandardInput", "svg", true, nullptr},
                                           PipeCase{"PngFromStandardInput", "png", true, nullptr},
                                           PipeCase{"PdfFromAFile", "pdf", false, nullptr},
                                           PipeCase{"SvgInAGermanLocale", "svg", true, "de_DE.UTF-8"},
                                           PipeCase{"SvgInAJapaneseLocale", "svg", false, "ja_JP.UTF-8"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Every output is the same whatever the user's locale, down to the last byte: Qt switches the C library
// to it, so any number written with the C library's help would take a decimal comma.
struct LocaleCase {
    const char* Name;
    std::vector<const char*> Args; // "OUT" stands for the output file, compared as well as standard output
};

void PrintTo(const LocaleCase& C, std::ostream* Os) {
    *Os << C.Name;
}

// The zigzag's vertices at thirds give numbers with long fractions, so a decimal comma would show
// in most outputs. The two PDF rows, with 3^6 = 729 and 2^18 pieces, cover the writer for stored
// curves and the one beyond the store.
const LocaleCase LocaleCases[] = {
    {"Png", {"-d", "6", "--pen", "3", "--size", "300x200", "-o", "OUT.png", "zigzag.kvl"}},
    {"Svg", {"-d", "6", "--fit", "--size", "301x203", "-o", "OUT.svg", "zigzag.kvl"}},
    {"PdfInTheStore", {"-d", "6", "--size", "301x203", "-o", "OUT.pdf", "zigzag.kvl"}},
    {"PdfBeyondTheStore",
     {"--max-pieces", "262144", "-d", "18", "--size", "301x203", "--fit", "-o", "OUT.pdf",
      "tent-reverse.kvl"}},
    {"Points", {"--points", "-d", "4", "zigzag.kvl"}},
    {"Info", {"--info", "-d", "4", "figure-eight.kvl"}},
    {"Summary", {"zigzag.kvl"}},
};

// Runs each row of the table in the C locale and then in every locale that the setup could find or
// build.
class InEveryLocale : public RenderProgram, public ::testing::WithParamInterface<LocaleCase> {
  protected:
    // Each locale with the folder it was generated in (empty when the system has it), so a machine that
    // lacks one still runs the test; a locale that cannot be generated is left out.
    static void SetUpTestSuite() {
        // Must come first: the locales are generated inside the scratch folder that it creates.
        RenderProgram::SetUpTestSuite();
        // Copied into a string because the buffer setlocale returns may be overwritten by the next
        // call, and the loop below calls it again.
        const std::string Was = std::setlocale(LC_ALL, nullptr);
        for (const char* Name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8"}) {
            // Probing really switches this process to the locale, so the old one has to be put
            // back after the loop.
            if (std::setlocale(LC_ALL, Name) != nullptr) {
                Available.emplace_back(QLatin1String(Name), QString());
                continue;
            }
            const QString Folder = Path(QStringLiteral("locales"));
            // localedef wants the locale's source name without the character set: "de_DE.UTF-8"
            // gives "de_DE". The character set is passed separately.
            const QString Base = QString::fromLatin1(Name).section(QLatin1Char('.'), 0, 0);
            QProcess Define;
            Define.start(QStringLiteral("localedef"),
                         {"-i", Base, "-f", "UTF-8", Folder + QLatin1Char('/') + QLatin1String(Name)});
            // Adds the locale only after a clean exit with status 0. Where localedef is absent or
            // fails, the name is left out and the test goes on with fewer locales.
            if (QDir().mkpath(Folder) && Define.waitForFinished(-1) &&
                Define.exitStatus() == QProcess::NormalExit && Define.exitCode() == 0)
                Available.emplace_back(QLatin1String(Name), Folder);
        }
        std::setlocale(LC_ALL, Was.c_str());
    }
    static void TearDownTestSuite() {
        Available.clear();
        RenderProgram::TearDownTestSuite();
    }
    static std::vector<std::pair<QString, QString>> Available;
};

std::vector<std::pair<QString, QString>> InEveryLocale::Available;

TEST_P(InEveryLocale, GivesTheSameBytesAsInC) {
    const LocaleCase& C = GetParam();
    const auto RunIn = [&](const QString& Locale, const QString& Folder) {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        for (const char* Var : {"LC_ALL", "LANG", "LC_NUMERIC"})
            Env.insert(QLatin1String(Var), Locale);
        // LOCPATH tells glibc where to look for locales. It is set only for those generated here,
        // since with it the system's own would not be found in the usual way.
        if (!Folder.isEmpty())
            Env.insert(QStringLiteral("LOCPATH"), Folder);
        // A fixed date for the PDF rows; without it two runs a second apart would differ in their
        // creation date.
        Env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700000000"));
        const QString Out = QStringLiteral("locale-") + QLatin1String(C.Name);
        QStringList Args;
        QString File;
        for (const char* A : C.Args) {
            Args << QString::fromUtf8(A).replace(QLatin1String("OUT"), Out);
            // Remembers the argument that names the output file. Rows without one, such as Points,
            // are compared by standard output alone.
            if (QLatin1String(A).startsWith(QLatin1String("OUT")))
                File = Args.back();
        }
        // Removes the file of the run before. Otherwise a run that wrote nothing would be compared
        // by the old file and pass.
        QFile::remove(Path(File));
        const RunResult R = Run(Args, Env, {});
        EXPECT_EQ(R.Status, 0) << Locale.toStdString() << ": " << R.Err;
        EXPECT_EQ(R.Err, "") << Locale.toStdString();
        // Joins standard output and the file into one string, so a single comparison covers both.
        return R.Out + (File.isEmpty() ? std::string() : Contents(File).toStdString());
    };
    const std::string InC = RunIn(QStringLiteral("C"), {});
    // If the reference were empty, runs that produce nothing would all count as equal.
    ASSERT_FALSE(InC.empty());
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps whole PNG and PDF files out of the
    // failure message.
    for (const auto& [Locale, Folder] : Available)
        EXPECT_TRUE(RunIn(Locale, Folder) == InC) << C.Name << " differs in " << Locale.toStdString();
    // Missing locales are a note, not a failure, so that the test can run on a minimal system; the
    // line tells the reader how much was covered.
    if (Available.size() < 3)
        std::cout << "[ NOTE     ] only " << Available.size() << " of 3 locales could be generated\n";
}

INSTANTIATE_TEST_SUITE_P(RenderProgram, InEveryLocale, ::testing::ValuesIn(LocaleCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Every printed number reads back to exactly the extended real of the expansion.
TEST_F(RenderProgram, PointsReadBackToTheSameExtendedReals) {
    const RunResult R = Run({"--points", "-d", "4", "zigzag.kvl"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    GeneratorReadResult Read = ReadGeneratorFile(Path("zigzag.kvl"));
    ASSERT_TRUE(Read.Gen && Read.Gen->Normalize());
    Tpolyline Line;
    BuildCurve(*Read.Gen, Line, 4);
    // Three segments at depth 4 give 3^4 = 81 pieces and so 82 points, which is why the loop below
    // runs up to and including Line.Count.
    ASSERT_EQ(Line.Count, 81);

    const char* P = R.Out.data();
    const char* const End = P + R.Out.size();
    for (std::int32_t I = 0; I <= Line.Count; ++I) {
        Real X = 0, Y = 0;
        // from_chars reads an extended real directly and ignores the locale; a detour through
        // double would lose digits.
        const auto Rx = std::from_chars(P, End, X);
        ASSERT_EQ(Rx.ec, std::errc()) << "point " << I;
        // Rx.ptr may be End when the output stops early; reading there is still defined, because a
        // std::string is followed by a zero character, and the comparison then fails.
        ASSERT_EQ(*Rx.ptr, ' ');
        const auto Ry = std::from_chars(Rx.ptr + 1, End, Y);
        ASSERT_EQ(Ry.ec, std::errc()) << "point " << I;
        ASSERT_EQ(*Ry.ptr, '\n');
        P = Ry.ptr + 1;
        // Exact comparison is intended: the program must print enough digits for each number to be
        // recovered bit for bit, so a tolerance would defeat the test.
        EXPECT_EQ(X, Line.Pts[I].X) << "point " << I;
        EXPECT_EQ(Y, Line.Pts[I].Y) << "point " << I;
    }
    // Nothing may follow the last point, neither a further one nor a message.
    EXPECT_EQ(P, End);
}

// Both PDF writers, the one for curves in the store and the one beyond it, give the page the image's exact
// size and the same document information.
TEST_F(RenderProgram, EveryPdfHasTheExactPageAndTheSameInformation) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // 1700000000 seconds after the epoch is 14 November 2023, 22:13:20 UTC, the date expected
    // below.
    Env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700000000"));
    for (const QStringList& Curve : {QStringList{"-d", "6", "tent.kvl"},
                                     QStringList{"--max-pieces", "262144", "-d", "18", "tent-reverse.kvl"}}) {
        const RunResult R = Run(Curve + QStringList{"--size", "301x631", "-o", "page.pdf"}, Env, {});
        ASSERT_EQ(R.Status, 0) << R.Err;
        const QByteArray Pdf = Contents("page.pdf");
        // An image pixel counts as 1/96 inch and a PDF point as 1/72, so a pixel is 0.75 points:
        // 301 x 631 pixels give 225.75 x 473.25. The odd sizes would reveal a page rounded to
        // whole points.
        EXPECT_TRUE(Pdf.contains("/MediaBox [0 0 225.75 473.25]")) << Curve.join(' ').toStdString();
        EXPECT_TRUE(
            Pdf.contains("<< /Creator (Kurvilon) /Producer (Kurvilon) /CreationDate (D:20231114221320Z) >>"))
            << Curve.join(' ').toStdString();
    }
}

// A SOURCE_DATE_EPOCH that is no whole number of seconds is said, not ignored.
TEST_F(RenderProgram, SourceDateEpochMustBeWholeSeconds) {
    // Several of these begin with a valid number, so a parser that stops at the first foreign
    // character would take "1e9" for 1 and "1700000000x" for a good date.
    for (const char* Epoch : {"abc", "1e9", "1700000000x", "-5", "1.5"}) {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QLatin1String(Epoch));
        const RunResult R = Run({"-o", "epoch.pdf", "tent.kvl"}, Env, {});
        EXPECT_EQ(R.Status, 2) << Epoch;
        EXPECT_NE(
            R.Err.find(std::string("SOURCE_DATE_EPOCH '") + Epoch + "' is not a whole number of seconds"),
            std::string::npos)
            << R.Err;
        EXPECT_FALSE(QFile::exists(Path("epoch.pdf"))) << Epoch;
    }
}

#if defined(__linux__)
// Writing to what already exists and is no regular file writes into it, and leaves it what it was: a
// device, a FIFO, standard output by its name.
TEST_F(RenderProgram, ATargetThatIsNoRegularFileIsWrittenInPlace) {
    const QStringList Picture{"-d", "5", "--format", "svg", "tent.kvl"};
    ASSERT_EQ(Run(Picture + QStringList{"-o", "plain.svg"}).Status, 0);
    const std::string Plain = Contents("plain.svg").toStdString();

    // The program's standard output is a pipe here, opened a second time by its name in /dev; the
    // picture must arrive in it like any other output.
    EXPECT_EQ(Run(Picture + QStringList{"-o", "/dev/stdout"}).Out, Plain);

    const QByteArray Fifo = QFile::encodeName(Path("fifo.svg"));
    ASSERT_EQ(::mkfifo(Fifo.constData(), 0600), 0);
    std::string FromFifo;
    // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
    // own. With reading after Run, the child would wait for a reader and Run for the child.
    std::thread Reader([&] {
        QFile F(Path("fifo.svg"));
        if (F.open(QIODevice::ReadOnly))
            FromFifo = F.readAll().toStdString();
    });
    const RunResult R = Run(Picture + QStringList{"-o", "fifo.svg"});
    // Joined before FromFifo is looked at, as the thread writes to that string until the child
    // closes its end.
    Reader.join();
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(FromFifo, Plain);
    struct stat Info {};
    ASSERT_EQ(::stat(Fifo.constData(), &Info), 0);
    // Had the program written a temporary file and renamed it over the target, a regular file
    // would now stand here.
    EXPECT_TRUE(S_ISFIFO(Info.st_mode));

    // A null device of its own, where the system allows making one.
    const QByteArray Null = QFile::encodeName(Path("null.png"));
    // Where the node cannot be made this part is passed over without a message; the checks above
    // have then already run.
    if (::mknod(Null.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_EQ(Run({"-d", "5", "-o", "null.png", "tent.kvl"}).Status, 0);
        ASSERT_EQ(::stat(Null.constData(), &Info), 0);
        EXPECT_TRUE(S_ISCHR(Info.st_mode));
    }
}

// Whatever state XDG_RUNTIME_DIR is in, Qt's complaints about it stay off standard error.
TEST_F(RenderProgram, AnUnusableRuntimeFolderLeavesStandardErrorClean) {
    const QString Open = Path("runtime-open"), Foreign = Path("runtime-foreign");
    ASSERT_TRUE(QDir().mkpath(Open) && QDir().mkpath(Foreign));
    ::chmod(QFile::encodeName(Open).constData(), 0777);
    // Giving a folder to another owner usually needs root. The result is kept so that the loop
    // leaves this state out where it could not be set up.
    const bool Chowned = ::chown(QFile::encodeName(Foreign).constData(), 65534, 65534) == 0;
    // Four states: no variable at all, a folder open to everyone, a path that does not exist, and
    // a folder of another owner. The empty string stands for the first.
    for (const QString& Folder : {QString(), Open, Path("runtime-missing"), Foreign}) {
        if (Folder == Foreign && !Chowned)
            continue;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!Folder.isEmpty())
            Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Folder);
        const RunResult R = Run({"-d", "3", "-o", "runtime.png", "tent.kvl"}, Env, {});
        EXPECT_EQ(R.Status, 0) << Folder.toStdString();
        EXPECT_EQ(R.Err, "") << Folder.toStdString();
    }
}

// GCC says it builds with a sanitizer by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KURVILON_SANITIZED 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(KURVILON_SANITIZED)
// Out of memory (the address space held small): a message that names what could not be made, status 1,
// no output. A sanitizer reserves far more address space than any such limit, so this runs without one.
TEST_F(RenderProgram, RunningOutOfMemoryIsSaid) {
    // Each limit must be high enough for the program to start and low enough for the big
    // allocation to fail. The image takes 8000 x 8000 x 4 = 256,000,000 bytes, or 250000 of its
    // 300000 kilobytes, which leaves too little for everything else. Depth 22 has 4194304 pieces,
    // again exactly the limit given.
    const struct {
        const char* Limit; // kilobytes of address space
        QStringList Args;
        const char* Says;
    } Cases[] = {
        {"250000",
         {"--max-pieces", "4194304", "-d", "22", "--info", "tent-reverse.kvl"},
         "not enough memory for --info at depth 22"},
        {"300000",
         {"--size", "8000x8000", "-d", "4", "-o", "huge.png", "tent.kvl"},
         "not enough memory for the 8000 x 8000 pixels of the image"},
    };
    for (const auto& C : Cases) {
        QProcess P;
        P.setWorkingDirectory(Scratch->path());
        // The shell lowers the limit for itself and is then replaced by the program, so this
        // process keeps its memory and the exit status is the program's own. The argument after
        // the script becomes $0, the rest "$@", and the quotes keep arguments with spaces whole.
        P.start(QStringLiteral("/bin/sh"),
                QStringList{"-c",
                            QStringLiteral("ulimit -v %1 && exec \"$0\" \"$@\"").arg(QLatin1String(C.Limit)),
                            QStringLiteral(KURVILON_RENDER_EXE)} +
                    C.Args);
        ASSERT_TRUE(P.waitForFinished(-1));
        const std::string Err = P.readAllStandardError().toStdString();
        // Separates an orderly refusal from a process killed by an uncaught exception or a signal.
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit) << Err;
        EXPECT_EQ(P.exitCode(), 1) << Err;
        EXPECT_NE(Err.find(C.Says), std::string::npos) << Err;
        EXPECT_TRUE(P.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(
            QDir(Scratch->path()).entryList({QStringLiteral("huge*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}
#endif

// --info refuses, before it starts, a curve that needs more memory than any test machine has.
TEST_F(RenderProgram, InfoBeyondTheMachinesMemoryIsRefused) {
    // Depth 30 of the tent has 2^30 pieces and one point more. At 200 bytes each that is about 215
    // GB.
    constexpr double Need = 1073741825.0 * 200; // the points of a depth-30 curve, at 200 bytes each
    // The product is formed in double so that pages times page size cannot overflow a long. A
    // machine above the bound would start the analysis instead of refusing it, so the test is
    // skipped there.
    if (static_cast<double>(::sysconf(_SC_PHYS_PAGES)) * static_cast<double>(::sysconf(_SC_PAGESIZE)) > Need)
        GTEST_SKIP() << "this machine could hold it";
    const RunResult R = Run({"--max-pieces", "2147483647", "-d", "30", "--info", "tent.kvl"});
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find("--info at depth 30 needs about "), std::string::npos) << R.Err;
    // The amounts of memory in the message depend on the machine and are left out; the fixed text
    // on either side of them is checked.
    EXPECT_NE(R.Err.find("for the 1073741825 points of tent.kvl, and this machine has "), std::string::npos)
        << R.Err;
    EXPECT_EQ(R.Out, "");
}

// What a terminal shows of a run whose standard error, and standard output when asked, is that terminal.
struct TerminalRun {
    int Status = -1;
    std::string Screen;
};

// Connects the child to a pseudo-terminal and collects what is written to it. Without OutputToo
// its standard output stays a pipe, whose contents are read and dropped here.
TerminalRun RunOnTerminal(const QString& Folder, const QStringList& Args, bool OutputToo) {
    TerminalRun Result;
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The other end can be opened only after grantpt and unlockpt have succeeded on this one.
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) {
        ADD_FAILURE() << "no terminal";
        return Result;
    }
    // Copied at once, since ptsname returns a static buffer; the lambda below then carries its own
    // copy into the child.
    const std::string Slave = ::ptsname(Master);
    QProcess P;
    P.setWorkingDirectory(Folder);
    // Runs in the child after QProcess has set up its pipes and before the program is executed, so
    // these dup2 calls replace the pipes. In the parent they would redirect the test's own output.
    P.setChildProcessModifier([Slave, OutputToo] {
        const int Fd = ::open(Slave.c_str(), O_RDWR | O_NOCTTY);
        ::dup2(Fd, 2);
        if (OutputToo)
            ::dup2(Fd, 1);
        ::close(Fd);
    });
    P.start(QStringLiteral(KURVILON_RENDER_EXE), Args);
    P.closeWriteChannel();
    char Buf[1 << 16];
    // Reads until the child has ended and the terminal has nothing more to give. Output may still
    // be waiting when the end is noticed, so Running turning false does not leave the loop by
    // itself; one more poll or read has to come up empty.
    for (bool Running = true;;) {
        pollfd Fd{Master, POLLIN, 0};
        if (::poll(&Fd, 1, 20) > 0) {
            const ssize_t N = ::read(Master, Buf, sizeof Buf);
            if (N > 0) {
                Result.Screen.append(Buf, static_cast<std::size_t>(N));
                // Going straight back to poll empties the terminal before the process is asked
                // about; a full terminal buffer would otherwise stall the child.
                continue;
            }
            if (!Running)
                break;
        } else if (!Running) {
            break;
        }
        // Takes what has come in on the standard output pipe, so that it does not pile up in this
        // process during a long run.
        P.readAllStandardOutput();
        // Waits a millisecond and lets QProcess notice the end. Once this has returned true it is
        // not called again: for a process that has already ended it returns false, which would set
        // Running back to true.
        Running = !P.waitForFinished(1);
    }
    ::close(Master);
    Result.Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
    return Result;
}

// The progress on a terminal: it moves on through the analysis and the encoding that follow the points, a
// message starts on a cleared line, and points printed on the same terminal are left alone by it.
TEST_F(RenderProgram, ProgressOnATerminal) {
    // Depth 21 has 2^21 = 2097152 pieces, enough work for the progress line of the analysis to
    // appear.
    const TerminalRun Info = RunOnTerminal(
        Scratch->path(), {"--max-pieces", "2097152", "-d", "21", "--info", "tent-reverse.kvl"}, false);
    EXPECT_EQ(Info.Status, 0);
    EXPECT_NE(Info.Screen.find("kurvilon-render: analysing the curve, "), std::string::npos) << Info.Screen;

    const TerminalRun Full = RunOnTerminal(Scratch->path(),
                                           {"--max-pieces", "4194304", "-d", "22", "--size", "3000x3000",
                                            "--format", "png", "-o", "full", "tent-reverse.kvl"},
                                           false);
    EXPECT_EQ(Full.Status, 1);
    // The image is encoded before the write to the full device fails, so the progress must have
    // reached this stage although the run ends with status 1.
    ASSERT_NE(Full.Screen.find("kurvilon-render: encoding the image, "), std::string::npos) << Full.Screen;
    // The carriage return and the erase sequence clear the progress line before the message;
    // without them the rest of a longer progress text would stay behind it.
    EXPECT_NE(Full.Screen.find("\r\033[Kkurvilon-render: full: cannot write"), std::string::npos)
        << Full.Screen;

    const TerminalRun Points = RunOnTerminal(
        Scratch->path(), {"--max-pieces", "524288", "-d", "19", "--points", "tent-reverse.kvl"}, true);
    EXPECT_EQ(Points.Status, 0);
    // The terminal turns the program's "\n" into "\r\n", so finding the pair shows that the points
    // really went through the terminal and not into the pipe.
    EXPECT_NE(Points.Screen.find("\r\n"), std::string::npos);
    // With points and progress on one screen, a progress line would land between the coordinates,
    // so no trace of one may appear.
    EXPECT_EQ(Points.Screen.find("kurvilon-render"), std::string::npos);
}

// A PNG or a PDF is not poured onto a terminal; an SVG, being text, is.
TEST_F(RenderProgram, BinaryPicturesAreNotWrittenToATerminal) {
    for (const char* Format : {"png", "pdf"}) {
        // Output goes to the terminal too, which is the condition under test; in the Pipes suite
        // the same options write the picture.
        const TerminalRun R =
            RunOnTerminal(Scratch->path(), {"--format", Format, "-o", "-", "tent.kvl"}, true);
        // Treated as a fault in the arguments, hence status 2 and the usage line after the
        // message.
        EXPECT_EQ(R.Status, 2) << Format;
        EXPECT_NE(R.Screen.find("is not written to a terminal"), std::string::npos) << R.Screen;
        EXPECT_NE(R.Screen.find(Usage), std::string::npos) << R.Screen;
    }
    const TerminalRun Svg = RunOnTerminal(Scratch->path(), {"--format", "svg", "-o", "-", "tent.kvl"}, true);
    EXPECT_EQ(Svg.Status, 0);
    EXPECT_NE(Svg.Screen.find("<svg"), std::string::npos);
}
#endif

} // namespace
