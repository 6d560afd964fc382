#pragma once

class QTranslator;

// What the program sets up on its application object before the window is made: its names, the desktop
// file that gives the window its icon, and Qt's own Japanese texts in Translation, which must outlive the
// event loop.
void SetUpApplication(QTranslator& Translation);
