// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder of example generators where the open dialog starts while no file has been opened: the
// installed gallery beside the program or, in a developer build, the source tree's. Empty when
// neither exists.
QString GalleryFolder();

// Where the save dialog starts while the generator belongs to no file: the user's documents folder, or the
// home folder when there is none. Never the gallery, which a user usually cannot write.
QString DocumentsFolder();
