/*
 * Describes the planner's tables as data, so that creation, SQL text, bound values and loading
 * share one source. Four function-local statics are built on first use, and every column in them
 * pairs two layout shapes with optional read and write functions made from member pointers. The
 * order of Columns fixes the insert text and the field definitions, while LoadOrder separately
 * fixes the order in which setters run. The functions at the end pick a description by table name
 * and copy its fields or indexes into the caller's definitions. RecordIDS has no record type, so
 * its columns are handled apart.
 */
#include "KaDBSchema.h"

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

namespace KaDBSchema {

namespace {

using FT = TFieldType;

// Options for a secondary index that ignores case. Several shared lists also put it on integer and
// date columns, where the folder lists often use 0.
constexpr unsigned ci = ixCaseInsensitive;
constexpr unsigned key = ixPrimary | ixUnique;

// Shapes are type, size and required flag. Size stays 0 for the types that carry no length; Str
// supplies one for text.
constexpr TFieldShape Int{FT::ftInteger, 0, false};
constexpr TFieldShape ReqInt{FT::ftInteger, 0, true};
constexpr TFieldShape Word{FT::ftWord, 0, false};
constexpr TFieldShape Bool{FT::ftBoolean, 0, false};
constexpr TFieldShape Memo{FT::ftMemo, 0, false};
constexpr TFieldShape Date{FT::ftDate, 0, false};
constexpr TFieldShape Stamp{FT::ftDateTime, 0, false};
constexpr TFieldShape ReqStamp{FT::ftDateTime, 0, true};
// Text columns are never required, so an empty or missing text does not stop a row from being
// stored.
constexpr TFieldShape Str(int Size) { return {FT::ftString, Size, false}; }

// The repeat range end and the window are compared in SQL; this index
// lets the repeating half of the window query range over one resource.
const QString kRangeEndIndex = QStringLiteral("rid_rre_ndx");

// Engines hand whole numbers over as qint64; QVariant's general
// conversion costs more per value than the rest of a row's load.
int IntOf(const QVariant& V)
{
    // The type test must come before the cast: constData is untyped, and reading it as qlonglong
    // is valid just when the variant holds one.
    if (V.typeId() == QMetaType::LongLong)
        return static_cast<int>(*static_cast<const qlonglong*>(V.constData()));
    // Other types take the general conversion, which gives 0 for NULL or for text that is no
    // number.
    return V.toInt();
}

// Turns a stored flag into bool: any non-zero whole number is true, so both 1 and -1 read as set,
// and NULL reads as false.
bool FlagOf(const QVariant& V)
{
    if (V.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(V.constData()) != 0;
    // Reached by engines that return real booleans or text instead of qint64.
    return !V.isNull() && V.toBool();
}

// Text comes as a string, or as nothing for NULL.
QString TextOf(const QVariant& V)
{
    // Copying the held QString shares its data, which avoids a conversion for the common case.
    if (V.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(V.constData());
    if (!V.isValid())
        return {};
    // A value of another type is converted, so a whole number 42 in a text column loads as "42".
    return V.toString();
}

// Starts a column with both accessors null. Left that way, it is created with the table but stays
// out of the insert and update lists. The braces follow TLayout: shared shape first, folder shape
// second.
template <typename R>
TColumn<R> Column(const char* Name, TFieldShape Shared, TFieldShape Folder)
{
    return {QString::fromLatin1(Name), {Shared, Folder}, nullptr, nullptr};
}

// For a column whose shape is the same in both layouts.
template <typename R>
TColumn<R> Same(const char* Name, TFieldShape Shape)
{
    return Column<R>(Name, Shape, Shape);
}

// Accessors from a getter and a setter (nullptr: the loader leaves it).
template <typename R, auto Get, auto Set>
TColumn<R> Text(const char* Name, TFieldShape Shared, TFieldShape Folder)
{
    TColumn<R> c = Column<R>(Name, Shared, Folder);
    // Get is a template argument, not a capture, so the lambda converts to the plain function
    // pointer that TColumn stores. A capturing lambda would not compile here.
    c.Get = [](const R& r, const TSqlDialect&) { return QVariant(QString(std::invoke(Get, r))); };
    // With nullptr as Set the branch is discarded at compile time and the column's setter stays
    // null. The loader must then supply the value in another way.
    if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>)
        c.Set = [](R& r, const QVariant& v, const TSqlDialect&) { std::invoke(Set, r, TextOf(v)); };
    return c;
}

// Binds an integer or enum property through int. T comes from the getter's return type, so a
// stored 7 becomes int 7 and then T(7) for the setter. The number itself is not range-checked
// here; that is left to the setter.
template <typename R, auto Get, auto Set>
TColumn<R> Number(const char* Name, TFieldShape Shared, TFieldShape Folder)
{
    using T = std::decay_t<std::invoke_result_t<decltype(Get), const R&>>;
    TColumn<R> c = Column<R>(Name, Shared, Folder);
    c.Get = [](const R& r, const TSqlDialect&) { return QVariant(static_cast<int>(std::invoke(Get, r))); };
    if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>)
        c.Set = [](R& r, const QVariant& v, const TSqlDialect&) { std::invoke(Set, r, static_cast<T>(IntOf(v))); };
    return c;
}

// Binds a bool property, always with a setter. Writing goes through the dialect, because engines
// store booleans differently; reading goes through FlagOf, which accepts the number and boolean
// forms alike.
template <typename R, auto Get, auto Set>
TColumn<R> Flag(const char* Name)
{
    TColumn<R> c = Same<R>(Name, Bool);
    c.Get = [](const R& r, const TSqlDialect& d) { return d.BooleanToSql(std::invoke(Get, r)); };
    c.Set = [](R& r, const QVariant& v, const TSqlDialect&) { std::invoke(Set, r, FlagOf(v)); };
    return c;
}

template <typename R, auto Get, auto Set>
TColumn<R> Moment(const char* Name, TFieldShape Shared, TFieldShape Folder)
{
    TColumn<R> c = Column<R>(Name, Shared, Folder);
    // The dialect chooses the stored form of a date, so the same column description serves engines
    // with different date types.
    c.Get = [](const R& r, const TSqlDialect& d) { return d.DateTimeToSql(std::invoke(Get, r)); };
    if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>)
        c.Set = [](R& r, const QVariant& v, const TSqlDialect& d) {
            // Another program's row may hold a time that is not a number;
            // it reads as no date instead of stopping the whole load.
            const TDateTime t = d.DateTimeFromSql(v);
            std::invoke(Set, r, std::isfinite(t) ? t : 0.0);
        };
    return c;
}

// A record's ResourceID column: its owning resource's identifier, written
// only (rows are read for a resource already chosen).
template <typename R>
TColumn<R> OwnerColumn()
{
    TColumn<R> c = Same<R>("ResourceID", ReqInt);
    c.Get = [](const R& r, const TSqlDialect&) {
        const auto* list = r.Owner();
        const TKaResource* resource = list ? list->Owner() : nullptr;
        // A record outside any list, or in a list without a resource, is written with -1. The
        // column is required, so NULL is no option.
        return QVariant(resource ? resource->ResourceID() : -1);
    };
    return c;
}

// N is a template argument so that the accessors need no capture. The empty name is a placeholder,
// replaced at once by the numbered one, such as "UserField0"; UserNames must build the same
// spelling or the load order will not match.
template <typename R, int N>
TColumn<R> UserColumn()
{
    TColumn<R> c = Same<R>("", Str(100));
    c.Name = QStringLiteral("UserField%1").arg(N);
    c.Get = [](const R& r, const TSqlDialect&) { return QVariant(r.UserField(N)); };
    c.Set = [](R& r, const QVariant& v, const TSqlDialect&) { r.SetUserField(N, TextOf(v)); };
    return c;
}

// The comma fold runs left to right, so the columns are appended in ascending order of N.
template <typename R, int... N>
void AddUserColumns(std::vector<TColumn<R>>& Columns, std::integer_sequence<int, N...>)
{
    (Columns.push_back(UserColumn<R, N>()), ...);
}

// The sequence runs from 0 to UserFieldCount - 1. Changing that constant changes the columns, the
// load order and the SQL of all four tables together, but not the table files that already exist.
template <typename R>
void AddUserColumns(std::vector<TColumn<R>>& Columns)
{
    AddUserColumns(Columns, std::make_integer_sequence<int, TKaUserFields::UserFieldCount>());
}

// Phone numbers count from 1, unlike the user fields, which count from 0.
template <int N>
TColumn<TKaContact> PhoneColumn()
{
    TColumn<TKaContact> c = Same<TKaContact>("", Str(25));
    c.Name = QStringLiteral("Phone%1").arg(N);
    c.Get = [](const TKaContact& r, const TSqlDialect&) { return QVariant(r.Phone(N)); };
    c.Set = [](TKaContact& r, const QVariant& v, const TSqlDialect&) { r.SetPhone(N, TextOf(v)); };
    return c;
}

// The type is stored as a plain integer beside the phone with the same N; the two are separate
// columns and load independently.
template <int N>
TColumn<TKaContact> PhoneTypeColumn()
{
    TColumn<TKaContact> c = Same<TKaContact>("", Int);
    c.Name = QStringLiteral("PhoneType%1").arg(N);
    c.Get = [](const TKaContact& r, const TSqlDialect&) { return QVariant(r.PhoneType(N)); };
    c.Set = [](TKaContact& r, const QVariant& v, const TSqlDialect&) { r.SetPhoneType(N, IntOf(v)); };
    return c;
}

// Names of the user columns for the end of each LoadOrder, in the order in which AddUserColumns
// appends them.
QStringList UserNames()
{
    QStringList n;
    for (int i = 0; i < TKaUserFields::UserFieldCount; ++i)
        n << QStringLiteral("UserField%1").arg(i);
    return n;
}

QStringList Names(std::initializer_list<const char*> Items)
{
    QStringList out;
    for (const char* s : Items)
        out << QString::fromLatin1(s);
    return out;
}

// Fields holds one or more column names separated by semicolons, the leading one first. An empty
// Name marks a primary index.
TIndexDesc Ix(const char* Name, const char* Fields, unsigned Options)
{
    return {QString::fromLatin1(Name), QString::fromLatin1(Fields), Options};
}

// ResourceID comes first because the query fixes it by equality, and the range over RepeatRangeEnd
// then runs inside that one resource.
TIndexDesc RangeEndIndex() { return {kRangeEndIndex, QStringLiteral("ResourceID;RepeatRangeEnd"), 0}; }

}  // namespace

