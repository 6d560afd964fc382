// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks three path helpers with tables of input and expected output: adding the extension, taking
// the file name, and making a path absolute. The first two are compared as plain strings and share
// NameCase. The last one depends on real files, so its fixture switches the process to a temporary
// current directory and back.
struct NameCase {
    const char* Input;
    const char* Expected;
};

TEST(WithKvlExtension, AppendsUnlessTheExtensionIsExactlyKvl) {
    // The comparison is case-sensitive and looks at the very end of the path, so "abc.KVL" and
    // "abc.kvl " with a trailing blank both get a second extension, and a folder named dir.kvl
    // doesn't count.
    const NameCase Cases[] = {
        {"abc", "abc.kvl"},
        {"abc.kvl", "abc.kvl"},
        {"abc.KVL", "abc.KVL.kvl"},
        {"abc.txt", "abc.txt.kvl"},
        {"abc.", "abc..kvl"},
        {"abc.kvl.txt", "abc.kvl.txt.kvl"},
        {"abc.kvl ", "abc.kvl .kvl"},
        {".kvl", ".kvl"},
        {"/home/u/dir.kvl/abc", "/home/u/dir.kvl/abc.kvl"},
        {"/home/u.d/abc", "/home/u.d/abc.kvl"},
        {"/home/u/x.kvl", "/home/u/x.kvl"},
    };
    for (const NameCase& C : Cases)
        EXPECT_EQ(WithKvlExtension(QString::fromUtf8(C.Input)), QString::fromUtf8(C.Expected)) << C.Input;
}

TEST(FileNamePart, IsTheLastComponent) {
    const NameCase Cases[] = {
        {"/data/abc.kvl", "abc.kvl"},
        {"abc.kvl", "abc.kvl"},
        {"rel/dir/Name With Blanks.kvl", "Name With Blanks.kvl"},
#ifdef Q_OS_WIN
        {"C:\\data\\abc.kvl", "abc.kvl"},
        {"C:abc.kvl", "abc.kvl"},
#endif
    };
    for (const NameCase& C : Cases)
        EXPECT_EQ(FileNamePart(QString::fromUtf8(C.Input)), QString::fromUtf8(C.Expected)) << C.Input;
}

// Runs in a temporary current directory holding Dir/File.kvl.
class LongPathNameTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        ASSERT_TRUE(QDir(Tmp.path()).mkpath(QStringLiteral("Dir")));
        // Opening for writing creates the empty file, and it is closed on leaving SetUp.
        QFile File(Tmp.path() + QStringLiteral("/Dir/File.kvl"));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QDir::setCurrent(Tmp.path()));
        // Asked again because the system may spell the directory differently from Tmp.path(), for
        // example with symbolic links resolved.
        Cwd = QDir::currentPath();
    }
    // Runs before Tmp is destroyed, so the directory is no longer current when it is removed.
    void TearDown() override { QDir::setCurrent(Saved); }

    QTemporaryDir Tmp;
    // Initialised with the fixture object, before SetUp changes the directory.
    QString Saved = QDir::currentPath();
    QString Cwd;
};

TEST_F(LongPathNameTest, MakesThePathAbsoluteWithStoredNames) {
    // On a case-insensitive file system the stored spelling replaces the one written.
    const bool CaseInsensitive = QFileInfo::exists(Cwd + QStringLiteral("/DIR/FILE.KVL"));
    const QString Stored = Cwd + QStringLiteral("/Dir/File.kvl");
    // Doubled and trailing slashes and a leading "./" disappear, but ".." is kept as written, and
    // so are the parts of a path that doesn't exist. An empty path stays empty instead of becoming
    // the current directory.
    const struct {
        QString Input;
        QString Expected;
    } Cases[] = {
        {QString(), QString()},
        {QStringLiteral("Dir/File.kvl"), Stored},
        {QStringLiteral("./Dir//File.kvl"), Stored},
        {QStringLiteral("Dir/File.kvl/"), Stored},
        {Stored, Stored},
        {QStringLiteral("Dir/../Dir/File.kvl"), Cwd + QStringLiteral("/Dir/../Dir/File.kvl")},
        {QStringLiteral("Dir/Missing/Sub/x.kvl"), Cwd + QStringLiteral("/Dir/Missing/Sub/x.kvl")},
        {QStringLiteral("dir/file.kvl"), CaseInsensitive ? Stored : Cwd + QStringLiteral("/dir/file.kvl")},
        {QStringLiteral("Dir/FILE.kvl"), CaseInsensitive ? Stored : Cwd + QStringLiteral("/Dir/FILE.kvl")},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(LongPathName(C.Input), C.Expected) << C.Input.toStdString();
}

} // namespace
