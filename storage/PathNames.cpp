// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <optional>

namespace {

// Where the last component of Path starts: after the last separator of the platform.
qsizetype LastComponentStart(const QString& Path) {
    qsizetype Sep = Path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    Sep = std::max({Sep, Path.lastIndexOf(QLatin1Char('\\')), Path.lastIndexOf(QLatin1Char(':'))});
#endif
    return Sep + 1;
}

// Length of the root of an absolute path in "/" form: "/", "C:/" or "//server/share/".
qsizetype RootLength(const QString& Path) {
    if (Path.startsWith(QLatin1String("//"))) {
        qsizetype End = Path.indexOf(QLatin1Char('/'), 2);
        End = End < 0 ? -1 : Path.indexOf(QLatin1Char('/'), End + 1);
        return End < 0 ? Path.size() : End + 1;
    }
    if (Path.size() >= 3 && Path[1] == QLatin1Char(':') && Path[2] == QLatin1Char('/'))
        return 3;
    return Path.startsWith(QLatin1Char('/')) ? 1 : 0;
}

// The name under which Dir stores the entry Name, or nothing when there is no such entry. An exact match
// wins; otherwise, when the file system found Name all the same, the entry equal to it ignoring case.
std::optional<QString> StoredName(const QString& Dir, const QString& Name) {
    const QFileInfo Info(Dir + Name);
    if (!Info.exists() && !Info.isSymLink())
        return std::nullopt;
    const QStringList Entries = QDir(Dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    if (Entries.contains(Name, Qt::CaseSensitive))
        return Name;
    for (const QString& Entry : Entries)
        if (Entry.compare(Name, Qt::CaseInsensitive) == 0)
            return Entry;
    return Name; // found under a name no listing shows (an alias); keep it as written
}

} // namespace

QString WithKvlExtension(const QString& Path) {
    const QString Last = Path.mid(LastComponentStart(Path));
    const qsizetype Dot = Last.lastIndexOf(QLatin1Char('.'));
    const QString Extension = Dot < 0 ? QString() : Last.mid(Dot);
    if (Extension == QLatin1String(KvlExtension))
        return Path;
    return Path + QLatin1String(KvlExtension);
}

QString LongPathName(const QString& Path) {
    if (Path.isEmpty())
        return {};
    const QString Absolute = QDir::fromNativeSeparators(QDir::current().absoluteFilePath(Path));
    const qsizetype Root = RootLength(Absolute);
    QString Result = Absolute.left(Root);
    bool Exists = true;
    for (const QString& Part : Absolute.mid(Root).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (Part == QLatin1String("."))
            continue;
        if (!Result.isEmpty() && !Result.endsWith(QLatin1Char('/')))
            Result += QLatin1Char('/');
        QString Name = Part;
        if (Exists && Part != QLatin1String("..")) {
            const std::optional<QString> Stored = StoredName(Result, Part);
            Exists = Stored.has_value();
            if (Stored)
                Name = *Stored;
        }
        Result += Name;
    }
    return Result;
}

QString FileNamePart(const QString& Path) {
    return QFileInfo(Path).fileName();
}
