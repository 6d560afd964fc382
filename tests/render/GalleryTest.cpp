// SPDX-License-Identifier: GPL-3.0-or-later
#include "Gallery.h"
#include "CurveAnalysis.h"
#include "Expansion.h"
#include "GeneratorFile.h"
#include "GeneratorFileIO.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What is known of each classic curve, independently of how the gallery builds it.
struct KnownCurve {
    const char* Name;
    std::int32_t Segments;
    std::vector<std::pair<std::int32_t, std::int32_t>> PointsAtDepth; // depth, points in the store
    std::int32_t Deepest;                                             // the deepest depth the window offers
    std::int32_t SimpleDepth; // a depth at which no straight piece is drawn twice; 0 when the curve retraces
    double Dimension;         // the similarity dimension
    bool PlaneFilling;
    SelfContact Contact; // how the curve meets itself at the deepest depth
    // The limit curve: the outline's dimension when a recurrence of its lengths is confirmed (NaN when the
    // curve is on no lattice, 0 when the dimension is only an estimate), the tile's area (0 for none) and
    // the convex hull's area and perimeter.
    double BoundaryDimension = 0;
    double TileArea = 0;
    double HullArea = 0;
    double HullPerimeter = 0;
};

// Cesàro's four segments are 1 / (2 (1 + cos 47.5°)) long.
const double CesaroRatio = 1 / (2 * (1 + std::cos(47.5 * std::numbers::pi / 180)));
// Its hull is the triangle under the generator's apex.
const double CesaroApex = CesaroRatio * std::sin(47.5 * std::numbers::pi / 180);
const double Sqrt3 = std::sqrt(3.0);
const double Log4Over3 = std::log(4.0) / std::log(3.0);
const double NoLattice = std::nan("");

const KnownCurve KnownCurves[] = {
    {"koch",
     4,
     {{1, 5}, {3, 65}, {8, 65537}},
     8,
     5,
     Log4Over3,
     false,
     SelfContact::None,
     Log4Over3,
     0,
     Sqrt3 / 12,
     1 + 2 / Sqrt3},
    {"levy-c",
     2,
     {{1, 3}, {3, 9}, {16, 65537}},
     16,
     0,
     2,
     true,
     SelfContact::Overlapping,
     0,
     0,
     2.1874999999818101,
     5.6213203435390631},
    {"heighway-dragon",
     2,
     {{1, 3}, {10, 1025}, {16, 65537}},
     16,
     12,
     2,
     true,
     SelfContact::Touching,
     1.5236270862024918,
     0.5,
     1.1666666666533274,
     4.1292731001326719},
    {"terdragon",
     3,
     {{1, 4}, {5, 244}, {11, 177148}},
     11,
     7,
     2,
     true,
     SelfContact::Touching,
     Log4Over3,
     Sqrt3 / 6,
     0.52322368144990424,
     2.8188149248627315},
    {"peano-gosper",
     7,
     {{1, 8}, {3, 344}, {6, 117650}},
     6,
     4,
     2,
     true,
     SelfContact::None,
     2,
     Sqrt3 / 2,
     1.0254079292295338,
     3.6457513110503685},
    {"cesaro",
     4,
     {{1, 5}, {4, 257}, {8, 65537}},
     8,
     5,
     std::log(4.0) / -std::log(CesaroRatio),
     false,
     SelfContact::None,
     NoLattice,
     0,
     CesaroApex / 2,
     1 + 2 * std::hypot(0.5, CesaroApex)},
    {"minkowski",
     8,
     {{1, 9}, {3, 513}, {5, 32769}},
     5,
     3,
     1.5,
     false,
     SelfContact::None,
     1.5,
     0,
     1.0 / 3,
     2.4335210265756146},
    {"sierpinski-arrowhead",
     3,
     {{1, 4}, {6, 730}, {11, 177148}},
     11,
     7,
     std::log(3.0) / std::log(2.0),
     false,
     SelfContact::None,
     std::log(3.0) / std::log(2.0),
     0,
     Sqrt3 / 4,
     3},
};

std::string Examples(const std::string& Name) {
    return std::string(KURVILON_EXAMPLES_DIR) + "/" + Name;
}

