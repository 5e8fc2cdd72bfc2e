/*
 * Keeps the store's resources, events, contacts and tasks in SQL tables and moves them between
 * those tables and the lists in memory. Connecting opens or creates the tables, reads the list
 * queries ahead and then runs Load, which fills the resource list and makes the matching active
 * resource current. Column descriptions drive both directions: a row reader feeds the record
 * setters, and one post routine deletes or writes marked records in a transaction. Record marks
 * are cleared after the commit, so a failed post can be repeated. New identifiers come from a
 * counter row that must exist before records are numbered.
 */
#include "KaDBDS.h"

#include "KaDBSchema.h"
#include "KaException.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace KaDBSchema;

namespace {

// GetNextID gives up after this many lost races in a row.
constexpr int kMaxIDAttempts = 1000;

// Opens a list's batch for a scope: one sort when the scope ends, also
// when it ends by an error.
template <typename List>
class TBatch {
public:
    explicit TBatch(List& Items) : FItems(Items) { FItems.BatchUpdate(true); }
    ~TBatch()
    {
        // Closing the batch can raise, and an exception that leaves a destructor ends the program,
        // above all while another error is already unwinding the scope. Whatever it raises is
        // dropped here so that the first error reaches the caller.
        try {
            FItems.BatchUpdate(false);
        } catch (...) {
        }
    }
    // A copy would close the same batch a second time when it goes out of scope.
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

private:
    List& FItems;
};

// What the generic routines need of each record kind: its description,
// its list and how the list hands its records out and frees them.
template <typename Record>
struct TKind;

// Resources have no Add here: Load creates them itself, because it must free a half-filled one on
// error, and the post routine needs only the description, the count, the access and the release.
template <>
struct TKind<TKaResource> {
    using List = TKaResources;
    static const TTableDesc<TKaResource>& Table() { return ResourcesTable(); }
    static int Count(const List& L) { return L.Count(); }
    static TKaResource* At(const List& L, int I) { return L.Items(I); }
    static void Free(List& L, TKaResource* R) { L.FreeResource(R); }
};

// Events have no Add either, since a schedule needs both times to make an event and may give back
// null. That is why they have their own version of AddRows.
template <>
struct TKind<TKaEvent> {
    using List = TKaSchedule;
    static const TTableDesc<TKaEvent>& Table() { return EventsTable(); }
    static int Count(const List& L) { return L.EventCount(); }
    static TKaEvent* At(const List& L, int I) { return L.GetEvent(I); }
    static void Free(List& L, TKaEvent* E) { L.FreeEvent(E); }
};

template <>
struct TKind<TKaContact> {
    using List = TKaContacts;
    static const TTableDesc<TKaContact>& Table() { return ContactsTable(); }
    static int Count(const List& L) { return L.Count(); }
    static TKaContact* At(const List& L, int I) { return L.GetContact(I); }
    static void Free(List& L, TKaContact* C) { L.DeleteContact(C); }
    static TKaContact* Add(List& L, int ID) { return L.AddContact(ID); }
};

template <>
struct TKind<TKaTask> {
    using List = TKaTasks;
    static const TTableDesc<TKaTask>& Table() { return TasksTable(); }
    static int Count(const List& L) { return L.Count(); }
    static TKaTask* At(const List& L, int I) { return L.GetTask(I); }
    static void Free(List& L, TKaTask* T) { L.DeleteTask(T); }
    static TKaTask* Add(List& L, int ID) { return L.AddTask(ID); }
};

QString ContactsSQL() { return QStringLiteral("SELECT * FROM Contacts WHERE ResourceID = :ResID"); }

QString TasksSQL() { return QStringLiteral("SELECT * FROM Tasks WHERE ResourceID = :ResID"); }

// A list query's values: the resource, and for events the window.
void BindFilter(TQuery& Table, const TSqlDialect& Dialect, bool Events, TDateTime Start, TDateTime End, int ResourceID)
{
    // All three list queries name the resource parameter ResID, so this one binding serves each of
    // them. For contacts and tasks it is the only value, and the dates passed along are not used.
    Table.SetParamInteger(QStringLiteral("ResID"), ResourceID);
    if (!Events)
        return;
    // The start may stand in the SQL under several names: STime and a parameter such as STime2
    // both take Start, in upper or lower case. End goes only to a parameter named exactly ETime. A
    // name that fits neither is left unbound here, so new window parameters must follow this
    // naming.
    for (const QString& name : Table.ParamNames()) {
        if (name.startsWith(QStringLiteral("STime"), Qt::CaseInsensitive))
            Table.SetParam(name, Dialect.DateTimeToSql(Start));
        else if (name.compare(QStringLiteral("ETime"), Qt::CaseInsensitive) == 0)
            Table.SetParam(name, Dialect.DateTimeToSql(End));
    }
}

// The enum value is the index into FPostQueries, so the kinds must stay numbered from zero without
// gaps and the array must have a place for each.
size_t Slot(TKaCustomDBDataStore::TPostKind Kind) { return static_cast<size_t>(Kind); }

// The files a post writes, locked in one order by every post: a lock held
// elsewhere on another table's file never holds it up. Resources purge and
// post the current resource's lists as well.
QStringList WrittenTables(TKaCustomDBDataStore::TPostKind Kind)
{
    using K = TKaCustomDBDataStore::TPostKind;
    switch (Kind) {
    case K::pkResources:
        return {QStringLiteral("Resources"), QStringLiteral("Events"), QStringLiteral("Contacts"),
                QStringLiteral("Tasks")};
    case K::pkEvents: return {QStringLiteral("Events")};
    case K::pkContacts: return {QStringLiteral("Contacts")};
    case K::pkTasks: return {QStringLiteral("Tasks")};
    }
    // Reached only by a value outside the four kinds; a new kind needs its own case above, or its
    // post would name no tables to lock.
    return {};
}

// The description's columns in a result, once per read.
template <typename Record>
class TRowReader {
public:
    // Two lookups are prepared so that no name is searched per row. FOrder holds positions in the
    // description, FNumbers the matching positions in the result: if the load order starts with
    // description column 3 and the result has that column at 7, the first step of Fill reads
    // FNumbers[3] and fetches field 7. Table and Rows are kept by reference and must outlive the
    // reader.
    TRowReader(const TTableDesc<Record>& Table, const TQuery& Rows) : FTable(Table), FRows(Rows)
    {
        FNumbers = ColumnNumbers(Table, Rows);
        for (const QString& name : Table.LoadOrder)
            FOrder.push_back(Table.ColumnIndex(name));
    }

