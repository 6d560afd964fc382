// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMainform.h"

#include <QShortcut>
#include <QToolButton>

// The keys every desktop program has. They only reach the existing commands, so texts, hints and the
// layout stay as they are.
void TMainform::BuildShortcuts() {
    auto Bind = [this](const QKeySequence& Keys, auto Command) {
        connect(new QShortcut(Keys, this), &QShortcut::activated, this, Command);
    };
    Bind(QKeySequence::Open, [this] { SBloadClick(); });
    Bind(QKeySequence::Save, [this] { SBSaveClick(); });
    Bind(QKeySequence::Copy, [this] {
        if (InPictureMode())
            SpeedButton17Click();
    });
    for (const QKeySequence& Quit : {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)})
        Bind(Quit, [this] { close(); });
    // Digits 1 to 9 and 0 press the depth buttons 1 to 10, when that depth is offered.
    for (int n = 1; n <= 10; ++n) {
        Bind(QKeySequence(Qt::Key_0 + n % 10), [this, n] {
            if (DepthButtons[n]->isEnabled())
                DepthButtons[n]->click();
        });
    }
    Bind(QKeySequence(Qt::Key_E), [this] { SBEdit->click(); });
    Bind(QKeySequence(Qt::Key_G), [this] { CycleSnapKind(); });
    Bind(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { UndoChange(); });
    for (const QKeySequence& Redo :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        Bind(Redo, [this] { RedoChange(); });
}
