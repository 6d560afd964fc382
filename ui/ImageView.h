// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// A widget that shows a retained picture of its own size (the stand-in for an image control with a
// drawing surface) and reports the mouse. A press grabs the mouse implicitly, so a drag that leaves the
// widget still reports its moves and its release here.
class ImageView : public QWidget {
    Q_OBJECT
  public:
    explicit ImageView(QWidget* Parent = nullptr);

    // The picture shown; drawn at the top left, it is made at the widget's size by the window.
    void SetPicture(const QImage& Picture);
    const QImage& Picture() const { return CurrentPicture; }

  signals:
    void MouseDown(QMouseEvent* Event);
    void MouseMove(QMouseEvent* Event);
    void MouseUp(QMouseEvent* Event);
    // After the MouseDown that a double click's second press also reports.
    void MouseDoubleClick(QMouseEvent* Event);
    void Wheel(QWheelEvent* Event);

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

  private:
    QImage CurrentPicture;
};
