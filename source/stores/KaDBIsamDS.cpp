#include "KaDBIsamDS.h"

#include "FolderEngine.h"

#include <QDir>

namespace {

using FT = TFieldType;

void AddUserFields(TFieldDefs& Defs)
{
    for (int i = 0; i < 10; ++i)
        Defs.Add(QStringLiteral("UserField%1").arg(i), FT::ftString, 100);
}

}  // namespace

TKaDBISAMDataStore::TKaDBISAMDataStore(TComponent* AOwner, const TClock* AClock)
    : TKaCustomDBDataStore(AOwner, AClock)
{
    EventsTable()->SetSQL(QStringLiteral(
        "SELECT * FROM Events WHERE (ResourceID = :ResID) AND ((StartTime >= :STime1 AND EndTime <= :ETime) OR "
        "(RepeatCode > 0 AND :STime2 <= RepeatRangeEnd))"));
}

TKaDBISAMDataStore::~TKaDBISAMDataStore() = default;

void TKaDBISAMDataStore::Loaded()
{
    TKaCustomDBDataStore::Loaded();
    if (!IsDesigning())
        SetConnected(AutoConnect());
}

void TKaDBISAMDataStore::SetConnected(bool Value)
{
    if (IsDestroying()) {
        Database()->SetConnected(false);
        return;
    }
    if (IsDesigning() || IsLoading())
        return;
    if (Value == Connected() && Value == Database()->Connected())
        return;
    if (Database()->DatabaseName().isEmpty())
        Database()->SetDatabaseName(DefaultDatabaseName());
    if (Value) {
        const QString folder = FDirectory.isEmpty() ? QDir::currentPath() : FDirectory;
        if (!Database()->Connected())
            Database()->SetEngine(std::make_unique<TFolderEngine>(folder, TableNames()));
        Database()->SetConnected(true);
        try {
            OpenTables(folder);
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

void TKaDBISAMDataStore::BuildTableFieldDefs(const QString& TableName, TFieldDefs& FieldDefs)
{
    if (!TableNames().contains(TableName))
        return;
    TFieldDefs& d = FieldDefs;
    d.Clear();
    if (TableName == QLatin1String("Resources")) {
        d.Add(QStringLiteral("ResourceID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("Description"), FT::ftString, 250);
        d.Add(QStringLiteral("Notes"), FT::ftMemo);
        d.Add(QStringLiteral("ImageIndex"), FT::ftInteger);
        d.Add(QStringLiteral("ResourceActive"), FT::ftBoolean);
        AddUserFields(d);
    } else if (TableName == QLatin1String("Events")) {
        d.Add(QStringLiteral("RecordID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("StartTime"), FT::ftDateTime, 0, true);
        d.Add(QStringLiteral("EndTime"), FT::ftDateTime, 0, true);
        d.Add(QStringLiteral("ResourceID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("Description"), FT::ftString, 250);
        d.Add(QStringLiteral("Notes"), FT::ftMemo);
        d.Add(QStringLiteral("Category"), FT::ftInteger);
        d.Add(QStringLiteral("AllDayEvent"), FT::ftBoolean);
        d.Add(QStringLiteral("DingPath"), FT::ftString, 250);
        d.Add(QStringLiteral("AlarmSet"), FT::ftBoolean);
        d.Add(QStringLiteral("AlarmAdvance"), FT::ftInteger);
        d.Add(QStringLiteral("AlarmAdvanceType"), FT::ftWord);
        d.Add(QStringLiteral("SnoozeTime"), FT::ftDateTime, 0, true);
        d.Add(QStringLiteral("RepeatCode"), FT::ftWord);
        d.Add(QStringLiteral("RepeatRangeEnd"), FT::ftDateTime);
        d.Add(QStringLiteral("CustomInterval"), FT::ftInteger);
        AddUserFields(d);
    } else if (TableName == QLatin1String("Contacts")) {
        d.Add(QStringLiteral("RecordID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("ResourceID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("FirstName"), FT::ftString, 50);
        d.Add(QStringLiteral("LastName"), FT::ftString, 50);
        d.Add(QStringLiteral("Birthdate"), FT::ftDate);
        d.Add(QStringLiteral("Anniversary"), FT::ftDate);
        d.Add(QStringLiteral("Title"), FT::ftString, 50);
        d.Add(QStringLiteral("Company"), FT::ftString, 50);
        d.Add(QStringLiteral("Job_Position"), FT::ftString, 30);
        d.Add(QStringLiteral("Address"), FT::ftString, 100);
        d.Add(QStringLiteral("City"), FT::ftString, 50);
        d.Add(QStringLiteral("State"), FT::ftString, 25);
        d.Add(QStringLiteral("Zip"), FT::ftString, 10);
        d.Add(QStringLiteral("Country"), FT::ftString, 25);
        d.Add(QStringLiteral("Note"), FT::ftMemo);
        for (int i = 1; i <= 5; ++i)
            d.Add(QStringLiteral("Phone%1").arg(i), FT::ftString, 25);
        for (int i = 1; i <= 5; ++i)
            d.Add(QStringLiteral("PhoneType%1").arg(i), FT::ftInteger);
        d.Add(QStringLiteral("Category"), FT::ftInteger);
        d.Add(QStringLiteral("EMail"), FT::ftString, 100);
        for (int i = 1; i <= 4; ++i)
            d.Add(QStringLiteral("Custom%1").arg(i), FT::ftString, 100);
        AddUserFields(d);
    } else if (TableName == QLatin1String("Tasks")) {
        d.Add(QStringLiteral("RecordID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("ResourceID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("Complete"), FT::ftBoolean);
        d.Add(QStringLiteral("Description"), FT::ftString, 250);
        d.Add(QStringLiteral("Details"), FT::ftMemo);
        d.Add(QStringLiteral("CreatedOn"), FT::ftDateTime);
        d.Add(QStringLiteral("Priority"), FT::ftInteger);
        d.Add(QStringLiteral("Category"), FT::ftInteger);
        d.Add(QStringLiteral("CompletedOn"), FT::ftDateTime);
        d.Add(QStringLiteral("DueDate"), FT::ftDateTime);
        AddUserFields(d);
    } else {
        for (const char* c : {"ResourceID", "EventID", "TaskID", "ContactID"})
            d.Add(QString::fromLatin1(c), FT::ftInteger, 0, true);
    }
}

void TKaDBISAMDataStore::BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs)
{
    constexpr unsigned key = ixPrimary | ixUnique;
    TIndexDefs& x = IndexDefs;
    if (TableName == QLatin1String("Resources")) {
        x.Clear();
        x.Add({}, QStringLiteral("ResourceID"), key);
        x.Add(QStringLiteral("Descr_ndx"), QStringLiteral("Description"), ixCaseInsensitive);
    } else if (TableName == QLatin1String("Events")) {
        x.Clear();
        x.Add({}, QStringLiteral("RecordID"), key);
        x.Add(QStringLiteral("rid_st_ndx"), QStringLiteral("ResourceID;StartTime"), ixCaseInsensitive);
        x.Add(QStringLiteral("st_ndx"), QStringLiteral("StartTime"), 0);
        x.Add(QStringLiteral("et_ndx"), QStringLiteral("EndTime"), 0);
        x.Add(QStringLiteral("ResID_ndx"), QStringLiteral("ResourceID"), 0);
    } else if (TableName == QLatin1String("Contacts")) {
        x.Clear();
        x.Add({}, QStringLiteral("RecordID"), key);
        x.Add(QStringLiteral("ResID_ndx"), QStringLiteral("ResourceID"), 0);
        x.Add(QStringLiteral("LName_ndx"), QStringLiteral("LastName"), ixCaseInsensitive);
        x.Add(QStringLiteral("Company_ndx"), QStringLiteral("Company"), ixCaseInsensitive);
    } else if (TableName == QLatin1String("Tasks")) {
        x.Clear();
        x.Add({}, QStringLiteral("RecordID"), key);
        x.Add(QStringLiteral("ResID_ndx"), QStringLiteral("ResourceID"), 0);
        x.Add(QStringLiteral("DueDate"), QStringLiteral("DueDate"), 0);
        x.Add(QStringLiteral("CompletedOn"), QStringLiteral("CompletedOn"), 0);
    }
}
