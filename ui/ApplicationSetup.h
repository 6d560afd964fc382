// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTranslator;

// What the program sets up on its application object before the window is made: its names, the desktop
// file that gives the window its icon, Qt's own Japanese texts in Translation, which must outlive the
// event loop, and the memory kept from one redraw to the next.
void SetUpApplication(QTranslator& Translation);
