// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeepReal.h"
#include "Viewport.h"

#include <optional>
#include <string_view>

// The view's centre in DeepReal, kept beside the Viewport: its ViewCenter is a Real and cannot tell
// apart the world points of a view zoomed in much beyond 2^60. The Viewport stays as it is; the detailed
// picture reads the centre from here.
class DeepCenter {
  public:
    DeepReal X{0.5L};
    DeepReal Y{0};

    DeepCenter() = default;
    // Exactly the Viewport's centre.
    explicit DeepCenter(const Viewport& View);
    // The centre (X, Y); a Viewport showing it has their rounding, Shadow(), as its centre.
    DeepCenter(const DeepReal& X, const DeepReal& Y);

    // Before a click at (PX, PY) on the view Before changes it: the centre becomes the world point under
    // (PX, PY), as ApplyZoomClick makes it, but in DeepReal.
    void Follow(const Viewport& Before, int PX, int PY);
    // Takes the Viewport's centre whenever it was changed in some way other than Follow (a reset, say).
    void Sync(const Viewport& View);

    // The point the centre became by Follow or was taken from: the Viewport's centre at that time.
    const TFPoint& Shadow() const { return Seen; }

    // A decimal number with any number of digits ("-0.5", "1.25e-3"), correctly rounded; empty when it is
    // not one.
    static std::optional<DeepReal> ParseDecimal(std::string_view Text);

  private:
    TFPoint Seen = FPoint(0.5L, 0);
};
