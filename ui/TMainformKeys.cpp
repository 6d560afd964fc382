// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMainform.h"

#include <QShortcut>
#include <QToolButton>

// The keys every desktop program has. They only reach the existing commands, so texts, hints and the
// layout stay as they are. Each is entered in the key table where it is bound, so the help lists it.
void TMainform::BuildShortcuts() {
    auto Bind = [this](KeyMode Mode, const QList<QKeySequence>& Sequences, const QString& Meaning,
                       auto Command) {
        for (const QKeySequence& K : Sequences)
            connect(new QShortcut(K, this), &QShortcut::activated, this, Command);
        Keys.Add({Mode, Sequences, {}, Meaning});
    };
    Bind(KeyMode::Both, {QKeySequence::Open}, QStringLiteral("データの読み出し"), [this] { SBloadClick(); });
    Bind(KeyMode::Both, {QKeySequence::Save}, QStringLiteral("データの記録"), [this] { SBSaveClick(); });
    Bind(KeyMode::Picture, {QKeySequence::Copy}, QStringLiteral("図をクリップボードへコピー"), [this] {
        if (InPictureMode())
            SpeedButton17Click();
    });
    Bind(KeyMode::Both, {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)},
         QStringLiteral("終了"), [this] { close(); });
    // Digits 1 to 9 and 0 press the depth buttons 1 to 10, when that depth is offered.
    QList<QKeySequence> Digits;
    for (int n = 1; n <= 10; ++n) {
        Digits << QKeySequence(Qt::Key_0 + n % 10);
        connect(new QShortcut(Digits.back(), this), &QShortcut::activated, this, [this, n] {
            if (DepthButtons[n]->isEnabled())
                DepthButtons[n]->click();
        });
    }
    Keys.Add({KeyMode::Both, Digits, QStringLiteral("1 … 9, 0"),
              QStringLiteral("ネストの深さ 1～10 で曲線を描く")});
    Bind(KeyMode::Both, {QKeySequence(Qt::Key_E)}, QStringLiteral("編集"), [this] { SBEdit->click(); });
    Bind(KeyMode::Both, {QKeySequence(Qt::CTRL | Qt::Key_Z)}, QStringLiteral("元に戻す"),
         [this] { Doc.Undo(); });
    Bind(KeyMode::Both, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         QStringLiteral("やり直し"), [this] { Doc.Redo(); });
}
