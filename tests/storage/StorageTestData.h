// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

// golden/mixed.kvl: three segments with every kind of attribute, negative values and the last slot set.
inline Generator MixedGenerator() {
    Generator G;
    G.SegCount = 3;
    G.GenPts[0] = FPoint(-2.5L, 1);
    G.GenPts[1] = FPoint(-1.5L, 3);
    G.GenPts[2] = FPoint(0.5L, -1);
    G.GenPts[3] = FPoint(1.5L, 1);
    // Must follow the vertices, as it derives the unit points from them: the base runs 4 to the
    // right from (-2.5, 1), so (-1.5, 3) becomes (0.25, 0.5).
    G.Normalize();
    G.SegAttr[0] = MakeAttr(-1, 1);
    G.SegAttr[1] = MakeAttr(1, -1);
    G.SegAttr[2] = MakeAttr(0, 1);
    G.SegAttr[3] = MakeAttr(-1, -1);
    return G;
}

inline std::string GoldenPath(const std::string& Name) {
    return std::string(KURVILON_STORAGE_GOLDEN_DIR) + "/" + Name;
}

inline std::string ReadBytes(const std::string& Path) {
    // Binary mode keeps "\r\n" intact on every platform. A file that can't be opened gives an
    // empty string.
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline std::string Golden(const std::string& Name) {
    return ReadBytes(GoldenPath(Name));
}