const GalleryCurve* Construction(const std::string& Name) {
    for (const GalleryCurve& C : Gallery())
        if (Name == C.Name)
            return &C;
    return nullptr;
}

// Pieces as pairs of end points snapped to a fine grid, so that one piece drawn twice, in either
// direction, gives the same key.
bool DrawsAPieceTwice(const Tpolyline& Line) {
    constexpr Real Grid = 1e9L;
    using Key = std::pair<long long, long long>;
    const auto Snap = [](TFPoint P) { return Key{std::llround(P.X * Grid), std::llround(P.Y * Grid)}; };
    std::set<std::pair<Key, Key>> Seen;
    for (std::int32_t I = 0; I < Line.Count; ++I) {
        const Key A = Snap(Line.Pts[I]);
        const Key B = Snap(Line.Pts[I + 1]);
        if (!Seen.insert(A < B ? std::pair{A, B} : std::pair{B, A}).second)
            return true;
    }
    return false;
}

void PrintTo(const KnownCurve& K, std::ostream* Os) {
    *Os << K.Name;
}

class GalleryFile : public ::testing::TestWithParam<KnownCurve> {};

TEST_P(GalleryFile, IsWhatTheWriterWritesForItsConstruction) {
    const GalleryCurve* C = Construction(GetParam().Name);
    ASSERT_NE(C, nullptr);
    QFile F(QString::fromStdString(Examples(std::string(C->Name) + ".kvl")));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly)) << F.fileName().toStdString();
    EXPECT_EQ(F.readAll().toStdString(), WriteGenerator(C->Build()).value());
}

TEST_P(GalleryFile, LoadsAndExpandsToTheKnownCurve) {
    const KnownCurve& K = GetParam();
    GeneratorReadResult Read =
        ReadGeneratorFile(QString::fromStdString(Examples(std::string(K.Name) + ".kvl")));
    ASSERT_TRUE(Read.Gen) << static_cast<int>(Read.Error);
    Generator& Gen = *Read.Gen;
    ASSERT_TRUE(Gen.Normalize());
    EXPECT_EQ(Gen.SegCount, K.Segments);
    EXPECT_LT(PointCount(Gen, K.Deepest), DepthPieceLimit);
    if (K.Deepest < MaxDepth) {
        EXPECT_GE(PointCount(Gen, K.Deepest + 1), DepthPieceLimit);
    }

    Tpolyline Line;
    for (const auto& [Depth, Points] : K.PointsAtDepth) {
        BuildCurve(Gen, Line, Depth);
        EXPECT_EQ(Line.Count + 1, Points) << "depth " << Depth;
        EXPECT_EQ(PointCount(Gen, Depth), Points - 1) << "depth " << Depth;
        EXPECT_EQ(Line.Pts[0], FPoint(0, 0));
        EXPECT_NEAR(Line.Pts[Line.Count].X, 1, 1e-12);
        EXPECT_NEAR(Line.Pts[Line.Count].Y, 0, 1e-12);
    }
    if (K.SimpleDepth > 0) {
        BuildCurve(Gen, Line, K.SimpleDepth);
        EXPECT_FALSE(DrawsAPieceTwice(Line)) << "depth " << K.SimpleDepth;
    }
}

