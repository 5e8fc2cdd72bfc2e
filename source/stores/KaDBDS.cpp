#include "KaDBDS.h"

#include "KaException.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr unsigned ci = ixCaseInsensitive;
// GetNextID gives up after this many lost races in a row.
constexpr int kMaxIDAttempts = 1000;

using FT = TFieldType;

const QStringList& UserFieldNames();

void AddUserFields(TFieldDefs& Defs)
{
    for (int i = 0; i < TKaUserFields::UserFieldCount; ++i)
        Defs.Add(QStringLiteral("UserField%1").arg(i), FT::ftString, 100);
}

// Column name and value, in the order a statement lists them.
using TValues = std::vector<std::pair<QString, QVariant>>;

void AddUserValues(TValues& Values, const TKaUserFields& Record)
{
    for (int i = 0; i < TKaUserFields::UserFieldCount; ++i)
        Values.emplace_back(UserFieldNames()[i], Record.UserField(i));
}

void ReadUserFields(TKaUserFields& Record, const TQuery& Row)
{
    for (int i = 0; i < TKaUserFields::UserFieldCount; ++i)
        Record.SetUserField(i, Row.AsString(UserFieldNames()[i]));
}

QVariant DT(const TDatabase& Db, TDateTime Value)
{
    return Db.Dialect().DateTimeToSql(Value);
}

QVariant Bool(const TDatabase& Db, bool Value)
{
    return Db.Dialect().BooleanToSql(Value);
}

TValues EventValues(const TDatabase& Db, const TKaEvent& E, int ResourceID)
{
    TValues v{{QStringLiteral("RecordID"), E.RecordID()},
              {QStringLiteral("StartTime"), DT(Db, E.StartTime())},
              {QStringLiteral("EndTime"), DT(Db, E.EndTime())},
              {QStringLiteral("ResourceID"), ResourceID},
              {QStringLiteral("Description"), E.Description()},
              {QStringLiteral("Notes"), E.Notes()},
              {QStringLiteral("Category"), E.Category()},
              {QStringLiteral("DingPath"), E.DingPath()},
              {QStringLiteral("AllDayEvent"), Bool(Db, E.AllDayEvent())},
              {QStringLiteral("AlarmSet"), Bool(Db, E.AlarmSet())},
              {QStringLiteral("AlarmAdvance"), E.AlarmAdvance()},
              {QStringLiteral("AlarmAdvanceType"), static_cast<int>(E.AlarmAdvanceType())},
              {QStringLiteral("SnoozeTime"), DT(Db, E.SnoozeTime())},
              {QStringLiteral("RepeatCode"), static_cast<int>(E.RepeatCode())},
              {QStringLiteral("RepeatRangeEnd"), DT(Db, E.RepeatRangeEnd())},
              {QStringLiteral("CustomInterval"), E.CustomInterval()}};
    AddUserValues(v, E);
    return v;
}

TValues ContactValues(const TDatabase& Db, const TKaContact& C, int ResourceID)
{
    TValues v{{QStringLiteral("ResourceID"), ResourceID},
              {QStringLiteral("RecordID"), C.RecordID()},
              {QStringLiteral("FirstName"), C.FirstName()},
              {QStringLiteral("LastName"), C.LastName()},
              {QStringLiteral("Birthdate"), DT(Db, C.Birthdate())},
              {QStringLiteral("Anniversary"), DT(Db, C.Anniversary())},
              {QStringLiteral("Title"), C.Title()},
              {QStringLiteral("Company"), C.Company()},
              {QStringLiteral("Job_Position"), C.Job_Position()},
              {QStringLiteral("EMail"), C.EMail()},
              {QStringLiteral("Address"), C.Address()},
              {QStringLiteral("City"), C.City()},
              {QStringLiteral("State"), C.State()},
              {QStringLiteral("Zip"), C.Zip()},
              {QStringLiteral("Country"), C.Country()},
              {QStringLiteral("Note"), C.Note()}};
    for (int i = 1; i <= TKaContact::PhoneCount; ++i)
        v.emplace_back(QStringLiteral("Phone%1").arg(i), C.Phone(i));
    for (int i = 1; i <= TKaContact::PhoneCount; ++i)
        v.emplace_back(QStringLiteral("PhoneType%1").arg(i), C.PhoneType(i));
    v.emplace_back(QStringLiteral("Category"), C.Category());
    v.emplace_back(QStringLiteral("Custom1"), C.Custom1());
    v.emplace_back(QStringLiteral("Custom2"), C.Custom2());
    v.emplace_back(QStringLiteral("Custom3"), C.Custom3());
    v.emplace_back(QStringLiteral("Custom4"), C.Custom4());
    AddUserValues(v, C);
    return v;
}

TValues TaskValues(const TDatabase& Db, const TKaTask& T, int ResourceID)
{
    TValues v{{QStringLiteral("RecordID"), T.RecordID()},
              {QStringLiteral("ResourceID"), ResourceID},
              {QStringLiteral("Description"), T.Description()},
              {QStringLiteral("Details"), T.Details()},
              {QStringLiteral("Complete"), Bool(Db, T.Complete())},
              {QStringLiteral("DueDate"), DT(Db, T.DueDate())},
              {QStringLiteral("CreatedOn"), DT(Db, T.CreatedOn())},
              {QStringLiteral("CompletedOn"), DT(Db, T.CompletedOn())},
              {QStringLiteral("Priority"), T.Priority()},
              {QStringLiteral("Category"), T.Category()}};
    AddUserValues(v, T);
    return v;
}

TValues ResourceValues(const TDatabase& Db, const TKaResource& R)
{
    TValues v{{QStringLiteral("ResourceID"), R.ResourceID()},
              {QStringLiteral("Description"), R.Description()},
              {QStringLiteral("Notes"), R.Notes()},
              {QStringLiteral("ResourceActive"), Bool(Db, R.ResourceActive())}};
    AddUserValues(v, R);
    return v;
}

const QStringList& UserFieldNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (int i = 0; i < TKaUserFields::UserFieldCount; ++i)
            n << QStringLiteral("UserField%1").arg(i);
        return n;
    }();
    return names;
}

