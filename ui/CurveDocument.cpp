// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveDocument.h"

// Changes the edited generator and reports what changed through one signal. The editing commands
// copy the generator, try the operation and hand the copy to Edited, which normalises, records and
// announces the result. Between BeginPress and EndPress that recording is put off, and EndPress
// records the whole press against the copy taken at its start. Undo and Redo fetch a step from the
// history and go through Restore, which records nothing.
CurveDocument::CurveDocument(QObject* Parent) : QObject(Parent) {}

void CurveDocument::BeginPress() {
    PressStart = Current;
}

void CurveDocument::EndPress() {
    if (PressStart) {
        Steps.Record(*PressStart, Current);
        PressStart.reset();
    }
    emit Changed(Change::PressEnded);
}

void CurveDocument::SetDepth(std::int32_t Depth) {
    CurrentDepth = Depth;
    emit Changed(Change::Depth);
}

void CurveDocument::Edited(const Generator& Before) {
    // Normalising comes first, so the history and the listeners get the same shape.
    Current.Normalize();
    if (!PressStart)
        Steps.Record(Before, Current);
    emit Changed(Change::Generator);
}

bool CurveDocument::MovePoint(std::int32_t Index, TFPoint P) {
    const Generator Before = Current;
    if (!Current.MovePoint(Index, P))
        return false;
    Edited(Before);
    return true;
}

bool CurveDocument::MovePointExactly(std::int32_t Index, TFPoint P) {
    const Generator Before = Current;
    if (!Current.MovePointExactly(Index, P))
        return false;
    Edited(Before);
    return true;
}

bool CurveDocument::InsertPoint(std::int32_t SegIndex, TFPoint P) {
    const Generator Before = Current;
    if (!Current.InsertPoint(SegIndex, P))
        return false;
    Edited(Before);
    return true;
}

bool CurveDocument::DeletePoint(std::int32_t Index) {
    const Generator Before = Current;
    if (!Current.DeletePoint(Index))
        return false;
    Edited(Before);
    return true;
}

bool CurveDocument::SetAttribute(std::int32_t SegIndex, TSegAttr Attr) {
    // The attribute is written straight into the array, so the index is checked here: with 3
    // segments, 0 to 2 pass and 3 is refused.
    if (SegIndex < 0 || SegIndex >= Current.SegCount)
        return false;
    const Generator Before = Current;
    Current.SegAttr[static_cast<std::size_t>(SegIndex)] = Attr;
    Edited(Before);
    return true;
}

void CurveDocument::Init() {
    // The reset works on a copy, so Load still finds the old generator in Current and can record
    // it for undo.
    Generator Fresh = Current;
    Fresh.ResetGenerator();
    Load(Fresh, QString());
}

void CurveDocument::Load(const Generator& Read, const QString& Path) {
    const Generator Before = Current;
    const QString FileBefore = File;
    Current = Read;
    Current.Normalize();
    File = Path;
    Steps.Record(Before, FileBefore.toStdString(), Current, File.toStdString());
    emit Changed(Change::Generator | Change::File);
}

void CurveDocument::SetFileName(const QString& Path) {
    File = Path;
    emit Changed(Change::File);
}

void CurveDocument::Replace(const Generator& Shape) {
    Current = Shape;
    emit Changed(Change::Generator);
}

bool CurveDocument::Undo() {
    // A step taken now would swap Current while PressStart still holds the older shape, and
    // EndPress would record the mixture.
    if (PressStart)
        return false;
    const std::optional<GeneratorHistory::Restored> Step = Steps.UndoStep();
    Restore(Step);
    return Step.has_value();
}

bool CurveDocument::Redo() {
    if (PressStart)
        return false;
    const std::optional<GeneratorHistory::Restored> Step = Steps.RedoStep();
    Restore(Step);
    return Step.has_value();
}

void CurveDocument::Restore(const std::optional<GeneratorHistory::Restored>& Step) {
    if (!Step)
        return;
    Current = Step->Gen;
    Current.Normalize();
    Changes What = Change::Generator;
    // A step without a file name leaves File alone; one holding an empty name sets the document
    // back to no file.
    if (Step->FileName) {
        File = QString::fromStdString(*Step->FileName);
        What |= Change::File;
    }
    emit Changed(What);
}
