// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwatchShape.h"

#include <QMouseEvent>
#include <QPainter>

SwatchShape::SwatchShape(QWidget* Parent) : QWidget(Parent) {}

void SwatchShape::SetBrushColour(const QColor& Colour) {
    Brush = Colour;
    update();
}

void SwatchShape::SetPenColour(const QColor& Colour) {
    Pen = Colour;
    update();
}

void SwatchShape::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.fillRect(rect(), Brush);
    Painter.setPen(Pen);
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SwatchShape::mouseReleaseEvent(QMouseEvent* Event) {
    if (rect().contains(Event->position().toPoint()))
        emit MouseUp(Event);
}
