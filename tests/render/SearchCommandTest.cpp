// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFileIO.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the renderer executable as a child process and checks its command-line search from outside,
// through exit status, standard output and written files. Each test makes its own temporary
// directory and passes it to Render as the working directory, so relative names in the arguments
// resolve there. Search builds the argument list shared by the sharding and output tests, which
// append their own options to it. A child that crashes yields status -1, which no test expects.
struct Outcome {
    int Status = -1;
    QByteArray Out;
};

Outcome Render(const QStringList& Args, const QString& Dir) {
    QProcess P;
    P.setWorkingDirectory(Dir);
    P.start(QStringLiteral(KURVILON_RENDER_EXE), Args);
    P.waitForFinished(120000);
    return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1, P.readAllStandardOutput()};
}

QStringList Search(int N) {
    return {"--search", "triangular", "--segments", QString::number(N), "--require", "plane-filling"};
}

// The outputs of three shards, merged in any order, are the unsharded output byte for byte.
TEST(SearchCommand, MergedShardsPrintTheWholeSearch) {
    QTemporaryDir Dir;
    const Outcome Whole = Render(Search(9), Dir.path());
    ASSERT_EQ(Whole.Status, 0);
    QStringList Files;
    for (int I : {2, 3, 1}) {
        const Outcome Part = Render(Search(9) << "--shard" << QStringLiteral("%1/3").arg(I), Dir.path());
        ASSERT_EQ(Part.Status, 0);
        const QString Name = QStringLiteral("shard-%1.json").arg(I);
        QFile F(QDir(Dir.path()).filePath(Name));
        // F is closed by its destructor at the end of each pass, which flushes the shard to disk
        // before the merge reads it.
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Part.Out);
        Files << Name;
    }
    const Outcome Merged = Render(QStringList{"--merge"} << Files, Dir.path());
    EXPECT_EQ(Merged.Status, 0);
    EXPECT_EQ(Merged.Out, Whole.Out);
    // Files[0] and Files[1] hold shards 2 and 3, so shard 1 is missing and the merge must fail
    // with 1, not the 2 expected for bad arguments.
    EXPECT_EQ(Render({"--merge", Files[0], Files[1]}, Dir.path()).Status, 1);
}

TEST(SearchCommand, WritesEveryShapeAndAContactSheet) {
    QTemporaryDir Dir;
    const Outcome R = Render(Search(7) << "-o"
                                       << "tri7",
                             Dir.path());
    ASSERT_EQ(R.Status, 0);
    const QJsonObject O = QJsonDocument::fromJson(R.Out).object();
    EXPECT_EQ(O.value("lattice").toString(), "triangular");
    const QJsonArray Results = O.value("results").toArray();
    ASSERT_EQ(O.value("shapes").toInt(), Results.size());
    // Output that is not JSON parses to an empty object, whose 0 shapes would match 0 results
    // above; this check catches it.
    ASSERT_GT(Results.size(), 1);
    const QDir Out(QDir(Dir.path()).filePath("tri7"));
    for (int I = 1; I <= Results.size(); ++I) {
        // File numbers start at 1 and are padded to three digits, so Results[0] belongs to
        // shape-001.kvl.
        const QString Kvl = Out.filePath(QStringLiteral("shape-%1.kvl").arg(I, 3, 10, QLatin1Char('0')));
        const GeneratorReadResult Read = ReadGeneratorFile(Kvl);
        ASSERT_TRUE(Read.Gen) << Kvl.toStdString();
        EXPECT_EQ(Read.Gen->SegCount, 7);
        // An open chain of 7 segments has 8 vertices.
        EXPECT_EQ(Results[I - 1]
                      .toObject()
                      .value("generators")
                      .toArray()[0]
                      .toObject()
                      .value("vertices")
                      .toArray()
                      .size(),
                  8);
    }
    // The next number must be unused: with 12 results, shape-013.kvl may not exist.
    EXPECT_FALSE(Out.exists(QStringLiteral("shape-%1.kvl").arg(Results.size() + 1, 3, 10, QLatin1Char('0'))));
    EXPECT_FALSE(QImage(Out.filePath("sheet.png")).isNull());
}

TEST(SearchCommand, RefusesBadArguments) {
    QTemporaryDir Dir;
    // In order: an unaccepted lattice, no segment count, a family refused with this lattice, and
    // shard 4 of only 3.
    for (const QStringList& Args :
         {QStringList{"--search", "hexagonal", "--segments", "3"}, QStringList{"--search", "triangular"},
          QStringList{"--search", "triangular", "--segments", "5", "--family", "folding"},
          QStringList{"--search", "square", "--segments", "5", "--shard", "4/3"}})
        EXPECT_EQ(Render(Args, Dir.path()).Status, 2) << Args.join(' ').toStdString();
}

} // namespace
