// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CoordinateText.h"
#include "Generator.h"

#include <QChar>
#include <QString>

// Why a typed coordinate was refused, in the window's Japanese; Name is the field, X or Y.
QString CoordinateRefusalText(CoordinateRefusal Why, QChar Name);
// Why the generator cannot take a vertex where it was asked to go (empty for ShapeFault::None).
QString ShapeFaultText(ShapeFault Why);
// The second line of the warning for a generator file whose vertices lie too far from its base line.
QString TooFarFileText();
