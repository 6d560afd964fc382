// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A panel with a background colour and an outer and inner bevel, each raised, lowered or absent.
class BevelPanel : public QWidget {
  public:
    enum class Bevel { None, Raised, Lowered };

    explicit BevelPanel(QWidget* Parent = nullptr, QColor Colour = QColor(), Bevel Outer = Bevel::Raised,
                        Bevel Inner = Bevel::None, int BevelWidth = 1);

    void SetColour(const QColor& Colour);
    // Pixels between the panel's edge and its client area.
    int BorderWidth() const;

  protected:
    void paintEvent(QPaintEvent* Event) override;

  private:
    QColor Colour;
    Bevel Outer;
    Bevel Inner;
    int Width;
};