// Lists the columns that have a getter and names each parameter after its column. For Resources
// the text starts "INSERT INTO Resources (ResourceID, Description, Notes, ResourceActive,
// UserField0"; ImageIndex is skipped because it has no getter. Values must be bound under these
// names, or by position in the same order.
template <typename Record>
QString TTableDesc<Record>::InsertSQL() const
{
    QStringList columns, params;
    for (const TColumn<Record>& c : Columns)
        if (c.Get) {
            columns << c.Name;
            params << QLatin1Char(':') + c.Name;
        }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)")
        .arg(Name, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// Keeps the order of InsertSQL and leaves out the key, which identifies the row. For events,
// contacts and tasks ResourceID stays in the list, since their key is RecordID, so an update also
// writes the current owner.
template <typename Record>
QStringList TTableDesc<Record>::UpdateColumns() const
{
    QStringList out;
    for (const TColumn<Record>& c : Columns)
        if (c.Get && c.Name != Key)
            out << c.Name;
    return out;
}

// Position in Columns, or -1 for an unknown name; the match is case-sensitive. The index also fits
// the vector from ColumnNumbers, which has one entry per column in the same order.
template <typename Record>
int TTableDesc<Record>::ColumnIndex(const QString& Column) const
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name == Column)
            return static_cast<int>(i);
    return -1;
}

