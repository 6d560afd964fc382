// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

// Shows one image at its top left corner and passes mouse and wheel events on as signals, leaving
// their meaning to the receivers.
ImageView::ImageView(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

void ImageView::SetPicture(const QImage& Picture) {
    CurrentPicture = Picture;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.drawImage(QPoint(0, 0), CurrentPicture);
}

void ImageView::mousePressEvent(QMouseEvent* Event) {
    emit MouseDown(Event);
}
void ImageView::mouseMoveEvent(QMouseEvent* Event) {
    emit MouseMove(Event);
}
void ImageView::mouseReleaseEvent(QMouseEvent* Event) {
    emit MouseUp(Event);
}
void ImageView::mouseDoubleClickEvent(QMouseEvent* Event) {
    // Qt sends this event in place of the second press, so MouseDown is emitted too.
    emit MouseDown(Event);
    emit MouseDoubleClick(Event);
}
void ImageView::wheelEvent(QWheelEvent* Event) {
    emit Wheel(Event);
}
