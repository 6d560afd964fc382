// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why a save failed: the common causes by name, so the window can say them in its own words, and the
// system's own text for the rest.
struct SaveFailure {
    enum class Cause {
        Other,          // only SystemText tells
        Unstorable,     // the generator holds a value no file can hold
        FolderMissing,  // a folder on the path does not exist, or is a file
        NoPermission,   // the folder or the file may not be written
        DiskFull,       // no space left, or the quota is used up
        ReadOnlyVolume, // the file system is mounted read-only
        NameIsFolder,   // the name given is that of a folder
    };
    Cause Why = Cause::Other;
    QString SystemText;

    friend bool operator==(const SaveFailure&, const SaveFailure&) = default;
};

// The cause a system error number stands for; Other for numbers that are none of the common causes.
SaveFailure::Cause SaveFailureCause(int Errno);
