// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMainform.h"

// Taking a step back or forth restores the generator only: depth, colours, file name and caption stay.
// In picture mode the hidden editor is redrawn, so it shows the restored generator on return.
void TMainform::UndoChange() {
    if (PressStart)
        return;
    if (const std::optional<Generator> Restored = History.Undo()) {
        Gen = *Restored;
        DrawEditor();
    }
}

void TMainform::RedoChange() {
    if (PressStart)
        return;
    if (const std::optional<Generator> Restored = History.Redo()) {
        Gen = *Restored;
        DrawEditor();
    }
}
