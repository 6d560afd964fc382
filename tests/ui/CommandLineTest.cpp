// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks which command lines are answered with text instead of a window. Each ProgramCase goes
// through InformationRequest inside a fresh temporary folder, because a file lying in the current
// folder can change the answer. The last test starts the built program and compares what it prints
// with what the same function returns here.
struct ProgramCase {
    const char* Name;
    QStringList Args;
    bool Exits;                     // prints and exits instead of opening the window
    const char* Out;                // a part of what is printed
    const char* Existing = nullptr; // a file made in the current folder first
};

// GoogleTest finds this overload through the argument's namespace and names a failing case by it
// instead of dumping the struct's bytes.
void PrintTo(const ProgramCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class CommandLine : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CommandLine, HelpAndVersionUnlessAFileIsNamedSo) {
    const ProgramCase& C = GetParam();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    if (C.Existing) {
        QFile Named(Dir.filePath(QString::fromLatin1(C.Existing)));
        ASSERT_TRUE(Named.open(QIODevice::WriteOnly));
    }
    const QString Before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    const std::optional<QString> Text = InformationRequest(C.Args);
    // The current folder belongs to the whole process, so it is put back before the assertions,
    // which can leave the test early.
    QDir::setCurrent(Before);

    // Has to be an ASSERT: the search below dereferences Text, which is empty when the window
    // would open.
    ASSERT_EQ(Text.has_value(), C.Exits);
    if (C.Exits) {
        EXPECT_NE(Text->indexOf(QString::fromUtf8(C.Out)), -1) << Text->toStdString();
    }
}

// The arguments count as one joined text: "--he" and "lp" ask for help, while "--help" with
// "a.kvl" does not. Out is not read for the cases that open the window.
const ProgramCase Cases[] = {
    {"Help", {"--help"}, true, "Usage: kurvilon [FILE.kvl]\nKurvilon " KURVILON_VERSION " "},
    {"HelpNamesTheLicence",
     {"--help"},
     true,
     "Kurvilon is free software under the GNU General Public License, version 3 or later.\n"},
    {"HelpJoined", {"--he", "lp"}, true, "Usage: kurvilon"},
    {"Version", {"--version"}, true, "kurvilon " KURVILON_VERSION "\n"},
    {"AFileNamedVersionOpens", {"--ver", "sion"}, false, "", "--version"},
    {"ShortOptionIsAName", {"-h"}, false, ""},
    {"HelpWithAFile", {"--help", "a.kvl"}, false, ""},
    {"NoArguments", {}, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Program, CommandLine, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The program itself answers without a display and without opening its window.
TEST(CommandLineProgram, PrintsAndExitsWithoutAWindow) {
    for (const char* Option : {"--help", "--version"}) {
        SCOPED_TRACE(Option);
        QProcess P;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        // With these gone, a program that tried to open a window would have no display to find.
        for (const char* Var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            Env.remove(QLatin1String(Var));
        P.setProcessEnvironment(Env);
        P.start(QStringLiteral(KURVILON_EXE), {QString::fromLatin1(Option)});
        // False on a timeout and also when the program could not be started.
        ASSERT_TRUE(P.waitForFinished(30000));
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(P.readAllStandardOutput()),
                  *InformationRequest({QString::fromLatin1(Option)}));
        EXPECT_EQ(P.readAllStandardError(), QByteArray());
    }
}

} // namespace