    // Column counts in the description, not in the result. A negative number marks a column that
    // the result lacks, and it must not get as far as FieldValue.
    const QVariant& Value(int Column) const
    {
        const int number = FNumbers[static_cast<size_t>(Column)];
        if (number < 0)
            (void)FRows.AsString(FTable.Columns[static_cast<size_t>(Column)].Name);  // raises, naming it
        return FRows.FieldValue(number);
    }
    const QVariant& Value(const QString& Column) const { return Value(FTable.ColumnIndex(Column)); }

    // Copies the row into Record with its setters, in the load order.
    void Fill(Record& Target, const TSqlDialect& Dialect) const
    {
        for (const int column : FOrder)
            FTable.Columns[static_cast<size_t>(column)].Set(Target, Value(column), Dialect);
    }

private:
    const TTableDesc<Record>& FTable;
    const TQuery& FRows;
    std::vector<int> FNumbers;
    std::vector<int> FOrder;
};

// Takes SQL with a single parameter at position 0. The text is set anew on each call, so one query
// can run different deletes in turn, as FIDQuery does for the three purges. The number of rows
// removed is not checked: deleting a record that was never stored is no error.
void ExecDelete(TQuery& Query, const QString& SQL, const QVariant& Key)
{
    Query.SetSQL(SQL);
    Query.SetParamAt(0, Key);
    Query.ExecSQL();
}

// Writes a changed record with the table's insert-or-update statement,
// every value bound by position.
template <typename Record>
void WriteRow(TQuery& Write, const TTableDesc<Record>& Table, const Record& Item)
{
    const TSqlDialect& dialect = Write.Database()->Dialect();
    // The statement is built for the first record and then kept in the query, so later records
    // only bind new values. A Write query must therefore stay with one record kind; sharing it
    // would run the first kind's statement for the other.
    if (Write.SQL().isEmpty())
        Write.SetSQL(Table.InsertSQL() + dialect.UpsertClause(Table.Key, Table.UpdateColumns()));
    // Which row and why; never a value.
    auto refuse = [&](const QString& Cause) {
        // All four texts go into one arg call, which replaces the placeholders in a single pass. A
        // percent sign followed by a digit inside the key or the cause is thus not mistaken for a
        // placeholder.
        const TColumn<Record>& key = Table.Columns[static_cast<size_t>(Table.ColumnIndex(Table.Key))];
        return EDBPostError(
            QStringLiteral("%1, %2 %3: %4").arg(Table.Name, Table.Key, key.Get(Item, dialect).toString(), Cause));
    };
    // Counts bound parameters, not columns. With columns A, B and C of which B has no getter, C is
    // bound at position 1. InsertSQL has to list the same columns in the same order, or values
    // land in the wrong fields.
    int position = 0;
    for (const TColumn<Record>& c : Table.Columns) {
        if (!c.Get)
            continue;
        // The getter already returns the value in the dialect's stored form, so the check below
        // converts a date back to a number before testing it. The type comes from the shared
        // layout, whatever layout the store itself uses.
        QVariant value = c.Get(Item, dialect);
        // A time that is no number would be stored as nothing (or as an
        // endless date) and compare wrongly in every window query.
        const TFieldType type = c.Shape[lyShared].Type;
        if ((type == TFieldType::ftDate || type == TFieldType::ftDateTime) &&
            !std::isfinite(dialect.DateTimeFromSql(value)))
            throw refuse(QStringLiteral("%1 is not a finite date-time").arg(c.Name));
        Write.SetParamAt(position++, std::move(value));
    }
    // Only database errors are reworded with the table and key. Other exceptions pass unchanged,
    // and the full message stands in when the error carries no separate cause, so the text after
    // the colon is not left blank.
    try {
        Write.ExecSQL();
    } catch (const EDatabaseError& e) {
        throw refuse(e.Cause().isEmpty() ? e.Message() : e.Cause());
    }
}

// Reads the key with the same getter that WriteRow binds, so a delete looks for the key in just
// the form in which it was stored.
template <typename Record>
QVariant KeyOf(const Record& Item, const TSqlDialect& Dialect)
{
    const TTableDesc<Record>& table = TKind<Record>::Table();
    return table.Columns[static_cast<size_t>(table.ColumnIndex(table.Key))].Get(Item, Dialect);
}

// The ending each post kind has when a store gives no other.
const std::vector<TKaCustomDBDataStore::TPostStep>& SharedEnding(TKaCustomDBDataStore::TPostKind Kind)
{
    using S = TKaCustomDBDataStore::TPostStep;
    // The order matters. Dirty flags are cleared and events sorted before the controls are told,
    // so they repaint from a settled list, and the handler comes last, when all of that is done.
    // Resources neither sort nor notify here. The lists are static because callers keep a
    // reference to them.
    static const std::vector<S> resources{S::psAfter};
    static const std::vector<S> events{S::psClearDirty, S::psSort, S::psNotify, S::psAfter};
    static const std::vector<S> others{S::psClearDirty, S::psNotify, S::psAfter};
    switch (Kind) {
    case TKaCustomDBDataStore::TPostKind::pkResources: return resources;
    case TKaCustomDBDataStore::TPostKind::pkEvents: return events;
    default: return others;
    }
}

}  // namespace

