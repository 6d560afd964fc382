// SPDX-License-Identifier: GPL-3.0-or-later
#include "PainterCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QStringList>

#include <cmath>

namespace {
constexpr qreal PixelsPerPoint = 96.0 / 72.0;

QFont LabelFont(int Points) {
    QFont F;
    F.setFamilies(QStringList{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    F.setPixelSize(std::max(1, static_cast<int>(std::lround(Points * PixelsPerPoint))));
    return F;
}

// Sides as reals: corners at the two ends of the 32-bit range are further apart than an int holds.
QRectF BoxOf(int X1, int Y1, int X2, int Y2) {
    return QRectF(X1, Y1, static_cast<qreal>(X2) - X1, static_cast<qreal>(Y2) - Y1);
}
} // namespace

void BeginPictureUnits(QPainter& Painter, const QRectF& Target, int Width, int Height) {
    Painter.save();
    Painter.setClipRect(Target, Qt::IntersectClip);
    Painter.translate(Target.topLeft());
    Painter.scale(Target.width() / Width, Target.height() / Height);
}

void PainterCanvas::ApplyPen() {
    const CanvasState& S = State();
    QPen Pen(ToQColor(S.PenColor), S.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    Pen.setCosmetic(S.PenWidth == 0);
    P.setPen(Pen);
}

void PainterCanvas::ApplyBrush() {
    const CanvasState& S = State();
    if (S.Brush == BrushStyle::Solid)
        P.setBrush(ToQColor(S.BrushColor));
    else
        P.setBrush(Qt::NoBrush);
}

void PainterCanvas::DrawLine(ScreenPoint From, ScreenPoint To) {
    ApplyPen();
    P.drawLine(QPoint(From.X, From.Y), QPoint(To.X, To.Y));
}

void PainterCanvas::Polyline(std::span<const ScreenPoint> Pts) {
    ApplyPen();
    Buf.clear();
    for (const ScreenPoint& Pt : Pts)
        Buf.emplace_back(Pt.X, Pt.Y);
    P.drawPolyline(Buf.data(), static_cast<int>(Buf.size()));
}

void PainterCanvas::Polygon(std::span<const ScreenPoint> Pts) {
    ApplyPen();
    ApplyBrush();
    Buf.clear();
    for (const ScreenPoint& Pt : Pts)
        Buf.emplace_back(Pt.X, Pt.Y);
    P.drawPolygon(Buf.data(), static_cast<int>(Buf.size()));
}

void PainterCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    ApplyPen();
    ApplyBrush();
    P.drawEllipse(BoxOf(X1, Y1, X2, Y2));
}

void PainterCanvas::FillRect(int X1, int Y1, int X2, int Y2) {
    if (State().Brush == BrushStyle::Clear)
        return;
    P.fillRect(BoxOf(X1, Y1, X2, Y2), ToQColor(State().BrushColor));
}

void PainterCanvas::TextOut(int X, int Y, const QString& Text) {
    const QFont Font = LabelFont(State().FontSize);
    const QFontMetrics Metrics(Font);
    if (State().Brush == BrushStyle::Solid)
        P.fillRect(QRectF(X, Y, Metrics.horizontalAdvance(Text), Metrics.height()),
                   ToQColor(State().BrushColor));
    P.setFont(Font);
    P.setPen(ToQColor(clBlack));
    P.drawText(QPointF(X, Y + Metrics.ascent()), Text);
}
