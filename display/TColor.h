// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <cstdint>

// A colour as $00BBGGRR: red in the lowest byte, blue in the third.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clGray = 0x808080;

constexpr TColor DefaultBackColor = 0xB0D0FF; // light peach
constexpr TColor DefaultPenColor = 0x0000A0;  // dark red
constexpr TColor EditorBackColor = 0xB0D0FF;

constexpr int TColorRed(TColor C) {
    return static_cast<int>(C & 0xFF);
}
constexpr int TColorGreen(TColor C) {
    return static_cast<int>((C >> 8) & 0xFF);
}
constexpr int TColorBlue(TColor C) {
    return static_cast<int>((C >> 16) & 0xFF);
}
constexpr TColor MakeTColor(int R, int G, int B) {
    return static_cast<TColor>(R & 0xFF) | (static_cast<TColor>(G & 0xFF) << 8) |
           (static_cast<TColor>(B & 0xFF) << 16);
}

inline QColor ToQColor(TColor C) {
    return QColor(TColorRed(C), TColorGreen(C), TColorBlue(C));
}
inline TColor FromQColor(const QColor& C) {
    return MakeTColor(C.red(), C.green(), C.blue());
}
