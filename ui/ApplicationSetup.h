// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTranslator;

// Before the application object exists: Qt's file dialog formats sizes and dates in the system locale,
// which Qt reads from the environment once, so the messages, number and time categories are
// made Japanese here.
// Files and the renderer's output never format numbers through a locale, so their bytes stay the same.
void UseJapaneseFormats();

// What the program sets up on its application object before the window is made: its names, the desktop
// file that gives the window its icon, Qt's own Japanese texts in Translation, which must outlive the
// event loop, Japanese as the default locale, and the memory kept from one redraw to the next.
void SetUpApplication(QTranslator& Translation);