// ---- TKaCustomDBDataStore

const QStringList& TKaCustomDBDataStore::TableNames()
{
    // Also serves as the list of names that CreateTable accepts, compared with case, so a new
    // table must be entered here before it can be made.
    static const QStringList names{QStringLiteral("Resources"), QStringLiteral("Events"), QStringLiteral("Contacts"),
                                   QStringLiteral("Tasks"), QStringLiteral("RecordIDS")};
    return names;
}

// Every query takes the database's pointer, so FDatabase has to be declared before the queries in
// the class: members are built in declaration order, not in the order written here, and destroyed
// in reverse, which lets the queries go before their database.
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
    FContactsQuery->SetSQL(ContactsSQL());
    FTasksQuery->SetSQL(TasksSQL());
    for (TQuery* q : {FResourceQuery.get(), FEventsQuery.get(), FContactsQuery.get(), FTasksQuery.get()})
        q->SetRequestLive(true);
    // Each post kind has its own pair of queries. A resources post runs the events, contacts and
    // tasks posts inside itself, and WriteRow keeps its statement between records, so a shared
    // query would end up with another kind's SQL.
    for (TPostQueries& p : FPostQueries) {
        p.Write = std::make_unique<TQuery>(FDatabase.get());
        p.Delete = std::make_unique<TQuery>(FDatabase.get());
    }
}

TKaCustomDBDataStore::~TKaCustomDBDataStore()
{
    CloseTables();
    // An error while disconnecting must not leave the destructor.
    try {
        FDatabase->SetConnected(false);
    } catch (...) {
    }
}

void TKaCustomDBDataStore::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    FDatabase->SetReadOnly(Value);
    for (TQuery* q :
         {FResourceQuery.get(), FEventsQuery.get(), FContactsQuery.get(), FTasksQuery.get(), FIDQuery.get()})
        q->SetReadOnly(Value);
    for (TPostQueries& p : FPostQueries) {
        p.Write->SetReadOnly(Value);
        p.Delete->SetReadOnly(Value);
    }
    // Switching read-only off stops here: controls that were made read-only stay so until they are
    // set otherwise. Switching it on reaches the linkable controls among the owner's direct
    // components that show this store, and no others.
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
    // Opens the query for the given resource, and for the given window when it is the events
    // query. During OpenTables the result may already have been read with the same values; it is
    // then rewound and used as it is instead of being queried twice.
    const bool events = Table == EventsTable();
    for (auto it = FPrimed.begin(); it != FPrimed.end(); ++it) {
        if (it->Query != Table)
            continue;
        // Worked out before the erase below, which makes the iterator invalid. The entry is used
        // up whether it fits or not: primed for resource 3 and asked for 3, the open result is
        // reused; asked for 5, the query is closed and run again. Contacts and tasks ignore the
        // stored window.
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
    BindFilter(*Table, FDatabase->Dialect(), events, StartDateTime, EndDateTime, ResourceID);
    Table->Open();
}

// CreateTable, RequireColumns and AddLaterIndexes all take their columns from this routine. A
// column added to the layout is therefore also demanded of tables that already exist, and
// RequireColumns refuses a table without it.
void TKaCustomDBDataStore::BuildTableFieldDefs(const QString& TableName, TFieldDefs& FieldDefs)
{
    BuildFieldDefs(TableName, lyShared, FieldDefs);
}

void TKaCustomDBDataStore::BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs)
{
    AddSharedIndexes(TableName, IndexDefs);
}

// ---- Connecting

void TKaCustomDBDataStore::Loaded()
{
    TKaCustomDataStore::Loaded();
    // SetConnected does nothing while IsLoading holds, so it is called only after the base has
    // finished its part of loading.
    if (!IsDesigning())
        SetConnected(AutoConnect());
}

