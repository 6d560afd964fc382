// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>

// Pieces a thumbnail of a curve shows about: enough to see its shape, few enough to draw many at once.
constexpr std::int64_t ThumbnailPieces = 20000;

// The depth whose curve has about Pieces pieces (at least 1).
std::int32_t DepthForPieces(const Generator& Gen, std::int64_t Pieces);

// The curve of Gen at Depth, scaled and centred to fill most of an image of Size, antialiased.
QImage CurveThumbnail(const Generator& Gen, std::int32_t Depth, QSize Size, QColor Pen = Qt::black,
                      QColor Back = Qt::white);
