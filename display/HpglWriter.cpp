// SPDX-License-Identifier: GPL-3.0-or-later
#include "HpglWriter.h"

#include <QIODevice>

namespace {
// Points per PD command, which keeps lines short for plotters with small buffers.
constexpr int PointsPerCommand = 64;
constexpr qsizetype WriteChunk = 1 << 16;

QByteArray Pair(GridPoint P) {
    return QByteArray::number(static_cast<qlonglong>(P.X)) + ',' +
           QByteArray::number(static_cast<qlonglong>(P.Y));
}
} // namespace

HpglWriter::HpglWriter(QIODevice& Out, const PlotLayout& Layout, bool Merge)
    : PlotPath(Layout, HpglUnit, Merge), Device(Out) {
    Pending = "IN;\nSP1;\n";
}

void HpglWriter::Written() {
    if (Pending.size() < WriteChunk)
        return;
    if (Device.write(Pending) != Pending.size())
        Failed = true;
    Pending.clear();
}

void HpglWriter::StartAt(GridPoint P) {
    Pending += "PU" + Pair(P) + ";\n";
}

void HpglWriter::DrawTo(GridPoint P) {
    if (InCommand == PointsPerCommand) {
        Pending += ";\n";
        InCommand = 0;
    }
    Pending += (InCommand == 0 ? "PD" : ",") + Pair(P);
    ++InCommand;
    Written();
}

bool HpglWriter::Finish() {
    FinishPath();
    if (InCommand > 0)
        Pending += ";\n";
    Pending += "PU;\nSP0;\n";
    if (Device.write(Pending) != Pending.size())
        Failed = true;
    Pending.clear();
    return !Failed;
}
