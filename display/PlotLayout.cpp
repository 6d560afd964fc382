// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotLayout.h"

#include <QRegularExpression>

#include <cmath>

std::optional<double> ParseLength(const QString& Text) {
    static const QRegularExpression Pattern(QStringLiteral("^(\\d+(?:\\.\\d*)?|\\.\\d+)(mm|cm|in)$"));
    const QRegularExpressionMatch Match = Pattern.match(Text.trimmed().toLower());
    if (!Match.hasMatch())
        return std::nullopt;
    // QString reads "." whatever the locale.
    const double Number = Match.captured(1).toDouble();
    const QString Unit = Match.captured(2);
    const double Mm = Number * (Unit == QLatin1String("mm")   ? 1
                                : Unit == QLatin1String("cm") ? 10
                                                              : MmPerInch);
    if (!(Mm > 0) || Mm > MaxPlotLength)
        return std::nullopt;
    return Mm;
}

std::optional<PlotExtent> ParsePlotExtent(const QString& Text) {
    const QStringList Sides = Text.toLower().split(QLatin1Char('x'));
    if (Sides.size() > 2)
        return std::nullopt;
    const std::optional<double> W = ParseLength(Sides[0]);
    const std::optional<double> H = Sides.size() == 2 ? ParseLength(Sides[1]) : std::optional<double>(0);
    if (!W || !H)
        return std::nullopt;
    return PlotExtent{*W, *H};
}

PlotLayout::PlotLayout(const CurveBounds& Box, PlotExtent Extent) {
    if (Box.Count < 0)
        return;
    X0 = Box.MinX;
    Y0 = Box.MinY;
    SpanX = Box.MaxX - Box.MinX;
    SpanY = Box.MaxY - Box.MinY;
    const Real W = Extent.Width;
    const Real H = Extent.Height;
    if (SpanX > 0)
        Scale = W / SpanX;
    else if (SpanY > 0)
        Scale = W / SpanY;
    if (H > 0 && SpanY > 0 && SpanY * Scale > H)
        Scale = H / SpanY;
}
