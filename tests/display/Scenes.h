// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generators.h"
#include "Viewport.h"

// The view a fresh window gives an image of W x H pixels (the designed curve image by default).
inline Viewport DefaultView(int W = 636, int H = 631) {
    Viewport V;
    V.ViewResized(W, H);
    V.ResetView(W, H);
    return V;
}
