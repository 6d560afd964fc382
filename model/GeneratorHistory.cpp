// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorHistory.h"

#include <utility>

// Keeps a bounded row of steps, with Done as the cursor between those in effect and those that can
// be redone. Both Record overloads drop non-changes and hand the rest to Push. Undo and Redo go
// through UndoStep and RedoStep, which move the cursor and return copies for the caller to apply.
void GeneratorHistory::Record(const Generator& Before, const Generator& After) {
    if (Before == After)
        return;
    Push({Before, After, std::nullopt, std::nullopt});
}

void GeneratorHistory::Record(const Generator& Before, const std::string& FileBefore, const Generator& After,
                              const std::string& FileAfter) {
    if (Before == After && FileBefore == FileAfter)
        return;
    Push({Before, After, FileBefore, FileAfter});
}

void GeneratorHistory::Push(Step S) {
    Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(Done), Steps.end());
    Steps.push_back(std::move(S));
    // Beyond Depth the oldest step goes, so the earliest change can no longer be undone.
    if (Steps.size() > Depth)
        Steps.pop_front();
    Done = Steps.size();
}

std::optional<GeneratorHistory::Restored> GeneratorHistory::UndoStep() {
    if (!CanUndo())
        return std::nullopt;
    // Done is one past the last step in effect, so it drops before indexing.
    const Step& S = Steps[--Done];
    return Restored{S.Before, S.FileBefore};
}

std::optional<GeneratorHistory::Restored> GeneratorHistory::RedoStep() {
    if (!CanRedo())
        return std::nullopt;
    const Step& S = Steps[Done++];
    return Restored{S.After, S.FileAfter};
}

std::optional<Generator> GeneratorHistory::Undo() {
    if (std::optional<Restored> R = UndoStep())
        return R->Gen;
    return std::nullopt;
}

std::optional<Generator> GeneratorHistory::Redo() {
    if (std::optional<Restored> R = RedoStep())
        return R->Gen;
    return std::nullopt;
}
