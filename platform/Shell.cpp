/*
 * Passes documents, links and programs to the desktop through Qt. Shell() looks up the replacement
 * slot on each call, so a scoped service takes effect at once and ends with its guard.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool TDesktopShellService::OpenDocument(const QString& PathOrUrl)
{
    if (PathOrUrl.isEmpty())
        return false;
    // A path that exists is a file, even when it looks like "c:..." or holds a colon.
    const QFileInfo info(PathOrUrl);
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(PathOrUrl);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool TDesktopShellService::StartProgram(const QString& Program, const QStringList& Arguments,
                                        const QString& WorkingDirectory, qint64* Pid)
{
    if (Program.isEmpty())
        return false;
    // Detached, so the started program outlives this one.
    return QProcess::startDetached(Program, Arguments, WorkingDirectory, Pid);
}

TShellService& Shell()
{
    static TDesktopShellService desktop;
    TShellService* replacement = TScopedService<TShellService>::Slot();
    return replacement ? *replacement : desktop;
}