void TKaCustomDBDataStore::SetConnected(bool Value)
{
    // During destruction only the database is closed. The tables are not touched and the base is
    // not called, so no events go out from a store that is going away.
    if (IsDestroying()) {
        FDatabase->SetConnected(false);
        return;
    }
    if (IsDesigning() || IsLoading())
        return;
    // Both flags have to agree with Value before the call is skipped. If the database was
    // connected on its own while the store still counts as disconnected, the work below must still
    // open the tables and load.
    if (Value == Connected() && Value == FDatabase->Connected())
        return;
    TTableLocation where;
    if (!LocateTables(where))
        return;
    // The default takes the last character of the component's name: a store named Store2 gets
    // KaDatabase2. Two stores whose names end in the same character get the same database name, so
    // such stores should be given names of their own.
    if (FDatabase->DatabaseName().isEmpty())
        FDatabase->SetDatabaseName(DefaultDatabaseName());
    if (Value) {
        // The engine is chosen only while the database is closed; one that is already connected
        // keeps the engine it has.
        if (!FDatabase->Connected())
            FDatabase->SetEngine(where.Engine());
        FDatabase->SetConnected(true);
        // A failure in opening or loading takes the connection down again and passes the error on.
        // The base is not reached, so the store's flag does not change to connected with only some
        // of its tables open.
        try {
            OpenTables();
        } catch (...) {
            CloseTables();
            FDatabase->SetConnected(false);
            throw;
        }
    } else {
        FDatabase->SetConnected(false);
        CloseTables();
    }
    // Hands on the state the database is really in, not the one asked for, since the base raises
    // the connect and disconnect events from it.
    TKaCustomDataStore::SetConnected(FDatabase->Connected());
}

// ---- Tables

QString TKaCustomDBDataStore::DefaultDatabaseName() const
{
    // A store without a name has no last character; it uses the bare name.
    return QStringLiteral("KaDatabase") + Name().right(1);
}

void TKaCustomDBDataStore::CreateTable(const QString& TableName)
{
    // An unknown name is ignored without an error, unlike in GetNextID, which raises for one.
    if (!TableNames().contains(TableName))
        return;
    TTable table(FDatabase.get());
    table.SetTableName(TableName);
    BuildTableFieldDefs(TableName, table.FieldDefs());
    BuildTableIndexDefs(TableName, table.IndexDefs());
    table.CreateTable();
    // The new counter table needs its row at once. InitRecordIDs reads the highest key of the
    // other four tables, so those must exist by now; OpenTables therefore comes to this table
    // last.
    if (TableName == QLatin1String("RecordIDS"))
        InitRecordIDs();
}

void TKaCustomDBDataStore::InitRecordIDs()
{
    TQuery q(FDatabase.get());
    // Shares one query with the update helper below. That works because a call's arguments are
    // evaluated first: maxOf has read its number and closed the query before update puts its own
    // SQL into it.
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
    // The row and its counters are written in one transaction, so the starting row of zeros is not
    // committed without its real numbers. If the highest event RecordID is 41, EventID becomes 41
    // and the next event gets 42; an empty table gives 0 and a first number of 1. Only RecordIDS
    // is named for writing, as the other tables are just read.
    FDatabase->Committed(
        [&] {
            q.SetSQL(QStringLiteral("Select * from RecordIDS"));
            q.Open();
            const bool empty = q.Eof();
            q.Close();
            if (empty) {
                q.SetSQL(
                    QStringLiteral("INSERT INTO RecordIDS(ResourceID, EventID, TaskID, ContactID) VALUES(0, 0, 0, 0)"));
                q.ExecSQL();
            }
            update(QStringLiteral("Update RecordIDS Set ResourceID = :ResID"), QStringLiteral("ResID"),
                   maxOf(QStringLiteral("Select Max(ResourceID) as MaxRes from Resources"), QStringLiteral("MaxRes")));
            update(QStringLiteral("Update RecordIDS Set EventID = :EvID"), QStringLiteral("EvID"),
                   maxOf(QStringLiteral("Select Max(RecordID) as MaxEvent from Events"), QStringLiteral("MaxEvent")));
            update(QStringLiteral("Update RecordIDS Set ContactID = :CoID"), QStringLiteral("CoID"),
                   maxOf(QStringLiteral("Select Max(RecordID) as MaxContact from Contacts"),
                         QStringLiteral("MaxContact")));
            update(QStringLiteral("Update RecordIDS Set TaskID = :TsID"), QStringLiteral("TsID"),
                   maxOf(QStringLiteral("Select Max(RecordID) as MaxTask from Tasks"), QStringLiteral("MaxTask")));
        },
        {QStringLiteral("RecordIDS")});
}

int TKaCustomDBDataStore::GetNextID(const QString& TableName)
{
    QString column;
    // The counter's column is not always the key's name in the table: events, contacts and tasks
    // are keyed by RecordID but counted under EventID, ContactID and TaskID. Any other table name,
    // RecordIDS included, raises.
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
        // Closed before the update reuses the query with other SQL.
        q.Close();
        return value;
    };
    int c = readCounter();
    // The condition on the old value makes taking a number safe against other users without
    // holding a lock between reading and writing. With 7 stored, the update sets 8 only where 7
    // still stands, and one changed row means that 8 is ours. If another user took 8 first, no row
    // changes, the counter is read again as 8, and the next try is for 9.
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

