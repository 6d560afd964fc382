// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorHistory.h"

void GeneratorHistory::Record(const Generator& Before, const Generator& After) {
    if (Before == After)
        return;
    Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(Done), Steps.end());
    Steps.push_back({Before, After});
    if (Steps.size() > Depth)
        Steps.pop_front();
    Done = Steps.size();
}

std::optional<Generator> GeneratorHistory::Undo() {
    if (!CanUndo())
        return std::nullopt;
    return Steps[--Done].Before;
}

std::optional<Generator> GeneratorHistory::Redo() {
    if (!CanRedo())
        return std::nullopt;
    return Steps[Done++].After;
}