// Built once on first call, which C++ makes safe between threads, and then never changed. Callers
// may keep the reference for as long as the program runs.
const TTableDesc<TKaResource>& ResourcesTable()
{
    using R = TKaResource;
    static const TTableDesc<R> table = [] {
        TTableDesc<R> t;
        t.Name = QStringLiteral("Resources");
        t.Key = QStringLiteral("ResourceID");
        // Where two shapes are given, the shared one comes first: Notes is text of 1024 in the
        // shared layout and a memo in the folder layout.
        t.Columns = {
            Number<R, &R::ResourceID, &R::SetResourceID>("ResourceID", ReqInt, ReqInt),
            Text<R, &R::Description, &R::SetDescription>("Description", Str(255), Str(250)),
            Text<R, &R::Notes, &R::SetNotes>("Notes", Str(1024), Memo),
            // Kept for the layout; never read or written.
            Same<R>("ImageIndex", Int),
            Flag<R, &R::ResourceActive, &R::SetResourceActive>("ResourceActive"),
        };
        // User columns go after the table's own, so they come last in the created table and in the
        // insert text.
        AddUserColumns(t.Columns);
        // ImageIndex must stay out of this list, because it has no setter to call.
        t.LoadOrder = Names({"ResourceID", "Description", "Notes", "ResourceActive"}) + UserNames();
        t.Indexes = {Ix("ResID_ndx", "ResourceID", ci), Ix("Descr_ndx", "Description", ci)};
        t.Primary = Ix("", "ResourceID", ixPrimary);
        t.FolderIndexes = {Ix("", "ResourceID", key), Ix("Descr_ndx", "Description", ci)};
        // The parameter here is :ResID, while the other tables delete by :ID. PurgeSQL is not set,
        // because a resource is itself the row that the key selects.
        t.DeleteSQL = QStringLiteral("DELETE FROM Resources WHERE ResourceID = :ResID");
        return t;
    }();
    return table;
}

