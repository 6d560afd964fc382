// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFailureText.h"

QString SaveFailureText(const SaveFailure& Failure) {
    using Cause = SaveFailure::Cause;
    switch (Failure.Why) {
    case Cause::Unstorable:
        return QStringLiteral("記録できない値がデータにあります");
    case Cause::FolderMissing:
        return QStringLiteral("保存先のフォルダがありません");
    case Cause::NoPermission:
        return QStringLiteral("書き込む権限がありません");
    case Cause::DiskFull:
        return QStringLiteral("ディスクがいっぱいです");
    case Cause::ReadOnlyVolume:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case Cause::NameIsFolder:
        return QStringLiteral("同じ名前のフォルダがあります");
    case Cause::Other:
        break;
    }
    return Failure.SystemText;
}
