#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>

namespace {

QString Shown(const QString& Path) { return QDir::toNativeSeparators(Path); }

// The folder itself, or the nearest of its parents that exists.
QString NearestExisting(const QString& Folder)
{
    QString path = QDir::cleanPath(QDir(Folder).absolutePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

// Permission bits say nothing to an administrator or on a read-only
// mount: only a file actually made there tells.
bool CanWriteIn(const QString& Folder)
{
    QTemporaryFile probe(QDir(Folder).filePath(QStringLiteral(".kamitra-probe-XXXXXX")));
    return probe.open();
}

QString ProblemOfExisting(const QString& Folder)
{
    const QFileInfo info(Folder);
    if (!info.isDir())
        return QObject::tr("%1 is a file, not a folder.").arg(Shown(Folder));
    if (!info.isReadable() || !info.isExecutable())
        return QObject::tr("%1 cannot be read.").arg(Shown(Folder));
    if (!CanWriteIn(Folder))
        return QObject::tr("%1 cannot be written.").arg(Shown(Folder));
    return {};
}

}  // namespace

QString DataFolderProblem(const QString& Folder)
{
    if (Folder.trimmed().isEmpty())
        return QObject::tr("No data folder is set.");
    if (!QFileInfo::exists(Folder))
        return QObject::tr("%1 does not exist.").arg(Shown(Folder));
    return ProblemOfExisting(Folder);
}

QString PrepareDataFolder(const QString& Folder)
{
    if (Folder.trimmed().isEmpty())
        return QObject::tr("No data folder is set.");
    if (!QFileInfo::exists(Folder)) {
        // Said of the parent that stands in the way, which the user can fix.
        const QString nearest = NearestExisting(Folder);
        if (const QString problem = ProblemOfExisting(nearest); !problem.isEmpty())
            return problem;
        if (!QDir().mkpath(Folder))
            return QObject::tr("%1 cannot be made.").arg(Shown(Folder));
    }
    return ProblemOfExisting(Folder);
}