// Describes events. RecordID, StartTime and EndTime have no setter, so a loader has to read them
// before the event exists and pass them when creating it; the remaining columns are then copied in
// LoadOrder. ResourceID is written from the owner and not read back.
const TTableDesc<TKaEvent>& EventsTable()
{
    using E = TKaEvent;
    static const TTableDesc<E> table = [] {
        TTableDesc<E> t;
        t.Name = QStringLiteral("Events");
        t.Key = QStringLiteral("RecordID");
        // RecordID, StartTime and EndTime make the event (AddEvent).
        t.Columns = {
            Number<E, &E::RecordID, nullptr>("RecordID", ReqInt, ReqInt),
            Moment<E, &E::StartTime, nullptr>("StartTime", ReqStamp, ReqStamp),
            Moment<E, &E::EndTime, nullptr>("EndTime", ReqStamp, ReqStamp),
            OwnerColumn<E>(),
            Text<E, &E::Description, &E::SetDescription>("Description", Str(255), Str(250)),
            Text<E, &E::Notes, &E::SetNotes>("Notes", Str(1024), Memo),
            Number<E, &E::Category, &E::SetCategory>("Category", Int, Int),
            Flag<E, &E::AllDayEvent, &E::SetAllDayEvent>("AllDayEvent"),
            Text<E, &E::DingPath, &E::SetDingPath>("DingPath", Str(255), Str(250)),
            Flag<E, &E::AlarmSet, &E::SetAlarmSet>("AlarmSet"),
            Number<E, &E::AlarmAdvance, &E::SetAlarmAdvance>("AlarmAdvance", Int, Int),
            Number<E, &E::AlarmAdvanceType, &E::SetAlarmAdvanceType>("AlarmAdvanceType", Int, Word),
            Moment<E, &E::SnoozeTime, &E::SetSnoozeTime>("SnoozeTime", Stamp, ReqStamp),
            Number<E, &E::RepeatCode, &E::SetRepeatCode>("RepeatCode", Int, Word),
            Moment<E, &E::RepeatRangeEnd, &E::SetRepeatRangeEnd>("RepeatRangeEnd", Stamp, Stamp),
            Number<E, &E::CustomInterval, &E::SetCustomInterval>("CustomInterval", Int, Int),
        };
        AddUserColumns(t.Columns);
        // All-day rewrites the times, RepeatCode clears the interval, the
        // range end must follow the (rewritten) start, the interval needs
        // code 7 in place.
        t.LoadOrder = Names({"Description", "Notes", "Category", "DingPath", "AllDayEvent", "AlarmSet", "AlarmAdvance",
                             "AlarmAdvanceType", "SnoozeTime", "RepeatCode", "RepeatRangeEnd", "CustomInterval"}) +
                      UserNames();
        // The pair of ResourceID and StartTime serves reading one resource's events by start time;
        // RangeEndIndex serves the repeating ones.
        t.Indexes = {Ix("rid_st_ndx", "ResourceID;StartTime", ci), Ix("st_ndx", "StartTime", ci),
                     Ix("et_ndx", "EndTime", ci), Ix("ResID_ndx", "ResourceID", ci), RangeEndIndex()};
        t.Primary = Ix("", "RecordID", key);
        // Same indexes as the shared list with the primary one in front, but the single-column
        // ones on times and resource drop the case option.
        t.FolderIndexes = {Ix("", "RecordID", key),          Ix("rid_st_ndx", "ResourceID;StartTime", ci),
                           Ix("st_ndx", "StartTime", 0),     Ix("et_ndx", "EndTime", 0),
                           Ix("ResID_ndx", "ResourceID", 0), RangeEndIndex()};
        t.DeleteSQL = QStringLiteral("DELETE FROM Events WHERE RecordID = :ID");
        // Removes every event of one resource in a single statement, whether or not it is loaded.
        t.PurgeSQL = QStringLiteral("delete from Events where ResourceID = :ResID");
        return t;
    }();
    return table;
}

