#include "KaBDEDS.h"

#include "KaDBSchema.h"
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Single events are bounded by the window on both sides (one that ends
// inside it starts before its end); a repeating one is read whatever its
// start while its range reaches into the window.
QString EventsSQL()
{
    return QStringLiteral(
        "SELECT * FROM Events WHERE (ResourceID = :ResID AND StartTime >= :STime AND StartTime < :ETime AND "
        "EndTime <= :ETime) OR (ResourceID = :ResID AND RepeatCode > 0 AND :STime <= RepeatRangeEnd)");
}

}  // namespace

TKaBDEDataStore::TKaBDEDataStore(TComponent* AOwner, const TClock* AClock) : TKaCustomDBDataStore(AOwner, AClock)
{
    EventsTable()->SetSQL(EventsSQL());
}

TKaBDEDataStore::~TKaBDEDataStore() = default;

QString TKaBDEDataStore::DefaultDataFolder()
{
    // An installed program's own folder is not writable; the user's is.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Data"));
}

void TKaBDEDataStore::SetAliasName(const QString& Value)
{
    const bool was = Connected();
    SetConnected(false);
    if (Value != FAliasName)
        FAliasName = Value;
    SetConnected(was);
}

bool TKaBDEDataStore::LocateTables(TTableLocation& Location)
{
    TSession& session = Session();
    if (FAutoCreateAlias) {
        if (FAliasName.isEmpty())
            FAliasName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(QLatin1Char('.'), 0, 0);
        if (!session.IsAlias(FAliasName)) {
            const QString folder = DefaultDataFolder();
            if (!QDir().mkpath(folder))
                throw EDatabaseError(folder + QStringLiteral(": the folder cannot be created"));
            session.AddStandardAlias(FAliasName, folder, QStringLiteral("PARADOX"));
            session.SaveConfigFile();
        }
    } else if (!session.IsAlias(FAliasName)) {
        return false;
    }
    const QString alias = FAliasName;
    Location.Engine = [alias] { return Session().CreateEngine(alias, TableNames()); };
    return true;
}

const std::vector<TKaCustomDBDataStore::TPostStep>& TKaBDEDataStore::PostEnding(TPostKind Kind) const
{
    using S = TPostStep;
    // No After events; contacts and tasks only clear their mark.
    static const std::vector<S> events{S::psSort, S::psNotify, S::psClearDirty};
    static const std::vector<S> lists{S::psClearDirty};
    static const std::vector<S> resources{S::psSort, S::psNotify};
    switch (Kind) {
    case TPostKind::pkEvents: return events;
    case TPostKind::pkResources: return resources;
    default: return lists;
    }
}

void TKaBDEDataStore::BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs)
{
    IndexDefs.Clear();
    KaDBSchema::TIndexDesc primary;
    if (KaDBSchema::PrimaryIndex(TableName, primary))
        IndexDefs.Add(primary.Name, primary.Fields, primary.Options);
    TKaCustomDBDataStore::BuildTableIndexDefs(TableName, IndexDefs);
}
