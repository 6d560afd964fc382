// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScreenPoint.h"
#include "TFPoint.h"

#include <cmath>
#include <cstdint>

// The curve picture is always this many units wide; its height follows the image's aspect.
constexpr std::int32_t MetaWidth = 8000;

// One zoom click multiplies the scale by this, or divides it.
inline const Real ZoomStep = std::sqrt(Real{2});

// The one view of the world plane shared by the editor and the curve picture. World y grows upwards,
// screen and picture y downwards. All fields are zero until ViewResized and ResetView have run.
class Viewport {
  public:
    Real Scale{};     // screen pixels per world unit
    Real MetaRatio{}; // picture units per screen pixel: MetaWidth / image width
    std::int32_t OrgX{};
    std::int32_t OrgY{};
    TFPoint ViewCenter{}; // the world point shown at (OrgX, OrgY)
    std::int32_t MetaHeight{};

    // Nothing is rounded. Before the first ResetView (Scale 0) every point gives ViewCenter.
    TFPoint ScreenToWorld(ScreenPoint P) const;
    ScreenPoint WorldToScreen(TFPoint W) const;
    // The unrounded screen position times MetaRatio. Inline: the curve picture maps every point with it.
    TFPoint WorldToMeta(TFPoint W) const {
        return FPoint(((W.X - ViewCenter.X) * Scale + OrgX) * MetaRatio,
                      ((-Scale) * (W.Y - ViewCenter.Y) + OrgY) * MetaRatio);
    }

    // W and H are the image size in pixels and must both be at least 1; otherwise nothing changes.
    void ViewResized(int W, int H);
    // The default view for an image of W x H pixels (both at least 1, otherwise nothing changes).
    // Does not expand the curve: the caller runs BuildCurve afterwards.
    void ResetView(int W, int H);
    // Clicks zoom-in clicks of ZoomStep on the scale, one rounding each; negative Clicks zoom out.
    void ZoomBy(std::int32_t Clicks);

    friend bool operator==(const Viewport&, const Viewport&) = default;
};
