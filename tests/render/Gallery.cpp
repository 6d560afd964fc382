// SPDX-License-Identifier: GPL-3.0-or-later
#include "Gallery.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr TSegAttr ForwardLeft = MakeAttr(1, 1);
constexpr TSegAttr ForwardRight = MakeAttr(-1, 1);
constexpr TSegAttr ReverseLeft = MakeAttr(1, -1);

const Real Sqrt3 = std::sqrt(Real{3});

// The generator through the given vertices, the first at (0, 0), with one attribute per segment, built as
// the editor builds one: the last vertex dragged, the inner vertices inserted, the attributes chosen. A
// last vertex other than (1, 0) is finally dragged to (1, 0), which turns and scales the whole shape.
Generator Through(std::initializer_list<TFPoint> Vertices, std::initializer_list<TSegAttr> Attrs) {
    const TFPoint* V = Vertices.begin();
    const std::int32_t Segments = static_cast<std::int32_t>(Vertices.size()) - 1;
    const TFPoint UnitEnd = FPoint(1, 0);
    Generator G;
    if (V[Segments] != UnitEnd)
        G.MovePoint(1, V[Segments]);
    for (std::int32_t K = 1; K < Segments; ++K)
        G.InsertPoint(K - 1, V[K]);
    std::int32_t K = 0;
    for (const TSegAttr A : Attrs)
        G.SegAttr[K++] = A;
    G.Normalize();
    if (V[Segments] != UnitEnd) {
        G.MovePoint(Segments, UnitEnd);
        G.Normalize();
    }
    return G;
}

// Four thirds: a triangular bump on the middle third.
Generator Koch() {
    const Real T = Real{1} / 3;
    return Through(
        {FPoint(0, 0), FPoint(T, 0), FPoint(Real{1} / 2, Sqrt3 / 6), FPoint(2 * T, 0), FPoint(1, 0)},
        {ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft});
}

// Two halves of a right-angled tent, both on the same side.
Generator LevyC() {
    return Through({FPoint(0, 0), FPoint(Real{1} / 2, Real{1} / 2), FPoint(1, 0)},
                   {ForwardLeft, ForwardLeft});
}

// The same tent, its second half replaced in reverse: the folds alternate.
Generator HeighwayDragon() {
    return Through({FPoint(0, 0), FPoint(Real{1} / 2, Real{1} / 2), FPoint(1, 0)},
                   {ForwardLeft, ReverseLeft});
}

// Three segments of length 1/sqrt(3) turning +30, -90 and +30 degrees.
Generator Terdragon() {
    return Through(
        {FPoint(0, 0), FPoint(Real{1} / 2, Sqrt3 / 6), FPoint(Real{1} / 2, -Sqrt3 / 6), FPoint(1, 0)},
        {ForwardLeft, ForwardLeft, ForwardLeft});
}

// Seven unit steps on the triangular lattice, A B B A A A B, where B is A traversed backwards.
Generator PeanoGosper() {
    const Real H = Sqrt3 / 2;
    return Through(
        {FPoint(0, 0), FPoint(1, 0), FPoint(Real{3} / 2, -H), FPoint(Real{1} / 2, -H), FPoint(0, -2 * H),
         FPoint(1, -2 * H), FPoint(2, -2 * H), FPoint(Real{5} / 2, -H)},
        {ForwardLeft, ReverseLeft, ReverseLeft, ForwardLeft, ForwardLeft, ForwardLeft, ReverseLeft});
}

// Koch's four equal segments with an 85-degree apex: each rising one climbs 47.5 degrees.
Generator Cesaro() {
    constexpr Real ApexDegrees = 85;
    const Real Rise = (180 - ApexDegrees) / 2 * std::numbers::pi_v<Real> / 180;
    const Real L = 1 / (2 * (1 + std::cos(Rise)));
    return Through(
        {FPoint(0, 0), FPoint(L, 0), FPoint(Real{1} / 2, L * std::sin(Rise)), FPoint(1 - L, 0), FPoint(1, 0)},
        {ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft});
}

// Eight quarters: a square up, then a square down.
Generator Minkowski() {
    const Real Q = Real{1} / 4;
    return Through({FPoint(0, 0), FPoint(Q, 0), FPoint(Q, Q), FPoint(2 * Q, Q), FPoint(2 * Q, 0),
                    FPoint(2 * Q, -Q), FPoint(3 * Q, -Q), FPoint(3 * Q, 0), FPoint(1, 0)},
                   {ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft,
                    ForwardLeft});
}

// Half a hexagon whose outer segments are mirrored copies.
Generator SierpinskiArrowhead() {
    return Through(
        {FPoint(0, 0), FPoint(Real{1} / 4, Sqrt3 / 4), FPoint(Real{3} / 4, Sqrt3 / 4), FPoint(1, 0)},
        {ForwardRight, ForwardLeft, ForwardRight});
}

} // namespace

const std::vector<GalleryCurve>& Gallery() {
    static const std::vector<GalleryCurve> Curves{
        {"koch", "Koch curve", Koch, 5},
        {"levy-c", "Lévy C curve", LevyC, 10},
        {"heighway-dragon", "Heighway dragon", HeighwayDragon, 10},
        {"terdragon", "Terdragon", Terdragon, 7},
        {"peano-gosper", "Peano–Gosper curve", PeanoGosper, 4},
        {"cesaro", "Cesàro curve", Cesaro, 5},
        {"minkowski", "Quadratic Koch (Minkowski) curve", Minkowski, 3},
        {"sierpinski-arrowhead", "Sierpiński arrowhead curve", SierpinskiArrowhead, 7},
    };
    return Curves;
}

std::vector<std::string> PictureOptions(const GalleryCurve& Curve) {
    return {"--depth", std::to_string(Curve.PictureDepth), "--fit", "--size", "240x160", "--pen", "0"};
}
