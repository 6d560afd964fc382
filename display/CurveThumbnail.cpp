// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveThumbnail.h"

#include "Expansion.h"
#include "Tpolyline.h"

#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Share of the image the curve's bounding box fills in its longer direction.
constexpr double FillShare = 0.9;
} // namespace

std::int32_t DepthForPieces(const Generator& Gen, std::int64_t Pieces) {
    std::int32_t Best = 1;
    for (std::int32_t Depth = 1; Depth <= MaxDepth; ++Depth) {
        const Real Count = PieceCount(Gen, Depth);
        if (Count > static_cast<Real>(DepthPieceLimit))
            break;
        if (std::fabs(std::log(static_cast<double>(Count)) - std::log(static_cast<double>(Pieces))) <
            std::fabs(std::log(static_cast<double>(PieceCount(Gen, Best))) -
                      std::log(static_cast<double>(Pieces))))
            Best = Depth;
    }
    return Best;
}

QImage CurveThumbnail(const Generator& Gen, std::int32_t Depth, QSize Size, QColor Pen, QColor Back) {
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Back);
    Tpolyline Line;
    BuildCurve(Gen, Line, Depth);
    if (Line.Count < 1)
        return Image;
    const double W = static_cast<double>(Line.MaxX - Line.MinX);
    const double H = static_cast<double>(Line.MaxY - Line.MinY);
    const double Scale =
        FillShare * std::min(Size.width() / std::max(W, 1e-12), Size.height() / std::max(H, 1e-12));
    const double CX = static_cast<double>(Line.MinX + Line.MaxX) / 2;
    const double CY = static_cast<double>(Line.MinY + Line.MaxY) / 2;
    std::vector<QPointF> Points;
    Points.reserve(static_cast<std::size_t>(Line.Count) + 1);
    for (std::int32_t i = 0; i <= Line.Count; ++i) // y grows upwards in the world, downwards in the image
        Points.emplace_back(Size.width() / 2.0 + (static_cast<double>(Line.Pts[i].X) - CX) * Scale,
                            Size.height() / 2.0 - (static_cast<double>(Line.Pts[i].Y) - CY) * Scale);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Pen, 0));
    Painter.drawPolyline(Points.data(), static_cast<int>(Points.size()));
    return Image;
}