// Describes contacts. The two layouts differ just in Note, which is text of 1024 or a memo. Every
// column but ResourceID is in LoadOrder, so a column added here must be added there too, or it
// will be written and never loaded.
const TTableDesc<TKaContact>& ContactsTable()
{
    using C = TKaContact;
    static const TTableDesc<C> table = [] {
        TTableDesc<C> t;
        t.Name = QStringLiteral("Contacts");
        t.Key = QStringLiteral("RecordID");
        t.Columns = {
            Number<C, &C::RecordID, &C::SetRecordID>("RecordID", ReqInt, ReqInt),
            OwnerColumn<C>(),
            Text<C, &C::FirstName, &C::SetFirstName>("FirstName", Str(50), Str(50)),
            Text<C, &C::LastName, &C::SetLastName>("LastName", Str(50), Str(50)),
            Moment<C, &C::Birthdate, &C::SetBirthdate>("Birthdate", Date, Date),
            Moment<C, &C::Anniversary, &C::SetAnniversary>("Anniversary", Date, Date),
            Text<C, &C::Title, &C::SetTitle>("Title", Str(50), Str(50)),
            Text<C, &C::Company, &C::SetCompany>("Company", Str(50), Str(50)),
            Text<C, &C::Job_Position, &C::SetJob_Position>("Job_Position", Str(30), Str(30)),
            Text<C, &C::Address, &C::SetAddress>("Address", Str(100), Str(100)),
            Text<C, &C::City, &C::SetCity>("City", Str(50), Str(50)),
            Text<C, &C::State, &C::SetState>("State", Str(25), Str(25)),
            Text<C, &C::Zip, &C::SetZip>("Zip", Str(10), Str(10)),
            Text<C, &C::Country, &C::SetCountry>("Country", Str(25), Str(25)),
            Text<C, &C::Note, &C::SetNote>("Note", Str(1024), Memo),
            PhoneColumn<1>(),
            PhoneColumn<2>(),
            PhoneColumn<3>(),
            PhoneColumn<4>(),
            PhoneColumn<5>(),
            PhoneTypeColumn<1>(),
            PhoneTypeColumn<2>(),
            PhoneTypeColumn<3>(),
            PhoneTypeColumn<4>(),
            PhoneTypeColumn<5>(),
            Number<C, &C::Category, &C::SetCategory>("Category", Int, Int),
            Text<C, &C::EMail, &C::SetEMail>("EMail", Str(100), Str(100)),
            Text<C, &C::Custom1, &C::SetCustom1>("Custom1", Str(100), Str(100)),
            Text<C, &C::Custom2, &C::SetCustom2>("Custom2", Str(100), Str(100)),
            Text<C, &C::Custom3, &C::SetCustom3>("Custom3", Str(100), Str(100)),
            Text<C, &C::Custom4, &C::SetCustom4>("Custom4", Str(100), Str(100)),
        };
        AddUserColumns(t.Columns);
        // The RecordID read replaces the one the contact was made with.
        t.LoadOrder = Names({"RecordID",   "FirstName",    "LastName",   "Birthdate",  "Anniversary", "Title",
                             "Company",    "Job_Position", "EMail",      "Address",    "City",        "State",
                             "Zip",        "Country",      "Note",       "Phone1",     "Phone2",      "Phone3",
                             "Phone4",     "Phone5",       "PhoneType1", "PhoneType2", "PhoneType3",  "PhoneType4",
                             "PhoneType5", "Category",     "Custom1",    "Custom2",    "Custom3",     "Custom4"}) +
                      UserNames();
        t.Indexes = {Ix("ResID_ndx", "ResourceID", ci), Ix("LName_ndx", "LastName", ci),
                     Ix("Company_ndx", "Company", ci)};
        t.Primary = Ix("", "RecordID", ixPrimary);
        // The folder list is complete in itself and includes the primary index, so Primary must
        // not be added to it again.
        t.FolderIndexes = {Ix("", "RecordID", key), Ix("ResID_ndx", "ResourceID", 0), Ix("LName_ndx", "LastName", ci),
                           Ix("Company_ndx", "Company", ci)};
        t.DeleteSQL = QStringLiteral("DELETE FROM Contacts WHERE RecordID = :ID");
        t.PurgeSQL = QStringLiteral("delete from Contacts where ResourceID = :ResID");
        return t;
    }();
    return table;
}

