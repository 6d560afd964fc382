// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <cstddef>
#include <deque>
#include <optional>

// Undo and redo of generator changes. A step keeps the whole generator before and after the change: it is
// a small value, and restoring it is exact.
class GeneratorHistory {
  public:
    static constexpr std::size_t DefaultDepth = 1000;

    explicit GeneratorHistory(std::size_t Depth = DefaultDepth) : Depth(Depth) {}

    // Records a change; a change that left the generator as it was is no step. Drops the redo steps.
    void Record(const Generator& Before, const Generator& After);

    // The generator to show after taking back or redoing the last step; empty when there is none.
    std::optional<Generator> Undo();
    std::optional<Generator> Redo();

    bool CanUndo() const { return Done > 0; }
    bool CanRedo() const { return Done < Steps.size(); }

  private:
    struct Step {
        Generator Before;
        Generator After;
    };
    std::size_t Depth;
    std::deque<Step> Steps;
    std::size_t Done = 0; // Steps[0..Done) are in effect, the rest can be redone
};
