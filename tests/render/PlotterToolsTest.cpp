// SPDX-License-Identifier: GPL-3.0-or-later
// The plotter files as the tools their users have read them: hp2xx for HPGL, an interpreter from npm for
// G-code. Each test skips where its tool is missing.
#include "CurveStream.h"
#include "GeneratorFileIO.h"
#include "PlotLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class PlotterTools : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(KURVILON_EXAMPLES_DIR "/heighway-dragon.kvl"), Path("dragon.kvl")));
    }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // Runs a program in the scratch folder; its standard output, or a failure.
    static std::pair<bool, QByteArray> Run(const QString& Program, const QStringList& Args,
                                           const QString& In) {
        QProcess P;
        P.setWorkingDirectory(In);
        P.start(Program, Args);
        const bool Done =
            P.waitForFinished(120000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
        EXPECT_TRUE(Done) << Program.toStdString() << ": " << P.readAllStandardError().toStdString();
        return {Done, P.readAllStandardOutput()};
    }
    bool Render(const QStringList& Args) {
        return Run(QStringLiteral(KURVILON_RENDER_EXE), Args, Dir.path()).first;
    }

    QTemporaryDir Dir;
};

// The pixels darker than mid grey, and the box around them.
struct Ink {
    std::vector<std::pair<int, int>> Pixels;
    int X0 = 1 << 30, Y0 = 1 << 30, X1 = -1, Y1 = -1;
};
Ink InkOf(const QImage& Image) {
    Ink Out;
    const QImage Grey = Image.convertToFormat(QImage::Format_Grayscale8);
    for (int Y = 0; Y < Grey.height(); ++Y)
        for (int X = 0; X < Grey.width(); ++X)
            if (Grey.constScanLine(Y)[X] < 128) {
                Out.Pixels.emplace_back(X, Y);
                Out.X0 = std::min(Out.X0, X), Out.X1 = std::max(Out.X1, X);
                Out.Y0 = std::min(Out.Y0, Y), Out.Y1 = std::max(Out.Y1, Y);
            }
    return Out;
}

// Whether every ink pixel of A, laid over B box onto box, is within Reach pixels of B's ink.
bool Covers(const Ink& A, const Ink& B, const QImage& BImage, int Reach) {
    const QImage Grey = BImage.convertToFormat(QImage::Format_Grayscale8);
    const double Sx = static_cast<double>(B.X1 - B.X0) / std::max(1, A.X1 - A.X0);
    const double Sy = static_cast<double>(B.Y1 - B.Y0) / std::max(1, A.Y1 - A.Y0);
    for (const auto& [X, Y] : A.Pixels) {
        const int Bx = B.X0 + static_cast<int>(std::lround((X - A.X0) * Sx));
        const int By = B.Y0 + static_cast<int>(std::lround((Y - A.Y0) * Sy));
        bool Near = false;
        for (int Dy = -Reach; Dy <= Reach && !Near; ++Dy)
            for (int Dx = -Reach; Dx <= Reach && !Near; ++Dx) {
                const int Px = Bx + Dx, Py = By + Dy;
                Near = Px >= 0 && Py >= 0 && Px < Grey.width() && Py < Grey.height() &&
                       Grey.constScanLine(Py)[Px] < 128;
            }
        if (!Near) {
            ADD_FAILURE() << "ink at " << X << "," << Y << " has none near " << Bx << "," << By;
            return false;
        }
    }
    return true;
}

// hp2xx draws the HPGL file as the renderer's PNG of the same size shows the curve, within a pixel or so.
TEST_F(PlotterTools, Hp2xxDrawsTheHpglAsThePngShowsIt) {
    const QString Hp2xx = QStandardPaths::findExecutable(QStringLiteral("hp2xx"));
    if (Hp2xx.isEmpty())
        GTEST_SKIP() << "hp2xx is not installed";
    ASSERT_TRUE(Render({"-d", "8", "--plot-size", "100mm", "-o", "dragon.hpgl", "dragon.kvl"}));
    ASSERT_TRUE(
        Run(Hp2xx, {"-q", "-m", "png", "-t", "-d", "96", "-f", "hpgl.png", "dragon.hpgl"}, Dir.path()).first);
    const QImage Plotted(Path("hpgl.png"));
    ASSERT_FALSE(Plotted.isNull());
    // 100 mm at 96 pixels per inch, and a pixel or two of hp2xx's own margin.
    EXPECT_NEAR(Plotted.width(), 100 / MmPerInch * 96, 4);
    const QString Size = QStringLiteral("%1x%2").arg(Plotted.width()).arg(Plotted.height());
    ASSERT_TRUE(Render({"-d", "8", "--fit", "--pen", "0", "--background", "#FFFFFF", "--color", "#000000",
                        "--size", Size, "-o", "dragon.png", "dragon.kvl"}));
    const QImage Shown(Path("dragon.png"));
    const Ink A = InkOf(Plotted), B = InkOf(Shown);
    ASSERT_FALSE(A.Pixels.empty());
    ASSERT_FALSE(B.Pixels.empty());
    EXPECT_TRUE(Covers(A, B, Shown, 2));
    EXPECT_TRUE(Covers(B, A, Plotted, 2));
}

