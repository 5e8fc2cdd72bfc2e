#include "KaBDEDS.h"

#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TKaBDEDataStore::TKaBDEDataStore(TComponent* AOwner, const TClock* AClock) : TKaCustomDBDataStore(AOwner, AClock)
{
    EventsTable()->SetSQL(QStringLiteral(
        "SELECT * FROM Events WHERE (ResourceID = :ResID) AND ((StartTime >= :STime AND EndTime <= :ETime) OR "
        "(RepeatCode > 0 AND :STime <= RepeatRangeEnd))"));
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

void TKaBDEDataStore::Loaded()
{
    TKaCustomDBDataStore::Loaded();
    if (!IsDesigning())
        SetConnected(AutoConnect());
}

void TKaBDEDataStore::SetConnected(bool Value)
{
    if (IsDesigning() || IsLoading())
        return;
    if (IsDestroying()) {
        Database()->SetConnected(false);
        return;
    }
    if (Value == Connected() && Value == Database()->Connected())
        return;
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
        return;
    }
    if (Database()->DatabaseName().isEmpty())
        Database()->SetDatabaseName(DefaultDatabaseName());
    if (Value) {
        if (!Database()->Connected())
            Database()->SetEngine(session.CreateEngine(FAliasName, TableNames()));
        Database()->SetConnected(true);
        try {
            const QString first = session.GetAliasParams(FAliasName).value(0);
            const int eq = static_cast<int>(first.indexOf(QLatin1Char('=')));
            OpenTables(eq >= 0 ? first.mid(eq + 1) : QString());
        } catch (...) {
            CloseTables();
            Database()->SetConnected(false);
            throw;
        }
    } else {
        Database()->SetConnected(false);
        CloseTables();
    }
    TKaCustomDataStore::SetConnected(Database()->Connected());
}

void TKaBDEDataStore::BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs)
{
    IndexDefs.Clear();
    if (TableName == QLatin1String("Resources"))
        IndexDefs.Add({}, QStringLiteral("ResourceID"), ixPrimary);
    else if (TableName == QLatin1String("Events"))
        IndexDefs.Add({}, QStringLiteral("RecordID"), ixPrimary | ixUnique);
    else if (TableName == QLatin1String("Contacts") || TableName == QLatin1String("Tasks"))
        IndexDefs.Add({}, QStringLiteral("RecordID"), ixPrimary);
    TKaCustomDBDataStore::BuildTableIndexDefs(TableName, IndexDefs);
}