// An INSERT whose parameters are named like its columns.
QString InsertByColumnNames(const QString& Table, const QStringList& Columns)
{
    QStringList params;
    for (const QString& c : Columns)
        params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)")
        .arg(Table, Columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

const QStringList& ContactColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("ResourceID"), QStringLiteral("RecordID"), QStringLiteral("FirstName"),
                      QStringLiteral("LastName"), QStringLiteral("Birthdate"), QStringLiteral("Anniversary"),
                      QStringLiteral("Title"), QStringLiteral("Company"), QStringLiteral("Job_Position"),
                      QStringLiteral("EMail"), QStringLiteral("Address"), QStringLiteral("City"),
                      QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Country"),
                      QStringLiteral("Note")};
        for (int i = 1; i <= 5; ++i)
            c << QStringLiteral("Phone%1").arg(i);
        for (int i = 1; i <= 5; ++i)
            c << QStringLiteral("PhoneType%1").arg(i);
        c << QStringLiteral("Category") << QStringLiteral("Custom1") << QStringLiteral("Custom2")
          << QStringLiteral("Custom3") << QStringLiteral("Custom4") << UserFieldNames();
        return c;
    }();
    return columns;
}

// Insert statements: parameter name, then the column whose value it takes.
struct TInsert {
    QString SQL;
    std::vector<std::pair<QString, QString>> Params;
};

TInsert MakeInsert(const QString& SQL, const QStringList& Columns)
{
    TInsert ins{SQL, {}};
    const QStringList names = ParseParams(SQL).Names;
    for (int i = 0; i < names.size(); ++i)
        ins.Params.emplace_back(names[i], Columns.value(i));
    return ins;
}

const TInsert& EventInsert()
{
    static const TInsert ins = MakeInsert(
        QStringLiteral("INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, Description, Notes, SnoozeTime, "
                       "Category, DingPath, AllDayEvent, AlarmSet, AlarmAdvance, AlarmAdvanceType, RepeatCode, "
                       "RepeatRangeEnd, CustomInterval, UserField0, UserField1, UserField2, UserField3, UserField4, "
                       "UserField5, UserField6, UserField7, UserField8, UserField9) VALUES(:RecID, :STime, :ETime, "
                       ":ResID, :Desc, :Notes, :SnTime, :Cat, :DPath, :ADEvent, :ASet, :AAdvance, :AAdvanceType, "
                       ":RCode, :RRangeEnd, :CInterval, :UserField0, :UserField1, :UserField2, :UserField3, "
                       ":UserField4, :UserField5, :UserField6, :UserField7, :UserField8, :UserField9)"),
        QStringList{QStringLiteral("RecordID"), QStringLiteral("StartTime"), QStringLiteral("EndTime"),
                    QStringLiteral("ResourceID"), QStringLiteral("Description"), QStringLiteral("Notes"),
                    QStringLiteral("SnoozeTime"), QStringLiteral("Category"), QStringLiteral("DingPath"),
                    QStringLiteral("AllDayEvent"), QStringLiteral("AlarmSet"), QStringLiteral("AlarmAdvance"),
                    QStringLiteral("AlarmAdvanceType"), QStringLiteral("RepeatCode"),
                    QStringLiteral("RepeatRangeEnd"), QStringLiteral("CustomInterval")}
            + UserFieldNames());
    return ins;
}

const TInsert& ContactInsert()
{
    static const TInsert ins = MakeInsert(InsertByColumnNames(QStringLiteral("Contacts"), ContactColumns()),
                                          ContactColumns());
    return ins;
}

const TInsert& TaskInsert()
{
    static const TInsert ins = MakeInsert(
        QStringLiteral("INSERT INTO Tasks (RecordID, ResourceID, Description, Details, Complete, DueDate, CreatedOn, "
                       "CompletedOn, Priority, Category, UserField0, UserField1, UserField2, UserField3, UserField4, "
                       "UserField5, UserField6, UserField7, UserField8, UserField9) VALUES(:RecordID, :ResourceID, "
                       ":Description, :Details, :Complete, :DueDate, :CreatedOn, :CompletedOn, :Priority, "
                       ":Category, :UserField0, :UserField1, :UserField2, :UserField3, :UserField4, :UserField5, "
                       ":UserField6, :UserField7, :UserField8, :UserField9)"),
        QStringList{QStringLiteral("RecordID"), QStringLiteral("ResourceID"), QStringLiteral("Description"),
                    QStringLiteral("Details"), QStringLiteral("Complete"), QStringLiteral("DueDate"),
                    QStringLiteral("CreatedOn"), QStringLiteral("CompletedOn"), QStringLiteral("Priority"),
                    QStringLiteral("Category")}
            + UserFieldNames());
    return ins;
}

const TInsert& ResourceInsert()
{
    static const TInsert ins = MakeInsert(
        QStringLiteral("INSERT INTO Resources (ResourceID, Description, Notes, ResourceActive, UserField0, "
                       "UserField1, UserField2, UserField3, UserField4, UserField5, UserField6, UserField7, "
                       "UserField8, UserField9) VALUES(:ResID, :Descr, :Notes, :ResActive, :UserField0, :UserField1, "
                       ":UserField2, :UserField3, :UserField4, :UserField5, :UserField6, :UserField7, :UserField8, "
                       ":UserField9)"),
        QStringList{QStringLiteral("ResourceID"), QStringLiteral("Description"), QStringLiteral("Notes"),
                    QStringLiteral("ResourceActive")}
            + UserFieldNames());
    return ins;
}

// The columns an edited row gets, in order.
const QStringList& EventEditColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("RecordID"), QStringLiteral("StartTime"), QStringLiteral("EndTime"),
                       QStringLiteral("ResourceID"), QStringLiteral("Description"), QStringLiteral("Notes"),
                       QStringLiteral("Category"), QStringLiteral("DingPath"), QStringLiteral("AllDayEvent"),
                       QStringLiteral("AlarmSet"), QStringLiteral("AlarmAdvance"), QStringLiteral("AlarmAdvanceType"),
                       QStringLiteral("SnoozeTime"), QStringLiteral("RepeatCode"), QStringLiteral("RepeatRangeEnd"),
                       QStringLiteral("CustomInterval")}
           + UserFieldNames();
    return columns;
}

