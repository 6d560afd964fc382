// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <array>

// The program's own pictures, drawn as SVG and embedded as resources ":/artwork/<Name>.svg".
// Names: the cursors CURSOR1, CURSOR2, CURSOR3, CRMOVE, CRROT (32 x 32); the button glyphs SBEdit (24 x 16),
// SBload, SBSave, SpeedButton17 (20 x 20); the about pictures Image1 (94 x 65) and Image2 (28 x 31); the
// attribute symbols ImageList1_0 .. ImageList1_4 (16 x 16) and their checked frame AttrChecked; the
// application icon kurvilon.

// Slots of the screen cursor table that hold one of our cursors; -2 stands for the standard arrow.
inline constexpr std::array<int, 5> ArtworkCursorSlots{2, 3, 4, 13, 14};
inline constexpr int ArrowCursorSlot = -2;
inline constexpr int AttributeImageCount = 5;

// The picture's own size in logical pixels; an empty size for an unknown name.
QSize ArtworkSize(const QString& Name);

// Renders the picture at LogicalSize (its own size when LogicalSize is empty) on a transparent pixmap of
// LogicalSize * DevicePixelRatio device pixels that carries that ratio. A null pixmap for an unknown name.
QPixmap ArtworkPixmap(const QString& Name, QSize LogicalSize, qreal DevicePixelRatio);

// The cursor of a slot of the screen cursor table, its hot spot in logical pixels; the standard arrow for -2
// and for any slot that holds none of ours.
QCursor ArtworkCursor(int Slot, qreal DevicePixelRatio = 1.0);

// The picture at its own size, at 1x and 2x.
QIcon ArtworkIcon(const QString& Name);

// Symbol ImageIndex (0..4) of the attribute menu; its On state carries a frame, so a checked item stands out.
// A null icon outside 0..4.
QIcon AttributeIcon(int ImageIndex);

// The application icon, from 16 to 256 pixels.
QIcon AppIcon();
