// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveBounds.h"
#include "TFPoint.h"

#include <QString>

#include <optional>

constexpr double MmPerInch = 25.4;
// The largest length a plot may have, in millimetres.
constexpr double MaxPlotLength = 100000;

// A length with its unit, as "200mm", "20cm" or "8in" ("." for decimals): in millimetres. Empty when
// malformed, without a unit, not above 0 or beyond MaxPlotLength.
std::optional<double> ParseLength(const QString& Text);

struct PlotExtent {
    double Width = 0;
    double Height = 0; // 0 when it follows the curve's aspect

    friend bool operator==(const PlotExtent&, const PlotExtent&) = default;
};
// "200mm" or "200mmx150mm", each side as ParseLength takes it.
std::optional<PlotExtent> ParsePlotExtent(const QString& Text);

// How a curve lies on a sheet, the one rule for every output in physical units: its bounding box scaled
// alike in x and y to span Width, or to fit inside Width x Height when a height is given, with the box's
// lower left corner at the sheet's origin and y upwards. A box without width spans the width with its
// height; a single point lies at the origin.
class PlotLayout {
  public:
    PlotLayout(const CurveBounds& Box, PlotExtent Extent);

    // The sheet the curve's box fills, in millimetres.
    double SheetWidth() const { return static_cast<double>(Scale * SpanX); }
    double SheetHeight() const { return static_cast<double>(Scale * SpanY); }
    TFPoint ToSheet(TFPoint World) const { return FPoint((World.X - X0) * Scale, (World.Y - Y0) * Scale); }

  private:
    Real Scale = 0; // millimetres per world unit
    Real X0 = 0;
    Real Y0 = 0;
    Real SpanX = 0;
    Real SpanY = 0;
};