// Describes tasks. Description and Details are the columns whose shape depends on the layout: 255
// or 250 characters, and text of 1024 or a memo.
const TTableDesc<TKaTask>& TasksTable()
{
    using T = TKaTask;
    static const TTableDesc<T> table = [] {
        TTableDesc<T> t;
        t.Name = QStringLiteral("Tasks");
        t.Key = QStringLiteral("RecordID");
        t.Columns = {
            Number<T, &T::RecordID, &T::SetRecordID>("RecordID", ReqInt, ReqInt),
            OwnerColumn<T>(),
            Flag<T, &T::Complete, &T::SetComplete>("Complete"),
            Text<T, &T::Description, &T::SetDescription>("Description", Str(255), Str(250)),
            Text<T, &T::Details, &T::SetDetails>("Details", Str(1024), Memo),
            Moment<T, &T::CreatedOn, &T::SetCreatedOn>("CreatedOn", Stamp, Stamp),
            Number<T, &T::Priority, &T::SetPriority>("Priority", Int, Int),
            Number<T, &T::Category, &T::SetCategory>("Category", Int, Int),
            Moment<T, &T::CompletedOn, &T::SetCompletedOn>("CompletedOn", Stamp, Stamp),
            Moment<T, &T::DueDate, &T::SetDueDate>("DueDate", Stamp, Stamp),
        };
        AddUserColumns(t.Columns);
        // Complete stamps CompletedOn; the stored date must come after it.
        t.LoadOrder = Names({"RecordID", "Complete", "Description", "Details", "CreatedOn", "CompletedOn", "Priority",
                             "Category", "DueDate"}) +
                      UserNames();
        t.Indexes = {Ix("ResID_ndx", "ResourceID", ci), Ix("DueDate", "DueDate", 0),
                     Ix("CompletedOn", "CompletedOn", 0)};
        t.Primary = Ix("", "RecordID", ixPrimary);
        t.FolderIndexes = {Ix("", "RecordID", key), Ix("ResID_ndx", "ResourceID", 0), Ix("DueDate", "DueDate", 0),
                           Ix("CompletedOn", "CompletedOn", 0)};
        t.DeleteSQL = QStringLiteral("DELETE FROM Tasks WHERE RecordID = :ID");
        t.PurgeSQL = QStringLiteral("delete from Tasks where ResourceID = :ResID");
        return t;
    }();
    return table;
}