const QStringList& TaskEditColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("ResourceID"), QStringLiteral("Description"), QStringLiteral("Details"),
                       QStringLiteral("Complete"), QStringLiteral("DueDate"), QStringLiteral("CreatedOn"),
                       QStringLiteral("CompletedOn"), QStringLiteral("Priority"), QStringLiteral("Category")}
           + UserFieldNames();
    return columns;
}

const QStringList& ResourceEditColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("ResourceID"), QStringLiteral("Description"), QStringLiteral("Notes"),
                       QStringLiteral("ResourceActive")}
           + UserFieldNames();
    return columns;
}

// The queries one post operation uses, each kept prepared for its walk.
struct TPostQueries {
    explicit TPostQueries(TDatabase* Db, bool ReadOnly) : Write(Db), Delete(Db)
    {
        Write.SetReadOnly(ReadOnly);
        Delete.SetReadOnly(ReadOnly);
    }
    TQuery Write;
    TQuery Delete;
};

// Each insert parameter's position in the record's values, found once:
// the value functions always list their columns in the same order.
const std::vector<size_t>& InsertPositions(const TInsert& Insert, const TValues& Values)
{
    static std::map<const TInsert*, std::vector<size_t>> cache;
    auto it = cache.find(&Insert);
    if (it != cache.end())
        return it->second;
    std::vector<size_t> positions;
    for (const auto& [param, column] : Insert.Params) {
        size_t i = 0;
        while (i < Values.size() && Values[i].first != column)
            ++i;
        positions.push_back(i);
    }
    return cache.emplace(&Insert, std::move(positions)).first->second;
}

// Writes a changed record: its row is edited when one with its key exists
// (the edit columns) and inserted otherwise, in one statement: the insert
// with the dialect's conflict clause. A failure raises EDBPostError.
void WriteRow(TPostQueries& Queries, const QString& KeyColumn, const QStringList& EditColumns, const TInsert& Insert,
              const TValues& Values)
{
    TQuery& write = Queries.Write;
    const TSqlDialect& dialect = write.Database()->Dialect();
    static std::map<std::pair<const TInsert*, const TSqlDialect*>, QString> statements;
    QString& sql = statements[{&Insert, &dialect}];
    if (sql.isEmpty())
        sql = Insert.SQL + dialect.UpsertClause(KeyColumn, EditColumns);
    write.SetSQL(sql);
    const std::vector<size_t>& positions = InsertPositions(Insert, Values);
    for (size_t i = 0; i < positions.size(); ++i)
        write.SetParamAt(static_cast<int>(i), positions[i] < Values.size() ? Values[positions[i]].second : QVariant());
    try {
        write.ExecSQL();
    } catch (const EDatabaseError&) {
        throw EDBPostError();
    }
}

void ExecDelete(TQuery& Query, const QString& SQL, const QString& Param, int Key)
{
    Query.Close();
    Query.SetSQL(SQL);
    Query.SetParam(Param, Key);
    Query.ExecSQL();
}

// Snapshots a list so that freeing records cannot disturb the walk.
template <typename Record, typename List>
std::vector<Record*> Snapshot(const List& Items, int Count, Record* (List::*Get)(int) const)
{
    std::vector<Record*> out;
    out.reserve(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i)
        out.push_back((Items.*Get)(i));
    return out;
}

}  // namespace

// ---- TKaCustomDBDataStore

const QStringList& TKaCustomDBDataStore::TableNames()
{
    static const QStringList names{QStringLiteral("Resources"), QStringLiteral("Events"), QStringLiteral("Contacts"),
                                   QStringLiteral("Tasks"), QStringLiteral("RecordIDS")};
    return names;
}

TKaCustomDBDataStore::TKaCustomDBDataStore(TComponent* AOwner, const TClock* AClock)
    : TKaCustomDataStore(AOwner, AClock),
      FDatabase(std::make_unique<TDatabase>()),
      FResourceQuery(std::make_unique<TQuery>(FDatabase.get())),
      FEventsQuery(std::make_unique<TQuery>(FDatabase.get())),
      FContactsQuery(std::make_unique<TQuery>(FDatabase.get())),
      FTasksQuery(std::make_unique<TQuery>(FDatabase.get())),
      FIDQuery(std::make_unique<TQuery>(FDatabase.get()))
{
    FResourceQuery->SetSQL(QStringLiteral("SELECT * FROM Resources"));
    FContactsQuery->SetSQL(QStringLiteral("SELECT * FROM Contacts WHERE ResourceID = :ResID"));
    FTasksQuery->SetSQL(QStringLiteral("SELECT * FROM Tasks WHERE ResourceID = :ResID"));
    for (TQuery* q : {FResourceQuery.get(), FEventsQuery.get(), FContactsQuery.get(), FTasksQuery.get()})
        q->SetRequestLive(true);
}

TKaCustomDBDataStore::~TKaCustomDBDataStore()
{
    CloseTables();
    try {
        FDatabase->SetConnected(false);
    } catch (...) {
    }
}

void TKaCustomDBDataStore::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    FDatabase->SetReadOnly(Value);
    for (TQuery* q : {FResourceQuery.get(), FEventsQuery.get(), FContactsQuery.get(), FTasksQuery.get(), FIDQuery.get()})
        q->SetReadOnly(Value);
    if (!Value)
        return;
    if (TComponent* owner = Owner())
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* control = dynamic_cast<TKaLinkableControl*>(owner->Components(i)))
                if (control->DataStore() == this)
                    control->SetReadOnly(true);
}

