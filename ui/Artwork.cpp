// SPDX-License-Identifier: GPL-3.0-or-later
#include "Artwork.h"

#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

constexpr QSize CursorSize{32, 32};
constexpr QSize AttributeSize{16, 16};
constexpr std::array<int, 7> AppIconSizes{16, 24, 32, 48, 64, 128, 256};
constexpr std::array<qreal, 2> IconRatios{1.0, 2.0};

struct CursorArt {
    int Slot;
    const char* Name;
    QPoint HotSpot;
};

// The hot spot sits where the picture points: the finger tip, the lens centre, the middle of the arrows.
constexpr std::array<CursorArt, 5> Cursors{{
    {2, "CURSOR1", {3, 4}},
    {3, "CURSOR2", {3, 4}},
    {4, "CURSOR3", {9, 9}},
    {13, "CRMOVE", {15, 13}},
    {14, "CRROT", {11, 10}},
}};

QString ResourcePath(const QString& Name) {
    return QStringLiteral(":/artwork/%1.svg").arg(Name);
}

QSize DeviceSize(QSize LogicalSize, qreal DevicePixelRatio) {
    return {std::max(1, qRound(LogicalSize.width() * DevicePixelRatio)),
            std::max(1, qRound(LogicalSize.height() * DevicePixelRatio))};
}

// The attribute symbol drawn over its checked frame, at the device size of Ratio.
QPixmap CheckedAttributePixmap(const QString& Name, qreal Ratio) {
    QPixmap Result = ArtworkPixmap(QStringLiteral("AttrChecked"), AttributeSize, Ratio);
    const QPixmap Symbol = ArtworkPixmap(Name, AttributeSize, Ratio);
    QPainter Painter(&Result);
    Painter.drawPixmap(0, 0, Symbol);
    return Result;
}

// QIcon picks pixmaps by their device size, so the stored ones carry a ratio of 1.
QPixmap Unscaled(QPixmap Pixmap) {
    Pixmap.setDevicePixelRatio(1.0);
    return Pixmap;
}

} // namespace

QSize ArtworkSize(const QString& Name) {
    const QSvgRenderer Renderer(ResourcePath(Name));
    return Renderer.isValid() ? Renderer.defaultSize() : QSize();
}

QPixmap ArtworkPixmap(const QString& Name, QSize LogicalSize, qreal DevicePixelRatio) {
    QSvgRenderer Renderer(ResourcePath(Name));
    if (!Renderer.isValid() || !(DevicePixelRatio > 0.0) || !std::isfinite(DevicePixelRatio))
        return {};
    if (LogicalSize.isEmpty())
        LogicalSize = Renderer.defaultSize();
    QPixmap Pixmap(DeviceSize(LogicalSize, DevicePixelRatio));
    Pixmap.fill(Qt::transparent);
    {
        QPainter Painter(&Pixmap);
        Painter.setRenderHint(QPainter::Antialiasing);
        Renderer.render(&Painter, QRectF(QPointF(0, 0), Pixmap.size()));
    }
    Pixmap.setDevicePixelRatio(DevicePixelRatio);
    return Pixmap;
}

QCursor ArtworkCursor(int Slot, qreal DevicePixelRatio) {
    const auto Art =
        std::find_if(Cursors.begin(), Cursors.end(), [Slot](const CursorArt& C) { return C.Slot == Slot; });
    if (Art == Cursors.end())
        return QCursor(Qt::ArrowCursor);
    const QPixmap Pixmap = ArtworkPixmap(QString::fromLatin1(Art->Name), CursorSize, DevicePixelRatio);
    if (Pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(Pixmap, Art->HotSpot.x(), Art->HotSpot.y());
}

QIcon ArtworkIcon(const QString& Name) {
    QIcon Icon;
    for (const qreal Ratio : IconRatios) {
        const QPixmap Pixmap = ArtworkPixmap(Name, QSize(), Ratio);
        if (!Pixmap.isNull())
            Icon.addPixmap(Unscaled(Pixmap));
    }
    return Icon;
}

QIcon AttributeIcon(int ImageIndex) {
    if (ImageIndex < 0 || ImageIndex >= AttributeImageCount)
        return {};
    const QString Name = QStringLiteral("ImageList1_%1").arg(ImageIndex);
    QIcon Icon;
    for (const qreal Ratio : IconRatios) {
        Icon.addPixmap(Unscaled(ArtworkPixmap(Name, AttributeSize, Ratio)), QIcon::Normal, QIcon::Off);
        Icon.addPixmap(Unscaled(CheckedAttributePixmap(Name, Ratio)), QIcon::Normal, QIcon::On);
    }
    return Icon;
}

QIcon AppIcon() {
    QIcon Icon;
    for (const int Side : AppIconSizes)
        Icon.addPixmap(ArtworkPixmap(QStringLiteral("kurvilon"), QSize(Side, Side), 1.0));
    return Icon;
}
