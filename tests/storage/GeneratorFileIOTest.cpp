// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFileIO.h"
#include "OutputFile.h"

#include "StorageTestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <cerrno>
#include <thread>
#include <csignal>
#include <sys/resource.h>
#include <tuple>
#include <utility>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Drives saving and loading of generator files through the real file system, with a QTemporaryDir
// per test so that runs don't disturb each other. The save tests write a generator, then read the
// bytes or directory listing back through plain Qt calls, so the code under test doesn't vouch for
// itself. The failure tests check both that nothing on disk changed and which cause is reported.
// ReadText gives "<missing>" for a file it can't open, which keeps an absent file distinct from an
// empty one.
QString ReadText(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? QString::fromLatin1(File.readAll()) : QStringLiteral("<missing>");
}

// The ASSERT ends only this helper, not the calling test. The QFile destructor closes the file, so
// the text is on disk when the helper returns.
void WriteText(const QString& Path, const char* Text) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text);
}

// A generator of N segments with irregular vertices around Origin at the given scale.
Generator Irregular(int N, TFPoint Origin, Real Scale) {
    Generator G;
    G.SegCount = N;
    for (int k = 0; k <= N; ++k) {
        // The sine moves X by at most a third of a step, so neighbouring vertices stay at least
        // Scale / 3 apart and the first and last can't coincide.
        G.GenPts[k] = FPoint(Origin.X + Scale * (k + std::sin(Real(k) * 1.7L) / 3),
                             Origin.Y + Scale * std::cos(Real(k) * 2.3L) / 7);
        // The remainders by 3 and by 2 cycle independently, so six successive vertices cover the
        // six combinations of side (-1, 0, 1) and order (1, -1).
        G.SegAttr[k] = MakeAttr(k % 3 - 1, k % 2 ? -1 : 1);
    }
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(G.Normalize());
    return G;
}

struct RoundTripCase {
    const char* Name;
    Generator Gen;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTripCase. Without it a failure would show the raw bytes of the whole generator.
void PrintTo(const RoundTripCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SaveThenLoad : public testing::TestWithParam<RoundTripCase> {};

TEST_P(SaveThenLoad, GivesBackCountAttributesAndVerticesTo15Digits) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Path = Dir.filePath(QStringLiteral("g.kvl"));
    const Generator& Saved = GetParam().Gen;
    ASSERT_EQ(SaveGeneratorFile(Path, Saved), std::nullopt);

    const GeneratorReadResult Loaded = ReadGeneratorFile(Path);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(Loaded.Gen);
    const Generator& G = *Loaded.Gen;
    ASSERT_EQ(G.SegCount, Saved.SegCount);
    // The largest coordinate sets the tolerance. Inner vertices aren't stored but rebuilt from the
    // two ends and the unit points, so their error follows the size of the whole figure, not their
    // own value. A fixed tolerance would accept anything at 1e-300 and nothing at 1e300.
    Real Scale = 0;
    for (int k = 0; k <= Saved.SegCount; ++k)
        Scale = std::max({Scale, std::fabs(Saved.GenPts[k].X), std::fabs(Saved.GenPts[k].Y)});
    // Runs over unused slots too: their attributes must come back as the default, while their
    // points are not compared.
    for (int k = 0; k < GeneratorSlots; ++k) {
        EXPECT_EQ(G.SegAttr[k], k <= Saved.SegCount ? Saved.SegAttr[k] : TSegAttr{}) << k;
        if (k > Saved.SegCount)
            continue;
        EXPECT_LE(std::fabs(G.GenPts[k].X - Saved.GenPts[k].X), 1e-14L * Scale) << k;
        EXPECT_LE(std::fabs(G.GenPts[k].Y - Saved.GenPts[k].Y), 1e-14L * Scale) << k;
        EXPECT_LE(std::fabs(G.UnitPts[k].X - Saved.UnitPts[k].X), 1e-14L) << k;
        EXPECT_LE(std::fabs(G.UnitPts[k].Y - Saved.UnitPts[k].Y), 1e-14L) << k;
    }
}

// Twenty is the largest segment count that can be stored. Tiny and Huge lie where squaring a
// coordinate leaves the range of double. The names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Generators, SaveThenLoad,
    testing::Values(RoundTripCase{"Default", Generator{}}, RoundTripCase{"Mixed", MixedGenerator()},
                    RoundTripCase{"Twenty", Irregular(20, FPoint(123.456L, -789.012L), 37)},
                    RoundTripCase{"Tiny", Irregular(5, FPoint(0, 0), 1e-300L)},
                    RoundTripCase{"Huge", Irregular(7, FPoint(-3e300L, 1e299L), 1e300L)}),
    [](const testing::TestParamInfo<RoundTripCase>& Info) { return std::string(Info.param.Name); });

