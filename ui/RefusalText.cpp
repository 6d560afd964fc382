// SPDX-License-Identifier: GPL-3.0-or-later
#include "RefusalText.h"

#include <QLocale>

namespace {

// The reach in the window's own way of writing numbers: "1,000,000".
QString ReachText() {
    return QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(MaxReach));
}

} // namespace

QString CoordinateRefusalText(CoordinateRefusal Why, QChar Name) {
    switch (Why) {
    case CoordinateRefusal::TooLarge:
        return QStringLiteral("%1 の値が大きすぎます. 点は基線から基線の長さの %2 倍までの所に置けます.")
            .arg(Name)
            .arg(ReachText());
    case CoordinateRefusal::NotANumber:
        break;
    }
    return QStringLiteral(
               "%1 の値を読めません. 小数，分数 a/b，sqrt(n)，a*sqrt(n)/b のどれかで入力してください.")
        .arg(Name);
}

QString ShapeFaultText(ShapeFault Why) {
    switch (Why) {
    case ShapeFault::Collapsed:
        return QStringLiteral("その位置には置けません. 最初の点と最後の点が重なります.");
    case ShapeFault::TooFar:
        return QStringLiteral(
                   "その位置には置けません. 基線から遠すぎるか（基線の長さの %1 倍まで），値が大きすぎます.")
            .arg(ReachText());
    case ShapeFault::None:
        break;
    }
    return {};
}

QString TooFarFileText() {
    return QStringLiteral("基線から遠すぎる点（基線の長さの %1 倍まで）か，大きすぎる値があります.")
        .arg(ReachText());
}
