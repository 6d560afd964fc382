// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFailure.h"

#include <cerrno>

// Maps a system error number to a cause the window can name, several numbers sharing one; EDQUOT
// counts only where the platform defines it, and unlisted numbers, 0 included, give Other.
SaveFailure::Cause SaveFailureCause(int Errno) {
    switch (Errno) {
    case ENOENT:
    case ENOTDIR:
        return SaveFailure::Cause::FolderMissing;
    case EACCES:
    case EPERM:
        return SaveFailure::Cause::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return SaveFailure::Cause::DiskFull;
    case EROFS:
        return SaveFailure::Cause::ReadOnlyVolume;
    case EISDIR:
        return SaveFailure::Cause::NameIsFolder;
    default:
        return SaveFailure::Cause::Other;
    }
}
