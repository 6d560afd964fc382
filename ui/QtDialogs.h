// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogSeam.h"

// The real dialogs: QMessageBox with the warning icon, QColorDialog, QFileDialog, CoordinateDialog.
class QtDialogs final : public DialogSeam {
  public:
    void Beep() override;
    bool AskYesNo(QWidget* Parent, const QString& Text) override;
    void ShowWarning(QWidget* Parent, const QString& Text) override;
    QColor ChooseColor(QWidget* Parent, const QColor& Initial) override;
    QString OpenFileName(QWidget* Parent, const QString& Directory) override;
    QString SaveFileName(QWidget* Parent, const QString& Preset) override;
    QString SavePictureName(QWidget* Parent, const QString& Preset) override;
    QString AskPlotSize(QWidget* Parent, const QString& Initial) override;
    void EditCoordinates(QWidget* Parent, const QString& X, const QString& Y,
                         const CoordinateCheck& Accept) override;
};
