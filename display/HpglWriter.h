// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PlotPath.h"

#include <QByteArray>

class QIODevice;

// HPGL's plotter unit, in millimetres.
constexpr double HpglUnit = 0.025;

// Writes a curve as HPGL while its points come: "IN;", pen 1, the pen up to the start, down through the
// points in plotter units with y upwards, up again at the end and the pen put away. Only a little text
// waits in memory.
class HpglWriter final : public PlotPath {
  public:
    HpglWriter(QIODevice& Out, const PlotLayout& Layout, bool Merge);
    // Writes what waits and the tail; false when the device refused any of it.
    bool Finish();

  protected:
    void StartAt(GridPoint P) override;
    void DrawTo(GridPoint P) override;

  private:
    void Written();

    QIODevice& Device;
    QByteArray Pending;
    int InCommand = 0; // points of the PD command being written
    bool Failed = false;
};
