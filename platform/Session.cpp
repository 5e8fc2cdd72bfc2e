/*
 * Keeps database aliases in memory, loaded from one group of an ini file, and turns an alias into
 * an engine on request. The constructor settles the file path and then calls Reload. Adding or
 * deleting an alias changes only the map; SaveConfigFile must be called to make it last. Lookups
 * go through the upper-cased name, the form in which the map holds its keys.
 */
#include "Session.h"

#include "FolderEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

TSession::TSession(QString SessionName, QString File) : FSessionName(std::move(SessionName)), FFile(std::move(File))
{
    if (FFile.isEmpty())
        FFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                    .filePath(QStringLiteral("kamitra/session.ini"));
    Reload();
}

bool TSession::ValidName(const QString& Name)
{
    // ASCII letters and digits, "_", "." and "-"; checked by hand, as a
    // regular expression is compiled on its first use, at start-up here.
    return !Name.isEmpty() && std::all_of(Name.begin(), Name.end(), [](QChar C) {
        const char16_t c = C.unicode();
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'.' || c == u'-';
    });
}

void TSession::Reload()
{
    // Starts from an empty map, so aliases added since the last save are lost here.
    FAliases.clear();
    QSettings settings(FFile, QSettings::IniFormat);
    settings.beginGroup(FSessionName);
    const int count = settings.beginReadArray(QStringLiteral("Aliases"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(QStringLiteral("Name")).toString();
        // An entry with a bad or missing name is skipped without an error, so one damaged entry
        // does not hide the rest.
        if (!ValidName(name))
            continue;
        // Names that differ only in case share a key, and the later entry in the file wins.
        FAliases[name.toUpper()] = {settings.value(QStringLiteral("Driver")).toString(),
                                    settings.value(QStringLiteral("Params")).toStringList()};
    }
    settings.endArray();
    settings.endGroup();
}

// Alias names compare without regard to case; kept upper-cased as keys.
bool TSession::IsAlias(const QString& Name) const { return FAliases.count(Name.toUpper()) > 0; }

// Names come back upper-cased and in the map's sorted order, not as typed or in the order they
// were added.
QStringList TSession::AliasNames() const
{
    QStringList names;
    for (const auto& [name, alias] : FAliases)
        names << name;
    return names;
}

QString TSession::GetAliasDriverName(const QString& Name) const
{
    auto it = FAliases.find(Name.toUpper());
    return it == FAliases.end() ? QString() : it->second.Driver;
}

QStringList TSession::GetAliasParams(const QString& Name) const
{
    auto it = FAliases.find(Name.toUpper());
    return it == FAliases.end() ? QStringList() : it->second.Params;
}

void TSession::AddStandardAlias(const QString& Name, const QString& Path, const QString& DefaultDriver)
{
    AddAlias(
        Name, QStringLiteral("STANDARD"),
        {QStringLiteral("PATH=") + Path,
         QStringLiteral("DEFAULT DRIVER=") + (DefaultDriver.isEmpty() ? QStringLiteral("PARADOX") : DefaultDriver)});
}

void TSession::AddAlias(const QString& Name, const QString& Driver, const QStringList& Params)
{
    // Both checks come before the map is touched, so a refused alias leaves the session unchanged.
    // To replace an alias, delete it first.
    if (!ValidName(Name))
        throw EDatabaseError(QStringLiteral("%1: invalid alias name").arg(FFile));
    if (IsAlias(Name))
        throw EDatabaseError(QStringLiteral("%1: alias %2 already exists").arg(FFile, Name));
    FAliases[Name.toUpper()] = {Driver, Params};
}

void TSession::DeleteAlias(const QString& Name) { FAliases.erase(Name.toUpper()); }

void TSession::SaveConfigFile()
{
    QDir().mkpath(QFileInfo(FFile).absolutePath());
    QSettings settings(FFile, QSettings::IniFormat);
    settings.beginGroup(FSessionName);
    // An empty key removes everything in the current group. Without this, going from three aliases
    // to two would leave the third one's keys in the file. Other sessions' groups are not touched.
    settings.remove(QString());
    settings.beginWriteArray(QStringLiteral("Aliases"), static_cast<int>(FAliases.size()));
    int i = 0;
    for (const auto& [name, alias] : FAliases) {
        settings.setArrayIndex(i++);
        settings.setValue(QStringLiteral("Name"), name);
        settings.setValue(QStringLiteral("Driver"), alias.Driver);
        settings.setValue(QStringLiteral("Params"), alias.Params);
    }
    settings.endArray();
    settings.endGroup();
    // Forces the write now, so that the status check below sees a failure; left to the destructor,
    // the write would come too late to be reported.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw EDatabaseError(QStringLiteral("%1: the session's configuration cannot be written").arg(FFile));
}

std::unique_ptr<TDatabaseEngine> TSession::CreateEngine(const QString& AliasName, const QStringList& Tables) const
{
    auto it = FAliases.find(AliasName.toUpper());
    if (it == FAliases.end())
        throw EDatabaseError(QStringLiteral("%1: unknown alias %2").arg(FFile, AliasName));
    // The driver is stored as it was given, so case is levelled here, at the comparison.
    const QString driver = it->second.Driver.toUpper();
    if (driver == QLatin1String("STANDARD") || driver == QLatin1String("PARADOX")) {
        const QStringList& params = it->second.Params;
        // value(0) gives an empty string for an empty list, which then ends in the "has no path"
        // error.
        const QString first = params.value(0);
        const int eq = static_cast<int>(first.indexOf(QLatin1Char('=')));
        // Cuts at the first "=" only: "PATH=/data/a=b" has it at 4 and gives "/data/a=b". The key
        // before it is not compared.
        const QString path = eq >= 0 ? first.mid(eq + 1) : QString();
        if (path.isEmpty())
            throw EDatabaseError(QStringLiteral("%1: alias %2 has no path").arg(FFile, AliasName));
        return std::make_unique<TFolderEngine>(path, Tables);
    }
    throw EDatabaseError(QStringLiteral("%1: alias %2 uses an unsupported driver").arg(FFile, AliasName));
}

// Built on the first call, which is when the settings file is read; later calls share the same
// aliases.
TSession& Session()
{
    static TSession session;
    return session;
}
