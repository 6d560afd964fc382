// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoordinateDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// Wide enough for the 21 digits an extended value may need.
constexpr int FieldWidth = 260;
} // namespace

// Builds the form around the two given texts and stores the check; the texts are shown as they
// come, without being checked first.
CoordinateDialog::CoordinateDialog(QWidget* Parent, const QString& X, const QString& Y,
                                   DialogSeam::CoordinateCheck Accept)
    : QDialog(Parent), Check(std::move(Accept)) {
    setWindowTitle(QStringLiteral("点の座標"));
    EditX = new QLineEdit(X, this);
    EditY = new QLineEdit(Y, this);
    EditX->setMinimumWidth(FieldWidth);
    auto* Fields = new QFormLayout;
    Fields->addRow(QStringLiteral("X:"), EditX);
    Fields->addRow(QStringLiteral("Y:"), EditY);
    auto* Hint = new QLabel(QStringLiteral("小数，分数 a/b，sqrt(n)，a*sqrt(n)/b で入力できます."), this);
    Message = new QLabel(this);
    Message->setStyleSheet(QStringLiteral("color: red"));
    Message->setWordWrap(true);
    Message->hide();
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // OK leads to the override below and not straight to closing, so the check has its say first;
    // Cancel leaves without running it.
    connect(Buttons, &QDialogButtonBox::accepted, this, &CoordinateDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &CoordinateDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Fields);
    Layout->addWidget(Hint);
    Layout->addWidget(Message);
    Layout->addWidget(Buttons);
    EditX->selectAll();
}

// An empty answer from the check means both texts were accepted, and the base class then closes
// the dialog. Otherwise the typed texts stay as they are, so they can be corrected and OK pressed
// again.
void CoordinateDialog::accept() {
    const QString Refusal = Check(EditX->text(), EditY->text());
    if (Refusal.isEmpty()) {
        QDialog::accept();
        return;
    }
    Message->setText(Refusal);
    Message->show();
}
