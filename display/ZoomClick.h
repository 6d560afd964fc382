// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Viewport.h"

#include <Qt>

enum class MouseButton { Left, Right, Middle };

// Keys and mouse buttons held at the moment of a mouse event; at a release the released button is
// no longer in the set.
struct KeySet {
    bool Shift{};
    bool Ctrl{};
    bool Alt{};
    bool Left{};
    bool Right{};
    bool Middle{};

    friend bool operator==(const KeySet&, const KeySet&) = default;
};

KeySet KeySetFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);

enum class ZoomOutcome { Recentre, ZoomIn, ZoomOut };

// Middle button, Shift alone or Ctrl alone re-centre; otherwise left zooms in and right zooms out.
ZoomOutcome ClassifyZoomClick(MouseButton Button, KeySet Keys);

// A release on the curve picture at (X, Y) of an image of ImageW x ImageH pixels (both at least 1,
// otherwise nothing changes): the world point under (X, Y) becomes ViewCenter, then the view is
// re-centred or zoomed by the square root of 2 about it. The caller redraws the picture.
void ApplyZoomClick(Viewport& View, MouseButton Button, KeySet Keys, int X, int Y, int ImageW, int ImageH);
