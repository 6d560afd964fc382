// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"
#include "Viewport.h"

#include <gtest/gtest.h>

// The view a fresh window gives an image of W x H pixels (the designed curve image by default).
inline Viewport DefaultView(int W = 636, int H = 631) {
    Viewport V;
    V.ViewResized(W, H);
    V.ResetView(W, H);
    return V;
}

// The Heighway dragon: two replaced segments at right angles, the second reversed.
inline Generator Dragon() {
    Generator G;
    G.SegCount = 2;
    G.GenPts[1] = FPoint(0.5L, 0.5L);
    G.GenPts[2] = FPoint(1, 0);
    G.SegAttr[0] = MakeAttr(1, 1);
    G.SegAttr[1] = MakeAttr(1, -1);
    EXPECT_TRUE(G.Normalize());
    return G;
}