void TKaCustomDBDataStore::OpenOrCreate(const QString& Table, const std::optional<QSet<QString>>& Existing,
                                        const std::function<void()>& Open)
{
    // An empty Existing means the engine could not list its tables beforehand. Nothing is checked
    // or created then, and the attempt to open decides. Otherwise a listed table is checked for
    // its columns before it is opened, and a table that is not listed is created first.
    if (Existing && !Existing->contains(Table)) {
        CreateTable(Table);
    } else if (Existing) {
        RequireColumns(Table);
        AddLaterIndexes(Table);
    }
    try {
        Open();
    } catch (const EDatabaseError&) {
        // Without AutoCreate the error ends here and the query stays closed. That is why
        // OpenTables asks whether a query is active before it uses its result.
        if (!AutoCreate())
            return;
        // A table that is there cannot be made again; its error stands.
        if (!FDatabase->TableColumns(Table).isEmpty())
            throw;
        CreateTable(Table);
        Open();
    }
}

void TKaCustomDBDataStore::RequireColumns(const QString& Table)
{
    const QStringList present = FDatabase->TableColumns(Table);
    // A file without the table: opening reports it, or creates it.
    if (present.isEmpty())
        return;
    // Collects every missing column before raising, so one message names them all instead of
    // failing at the first read or write of each. Names are compared without case, and extra
    // columns in the table do no harm.
    TFieldDefs defs;
    BuildTableFieldDefs(Table, defs);
    QStringList missing;
    for (int i = 0; i < defs.Count(); ++i)
        if (!present.contains(defs.Items(i).Name, Qt::CaseInsensitive))
            missing << defs.Items(i).Name;
    if (!missing.isEmpty())
        throw EDatabaseError(
            QStringLiteral("Table \"%1\" in %2 lacks the columns: %3")
                .arg(Table, FDatabase->Engine()->TableLocation(Table), missing.join(QStringLiteral(", "))));
}

void TKaCustomDBDataStore::AddLaterIndexes(const QString& Table)
{
    if (FReadOnly)
        return;
    TTable table(FDatabase.get());
    table.SetTableName(Table);
    BuildTableFieldDefs(Table, table.FieldDefs());
    // The complete set is built aside and only the indexes that AddedLater names are copied to the
    // table. The others are made together with the table, and their absence from an existing one
    // is not mended here.
    TIndexDefs all;
    BuildTableIndexDefs(Table, all);
    for (int i = 0; i < all.Count(); ++i)
        if (AddedLater(all.Items(i).Name))
            table.IndexDefs().Add(all.Items(i).Name, all.Items(i).Fields, all.Items(i).Options);
    if (table.IndexDefs().Count() == 0)
        return;
    try {
        table.CreateMissingIndexes();
    } catch (const EDatabaseError&) {
        // Only speed depends on it: a file that cannot be written (or a
        // table that cannot be reached) goes on without it.
    }
}

bool TKaCustomDBDataStore::CurrentRowResourceID(int& ResourceID) const
{
    // On false the argument is left as it was, so callers set it to -1 beforehand. The identifier
    // comes from the row under the resource query's cursor, not from the current resource; whoever
    // loads lists through it must place the cursor first, as RefreshResource does with Locate.
    if (!FResourceQuery->Active() || FResourceQuery->Eof() || !FResourceQuery->HasField(QStringLiteral("ResourceID")))
        return false;
    ResourceID = FResourceQuery->AsInteger(QStringLiteral("ResourceID"));
    return true;
}