TEST(SaveGeneratorFile, WritesTheFileAndReplacesAnOldOne) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("old.kvl"));
    WriteText(Path, "old contents, longer than nothing");
    ASSERT_EQ(SaveGeneratorFile(Path, MixedGenerator()), std::nullopt);
    EXPECT_EQ(ReadText(Path), QString::fromLatin1(Golden("mixed.kvl")));
    // Saves over the file just written, so bytes surviving from the mixed generator would show up
    // in the comparison.
    ASSERT_EQ(SaveGeneratorFile(Path, Generator{}), std::nullopt);
    EXPECT_EQ(ReadText(Path), QString::fromLatin1(Golden("default.kvl")));
}

TEST(SaveGeneratorFile, AFailedSaveLeavesEverythingAsItWas) {
    QTemporaryDir Dir;
    const QString Root = Dir.path();
    WriteText(Root + "/plain", "keep");
    ASSERT_TRUE(QDir(Root).mkpath(QStringLiteral("folder.kvl")));
    WriteText(Root + "/folder.kvl/inside", "keep");
    WriteText(Root + "/old.kvl", "old");
    Generator Unstorable;
    // A count of zero is refused by the writer, which makes this save fail although its target is
    // a writable, existing file.
    Unstorable.SegCount = 0;

    struct Case {
        const char* Name;
        QString Path;
        Generator Gen;
    };
    const Case Cases[] = {
        {"parent is a regular file", Root + "/plain/x.kvl", Generator{}},
        {"target is a directory", Root + "/folder.kvl", Generator{}},
        {"parent does not exist", Root + "/nowhere/x.kvl", Generator{}},
        {"generator cannot be stored", Root + "/old.kvl", Unstorable},
    };
    // Taken after the last fixture is written and before the first save. Hidden entries are
    // included so that a leftover temporary file with a leading dot is noticed as well.
    const QStringList Before = QDir(Root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const Case& C : Cases) {
        const std::optional<QString> Error = SaveGeneratorFile(C.Path, C.Gen);
        ASSERT_TRUE(Error.has_value()) << C.Name;
        EXPECT_FALSE(Error->isEmpty()) << C.Name;
        // Nothing replaced, nothing left behind (no temporary files either).
        EXPECT_EQ(QDir(Root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), Before)
            << C.Name;
        EXPECT_EQ(ReadText(Root + "/plain"), "keep") << C.Name;
        EXPECT_TRUE(QFileInfo(Root + "/folder.kvl").isDir()) << C.Name;
        EXPECT_EQ(ReadText(Root + "/folder.kvl/inside"), "keep") << C.Name;
        EXPECT_EQ(ReadText(Root + "/old.kvl"), "old") << C.Name;
    }
}

