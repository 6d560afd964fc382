// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder of example generators where the file dialogs start while no file has been opened: the
// installed gallery beside the program or, in a developer build, the source tree's. Empty when
// neither exists.
QString GalleryFolder();