void TKaCustomDBDataStore::OpenTables()
{
    FIDQuery->SetDatabase(FDatabase.get());
    // Looked up before any table is made: one look serves them all.
    const std::optional<QSet<QString>> existing = FDatabase->Engine()->ExistingTables(TableNames());
    OpenOrCreate(QStringLiteral("Resources"), existing, [this] { FResourceQuery->Open(); });
    // The lists are read here, ahead of Load, for the resource that Load
    // will make current; when none will be, they open empty.
    int primedID = -1;
    if (FResourceQuery->Active() && FResourceQuery->Locate(QStringLiteral("ResourceID"), ResourceID()))
        primedID = ResourceID();
    OpenOrCreate(QStringLiteral("Events"), existing, [&] {
        SetFilterCriteria(FEventsQuery.get(), true, TimeRange()->StartTime(), TimeRange()->EndTime(), primedID);
    });
    OpenOrCreate(QStringLiteral("Contacts"), existing,
                 [&] { SetFilterCriteria(FContactsQuery.get(), false, 0, 0, primedID); });
    OpenOrCreate(QStringLiteral("Tasks"), existing,
                 [&] { SetFilterCriteria(FTasksQuery.get(), false, 0, 0, primedID); });
    // Comes after the four data tables because a new counter table is filled from their highest
    // keys.
    if (existing && !existing->contains(QStringLiteral("RecordIDS")))
        CreateTable(QStringLiteral("RecordIDS"));
    else if (existing)
        RequireColumns(QStringLiteral("RecordIDS"));
    FPrimed.clear();
    // Only queries that really opened are recorded. One that stayed closed is queried in the
    // normal way when it is asked for.
    for (TQuery* q : {FEventsQuery.get(), FContactsQuery.get(), FTasksQuery.get()})
        if (q->Active())
            FPrimed.push_back({q, primedID, TimeRange()->StartTime(), TimeRange()->EndTime()});
    // The results read ahead are good for this one Load. They are forgotten on success and on
    // failure alike, so that a later refresh goes to the database and does not show old rows.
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
        // A list query that was read ahead must stay open, or its result would be lost before
        // SetFilterCriteria can take it over.
        const bool primed = std::any_of(FPrimed.begin(), FPrimed.end(), [q](const TPrimed& p) { return p.Query == q; });
        if (!primed)
            q->Close();
    }
    // While this is set, NotifyDependents does nothing, so controls do not repaint from a
    // half-filled resource list.
    SetLoading(true);
    try {
        FResourceQuery->Open();
        // The current pointer has to be dropped before ClearResources frees the record it points
        // to. An identifier set while no resource was current is left alone, which is what lets
        // the loop below find its row.
        if (Resource()) {
            SetResourceDirect(nullptr);
            SetResourceIDDirect(-1);
        }
        Resources()->ClearResources();
        const TRowReader<TKaResource> reader(KaDBSchema::ResourcesTable(), *FResourceQuery);
        const TSqlDialect& dialect = FDatabase->Dialect();
        for (FResourceQuery->First(); !FResourceQuery->Eof(); FResourceQuery->Next()) {
            TKaResource* r = Resources()->AddResource(-1);
            r->SetLoading(true);
            try {
                // A description that is not unique ends the load here.
                reader.Fill(*r, dialect);
            } catch (...) {
                Resources()->FreeResource(r);
                throw;
            }
            r->SetLoading(false);
            // The description and notes setters mark even while loading.
            r->SetChanged(false);
            // An inactive resource is not made current even when its identifier matches. The call
            // is made while the cursor still stands on this row, where CurrentRowResourceID reads
            // the identifier for the lists.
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

// Both times are read before the record exists, because AddEvent needs them, and the flag for
// drawing identifiers has no effect on events. This specialization has to stand before the
// loaders: C++ requires it ahead of the first use that would instantiate the general template.
template <>
void TKaCustomDBDataStore::AddRows<TKaEvent>(TQuery& Rows, bool)
{
    TKaSchedule* schedule = Resource()->Schedule();
    const TSqlDialect& dialect = FDatabase->Dialect();
    const TTableDesc<TKaEvent>& table = KaDBSchema::EventsTable();
    const TRowReader<TKaEvent> reader(table, Rows);
    const int id = table.ColumnIndex(QStringLiteral("RecordID"));
    const int start = table.ColumnIndex(QStringLiteral("StartTime"));
    const int end = table.ColumnIndex(QStringLiteral("EndTime"));
    TBatch batch(*schedule);
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        // Rows whose end is not after their start, or whose times are not
        // numbers, give no event.
        const TDateTime startTime = dialect.DateTimeFromSql(reader.Value(start));
        const TDateTime endTime = dialect.DateTimeFromSql(reader.Value(end));
        if (!std::isfinite(startTime) || !std::isfinite(endTime))
            continue;
        TKaEvent* e = schedule->AddEvent(reader.Value(id).toInt(), startTime, endTime);
        if (!e)
            continue;
        e->SetLoading(true);
        reader.Fill(*e, dialect);
        e->SetLoading(false);
    }
}

// Contacts and tasks: each row makes a record with a drawn identifier (or
// the row's own when not drawing), which the row's RecordID then replaces.
template <typename Record>
void TKaCustomDBDataStore::AddRows(TQuery& Rows, bool DrawIDs)
{
    using K = TKind<Record>;
    typename K::List* list = nullptr;
    bool dirty = false;
    if constexpr (std::is_same_v<Record, TKaContact>) {
        list = Resource()->Contacts();
        dirty = Resource()->ContactsDirty();
    } else {
        list = Resource()->Tasks();
        dirty = Resource()->TasksDirty();
    }
    const TSqlDialect& dialect = FDatabase->Dialect();
    const TTableDesc<Record>& table = K::Table();
    const TRowReader<Record> reader(table, Rows);
    const int id = table.ColumnIndex(QStringLiteral("RecordID"));
    {
        // This inner scope closes the batch before the dirty flag is put back below, so the flag
        // is restored after everything that closing the batch may do to the list.
        TBatch batch(*list);
        for (Rows.First(); !Rows.Eof(); Rows.Next()) {
            // Drawing moves the stored counter on by one for each row: three contacts with the
            // counter at 10 leave it at 13, though every record ends up with its own RecordID. The
            // refresh routines pass false and leave the counter alone.
            Record* r = K::Add(*list, DrawIDs ? GetNextID(table.Name) : reader.Value(id).toInt());
            r->SetLoading(true);
            reader.Fill(*r, dialect);
            r->SetLoading(false);
            // A loaded record is as stored, not a change to write back.
            r->SetChanged(false);
        }
    }
    // Restores the flag found on entry. Loading must not mark a clean list for posting, nor may it
    // hide changes that were waiting before the load.
    if constexpr (std::is_same_v<Record, TKaContact>)
        Resource()->SetContactsDirty(dirty);
    else
        Resource()->SetTasksDirty(dirty);
}

void TKaCustomDBDataStore::LoadEvents()
{
    int id = -1;
    // With no current resource, or no usable row under the cursor, the list is left as it is and
    // no error is raised.
    if (!Resource() || !CurrentRowResourceID(id))
        return;
    SetFilterCriteria(FEventsQuery.get(), true, TimeRange()->StartTime(), TimeRange()->EndTime(), id);
    AddRows<TKaEvent>(*FEventsQuery, false);
}

void TKaCustomDBDataStore::LoadContacts()
{
    int id = -1;
    if (!Resource() || !CurrentRowResourceID(id))
        return;
    SetFilterCriteria(FContactsQuery.get(), false, 0, 0, id);
    // Every row draws an identifier: one transaction, not one sync per row.
    // Only the counters are written: the other tables stay unlocked.
    FDatabase->Committed([&] { AddRows<TKaContact>(*FContactsQuery, true); }, {QStringLiteral("RecordIDS")});
}

void TKaCustomDBDataStore::LoadTasks()
{
    int id = -1;
    if (!Resource() || !CurrentRowResourceID(id))
        return;
    SetFilterCriteria(FTasksQuery.get(), false, 0, 0, id);
    FDatabase->Committed([&] { AddRows<TKaTask>(*FTasksQuery, true); }, {QStringLiteral("RecordIDS")});
}

void TKaCustomDBDataStore::RefreshEvents()
{
    if (!Resource() || !FDatabase->Connected())
        return;
    // The list is emptied before the query runs, so changes that were not posted are lost, and an
    // error in the query leaves it empty. The identifier is the current resource's own, so the
    // refresh does not depend on where the resource cursor stands.
    Resource()->Schedule()->ClearEvents();
    SetFilterCriteria(FEventsQuery.get(), true, TimeRange()->StartTime(), TimeRange()->EndTime(),
                      Resource()->ResourceID());
    AddRows<TKaEvent>(*FEventsQuery, false);
    TKaCustomDataStore::RefreshEvents();
}

void TKaCustomDBDataStore::RefreshContacts()
{
    if (!Resource() || !FDatabase->Connected())
        return;
    Resource()->Contacts()->ClearContacts();
    SetFilterCriteria(FContactsQuery.get(), false, 0, 0, Resource()->ResourceID());
    AddRows<TKaContact>(*FContactsQuery, false);
    TKaCustomDataStore::RefreshContacts();
}

void TKaCustomDBDataStore::RefreshTasks()
{
    if (!Resource() || !FDatabase->Connected())
        return;
    Resource()->Tasks()->ClearTasks();
    SetFilterCriteria(FTasksQuery.get(), false, 0, 0, Resource()->ResourceID());
    AddRows<TKaTask>(*FTasksQuery, false);
    TKaCustomDataStore::RefreshTasks();
}

void TKaCustomDBDataStore::RefreshResource()
{
    TKaResource* r = Resource();
    // The lists are cleared before the row is looked for, so a resource whose row is not found
    // keeps empty lists. Its fields come from the resource query's open result, which is not run
    // again here.
    if (FResourceQuery->Active() && ResourceID() != -1 && r) {
        r->Schedule()->ClearEvents();
        r->Tasks()->ClearTasks();
        r->Contacts()->ClearContacts();
        if (FResourceQuery->Locate(QStringLiteral("ResourceID"), ResourceID())) {
            // The setters below mark the record as changed. The mark is removed only if it was not
            // there before, so a resource already waiting to be posted still is.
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
            // Locate has just placed the cursor on this resource's row, and the three loaders take
            // their identifier from there.
            try {
                LoadEvents();
                LoadContacts();
                LoadTasks();
            } catch (...) {
                // Never part of the lists loaded: all three or none.
                r->Schedule()->ClearEvents();
                r->Contacts()->ClearContacts();
                r->Tasks()->ClearTasks();
                throw;
            }
        }
    }
    TKaCustomDataStore::RefreshResource();
}

void TKaCustomDBDataStore::SetResourceByName(const QString& Name)
{
    for (int i = 0; i < Resources()->Count(); ++i) {
        TKaResource* r = Resources()->Items(i);
        // The comparison respects case and the first match ends the search. A name that is not
        // found changes nothing, and choosing the resource that is already current does not reload
        // it.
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
    // Posting removes the resource's row along with its events, contacts and tasks and frees the
    // record once that is committed, so the caller's pointer must not be used after this call.
    // Load then builds the resource list anew.
    Resource->SetDeleted(true);
    PostResources();
    Load();
}

void TKaCustomDBDataStore::PurgeEvents(TKaResource* Resource)
{
    if (!Resource)
        return;
    // Deletes by resource, not by the records in memory, so events outside the loaded window go as
    // well. The base call afterwards looks after the store's side of the purge.
    ExecDelete(*FIDQuery, KaDBSchema::EventsTable().PurgeSQL, Resource->ResourceID());
    TKaCustomDataStore::PurgeEvents(Resource);
}

void TKaCustomDBDataStore::PurgeContacts(TKaResource* Resource)
{
    if (!Resource)
        return;
    ExecDelete(*FIDQuery, KaDBSchema::ContactsTable().PurgeSQL, Resource->ResourceID());
    TKaCustomDataStore::PurgeContacts(Resource);
}

void TKaCustomDBDataStore::PurgeTasks(TKaResource* Resource)
{
    if (!Resource)
        return;
    ExecDelete(*FIDQuery, KaDBSchema::TasksTable().PurgeSQL, Resource->ResourceID());
    TKaCustomDataStore::PurgeTasks(Resource);
}

// ---- Posting

const std::vector<TKaCustomDBDataStore::TPostStep>& TKaCustomDBDataStore::PostEnding(TPostKind Kind) const
{
    return SharedEnding(Kind);
}

// The one post routine: walks the list from the last record to the first
// (freeing records must not disturb the walk), removes the rows of deleted
// records and frees them, writes changed ones and clears their mark, all in
// one transaction that keeps what was written when a record fails.
template <typename Record, typename List>
void TKaCustomDBDataStore::PostList(TPostKind Kind, List& Items)
{
    using K = TKind<Record>;
    const TTableDesc<Record>& table = K::Table();
    TPostQueries& queries = FPostQueries[Slot(Kind)];
    const TSqlDialect& dialect = FDatabase->Dialect();
    // The walk runs over a copy of the pointers taken before anything is written, so it does not
    // depend on the list staying the same while the posts inside the transaction run.
    std::vector<Record*> records;
    records.reserve(static_cast<size_t>(K::Count(Items)));
    for (int i = 0; i < K::Count(Items); ++i)
        records.push_back(K::At(Items, i));
    FDatabase->Committed(
        [&] {
            for (auto it = records.rbegin(); it != records.rend(); ++it) {
                Record* r = *it;
                // Deletion is tested first, so a record both deleted and changed is not written
                // again. A resource's events, contacts and tasks are removed before its own row.
                if (r->Deleted()) {
                    if constexpr (std::is_same_v<Record, TKaResource>) {
                        PurgeEvents(r);
                        PurgeContacts(r);
                        PurgeTasks(r);
                    }
                    ExecDelete(*queries.Delete, table.DeleteSQL, KeyOf(*r, dialect));
                    if constexpr (std::is_same_v<Record, TKaResource>) {
                        // The current resource never dangles.
                        if (r == Resource()) {
                            // Clearing the current resource at this point also makes the test
                            // after the loop skip the three list posts, which would otherwise
                            // write records back for a resource whose rows were just purged.
                            SetResourceDirect(nullptr);
                            SetResourceIDDirect(-1);
                        }
                    }
                    // Freed and unmarked only once the rows are committed: a
                    // commit that fails leaves them for the next post.
                    FDatabase->AfterCommit([&Items, r] { K::Free(Items, r); });
                } else if (r->Changed()) {
                    WriteRow(*queries.Write, table, *r);
                    FDatabase->AfterCommit([r] { r->SetChanged(false); });
                }
            }
            if constexpr (std::is_same_v<Record, TKaResource>) {
                if (Resource()) {
                    PostEvents();
                    PostContacts();
                    PostTasks();
                }
            }
        },
        WrittenTables(Kind));
    // Reached only when the transaction raised nothing. After an error the ending's steps are not
    // run, so the list keeps its dirty flag and the next post takes it up again.
    EndPost(Kind);
}

void TKaCustomDBDataStore::EndPost(TPostKind Kind)
{
    // May be null, for instance after a post that deleted the current resource, hence the tests
    // below before any of its lists is touched. The order of the steps is wholly that of
    // PostEnding.
    TKaResource* r = Resource();
    for (const TPostStep step : PostEnding(Kind)) {
        switch (step) {
        case TPostStep::psSort:
            if (Kind == TPostKind::pkResources)
                Resources()->Sort();
            else if (Kind == TPostKind::pkEvents && r)
                r->Schedule()->Sort();
            else if (Kind == TPostKind::pkContacts && r)
                r->Contacts()->Sort();
            else if (r)
                r->Tasks()->Sort();
            break;
        case TPostStep::psNotify:
            if (!Loading())
                NotifyDependents();
            break;
        case TPostStep::psClearDirty:
            if (Kind == TPostKind::pkEvents && r)
                r->SetEventsDirty(false);
            else if (Kind == TPostKind::pkContacts && r)
                r->SetContactsDirty(false);
            else if (Kind == TPostKind::pkTasks && r)
                r->SetTasksDirty(false);
            break;
        case TPostStep::psAfter: {
            const TNotifyEvent& after = Kind == TPostKind::pkResources  ? AfterPostResources
                                        : Kind == TPostKind::pkEvents   ? AfterPostEvents
                                        : Kind == TPostKind::pkContacts ? AfterPostContacts
                                                                        : AfterPostTasks;
            if (after)
                after(this);
            break;
        }
        }
    }
}

void TKaCustomDBDataStore::PostEvents()
{
    TKaResource* r = Resource();
    // A list that is not dirty starts no transaction and goes through no ending, so neither the
    // repaint nor AfterPostEvents follows such a call. Contacts and tasks behave in the same way.
    if (r && r->EventsDirty())
        PostList<TKaEvent>(TPostKind::pkEvents, *r->Schedule());
}

void TKaCustomDBDataStore::PostContacts()
{
    TKaResource* r = Resource();
    if (r && r->ContactsDirty())
        PostList<TKaContact>(TPostKind::pkContacts, *r->Contacts());
}

void TKaCustomDBDataStore::PostTasks()
{
    TKaResource* r = Resource();
    if (r && r->TasksDirty())
        PostList<TKaTask>(TPostKind::pkTasks, *r->Tasks());
}

void TKaCustomDBDataStore::PostResources()
{
    // There is no dirty flag for the resource list as a whole: every resource is visited, and its
    // own marks decide whether its row is deleted, written or left alone.
    if (Resources()->Count() > 0)
        PostList<TKaResource>(TPostKind::pkResources, *Resources());
}