// The order is the column order of a new RecordIDS table, and the names are its field names. They
// are singular identifiers, not the names of the tables they count for.
const QStringList& CounterColumns()
{
    static const QStringList columns = Names({"ResourceID", "EventID", "TaskID", "ContactID"});
    return columns;
}

// True for one index name. It compares with the constant that RangeEndIndex uses, so the two
// cannot drift apart.
bool AddedLater(const QString& IndexName) { return IndexName == kRangeEndIndex; }

namespace {

// Runs Action on the description called Name. The four descriptions have different types, so
// Action must be a generic callable and is compiled once for each. Returns false without running
// it for any other name, RecordIDS included; the match is case-sensitive.
template <typename Work>
bool ForTable(const QString& Name, Work&& Action)
{
    if (Name == ResourcesTable().Name)
        Action(ResourcesTable());
    else if (Name == EventsTable().Name)
        Action(EventsTable());
    else if (Name == ContactsTable().Name)
        Action(ContactsTable());
    else if (Name == TasksTable().Name)
        Action(TasksTable());
    else
        return false;
    return true;
}

// Appends in list order and clears nothing; a caller that wants a fresh list clears it first.
void AddIndexes(const std::vector<TIndexDesc>& Indexes, TIndexDefs& Defs)
{
    for (const TIndexDesc& ix : Indexes)
        Defs.Add(ix.Name, ix.Fields, ix.Options);
}

}  // namespace

bool BuildFieldDefs(const QString& Table, TLayout Layout, TFieldDefs& Defs)
{
    // Tested before ForTable, which does not know this name. The four counters are the same in
    // both layouts, so Layout is not consulted.
    if (Table == QLatin1String("RecordIDS")) {
        Defs.Clear();
        for (const QString& c : CounterColumns())
            Defs.Add(c, FT::ftInteger, 0, true);
        return true;
    }
    return ForTable(Table, [&](const auto& t) {
        // Clearing inside the action, after the name has matched, is what leaves Defs untouched
        // for an unknown table.
        Defs.Clear();
        for (const auto& c : t.Columns) {
            // Layout indexes the pair of shapes, so it must be lyShared or lyFolder; LayoutCount
            // is one past the end. For AlarmAdvanceType, lyShared gives ftInteger and lyFolder
            // gives ftWord. Columns without accessors are defined here as well.
            const TFieldShape& s = c.Shape[Layout];
            Defs.Add(c.Name, s.Type, s.Size, s.Required);
        }
    });
}

void AddSharedIndexes(const QString& Table, TIndexDefs& Defs)
{
    // The result is dropped on purpose: for RecordIDS or an unknown name nothing is added.
    // Existing entries stay, so a primary index put in before this call keeps its place in front.
    ForTable(Table, [&](const auto& t) { AddIndexes(t.Indexes, Defs); });
}

// Copies the primary index into Index, replacing what it held. On false Index is unchanged, so
// test the result before using it.
bool PrimaryIndex(const QString& Table, TIndexDesc& Index)
{
    return ForTable(Table, [&](const auto& t) { Index = t.Primary; });
}

bool AddFolderIndexes(const QString& Table, TIndexDefs& Defs)
{
    return ForTable(Table, [&](const auto& t) {
        // Unlike AddSharedIndexes, this replaces the caller's list, but just for a known table;
        // RecordIDS returns false and keeps what was there.
        Defs.Clear();
        AddIndexes(t.FolderIndexes, Defs);
    });
}

// The member functions of TTableDesc are defined in this source file and not in the header, so
// other files can link to them just for the types instantiated here. A new record type needs its
// own line.
template struct TTableDesc<TKaResource>;
template struct TTableDesc<TKaEvent>;
template struct TTableDesc<TKaContact>;
template struct TTableDesc<TKaTask>;

}  // namespace KaDBSchema
