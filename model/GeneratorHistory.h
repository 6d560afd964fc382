// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

// Undo and redo of generator changes. A step keeps the whole generator before and after the change: it is
// a small value, and restoring it is exact. A step that also changed the file the generator belongs to (a
// load, an initialise) keeps both file names, so taking it back or forth restores the file too.
class GeneratorHistory {
  public:
    static constexpr std::size_t DefaultDepth = 1000;

    // What taking a step back or forth restores; FileName is empty for a step that left the file as it was.
    struct Restored {
        Generator Gen;
        std::optional<std::string> FileName;
        friend bool operator==(const Restored&, const Restored&) = default;
    };

    explicit GeneratorHistory(std::size_t Depth = DefaultDepth) : Depth(Depth) {}

    // Records a change; a change that left the generator as it was is no step. Drops the redo steps.
    void Record(const Generator& Before, const Generator& After);
    // Records a change that also moved the generator to another file ("" for none); it is a step when
    // either the generator or the file name changed.
    void Record(const Generator& Before, const std::string& FileBefore, const Generator& After,
                const std::string& FileAfter);

    // The generator to show after taking back or redoing the last step; empty when there is none.
    std::optional<Generator> Undo();
    std::optional<Generator> Redo();
    // The same steps, with the file name they restore.
    std::optional<Restored> UndoStep();
    std::optional<Restored> RedoStep();

    bool CanUndo() const { return Done > 0; }
    bool CanRedo() const { return Done < Steps.size(); }

  private:
    struct Step {
        Generator Before;
        Generator After;
        std::optional<std::string> FileBefore;
        std::optional<std::string> FileAfter;
    };
    void Push(Step S);

    std::size_t Depth;
    std::deque<Step> Steps;
    std::size_t Done = 0; // Steps[0..Done) are in effect, the rest can be redone
};