// An interpreter from npm finds the toolpath the size asked for, draws only on the curve and lowers the
// pen only to draw.
TEST_F(PlotterTools, GcodeInterpreterFindsTheCurveAtItsSize) {
    const QString Node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString Script = QStringLiteral(KURVILON_GCODE_CHECK_DIR "/toolpath.js");
    if (Node.isEmpty() ||
        !QFileInfo::exists(QStringLiteral(KURVILON_GCODE_CHECK_DIR "/node_modules/gcode-toolpath")))
        GTEST_SKIP() << "Node or gcode-toolpath is not installed (scripts/install-deps.sh installs them)";
    constexpr double Width = 150;
    constexpr std::int32_t Depth = 7;
    ASSERT_TRUE(
        Render({"-d", QString::number(Depth), "--plot-size", "150mm", "-o", "dragon.gcode", "dragon.kvl"}));
    const auto [Done, Moves] = Run(Node, {Script, Path("dragon.gcode")}, Dir.path());
    ASSERT_TRUE(Done);

    // The curve's points on the sheet, on the G-code's grid of thousandths of a millimetre.
    GeneratorReadResult Read = ReadGeneratorFile(Path("dragon.kvl"));
    ASSERT_TRUE(Read.Gen && Read.Gen->Normalize());
    const Generator& G = *Read.Gen;
    const PlotLayout Layout(StreamBounds(G, Depth), PlotExtent{Width, 0});
    struct Gather final : public CurveSink {
        const PlotLayout* L;
        std::set<std::pair<long long, long long>> OnGrid;
        bool Take(std::span<const TFPoint> Points) override {
            for (const TFPoint& P : Points) {
                const TFPoint S = L->ToSheet(P);
                OnGrid.emplace(std::llround(S.X * 1000), std::llround(S.Y * 1000));
            }
            return true;
        }
    } Curve;
    Curve.L = &Layout;
    StreamCurve(G, Depth, Curve);

    double MinX = 1e9, MaxX = -1e9, MinY = 1e9, MaxY = -1e9;
    int Drawn = 0;
    for (const QByteArray& Line : Moves.split('\n')) {
        const QList<QByteArray> F = Line.split(' ');
        if (F.size() != 7)
            continue;
        const double X = F[4].toDouble(), Y = F[5].toDouble(), Z = F[6].toDouble();
        const bool Drawing = F[0] == "G1";
        const bool Travel = F[1] != F[4] || F[2] != F[5];
        // The pen is down (Z 0) exactly while drawing, up for every travel in x or y.
        if (Drawing || Travel) {
            EXPECT_EQ(Z, Drawing ? 0 : 5) << Line.toStdString();
        }
        if (!Drawing)
            continue;
        ++Drawn;
        EXPECT_EQ(F[3].toDouble(), 0) << Line.toStdString();
        EXPECT_TRUE(Curve.OnGrid.count({std::llround(X * 1000), std::llround(Y * 1000)}))
            << Line.toStdString() << " ends off the curve";
        MinX = std::min(MinX, X), MaxX = std::max(MaxX, X), MinY = std::min(MinY, Y),
        MaxY = std::max(MaxY, Y);
    }
    EXPECT_EQ(Drawn, 1 << Depth); // the dragon turns at every vertex: nothing to merge
    EXPECT_NEAR(MaxX - MinX, Width, 0.05);
    EXPECT_NEAR(MaxY - MinY, Layout.SheetHeight(), 0.05);
}

} // namespace
