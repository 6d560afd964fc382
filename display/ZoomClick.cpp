// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZoomClick.h"

KeySet KeySetFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    KeySet K;
    K.Shift = Modifiers.testFlag(Qt::ShiftModifier);
    K.Ctrl = Modifiers.testFlag(Qt::ControlModifier);
    K.Alt = Modifiers.testFlag(Qt::AltModifier);
    K.Left = Buttons.testFlag(Qt::LeftButton);
    K.Right = Buttons.testFlag(Qt::RightButton);
    K.Middle = Buttons.testFlag(Qt::MiddleButton);
    return K;
}

ZoomOutcome ClassifyZoomClick(MouseButton Button, KeySet Keys) {
    const KeySet ShiftAlone{.Shift = true};
    const KeySet CtrlAlone{.Ctrl = true};
    if (Button == MouseButton::Middle || Keys == ShiftAlone || Keys == CtrlAlone)
        return ZoomOutcome::Recentre;
    return Button == MouseButton::Left ? ZoomOutcome::ZoomIn : ZoomOutcome::ZoomOut;
}

void ApplyZoomClick(Viewport& View, MouseButton Button, KeySet Keys, int X, int Y, int ImageW, int ImageH) {
    if (ImageW < 1 || ImageH < 1)
        return;
    View.ViewCenter = View.ScreenToWorld(ScreenPoint{X, Y});
    switch (ClassifyZoomClick(Button, Keys)) {
    case ZoomOutcome::Recentre:
        View.OrgX = ImageW / 2;
        View.OrgY = ImageH / 2;
        break;
    case ZoomOutcome::ZoomIn:
        View.OrgX = X;
        View.OrgY = Y;
        View.ZoomBy(1);
        break;
    case ZoomOutcome::ZoomOut:
        View.OrgX = X;
        View.OrgY = Y;
        View.ZoomBy(-1);
        break;
    }
}
