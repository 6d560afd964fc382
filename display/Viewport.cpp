// SPDX-License-Identifier: GPL-3.0-or-later
#include "Viewport.h"

namespace {
constexpr Real DefaultScaleFactor = 0.7L; // the unit segment spans 70 % of the image width
constexpr TFPoint DefaultViewCenter = FPoint(0.5L, 0);
} // namespace

TFPoint Viewport::ScreenToWorld(ScreenPoint P) const {
    if (Scale == 0)
        return ViewCenter; // no view yet: nothing to divide by
    const std::int64_t Dx = std::int64_t{P.X} - OrgX;
    const std::int64_t Dy = std::int64_t{OrgY} - P.Y;
    return FPoint(static_cast<Real>(Dx) / Scale + ViewCenter.X, static_cast<Real>(Dy) / Scale + ViewCenter.Y);
}

ScreenPoint Viewport::WorldToScreen(TFPoint W) const {
    return ScreenPoint{RoundHalfEven((W.X - ViewCenter.X) * Scale + OrgX),
                       RoundHalfEven((-Scale) * (W.Y - ViewCenter.Y) + OrgY)};
}

void Viewport::ViewResized(int W, int H) {
    if (W < 1 || H < 1)
        return;
    MetaRatio = static_cast<Real>(MetaWidth) / W;
    MetaHeight = RoundHalfEven(static_cast<Real>(std::int64_t{H} * MetaWidth) / W);
}

void Viewport::ResetView(int W, int H) {
    if (W < 1 || H < 1)
        return;
    OrgX = W / 2;
    OrgY = (H * 2) / 3;
    ViewCenter = DefaultViewCenter;
    Scale = W * DefaultScaleFactor;
}

void Viewport::ZoomBy(std::int32_t Clicks) {
    for (std::int32_t I = 0; I < Clicks; ++I)
        Scale = Scale * ZoomStep;
    for (std::int32_t I = 0; I > Clicks; --I)
        Scale = Scale / ZoomStep;
}
