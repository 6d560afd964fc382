// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMainform.h"

// Taking a step back or forth restores the generator, and the file name and caption when the step was a
// load or an initialise, so a later save cannot put an earlier generator into the loaded file. Depth and
// colours stay. In picture mode the hidden editor is redrawn, so it shows the restored generator on return.
void TMainform::UndoChange() {
    if (PressStart)
        return;
    if (const std::optional<GeneratorHistory::Restored> Step = History.UndoStep())
        Restore(*Step);
}

void TMainform::RedoChange() {
    if (PressStart)
        return;
    if (const std::optional<GeneratorHistory::Restored> Step = History.RedoStep())
        Restore(*Step);
}

void TMainform::Restore(const GeneratorHistory::Restored& Step) {
    Gen = Step.Gen;
    DrawEditor();
    if (Step.FileName)
        SetFileName(QString::fromStdString(*Step.FileName));
}
