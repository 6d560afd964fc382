// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotSizeDialog.h"

#include "PlotLayout.h"
#include "PlotSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <charconv>

namespace {
const QStringList Units = {QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("in")};
constexpr int Decimals = 2;
} // namespace

PlotSizeDialog::PlotSizeDialog(QWidget* Parent, const QString& Initial) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("図の大きさ"));
    Width = new QDoubleSpinBox(this);
    Width->setDecimals(Decimals);
    Width->setRange(0.01, MaxPlotLength);
    Unit = new QComboBox(this);
    Unit->addItems(Units);
    // The number and unit as the text has them, checked as the renderer checks them.
    static const QRegularExpression Parts(QStringLiteral("^([0-9.]+)(mm|cm|in)$"));
    const QRegularExpressionMatch Match = Parts.match(Initial);
    const bool Readable = ParsePlotExtent(Initial).has_value() && Match.hasMatch();
    Width->setValue(Readable ? Match.captured(1).toDouble() : DefaultPlotWidth);
    Unit->setCurrentIndex(Readable ? static_cast<int>(Units.indexOf(Match.captured(2))) : 0);

    auto* Row = new QHBoxLayout;
    Row->addWidget(Width);
    Row->addWidget(Unit);
    auto* Fields = new QFormLayout;
    Fields->addRow(QStringLiteral("幅:"), Row);
    auto* Hint = new QLabel(QStringLiteral("曲線全体がこの幅になります．高さは縦横比に従います."), this);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &PlotSizeDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &PlotSizeDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Fields);
    Layout->addWidget(Hint);
    Layout->addWidget(Buttons);
}

QString PlotSizeDialog::Text() const {
    // "." whatever the locale, no trailing zeros.
    char Buf[32];
    const double Value = Width->value();
    const auto End = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::fixed, Decimals).ptr;
    QString Number = QString::fromLatin1(Buf, static_cast<qsizetype>(End - Buf));
    while (Number.endsWith(QLatin1Char('0')))
        Number.chop(1);
    if (Number.endsWith(QLatin1Char('.')))
        Number.chop(1);
    return Number + Unit->currentText();
}
