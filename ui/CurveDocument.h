// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"
#include "GeneratorHistory.h"

#include <QFlags>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

// The generator being edited, the depth it is drawn at, the file it belongs to and its undo history, with
// the commands that change them. Windows show it and subscribe to Changed; none is told of a change by hand.
// A command given outside a press is one step of the history; inside a press the whole press is the step.
class CurveDocument : public QObject {
    Q_OBJECT
  public:
    enum class Change { Generator = 1, Depth = 2, File = 4, PressEnded = 8 };
    Q_DECLARE_FLAGS(Changes, Change)

    explicit CurveDocument(QObject* Parent = nullptr);

    // The generator, normalised by every command but Replace.
    const Generator& Gen() const { return Current; }
    // The depth of the last depth button; 0 before any.
    std::int32_t Depth() const { return CurrentDepth; }
    // The file the generator belongs to; empty for none.
    const QString& FileName() const { return File; }
    const GeneratorHistory& History() const { return Steps; }
    // Whether a press is under way (it began, its release has not come).
    bool Pressed() const { return PressStart.has_value(); }

    // A press of the editor begins or ends; the changes between are one step.
    void BeginPress();
    void EndPress();

    // Changed follows even when the depth stays: choosing it again draws it again.
    void SetDepth(std::int32_t Depth);
    // The generator's own operations; false when it refused, and then nothing changed.
    bool MovePoint(std::int32_t Index, TFPoint P);
    bool MovePointExactly(std::int32_t Index, TFPoint P);
    bool InsertPoint(std::int32_t SegIndex, TFPoint P);
    bool DeletePoint(std::int32_t Index);
    // False for an index that names no segment.
    bool SetAttribute(std::int32_t SegIndex, TSegAttr Attr);
    // A new one-segment generator belonging to no file.
    void Init();
    // A generator read from Path, which it now belongs to.
    void Load(const Generator& Read, const QString& Path);
    // The generator was saved as Path.
    void SetFileName(const QString& Path);
    // A shape put in place exactly as given, outside the history: the start of a demonstration or a test.
    void Replace(const Generator& Shape);
    // Take the last step back or forth, with the file name when the step changed it; false when there is
    // none or a press is under way.
    bool Undo();
    bool Redo();

  signals:
    void Changed(CurveDocument::Changes What);

  private:
    // Normalises the edited generator, records it as a step unless a press is under way, tells the windows.
    void Edited(const Generator& Before);
    void Restore(const std::optional<GeneratorHistory::Restored>& Step);

    Generator Current;
    std::int32_t CurrentDepth = 0;
    QString File;
    GeneratorHistory Steps;
    std::optional<Generator> PressStart; // the generator when the current press began
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CurveDocument::Changes)