#if defined(__linux__)
// An existing target that is no regular file is written in place and stays what it was: a FIFO gives its
// reader the file's bytes, a full device says the disk is full.
TEST(SaveGeneratorFile, ATargetThatIsNoRegularFileIsWrittenInPlace) {
    QTemporaryDir Dir;
    const QString Fifo = Dir.filePath(QStringLiteral("fifo.kvl"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    QByteArray Read;
    // Opening a FIFO blocks until the other end is opened too, so reader and writer need separate
    // threads. readAll ends when the writer closes its end.
    std::thread Reader([&] {
        QFile F(Fifo);
        if (F.open(QIODevice::ReadOnly))
            Read = F.readAll();
    });
    // Must not be an ASSERT: returning with the thread still joinable would call std::terminate.
    EXPECT_EQ(SaveGeneratorFile(Fifo, MixedGenerator()), std::nullopt);
    // Read may be looked at only after the join, which orders the thread's write before the
    // comparison.
    Reader.join();
    EXPECT_EQ(Read.toStdString(), Golden("mixed.kvl"));
    struct stat Info {};
    ASSERT_EQ(::stat(QFile::encodeName(Fifo).constData(), &Info), 0);
    EXPECT_TRUE(S_ISFIFO(Info.st_mode));

    // A full device of its own where the system allows making one, so that a fault cannot replace the
    // system's.
    const QString Full = Dir.filePath(QStringLiteral("full.kvl"));
    // Creating a device node normally needs privileges, so an ordinary run skips from here on,
    // with the FIFO checks already done.
    if (::mknod(QFile::encodeName(Full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device can be made here";
    const std::optional<SaveFailure> Failure = SaveGeneratorFileWithCause(Full, MixedGenerator());
    ASSERT_TRUE(Failure.has_value());
    EXPECT_EQ(Failure->Why, SaveFailure::Cause::DiskFull) << Failure->SystemText.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(Full).constData(), &Info), 0);
    EXPECT_TRUE(S_ISCHR(Info.st_mode));
}
#endif

TEST(SaveGeneratorFile, AFailureNamesItsCause) {
    using Cause = SaveFailure::Cause;
    QTemporaryDir Dir;
    const QString Root = Dir.path();
    WriteText(Root + "/plain", "keep");
    ASSERT_TRUE(QDir(Root).mkpath(QStringLiteral("folder.kvl")));
    Generator Unstorable;
    Unstorable.SegCount = 0;
    // The first two cases fail differently in the system, with ENOTDIR below a regular file and
    // ENOENT below a missing folder, yet must report the same cause.
    const std::tuple<const char*, QString, Generator, Cause> Saves[] = {
        {"parent is a regular file", Root + "/plain/x.kvl", Generator{}, Cause::FolderMissing},
        {"parent does not exist", Root + "/nowhere/x.kvl", Generator{}, Cause::FolderMissing},
        {"target is a directory", Root + "/folder.kvl", Generator{}, Cause::NameIsFolder},
        {"generator cannot be stored", Root + "/x.kvl", Unstorable, Cause::Unstorable},
    };
    for (const auto& [Name, Path, Gen, Why] : Saves) {
        const std::optional<SaveFailure> Failure = SaveGeneratorFileWithCause(Path, Gen);
        ASSERT_TRUE(Failure.has_value()) << Name;
        EXPECT_EQ(Failure->Why, Why) << Name;
        EXPECT_FALSE(Failure->SystemText.isEmpty()) << Name;
    }

    // Causes no test can bring about on a writable scratch folder, by their system error numbers.
    const std::pair<int, Cause> Numbers[] = {
        {ENOENT, Cause::FolderMissing},
        {ENOTDIR, Cause::FolderMissing},
        {EACCES, Cause::NoPermission},
        {EPERM, Cause::NoPermission},
        {ENOSPC, Cause::DiskFull},
        {EDQUOT, Cause::DiskFull},
        {EROFS, Cause::ReadOnlyVolume},
        {EISDIR, Cause::NameIsFolder},
        {EIO, Cause::Other},
        {0, Cause::Other},
    };
    // Zero means no system error was recorded; like EIO, it must fall through to Other.
    for (const auto& [Errno, Why] : Numbers)
        EXPECT_EQ(SaveFailureCause(Errno), Why) << Errno;
}

// A write the system refuses part way (here the file size limit, as a full disk would) is named in the
// system's words, not Qt's "Unknown error".
TEST(SaveFileWithCause, AFailedWriteNamesTheSystemsCause) {
    QTemporaryDir Dir;
    rlimit Old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
    // Exceeding the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored, the write fails with EFBIG instead.
    const auto OldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Old;
    // Only the soft limit drops, so it can be raised again without privileges. The 1 << 20 =
    // 1048576 bytes written below go far past 4096.
    Small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    const std::optional<SaveFailure> Failure =
        SaveFileWithCause(Dir.filePath(QStringLiteral("big.svg")), QByteArray(1 << 20, 'x'));
    // The limit and the signal handler belong to the whole process, so both are restored before an
    // ASSERT on the result can leave the test.
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldSignal);
    ASSERT_TRUE(Failure.has_value());
    EXPECT_EQ(Failure->SystemText, qt_error_string(EFBIG));
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing left behind";
}

// Hands out a header and then line ends for ever.
class EndlessDevice : public QIODevice {
  public:
    // Unbuffered keeps QIODevice from reading ahead, so Served counts what the reader really asked
    // for.
    EndlessDevice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 Served = 0;

  protected:
    qint64 readData(char* Data, qint64 MaxSize) override {
        static constexpr char Header[] = "Kurvilon\r\n";
        // Served runs on across calls, so the header comes out once however the reads are split.
        // sizeof counts the terminating zero, hence the minus one: indexes 0 to 9 are header, the
        // rest line ends.
        for (qint64 i = 0; i < MaxSize; ++i, ++Served)
            Data[i] = Served < qint64{sizeof Header - 1} ? Header[Served] : '\n';
        return MaxSize;
    }
    // Pure virtual in QIODevice, so it has to be defined; -1 reports an error.
    qint64 writeData(const char*, qint64) override { return -1; }
};

TEST(ReadGeneratorFile, ReadsGoldenFilesAndRefusesWhatItCannotRead) {
    // An empty optional is unequal to any generator, so a refused file fails here as well.
    EXPECT_EQ(ReadGeneratorFile(QString::fromStdString(GoldenPath("default.kvl"))).Gen, Generator{});
    EXPECT_EQ(ReadGeneratorFile(QString::fromStdString(GoldenPath("mixed.kvl"))).Gen, MixedGenerator());

    QTemporaryDir Dir;
    EXPECT_EQ(ReadGeneratorFile(Dir.filePath(QStringLiteral("missing.kvl"))).Error, ReadError::CannotOpen);
    EXPECT_EQ(ReadGeneratorFile(Dir.path()).Error, ReadError::CannotOpen);

    EndlessDevice Endless;
    EXPECT_EQ(ReadGenerator(Endless).Error, ReadError::TooLarge);
    // One byte beyond the limit is enough to tell a source that is too long from one that ends
    // exactly at the limit.
    EXPECT_LE(Endless.Served, qint64{MaxReadBytes} + 1);
}

} // namespace
