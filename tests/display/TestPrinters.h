// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScreenPoint.h"

#include <QString>

#include <ostream>

// Readable failure messages for the display types.
inline void PrintTo(const ScreenPoint& P, std::ostream* Os) {
    *Os << '(' << P.X << ", " << P.Y << ')';
}
inline void PrintTo(const QString& S, std::ostream* Os) {
    *Os << '"' << S.toStdString() << '"';
}