TEST_P(GalleryFile, HasItsKnownFactsAtTheDeepestOfferedDepth) {
    const KnownCurve& K = GetParam();
    const GalleryCurve* C = Construction(K.Name);
    ASSERT_NE(C, nullptr);
    const Generator Gen = C->Build();
    Tpolyline Line;
    BuildCurve(Gen, Line, K.Deepest);
    const CurveAnalysis A = AnalyseCurve(Gen, K.Deepest, Line);

    ASSERT_TRUE(A.SimilarityDimension.has_value());
    EXPECT_NEAR(static_cast<double>(*A.SimilarityDimension), K.Dimension, 1e-12);
    EXPECT_EQ(A.PlaneFilling, K.PlaneFilling);
    EXPECT_EQ(A.Contact.Kind, K.Contact);
    EXPECT_EQ(A.Contact.First.has_value(), K.Contact != SelfContact::None);
    EXPECT_TRUE(A.Complete);
    EXPECT_EQ(A.Pieces, Line.Count);

    // The recurrence gives the sum of the pieces' lengths, and the bounds are the store's.
    long double Sum = 0;
    for (std::int32_t I = 0; I < Line.Count; ++I)
        Sum += std::hypot(Line.Pts[I + 1].X - Line.Pts[I].X, Line.Pts[I + 1].Y - Line.Pts[I].Y);
    EXPECT_NEAR(static_cast<double>(A.Length), static_cast<double>(Sum), 1e-12 * static_cast<double>(Sum));
    EXPECT_EQ(A.MinX, Line.MinX);
    EXPECT_EQ(A.MinY, Line.MinY);
    EXPECT_EQ(A.MaxX, Line.MaxX);
    EXPECT_EQ(A.MaxY, Line.MaxY);

    // The limit curve's facts.
    ASSERT_EQ(A.Boundary.has_value(), !std::isnan(K.BoundaryDimension));
    if (A.Boundary) {
        EXPECT_EQ(A.Boundary->Exact, K.BoundaryDimension != 0);
        if (K.BoundaryDimension != 0) {
            EXPECT_NEAR(static_cast<double>(A.Boundary->Dimension.value()), K.BoundaryDimension, 1e-12);
        }
    }
    EXPECT_EQ(A.TileArea.has_value(), K.TileArea != 0);
    if (A.TileArea) {
        EXPECT_NEAR(static_cast<double>(*A.TileArea), K.TileArea, 1e-15);
    }
    ASSERT_TRUE(A.Hull.has_value());
    EXPECT_NEAR(static_cast<double>(A.Hull->Area), K.HullArea, 1e-9 * K.HullArea);
    EXPECT_NEAR(static_cast<double>(A.Hull->Perimeter), K.HullPerimeter, 1e-9 * K.HullPerimeter);
}

TEST_P(GalleryFile, HasItsSmallPicture) {
    QImage Picture;
    ASSERT_TRUE(
        Picture.load(QString::fromStdString(Examples("png/" + std::string(GetParam().Name) + ".png"))));
    EXPECT_EQ(Picture.size(), QSize(240, 160));
}

// The committed picture is what the renderer draws now, pixel for pixel, so it cannot go stale.
TEST_P(GalleryFile, PictureIsWhatTheRendererDrawsNow) {
    const GalleryCurve* C = Construction(GetParam().Name);
    ASSERT_NE(C, nullptr);
    QStringList Args;
    for (const std::string& Option : PictureOptions(*C))
        Args << QString::fromStdString(Option);
    Args << "--format"
         << "png"
         << "-o"
         << "-" << QString::fromStdString(Examples(std::string(C->Name) + ".kvl"));
    QProcess Render;
    Render.start(QStringLiteral(KURVILON_RENDER_EXE), Args);
    ASSERT_TRUE(Render.waitForFinished(-1));
    ASSERT_EQ(Render.exitCode(), 0) << Render.readAllStandardError().toStdString();
    QImage Drawn;
    ASSERT_TRUE(Drawn.loadFromData(Render.readAllStandardOutput(), "PNG"));
    QImage Committed;
    ASSERT_TRUE(Committed.load(QString::fromStdString(Examples("png/" + std::string(C->Name) + ".png"))));
    const QImage A = Drawn.convertToFormat(QImage::Format_RGB32);
    const QImage B = Committed.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(A.size(), B.size());
    int Differ = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            Differ += A.pixel(X, Y) != B.pixel(X, Y);
    EXPECT_EQ(Differ, 0) << "pixels differ; `cmake --build build --target gallery` redraws the gallery";
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryFile, ::testing::ValuesIn(KnownCurves), [](const auto& Info) {
    std::string Name = Info.param.Name;
    std::erase(Name, '-');
    return Name;
});

// Every construction is in the table above, so none goes unchecked.
TEST(Gallery, EveryConstructionIsKnown) {
    std::set<std::string> Known;
    for (const KnownCurve& K : KnownCurves)
        Known.insert(K.Name);
    for (const GalleryCurve& C : Gallery())
        EXPECT_TRUE(Known.contains(C.Name)) << C.Name;
    EXPECT_EQ(Known.size(), Gallery().size());
}

} // namespace
