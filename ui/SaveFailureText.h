// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SaveFailure.h"

#include <QString>

// The reason a save failed, in the window's Japanese; the system's own text only for causes it cannot name.
QString SaveFailureText(const SaveFailure& Failure);
