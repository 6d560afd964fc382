// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogSeam.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// The small dialog that shows a vertex's X and Y for typing. OK hands both texts to the check and stays
// open with its message when the check refuses them.
class CoordinateDialog final : public QDialog {
    Q_OBJECT
  public:
    CoordinateDialog(QWidget* Parent, const QString& X, const QString& Y, DialogSeam::CoordinateCheck Accept);

    QLineEdit* EditX = nullptr;
    QLineEdit* EditY = nullptr;
    QLabel* Message = nullptr;

    void accept() override;

  private:
    DialogSeam::CoordinateCheck Check;
};
