// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder of example generators where the file dialogs start while no file has been opened: the
// installed gallery beside the program, or the source tree's when running from a build folder. Empty when
// neither exists.
QString GalleryFolder();
