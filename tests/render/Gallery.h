// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// One classic curve of the examples/ folder, made from the default generator with the editor's model
// operations and written by the storage writer.
struct GalleryCurve {
    const char* Name;  // examples/<Name>.kvl and examples/png/<Name>.png
    const char* Title; // as the README names it
    Generator (*Build)();
    std::int32_t PictureDepth; // the depth of its small picture
};

const std::vector<GalleryCurve>& Gallery();

// Test cases over the gallery print the curve's name.
inline void PrintTo(const GalleryCurve& Curve, std::ostream* Os) {
    *Os << Curve.Name;
}

// The renderer's options for a curve's small picture, without the output and the generator file: the
// writer draws the pictures with them and the tests draw them again to compare.
std::vector<std::string> PictureOptions(const GalleryCurve& Curve);
