// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "CurveBounds.h"
#include "CurveSource.h"
#include "PhysicalPage.h"
#include "PlotSettings.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QIODevice;

// A picture to be written: its operations, replayed onto whatever canvas a format writes with, its
// raster image for the formats of pixels, and for plotters the curve itself with its bounding box.
struct CurvePaint;

struct PictureSource {
    int Width = 0; // picture units
    int Height = 0;
    QSize Shown; // the image it is shown in, in pixels: a vector file's size at 96 per inch
    std::optional<PhysicalPage> Page; // a vector file's size on paper instead
    std::function<bool(Canvas&)> Paint;
    std::function<QImage()> Image;
    // Beyond the window's store: a PDF's page is deflated as it comes instead of kept whole, and a packed
    // PNG is compressed quickly.
    bool Large = false;
    // A packed PNG takes a palette when its colours fit one; otherwise it is written as Qt writes it.
    bool PackPng = false;
    CurveSource Curve; // the curve's points in world units
    // With a paint whose arms come turned, arm a's points; Curve is the first.
    std::vector<CurveSource> ArmCurves;
    CurveBounds Box; // their bounding box, with every arm of the paint
    // The colours, corners and arms a plotter draws the curve with: each arm a stroke of its own, each
    // colour another pen. None: one stroke.
    const CurvePaint* Styled = nullptr;
    PlotSettings Plot;
};

// Writes the picture to the device; the reason when it could not.
using PictureWriter = std::optional<QString> (*)(QIODevice& Device, const PictureSource& Source);

// Whether a writer puts the picture on the device while it is drawn, so that it can be given the file
// itself; otherwise it makes its bytes first.
enum class Streaming { Always, WhenLarge, Never };

// One output format, all that the save dialogs, the clipboard and the renderer know of it.
struct PictureFormat {
    QString Name;         // as --format takes it
    QStringList Suffixes; // lower case; the first is added to a name without one
    QString Filter;       // the save dialog's
    QString MimeType;     // on the clipboard; empty when the clipboard does not carry it
    Streaming Streams = Streaming::Never;
    PictureWriter Write = nullptr;
    bool Binary = false; // not for a terminal
    // Drawn by a machine: the whole curve at the plot's size in millimetres, not the picture of a view.
    bool Plots = false;
    // Pixels only, with no size on paper.
    bool Raster = false;
};

// Every format, in the order the dialogs offer them.
std::span<const PictureFormat> PictureFormats();
// The format by name (any case), or by a file name's suffix; null for none.
const PictureFormat* PictureFormatNamed(const QString& Name);
const PictureFormat* PictureFormatOf(const QString& Path);
// The save dialog's filters, ";;" between them.
QString PictureFilters();

// The picture in that format in memory; the reason when it could not be written whole.
std::optional<QString> WritePictureBytes(const PictureFormat& Format, const PictureSource& Source,
                                         QByteArray& Bytes);
