// SPDX-License-Identifier: GPL-3.0-or-later
#include "Gallery.h"

#include "Generators.h"

#include <cmath>
#include <numbers>

namespace {

constexpr TSegAttr ForwardLeft = MakeAttr(1, 1);
constexpr TSegAttr ForwardRight = MakeAttr(-1, 1);
constexpr TSegAttr ReverseLeft = MakeAttr(1, -1);

const Real Sqrt3 = std::sqrt(Real{3});

// Four thirds: a triangular bump on the middle third.
Generator Koch() {
    const Real T = Real{1} / 3;
    return AsEdited(
        {FPoint(0, 0), FPoint(T, 0), FPoint(Real{1} / 2, Sqrt3 / 6), FPoint(2 * T, 0), FPoint(1, 0)},
        {ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft});
}

// Two halves of a right-angled tent, both on the same side.
Generator LevyC() {
    return AsEdited({FPoint(0, 0), FPoint(Real{1} / 2, Real{1} / 2), FPoint(1, 0)},
                    {ForwardLeft, ForwardLeft});
}

// The same tent, its second half replaced in reverse: the folds alternate.
Generator HeighwayDragon() {
    return AsEdited({FPoint(0, 0), FPoint(Real{1} / 2, Real{1} / 2), FPoint(1, 0)},
                    {ForwardLeft, ReverseLeft});
}

// Three segments of length 1/sqrt(3) turning +30, -90 and +30 degrees (the name Terdragon is the shared
// fixture's, whose bits are set directly).
Generator TerdragonAsEdited() {
    return AsEdited(
        {FPoint(0, 0), FPoint(Real{1} / 2, Sqrt3 / 6), FPoint(Real{1} / 2, -Sqrt3 / 6), FPoint(1, 0)},
        {ForwardLeft, ForwardLeft, ForwardLeft});
}

// Seven unit steps on the triangular lattice, A B B A A A B, where B is A traversed backwards.
Generator PeanoGosper() {
    const Real H = Sqrt3 / 2;
    return AsEdited(
        {FPoint(0, 0), FPoint(1, 0), FPoint(Real{3} / 2, -H), FPoint(Real{1} / 2, -H), FPoint(0, -2 * H),
         FPoint(1, -2 * H), FPoint(2, -2 * H), FPoint(Real{5} / 2, -H)},
        {ForwardLeft, ReverseLeft, ReverseLeft, ForwardLeft, ForwardLeft, ForwardLeft, ReverseLeft});
}

// Koch's four equal segments with an 85-degree apex: each rising one climbs 47.5 degrees.
Generator Cesaro() {
    constexpr Real ApexDegrees = 85;
    const Real Rise = (180 - ApexDegrees) / 2 * std::numbers::pi_v<Real> / 180;
    const Real L = 1 / (2 * (1 + std::cos(Rise)));
    return AsEdited(
        {FPoint(0, 0), FPoint(L, 0), FPoint(Real{1} / 2, L * std::sin(Rise)), FPoint(1 - L, 0), FPoint(1, 0)},
        {ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft});
}

// Eight quarters: a square up, then a square down.
Generator Minkowski() {
    const Real Q = Real{1} / 4;
    return AsEdited({FPoint(0, 0), FPoint(Q, 0), FPoint(Q, Q), FPoint(2 * Q, Q), FPoint(2 * Q, 0),
                     FPoint(2 * Q, -Q), FPoint(3 * Q, -Q), FPoint(3 * Q, 0), FPoint(1, 0)},
                    {ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft, ForwardLeft,
                     ForwardLeft, ForwardLeft});
}

// Half a hexagon whose outer segments are mirrored copies.
Generator SierpinskiArrowhead() {
    return AsEdited(
        {FPoint(0, 0), FPoint(Real{1} / 4, Sqrt3 / 4), FPoint(Real{3} / 4, Sqrt3 / 4), FPoint(1, 0)},
        {ForwardRight, ForwardLeft, ForwardRight});
}

} // namespace

const std::vector<GalleryCurve>& Gallery() {
    static const std::vector<GalleryCurve> Curves{
        {"koch", "Koch curve", Koch, 5},
        {"levy-c", "Lévy C curve", LevyC, 10},
        {"heighway-dragon", "Heighway dragon", HeighwayDragon, 10},
        {"terdragon", "Terdragon", TerdragonAsEdited, 7},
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
