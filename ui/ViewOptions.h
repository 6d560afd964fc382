// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Lattice.h"

#include <cstdint>

// The choices of the view menu: plain state that the window holds and the drawing code reads. Every run
// starts from these values; nothing is kept between runs.
struct ViewOptions {
    bool LiveCurve = false; // the curve of the current generator drawn under it in the editor
    LatticeKind SnapLattice = LatticeKind::None; // where the mouse places vertices; None: at the pointer
    std::int32_t SnapDivision = 6;               // the lattice spacing is 1 / SnapDivision
    bool Detail = false;    // the curve picture shows the limit curve in view, expanded to the pixel

    friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};
