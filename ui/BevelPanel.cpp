// SPDX-License-Identifier: GPL-3.0-or-later
#include "BevelPanel.h"

#include <QPainter>
#include <qdrawutil.h>

BevelPanel::BevelPanel(QWidget* Parent, QColor Colour, Bevel Outer, Bevel Inner, int BevelWidth)
    : QWidget(Parent), Colour(Colour), Outer(Outer), Inner(Inner), Width(BevelWidth) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BevelPanel::SetColour(const QColor& NewColour) {
    Colour = NewColour;
    update();
}

int BevelPanel::BorderWidth() const {
    return Width * ((Outer != Bevel::None) + (Inner != Bevel::None));
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    const QColor Fill = Colour.isValid() ? Colour : palette().color(QPalette::Window);
    Painter.fillRect(rect(), Fill);
    QRect Frame = rect();
    for (Bevel B : {Outer, Inner}) {
        if (B == Bevel::None)
            continue;
        qDrawShadeRect(&Painter, Frame, palette(), B == Bevel::Lowered, Width, 0);
        Frame.adjust(Width, Width, -Width, -Width);
    }
}
