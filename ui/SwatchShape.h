// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A rectangle shape: filled with its brush colour and outlined one pixel wide with its pen colour.
// Reports a mouse release over it for any button.
class SwatchShape : public QWidget {
    Q_OBJECT
  public:
    explicit SwatchShape(QWidget* Parent = nullptr);

    void SetBrushColour(const QColor& Colour);
    void SetPenColour(const QColor& Colour);
    QColor BrushColour() const { return Brush; }
    QColor PenColour() const { return Pen; }

  signals:
    void MouseUp(QMouseEvent* Event);

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

  private:
    QColor Brush = Qt::white;
    QColor Pen = Qt::black;
};
