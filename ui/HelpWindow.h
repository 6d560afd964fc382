// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyTable.h"

#include <QDialog>

// The keys and mouse gestures of both modes, the version and the licence, in a window beside the main
// one that does not block it. Esc closes it.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    HelpWindow(const KeyTable& Keys, QWidget* Parent = nullptr);

    // The text shown, as HTML: one table per mode, then the version and the licence.
    static QString HelpText(const KeyTable& Keys);
};
