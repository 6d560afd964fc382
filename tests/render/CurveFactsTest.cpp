// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveAnalysis.h"
#include "Expansion.h"
#include "Gallery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

namespace {

// What is known of each classic curve: its similarity dimension and how it meets itself at the deepest
// depth the window offers.
struct CurveFacts {
    // Has to match a GalleryCurve's Name exactly, since the test looks the construction up by it.
    const char* Name;
    double Dimension;
    bool PlaneFilling;
    SelfContact Contact;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of CurveFacts.
void PrintTo(const CurveFacts& F, std::ostream* Os) {
    *Os << F.Name;
}

// Cesàro's four segments are 1 / (2 (1 + cos 47.5°)) long.
const double CesaroRatio = 1 / (2 * (1 + std::cos(47.5 * std::numbers::pi / 180)));

// For N equal segments of ratio r the dimension is log N / -log r: Minkowski's eight quarters give
// log 8 / log 4 = 1.5, and Cesàro's ratio of about 0.298 gives about 1.146.
const CurveFacts KnownFacts[] = {
    {"koch", std::log(4.0) / std::log(3.0), false, SelfContact::None},
    {"levy-c", 2, true, SelfContact::Overlapping},
    {"heighway-dragon", 2, true, SelfContact::Touching},
    {"terdragon", 2, true, SelfContact::Touching},
    {"peano-gosper", 2, true, SelfContact::None},
    {"cesaro", std::log(4.0) / -std::log(CesaroRatio), false, SelfContact::None},
    {"minkowski", 1.5, false, SelfContact::None},
    {"sierpinski-arrowhead", std::log(3.0) / std::log(2.0), false, SelfContact::None},
};

class GalleryFacts : public ::testing::TestWithParam<CurveFacts> {};

TEST_P(GalleryFacts, AtTheDeepestOfferedDepth) {
    const CurveFacts& F = GetParam();
    const GalleryCurve* C = nullptr;
    for (const GalleryCurve& G : Gallery())
        if (std::string(G.Name) == F.Name)
            C = &G;
    // A name missing from the gallery stops the test here, before Build is called through a null
    // pointer.
    ASSERT_NE(C, nullptr);
    const Generator Gen = C->Build();
    // PointCount counts pieces, not points. Koch stops at depth 8 with 65536 pieces because depth
    // 9 would need 262144; the dragon stops at MaxDepth instead.
    std::int32_t Depth = 1;
    while (Depth < MaxDepth && PointCount(Gen, Depth + 1) < DepthPieceLimit)
        ++Depth;
    Tpolyline Line;
    BuildCurve(Gen, Line, Depth);
    const CurveAnalysis A = AnalyseCurve(Gen, Depth, Line);

    ASSERT_TRUE(A.SimilarityDimension.has_value());
    EXPECT_NEAR(static_cast<double>(*A.SimilarityDimension), F.Dimension, 1e-12);
    EXPECT_EQ(A.PlaneFilling, F.PlaneFilling);
    EXPECT_EQ(A.Contact.Kind, F.Contact);
    // A first contact is reported exactly when the curve meets itself.
    EXPECT_EQ(A.Contact.First.has_value(), F.Contact != SelfContact::None);
    EXPECT_TRUE(A.Complete);
    EXPECT_EQ(A.Pieces, Line.Count);

    // The recurrence gives the sum of the pieces' lengths, and the bounds are the store's.
    long double Sum = 0;
    for (std::int32_t I = 0; I < Line.Count; ++I)
        Sum += std::hypot(Line.Pts[I + 1].X - Line.Pts[I].X, Line.Pts[I + 1].Y - Line.Pts[I].Y);
    // The tolerance is relative because the length can grow with depth: Koch's is (4/3)^8, about
    // 9.99, at depth 8.
    EXPECT_NEAR(static_cast<double>(A.Length), static_cast<double>(Sum), 1e-12 * static_cast<double>(Sum));
    EXPECT_EQ(A.MinX, Line.MinX);
    EXPECT_EQ(A.MinY, Line.MinY);
    EXPECT_EQ(A.MaxX, Line.MaxX);
    EXPECT_EQ(A.MaxY, Line.MaxY);
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryFacts, ::testing::ValuesIn(KnownFacts), [](const auto& Info) {
    // GoogleTest does not accept dashes in parameter names, so "levy-c" becomes "levy_c".
    std::string Name = Info.param.Name;
    for (char& Ch : Name)
        if (Ch == '-')
            Ch = '_';
    return Name;
});

} // namespace
