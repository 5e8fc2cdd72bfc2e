/*
 * Gives the tests their scratch folders, runs outside tools and inspects pictures for blank
 * regions. The folders and the error handler live in function-local statics, built on first use
 * and shared by the whole process. BlankAreas rests on ColourCount, and OutputDir falls back to
 * PrivateDir.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <set>

#include <unistd.h>

namespace kamitra::test {

QString PrivateDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/kamitra-test-XXXXXX");
    return dir.path();
}

QString UnwritableFolder()
{
    // Root passes the permission bits set below, so it gets a folder of procfs, where no one can
    // create files.
    if (::geteuid() == 0)
        return QStringLiteral("/proc/self");
    const QString folder = PrivateDir() + QStringLiteral("/read-only");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return folder;
}

namespace {

TEscapedErrorHandler& EscapedErrors()
{
    static TEscapedErrorHandler handler;
    return handler;
}

}  // namespace

void SetEscapedErrorHandler(TEscapedErrorHandler Handler) { EscapedErrors() = std::move(Handler); }

const TEscapedErrorHandler& EscapedErrorHandler() { return EscapedErrors(); }

QString RunTool(const QString& Tool, const QStringList& Args)
{
    const QString exe = QStandardPaths::findExecutable(Tool);
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, Args);
    // A tool that cannot start, or still runs after 60 seconds, also gives an empty result; p's
    // destructor kills one still running.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString OutputDir()
{
    const QByteArray dir = qgetenv("KAMITRA_DOCS_DIR");
    return dir.isEmpty() ? PrivateDir() : QString::fromLocal8Bit(dir);
}

int ColourCount(const QImage& Image, const QRect& Area)
{
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    // An area wholly outside the image leaves an empty rectangle whose bottom lies above its top,
    // so the loops do not run and the count is 0.
    const QRect area = Area & argb.rect();
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(argb.pixel(x, y));
    return static_cast<int>(colours.size());
}

std::vector<QRect> BlankAreas(const QImage& Image, const std::vector<QRect>& Areas)
{
    std::vector<QRect> blank;
    for (const QRect& area : Areas)
        if (ColourCount(Image, area) <= 1)
            blank.push_back(area);
    return blank;
}

}  // namespace kamitra::test