void TKaCustomDBDataStore::SetFilterCriteria(TQuery* Table, bool, TDateTime StartDateTime, TDateTime EndDateTime,
                                             int ResourceID)
{
    const bool events = Table == EventsTable();
    for (auto it = FPrimed.begin(); it != FPrimed.end(); ++it) {
        if (it->Query != Table)
            continue;
        const bool same = Table->Active() && it->ResourceID == ResourceID &&
                          (!events || (it->Start == StartDateTime && it->End == EndDateTime));
        FPrimed.erase(it);
        if (same) {
            Table->First();
            return;
        }
        break;
    }
    // The window applies to the events query only, whatever UseDateTime says.
    Table->Close();
    Table->SetParamInteger(QStringLiteral("ResID"), ResourceID);
    if (events) {
        for (const QString& name : Table->ParamNames()) {
            if (name.startsWith(QStringLiteral("STime"), Qt::CaseInsensitive))
                Table->SetParamDateTime(name, StartDateTime);
            else if (name.compare(QStringLiteral("ETime"), Qt::CaseInsensitive) == 0)
                Table->SetParamDateTime(name, EndDateTime);
        }
    }
    Table->Open();
}

void TKaCustomDBDataStore::BuildTableFieldDefs(const QString& TableName, TFieldDefs& FieldDefs)
{
    if (!TableNames().contains(TableName))
        return;
    FieldDefs.Clear();
    TFieldDefs& d = FieldDefs;
    if (TableName == QLatin1String("Resources")) {
        d.Add(QStringLiteral("ResourceID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("Description"), FT::ftString, 255);
        d.Add(QStringLiteral("Notes"), FT::ftString, 1024);
        d.Add(QStringLiteral("ImageIndex"), FT::ftInteger);
        d.Add(QStringLiteral("ResourceActive"), FT::ftBoolean);
        AddUserFields(d);
    } else if (TableName == QLatin1String("Events")) {
        d.Add(QStringLiteral("RecordID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("StartTime"), FT::ftDateTime, 0, true);
        d.Add(QStringLiteral("EndTime"), FT::ftDateTime, 0, true);
        d.Add(QStringLiteral("ResourceID"), FT::ftInteger, 0, true);
        d.Add(QStringLiteral("Description"), FT::ftString, 255);
        d.Add(QStringLiteral("Notes"), FT::ftString, 1024);
        d.Add(QStringLiteral("Category"), FT::ftInteger);
        d.Add(QStringLiteral("AllDayEvent"), FT::ftBoolean);
        d.Add(QStringLiteral("DingPath"), FT::ftString, 255);
        d.Add(QStringLiteral("AlarmSet"), FT::ftBoolean);
        d.Add(QStringLiteral("AlarmAdvance"), FT::ftInteger);
        d.Add(QStringLiteral("AlarmAdvanceType"), FT::ftInteger);
        d.Add(QStringLiteral("SnoozeTime"), FT::ftDateTime);
        d.Add(QStringLiteral("RepeatCode"), FT::ftInteger);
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
        d.Add(QStringLiteral("Note"), FT::ftString, 1024);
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
        d.Add(QStringLiteral("Description"), FT::ftString, 255);
        d.Add(QStringLiteral("Details"), FT::ftString, 1024);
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

void TKaCustomDBDataStore::BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs)
{
    TIndexDefs& x = IndexDefs;
    if (TableName == QLatin1String("Resources")) {
        x.Add(QStringLiteral("ResID_ndx"), QStringLiteral("ResourceID"), ci);
        x.Add(QStringLiteral("Descr_ndx"), QStringLiteral("Description"), ci);
    } else if (TableName == QLatin1String("Events")) {
        x.Add(QStringLiteral("rid_st_ndx"), QStringLiteral("ResourceID;StartTime"), ci);
        x.Add(QStringLiteral("st_ndx"), QStringLiteral("StartTime"), ci);
        x.Add(QStringLiteral("et_ndx"), QStringLiteral("EndTime"), ci);
        x.Add(QStringLiteral("ResID_ndx"), QStringLiteral("ResourceID"), ci);
    } else if (TableName == QLatin1String("Contacts")) {
        x.Add(QStringLiteral("ResID_ndx"), QStringLiteral("ResourceID"), ci);
        x.Add(QStringLiteral("LName_ndx"), QStringLiteral("LastName"), ci);
        x.Add(QStringLiteral("Company_ndx"), QStringLiteral("Company"), ci);
    } else if (TableName == QLatin1String("Tasks")) {
        x.Add(QStringLiteral("ResID_ndx"), QStringLiteral("ResourceID"), ci);
        x.Add(QStringLiteral("DueDate"), QStringLiteral("DueDate"), 0);
        x.Add(QStringLiteral("CompletedOn"), QStringLiteral("CompletedOn"), 0);
    }
}

// ---- Tables

QString TKaCustomDBDataStore::DefaultDatabaseName() const
{
    // A store without a name has no last character; it uses the bare name.
    return QStringLiteral("KaDatabase") + Name().right(1);
}

void TKaCustomDBDataStore::CreateTable(const QString& TableName)
{
    if (!TableNames().contains(TableName))
        return;
    TTable table(FDatabase.get());
    table.SetTableName(TableName);
    BuildTableFieldDefs(TableName, table.FieldDefs());
    BuildTableIndexDefs(TableName, table.IndexDefs());
    table.CreateTable();
    if (TableName == QLatin1String("RecordIDS"))
        InitRecordIDs();
}

void TKaCustomDBDataStore::InitRecordIDs()
{
    TQuery q(FDatabase.get());
    auto maxOf = [&q](const QString& Select, const QString& Column) {
        q.Close();
        q.SetSQL(Select);
        q.Open();
        const int value = q.Eof() ? 0 : q.AsInteger(Column);  // NULL (no rows) reads 0
        q.Close();
        return value;
    };
    auto update = [&q](const QString& Update, const QString& Param, int Value) {
        q.SetSQL(Update);
        q.SetParamInteger(Param, Value);
        q.ExecSQL();
    };
    FDatabase->Committed([&] {
        q.SetSQL(QStringLiteral("Select * from RecordIDS"));
        q.Open();
        const bool empty = q.Eof();
        q.Close();
        if (empty) {
            q.SetSQL(QStringLiteral("INSERT INTO RecordIDS(ResourceID, EventID, TaskID, ContactID) VALUES(0, 0, 0, 0)"));
            q.ExecSQL();
        }
        update(QStringLiteral("Update RecordIDS Set ResourceID = :ResID"), QStringLiteral("ResID"),
               maxOf(QStringLiteral("Select Max(ResourceID) as MaxRes from Resources"), QStringLiteral("MaxRes")));
        update(QStringLiteral("Update RecordIDS Set EventID = :EvID"), QStringLiteral("EvID"),
               maxOf(QStringLiteral("Select Max(RecordID) as MaxEvent from Events"), QStringLiteral("MaxEvent")));
        update(QStringLiteral("Update RecordIDS Set ContactID = :CoID"), QStringLiteral("CoID"),
               maxOf(QStringLiteral("Select Max(RecordID) as MaxContact from Contacts"), QStringLiteral("MaxContact")));
        update(QStringLiteral("Update RecordIDS Set TaskID = :TsID"), QStringLiteral("TsID"),
               maxOf(QStringLiteral("Select Max(RecordID) as MaxTask from Tasks"), QStringLiteral("MaxTask")));
    });
}

int TKaCustomDBDataStore::GetNextID(const QString& TableName)
{
    QString column;
    if (TableName == QLatin1String("Resources"))
        column = QStringLiteral("ResourceID");
    else if (TableName == QLatin1String("Tasks"))
        column = QStringLiteral("TaskID");
    else if (TableName == QLatin1String("Events"))
        column = QStringLiteral("EventID");
    else if (TableName == QLatin1String("Contacts"))
        column = QStringLiteral("ContactID");
    else
        throw EInvalidTable();

    TQuery q(FDatabase.get());
    // The stored counter; a missing row is rebuilt from the tables.
    auto readCounter = [&]() {
        q.Close();
        q.SetSQL(QStringLiteral("Select * from RecordIDS"));
        q.Open();
        if (q.Eof()) {
            q.Close();
            InitRecordIDs();
            q.Open();
            if (q.Eof())
                throw EDBPostError();
        }
        const int value = q.AsInteger(column);
        q.Close();
        return value;
    };
    int c = readCounter();
    const QString update = QStringLiteral("Update RecordIDS Set ") + column + QStringLiteral(" = :NewID Where (") +
                           column + QStringLiteral(" = :OldID)");
    for (int attempt = 0; attempt < kMaxIDAttempts; ++attempt) {
        q.SetSQL(update);
        q.SetParamInteger(QStringLiteral("NewID"), c + 1);
        q.SetParamInteger(QStringLiteral("OldID"), c);
        if (q.ExecSQL() == 1)
            return c + 1;
        // Someone else took c + 1 (or the row went away): start again from
        // what is stored now rather than counting up one by one.
        c = std::max(c + 1, readCounter());
    }
    throw EDBPostError();
}

namespace {

// A file named Table with any extension, the engine's side files (a
// write-ahead log left behind) not counted.
bool TableFileExists(const QString& Folder, const QString& Table)
{
    const QStringList files = QDir(Folder).entryList({Table + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    return std::any_of(files.begin(), files.end(), [](const QString& f) {
        return !f.endsWith(QLatin1String("-wal")) && !f.endsWith(QLatin1String("-shm")) &&
               !f.endsWith(QLatin1String("-journal"));
    });
}

}  // namespace

void TKaCustomDBDataStore::OpenOrCreate(const QString& Table, const QString& DataFolder,
                                        const std::function<void()>& Open)
{
    if (!DataFolder.isEmpty() && !TableFileExists(DataFolder, Table))
        CreateTable(Table);
    try {
        Open();
    } catch (const EDatabaseError&) {
        if (!AutoCreate())
            return;
        CreateTable(Table);
        Open();
    }
}

bool TKaCustomDBDataStore::CurrentRowResourceID(int& ResourceID) const
{
    if (!FResourceQuery->Active() || FResourceQuery->Eof() || !FResourceQuery->HasField(QStringLiteral("ResourceID")))
        return false;
    ResourceID = FResourceQuery->AsInteger(QStringLiteral("ResourceID"));
    return true;
}

void TKaCustomDBDataStore::OpenTables(const QString& DataFolder)
{
    FIDQuery->SetDatabase(FDatabase.get());
    OpenOrCreate(QStringLiteral("Resources"), DataFolder, [this] { FResourceQuery->Open(); });
    int firstID = -1;
    CurrentRowResourceID(firstID);
    OpenOrCreate(QStringLiteral("Events"), DataFolder, [&] {
        SetFilterCriteria(FEventsQuery.get(), true, TimeRange()->StartTime(), TimeRange()->EndTime(), firstID);
    });
    OpenOrCreate(QStringLiteral("Contacts"), DataFolder,
                 [&] { SetFilterCriteria(FContactsQuery.get(), false, 0, 0, firstID); });
    OpenOrCreate(QStringLiteral("Tasks"), DataFolder,
                 [&] { SetFilterCriteria(FTasksQuery.get(), false, 0, 0, firstID); });
    if (!DataFolder.isEmpty() && !TableFileExists(DataFolder, QStringLiteral("RecordIDS")))
        CreateTable(QStringLiteral("RecordIDS"));
    FPrimed.clear();
    for (TQuery* q : {FEventsQuery.get(), FContactsQuery.get(), FTasksQuery.get()})
        if (q->Active())
            FPrimed.push_back({q, firstID, TimeRange()->StartTime(), TimeRange()->EndTime()});
    try {
        Load();
    } catch (...) {
        FPrimed.clear();
        throw;
    }
    FPrimed.clear();
}

void TKaCustomDBDataStore::CloseTables()
{
    FTasksQuery->Close();
    FContactsQuery->Close();
    FResourceQuery->Close();
    FEventsQuery->Close();
}

// ---- Loading

void TKaCustomDBDataStore::Load()
{
    if (!FDatabase->Connected())
        return;
    FResourceQuery->Close();
    for (TQuery* q : {FEventsQuery.get(), FContactsQuery.get(), FTasksQuery.get()}) {
        const bool primed = std::any_of(FPrimed.begin(), FPrimed.end(), [q](const TPrimed& p) { return p.Query == q; });
        if (!primed)
            q->Close();
    }
    SetLoading(true);
    try {
        FResourceQuery->Open();
        if (Resource()) {
            SetResourceDirect(nullptr);
            SetResourceIDDirect(-1);
        }
        Resources()->ClearResources();
        FResourceQuery->First();
        for (; !FResourceQuery->Eof(); FResourceQuery->Next()) {
            const TQuery& row = *FResourceQuery;
            TKaResource* r = Resources()->AddResource(-1);
            r->SetLoading(true);
            r->SetResourceID(row.AsInteger(QStringLiteral("ResourceID")));
            try {
                r->SetDescription(row.AsString(QStringLiteral("Description")));
            } catch (...) {
                Resources()->FreeResource(r);
                throw;
            }
            r->SetNotes(row.AsString(QStringLiteral("Notes")));
            r->SetResourceActive(row.AsBoolean(QStringLiteral("ResourceActive")));
            ReadUserFields(*r, row);
            r->SetLoading(false);
            // The description and notes setters mark even while loading.
            r->SetChanged(false);
            if (r->ResourceID() == ResourceID() && r->ResourceActive())
                SetResource(r);
        }
    } catch (...) {
        SetLoading(false);
        throw;
    }
    SetLoading(false);
    TKaCustomDataStore::Load();
}

void TKaCustomDBDataStore::FillEvent(TKaEvent* E, const TQuery& Row)
{
    // Order matters: all-day rewrites the times, RepeatCode clears the
    // interval, the range end needs the start, the interval needs code 7.
    E->SetLoading(true);
    E->SetDescription(Row.AsString(QStringLiteral("Description")));
    E->SetNotes(Row.AsString(QStringLiteral("Notes")));
    E->SetCategory(Row.AsInteger(QStringLiteral("Category")));
    E->SetDingPath(Row.AsString(QStringLiteral("DingPath")));
    E->SetAllDayEvent(Row.AsBoolean(QStringLiteral("AllDayEvent")));
    E->SetAlarmSet(Row.AsBoolean(QStringLiteral("AlarmSet")));
    E->SetAlarmAdvance(Row.AsInteger(QStringLiteral("AlarmAdvance")));
    E->SetAlarmAdvanceType(static_cast<std::uint8_t>(Row.AsInteger(QStringLiteral("AlarmAdvanceType"))));
    E->SetSnoozeTime(Row.AsDateTime(QStringLiteral("SnoozeTime")));
    E->SetRepeatCode(static_cast<std::uint8_t>(Row.AsInteger(QStringLiteral("RepeatCode"))));
    E->SetRepeatRangeEnd(Row.AsDateTime(QStringLiteral("RepeatRangeEnd")));
    E->SetCustomInterval(Row.AsInteger(QStringLiteral("CustomInterval")));
    ReadUserFields(*E, Row);
    E->SetLoading(false);
}

void TKaCustomDBDataStore::AddEventRows(int)
{
    TKaSchedule* schedule = Resource()->Schedule();
    schedule->BatchUpdate(true);
    try {
        for (FEventsQuery->First(); !FEventsQuery->Eof(); FEventsQuery->Next()) {
            const TQuery& row = *FEventsQuery;
            // Rows whose end is not after their start give no event.
            if (TKaEvent* e = schedule->AddEvent(row.AsInteger(QStringLiteral("RecordID")),
                                                 row.AsDateTime(QStringLiteral("StartTime")),
                                                 row.AsDateTime(QStringLiteral("EndTime"))))
                FillEvent(e, row);
        }
    } catch (...) {
        schedule->BatchUpdate(false);
        throw;
    }
    schedule->BatchUpdate(false);
}

void TKaCustomDBDataStore::AddContactRows(bool DrawIDs)
{
    TKaContacts* contacts = Resource()->Contacts();
    const bool dirty = Resource()->ContactsDirty();
    contacts->BatchUpdate(true);
    try {
        for (FContactsQuery->First(); !FContactsQuery->Eof(); FContactsQuery->Next()) {
            const TQuery& row = *FContactsQuery;
            const int id = DrawIDs ? GetNextID(QStringLiteral("Contacts")) : row.AsInteger(QStringLiteral("RecordID"));
            TKaContact* c = contacts->AddContact(id);
            c->SetLoading(true);
            c->SetRecordID(row.AsInteger(QStringLiteral("RecordID")));
            c->SetFirstName(row.AsString(QStringLiteral("FirstName")));
            c->SetLastName(row.AsString(QStringLiteral("LastName")));
            c->SetBirthdate(row.AsDateTime(QStringLiteral("BirthDate")));
            c->SetAnniversary(row.AsDateTime(QStringLiteral("Anniversary")));
            c->SetTitle(row.AsString(QStringLiteral("Title")));
            c->SetCompany(row.AsString(QStringLiteral("Company")));
            c->SetJob_Position(row.AsString(QStringLiteral("Job_Position")));
            c->SetEMail(row.AsString(QStringLiteral("EMail")));
            c->SetAddress(row.AsString(QStringLiteral("Address")));
            c->SetCity(row.AsString(QStringLiteral("City")));
            c->SetState(row.AsString(QStringLiteral("State")));
            c->SetZip(row.AsString(QStringLiteral("Zip")));
            c->SetCountry(row.AsString(QStringLiteral("Country")));
            c->SetNote(row.AsString(QStringLiteral("Note")));
            for (int i = 1; i <= TKaContact::PhoneCount; ++i)
                c->SetPhone(i, row.AsString(QStringLiteral("Phone%1").arg(i)));
            for (int i = 1; i <= TKaContact::PhoneCount; ++i)
                c->SetPhoneType(i, row.AsInteger(QStringLiteral("PhoneType%1").arg(i)));
            c->SetCategory(row.AsInteger(QStringLiteral("Category")));
            c->SetCustom1(row.AsString(QStringLiteral("Custom1")));
            c->SetCustom2(row.AsString(QStringLiteral("Custom2")));
            c->SetCustom3(row.AsString(QStringLiteral("Custom3")));
            c->SetCustom4(row.AsString(QStringLiteral("Custom4")));
            ReadUserFields(*c, row);
            c->SetLoading(false);
            c->SetChanged(false);
        }
    } catch (...) {
        contacts->BatchUpdate(false);
        throw;
    }
    contacts->BatchUpdate(false);
    Resource()->SetContactsDirty(dirty);
}

void TKaCustomDBDataStore::AddTaskRows(bool DrawIDs)
{
    TKaTasks* tasks = Resource()->Tasks();
    const bool dirty = Resource()->TasksDirty();
    tasks->BatchUpdate(true);
    try {
        for (FTasksQuery->First(); !FTasksQuery->Eof(); FTasksQuery->Next()) {
            const TQuery& row = *FTasksQuery;
            const int id = DrawIDs ? GetNextID(QStringLiteral("Tasks")) : row.AsInteger(QStringLiteral("RecordID"));
            TKaTask* t = tasks->AddTask(id);
            t->SetLoading(true);
            t->SetRecordID(row.AsInteger(QStringLiteral("RecordID")));
            // Complete stamps CompletedOn; the stored date then wins.
            t->SetComplete(row.AsBoolean(QStringLiteral("Complete")));
            t->SetDescription(row.AsString(QStringLiteral("Description")));
            t->SetDetails(row.AsString(QStringLiteral("Details")));
            t->SetCreatedOn(row.AsDateTime(QStringLiteral("CreatedOn")));
            t->SetCompletedOn(row.AsDateTime(QStringLiteral("CompletedOn")));
            t->SetPriority(row.AsInteger(QStringLiteral("Priority")));
            t->SetCategory(row.AsInteger(QStringLiteral("Category")));
            t->SetDueDate(row.AsDateTime(QStringLiteral("DueDate")));
            ReadUserFields(*t, row);
            t->SetLoading(false);
            // A loaded task is as stored, not a change to write back.
            t->SetChanged(false);
        }
    } catch (...) {
        tasks->BatchUpdate(false);
        throw;
    }
    tasks->BatchUpdate(false);
    Resource()->SetTasksDirty(dirty);
}

void TKaCustomDBDataStore::LoadEvents()
{
    int id = -1;
    if (!Resource() || !CurrentRowResourceID(id))
        return;
    SetFilterCriteria(FEventsQuery.get(), true, TimeRange()->StartTime(), TimeRange()->EndTime(), id);
    AddEventRows(id);
}

void TKaCustomDBDataStore::LoadContacts()
{
    int id = -1;
    if (!Resource() || !CurrentRowResourceID(id))
        return;
    SetFilterCriteria(FContactsQuery.get(), false, 0, 0, id);
    // Every row draws an identifier: one transaction, not one sync per row.
    FDatabase->Committed([&] { AddContactRows(true); });
}

void TKaCustomDBDataStore::LoadTasks()
{
    int id = -1;
    if (!Resource() || !CurrentRowResourceID(id))
        return;
    SetFilterCriteria(FTasksQuery.get(), false, 0, 0, id);
    FDatabase->Committed([&] { AddTaskRows(true); });
}

void TKaCustomDBDataStore::RefreshEvents()
{
    if (!Resource() || !FDatabase->Connected())
        return;
    Resource()->Schedule()->ClearEvents();
    SetFilterCriteria(FEventsQuery.get(), true, TimeRange()->StartTime(), TimeRange()->EndTime(),
                      Resource()->ResourceID());
    AddEventRows(Resource()->ResourceID());
    TKaCustomDataStore::RefreshEvents();
}

void TKaCustomDBDataStore::RefreshContacts()
{
    if (!Resource() || !FDatabase->Connected())
        return;
    Resource()->Contacts()->ClearContacts();
    SetFilterCriteria(FContactsQuery.get(), false, 0, 0, Resource()->ResourceID());
    AddContactRows(false);
    TKaCustomDataStore::RefreshContacts();
}

void TKaCustomDBDataStore::RefreshTasks()
{
    if (!Resource() || !FDatabase->Connected())
        return;
    Resource()->Tasks()->ClearTasks();
    SetFilterCriteria(FTasksQuery.get(), false, 0, 0, Resource()->ResourceID());
    AddTaskRows(false);
    TKaCustomDataStore::RefreshTasks();
}

void TKaCustomDBDataStore::RefreshResource()
{
    TKaResource* r = Resource();
    if (FResourceQuery->Active() && ResourceID() != -1 && r) {
        r->Schedule()->ClearEvents();
        r->Tasks()->ClearTasks();
        r->Contacts()->ClearContacts();
        if (FResourceQuery->Locate(QStringLiteral("ResourceID"), ResourceID())) {
            const bool wasChanged = r->Changed();
            r->SetResourceID(FResourceQuery->AsInteger(QStringLiteral("ResourceID")));
            // Setting its own description again would count as a duplicate.
            const QString description = FResourceQuery->AsString(QStringLiteral("Description"));
            if (description != r->Description())
                r->SetDescription(description);
            r->SetNotes(FResourceQuery->AsString(QStringLiteral("Notes")));
            r->SetResourceActive(FResourceQuery->AsBoolean(QStringLiteral("ResourceActive")));
            if (!wasChanged)
                r->SetChanged(false);
            LoadEvents();
            LoadContacts();
            LoadTasks();
        }
    }
    TKaCustomDataStore::RefreshResource();
}

void TKaCustomDBDataStore::SetResourceByName(const QString& Name)
{
    for (int i = 0; i < Resources()->Count(); ++i) {
        TKaResource* r = Resources()->Items(i);
        if (r->Description() != Name)
            continue;
        if (r->ResourceID() != ResourceID()) {
            SetResourceID(r->ResourceID());
            RefreshResource();
        }
        return;
    }
}

// ---- Purging

void TKaCustomDBDataStore::PurgeResource(TKaResource* Resource)
{
    if (!Resource)
        return;
    Resource->SetDeleted(true);
    PostResources();
    Load();
}

void TKaCustomDBDataStore::PurgeEvents(TKaResource* Resource)
{
    if (!Resource)
        return;
    ExecDelete(*FIDQuery, QStringLiteral("delete from Events where ResourceID = :ResID"), QStringLiteral("ResID"),
               Resource->ResourceID());
    TKaCustomDataStore::PurgeEvents(Resource);
}

void TKaCustomDBDataStore::PurgeContacts(TKaResource* Resource)
{
    if (!Resource)
        return;
    ExecDelete(*FIDQuery, QStringLiteral("delete from Contacts where ResourceID = :ResID"), QStringLiteral("ResID"),
               Resource->ResourceID());
    TKaCustomDataStore::PurgeContacts(Resource);
}

void TKaCustomDBDataStore::PurgeTasks(TKaResource* Resource)
{
    if (!Resource)
        return;
    ExecDelete(*FIDQuery, QStringLiteral("delete from Tasks where ResourceID = :ResID"), QStringLiteral("ResID"),
               Resource->ResourceID());
    TKaCustomDataStore::PurgeTasks(Resource);
}

// ---- Posting

void TKaCustomDBDataStore::PostEvents()
{
    TKaResource* r = Resource();
    if (!r || !r->EventsDirty())
        return;
    TKaSchedule* schedule = r->Schedule();
    TPostQueries q(FDatabase.get(), FReadOnly);
    const std::vector<TKaEvent*> events = Snapshot<TKaEvent>(*schedule, schedule->EventCount(), &TKaSchedule::GetEvent);
    FDatabase->Committed([&] {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            TKaEvent* e = *it;
            if (e->Deleted()) {
                ExecDelete(q.Delete, QStringLiteral("DELETE FROM Events WHERE RecordID = :ID"), QStringLiteral("ID"),
                           e->RecordID());
                schedule->FreeEvent(e);
            } else if (e->Changed()) {
                WriteRow(q, QStringLiteral("RecordID"), EventEditColumns(), EventInsert(),
                         EventValues(*FDatabase, *e, r->ResourceID()));
                e->SetChanged(false);
            }
        }
    });
    schedule->Sort();
    if (!Loading())
        NotifyDependents();
    r->SetEventsDirty(false);
    if (RaisesAfterPost() && AfterPostEvents)
        AfterPostEvents(this);
}

void TKaCustomDBDataStore::PostContacts()
{
    TKaResource* r = Resource();
    if (!r || !r->ContactsDirty())
        return;
    TKaContacts* contacts = r->Contacts();
    TPostQueries q(FDatabase.get(), FReadOnly);
    const std::vector<TKaContact*> items =
        Snapshot<TKaContact>(*contacts, contacts->Count(), &TKaContacts::GetContact);
    FDatabase->Committed([&] {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            TKaContact* c = *it;
            if (c->Deleted()) {
                ExecDelete(q.Delete, QStringLiteral("DELETE FROM Contacts WHERE RecordID = :ID"), QStringLiteral("ID"),
                           c->RecordID());
                contacts->DeleteContact(c);
            } else if (c->Changed()) {
                WriteRow(q, QStringLiteral("RecordID"), ContactColumns(), ContactInsert(),
                         ContactValues(*FDatabase, *c, r->ResourceID()));
                c->SetChanged(false);
            }
        }
    });
    r->SetContactsDirty(false);
    if (RaisesAfterPost()) {
        if (!Loading())
            NotifyDependents();
        if (AfterPostContacts)
            AfterPostContacts(this);
    }
}

void TKaCustomDBDataStore::PostTasks()
{
    TKaResource* r = Resource();
    if (!r || !r->TasksDirty())
        return;
    TKaTasks* tasks = r->Tasks();
    TPostQueries q(FDatabase.get(), FReadOnly);
    const std::vector<TKaTask*> items = Snapshot<TKaTask>(*tasks, tasks->Count(), &TKaTasks::GetTask);
    FDatabase->Committed([&] {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            TKaTask* t = *it;
            if (t->Deleted()) {
                ExecDelete(q.Delete, QStringLiteral("DELETE FROM Tasks WHERE RecordID = :ID"), QStringLiteral("ID"),
                           t->RecordID());
                tasks->DeleteTask(t);
            } else if (t->Changed()) {
                WriteRow(q, QStringLiteral("RecordID"), TaskEditColumns(), TaskInsert(),
                         TaskValues(*FDatabase, *t, r->ResourceID()));
                t->SetChanged(false);
            }
        }
    });
    r->SetTasksDirty(false);
    if (RaisesAfterPost()) {
        if (!Loading())
            NotifyDependents();
        if (AfterPostTasks)
            AfterPostTasks(this);
    }
}

void TKaCustomDBDataStore::PostResources()
{
    if (Resources()->Count() == 0)
        return;
    TPostQueries q(FDatabase.get(), FReadOnly);
    const std::vector<TKaResource*> items =
        Snapshot<TKaResource>(*Resources(), Resources()->Count(), &TKaResources::Items);
    FDatabase->Committed([&] {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            TKaResource* r = *it;
            if (r->Deleted()) {
                PurgeEvents(r);
                PurgeContacts(r);
                PurgeTasks(r);
                ExecDelete(q.Delete, QStringLiteral("DELETE FROM Resources WHERE ResourceID = :ResID"),
                           QStringLiteral("ResID"), r->ResourceID());
                // The current resource never dangles.
                if (r == Resource()) {
                    SetResourceDirect(nullptr);
                    SetResourceIDDirect(-1);
                }
                Resources()->FreeResource(r);
            } else if (r->Changed()) {
                WriteRow(q, QStringLiteral("ResourceID"), ResourceEditColumns(), ResourceInsert(), ResourceValues(*FDatabase, *r));
                r->SetChanged(false);
            }
        }
        if (Resource()) {
            PostEvents();
            PostContacts();
            PostTasks();
        }
    });
    Resources()->Sort();
    if (!Loading())
        NotifyDependents();
    if (RaisesAfterPost() && AfterPostResources)
        AfterPostResources(this);
}
