// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCurve.h"
#include "EditorPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int Brightness(TColor C) {
    return (299 * TColorRed(C) + 587 * TColorGreen(C) + 114 * TColorBlue(C)) / 1000;
}

TEST(LiveCurveColor, StaysReadableOnTheEditorsBackgroundWhateverThePen) {
    struct Case {
        const char* What;
        TColor Pen;
    };
    const Case Cases[] = {
        {"default pen", DefaultPenColor},
        {"black", clBlack},
        {"white", clWhite},
        {"the editor's background", EditorBackColor},
        {"pale yellow", 0xC0FFFF},
        {"blue", clBlue},
    };
    for (const Case& C : Cases) {
        const TColor Tint = LiveCurveColor(C.Pen);
        EXPECT_GE(std::abs(Brightness(Tint) - Brightness(EditorBackColor)), 60) << C.What;
    }
    // A dark pen is paled, so the generator's arrows stand out over the curve.
    EXPECT_GT(Brightness(LiveCurveColor(DefaultPenColor)), Brightness(DefaultPenColor) + 40);
    EXPECT_GT(Brightness(LiveCurveColor(clBlue)), Brightness(EditorPicture::LeftColor) + 40);
}

} // namespace
