// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

// The small dialog that asks how wide a plotter or machine should draw the curve: a width and its unit.
// Its text is what --plot-size takes, e.g. "180mm".
class PlotSizeDialog final : public QDialog {
    Q_OBJECT
  public:
    // Initial as Text gives it; a text the dialog cannot read shows the default width.
    PlotSizeDialog(QWidget* Parent, const QString& Initial);

    QString Text() const;

    QDoubleSpinBox* Width = nullptr;
    QComboBox* Unit = nullptr;
};
