// The database stores, one test body for every back end, on real files.

#include "DbTestSupport.h"

#include "Component.h"
#include "Dialogs.h"
#include "KaBDEDS.h"
#include "KaConst.h"
#include "KaDBIsamDS.h"
#include "KaException.h"
#include "Messages.h"
#include "Services.h"
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>

#include <unistd.h>

namespace {

// A TDateTime counts days with the time of day as the fraction, so kToday + 0.4 is 09:36 and
// kToday + 0.5 is noon of this date. The tests build their moments from it and from a fixed clock,
// so results do not depend on the day of the run.
const TDateTime kToday = EncodeDate(2024, 6, 15);

// The least a linkable control needs to be created: it draws nothing and ignores links. It stands
// in for a real view where a test checks what the store passes on to its views.
class TView : public TKaLinkableControl {
public:
    using TKaLinkableControl::TKaLinkableControl;
    TKaItemType GetControlType() const override { return itDayView; }
    void RenderToCanvas(TCanvas*, QRect, TKaRotationAngle, double, TDateTime, int, int, TKaGranularity, bool) override
    {}
    void LinkHandler(TObject*, int, const QVariant&) override {}
};

// Runs each TEST_P body once per back end listed at the instantiation below. Every test gets its
// own temporary folder and a clock fixed at noon of kToday, so identifiers start at 1 and no rows
// carry over from another test.
class StoreTest : public ::testing::TestWithParam<TDbBackend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The switch belongs to the process, not to one store, so it is set before a store is
        // opened and TearDown puts it back to true for the tests that follow.
        SetSqliteDirectRows(!GetParam().QtRows);
    }
    void TearDown() override
    {
        // The store is destroyed first, so that no open store sees the way of reading rows change
        // under it.
        Store.reset();
        SetSqliteDirectRows(true);
    }

    QString Folder() const { return Dir.path() + "/data"; }

    // Opens a new store on the test's folder. Called a second time it acts as a restart of the
    // program: whatever was not posted is gone, and what the new store shows was read from the
    // files.
    TKaCustomDBDataStore* Open(TComponent* Owner = nullptr)
    {
        // Without this the assignment below would build the new store while the old one still
        // existed, and only then destroy the old one.
        Store.reset();
        Store = GetParam().Make(Owner, Folder(), &Clock);
        Store->SetEnableEventTimer(false);
        Store->SetConnected(true);
        return Store.get();
    }

    // A posted resource, made current when asked.
    TKaResource* AddResource(const QString& Description, bool MakeCurrent = true)
    {
        // The number is drawn from the counter at once, before anything is posted, so the first
        // resource of a fresh folder has identifier 1. Several tests rely on that when they call
        // SetResourceID(1).
        TKaResource* r = Store->Resources()->AddResource(Store->GetNextID("Resources"));
        r->SetDescription(Description);
        Store->PostResources();
        // The record is looked up again after the post, which sorts the resource list, instead of
        // trusting the earlier pointer. Descriptions within one test must therefore differ.
        r = Store->Resources()->FindResourceByName(Description);
        if (MakeCurrent)
            Store->SetResourceID(r->ResourceID());
        return r;
    }

    // Needs a current resource, since it goes through Store->Resource(). The event exists in
    // memory until the caller runs PostEvents, but its identifier is already used up.
    TKaEvent* AddEvent(TDateTime Start, TDateTime End, const QString& Description = "e")
    {
        TKaEvent* e = Store->Resource()->Schedule()->AddEvent(Store->GetNextID("Events"), Start, End);
        e->SetDescription(Description);
        return e;
    }

    // Sorted by text, so a comparison does not depend on the order in which the schedule holds its
    // events.
    QStringList EventDescriptions() const
    {
        QStringList out;
        TKaSchedule* s = Store->Resource()->Schedule();
        for (int i = 0; i < s->EventCount(); ++i)
            out << s->GetEvent(i)->Description();
        out.sort();
        return out;
    }

    // Counts rows in the file and not in the store, so unposted changes do not show. The default
    // condition 1 is true for every row.
    int Count(const QString& Table, const QString& Where = "1") const
    {
        return RawScalar(Folder(), Table, QString("SELECT count(*) FROM %1 WHERE %2").arg(Table, Where)).toInt();
    }

    QTemporaryDir Dir;
    TFixedClock Clock{kToday + EncodeTime(12, 0, 0, 0)};
    // Declared last and so destroyed first, ahead of the clock it was given a pointer to and the
    // folder that holds its files.
    std::unique_ptr<TKaCustomDBDataStore> Store;
};

// The counter row holds the last number given out for each table, so a row of zeros makes 1 the
// first identifier.
TEST_P(StoreTest, FirstStartCreatesFiveTablesAndOneRowOfZeros)
{
    Open();
    EXPECT_TRUE(Store->Connected());
    for (const QString& t : TKaCustomDBDataStore::TableNames())
        EXPECT_TRUE(QFile::exists(Folder() + "/" + t + ".db")) << t.toStdString();
    // Together the two counts show that the single row is the one of zeros; the second alone would
    // also pass with further rows beside it.
    EXPECT_EQ(Count("RecordIDS"), 1);
    EXPECT_EQ(Count("RecordIDS", "ResourceID = 0 AND EventID = 0 AND TaskID = 0 AND ContactID = 0"), 1);
    EXPECT_EQ(Store->Resources()->Count(), 0);
}

// Each table has its own counter: two draws for Resources leave Events still starting at 1. Table
// names are compared with their case, so "events" is refused just like a name that has no counter.
TEST_P(StoreTest, GetNextIDCountsUpAndRejectsOtherTables)
{
    Open();
    EXPECT_EQ(Store->GetNextID("Resources"), 1);
    EXPECT_EQ(Store->GetNextID("Resources"), 2);
    EXPECT_EQ(Store->GetNextID("Events"), 1);
    EXPECT_THROW(Store->GetNextID("Notes"), EInvalidTable);
    EXPECT_THROW(Store->GetNextID("events"), EInvalidTable);
}

// With the row gone, the counters are worked out again from the highest identifiers in the tables.
// One resource and one event are stored, both with identifier 1, so the next draw for either is 2.
TEST_P(StoreTest, AMissingCounterRowIsRebuiltInsteadOfLoopingForever)
{
    Open();
    AddResource("Room");
    AddEvent(kToday + 0.5, kToday + 0.6);
    Store->PostEvents();
    // Deleted behind the open store, so the loss is met by the next draw and not while connecting.
    RawExec(Folder(), "RecordIDS", "DELETE FROM RecordIDS");
    EXPECT_EQ(Store->GetNextID("Events"), 2);
    EXPECT_EQ(Store->GetNextID("Resources"), 2);
}

// Events 1 to 3 and resource 1 are on file when the counter table disappears. Connecting must
// start the counters at 3 and 1; starting from zero would hand out identifiers that rows already
// use.
TEST_P(StoreTest, ADeletedCounterFileIsRecreatedFromTheHighestIdentifiers)
{
    Open();
    AddResource("Room");
    for (int i = 0; i < 3; ++i)
        AddEvent(kToday + 0.5, kToday + 0.6);
    Store->PostEvents();
    Store.reset();
    ASSERT_TRUE(QFile::remove(Folder() + "/RecordIDS.db"));
    // A log left beside the deleted file does not count as the table.
    QFile leftover(Folder() + "/RecordIDS.db-wal");
    // Opening for writing is enough to create the file, with no content.
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    Open();
    // Read before any draw: the rebuilt value 3 is already in the file after connecting, and the
    // draw below then gives 4.
    EXPECT_EQ(RawScalar(Folder(), "RecordIDS", "SELECT EventID FROM RecordIDS").toInt(), 3);
    EXPECT_EQ(Store->GetNextID("Events"), 4);
    EXPECT_EQ(Store->GetNextID("Resources"), 2);
}

// Tables are files of their own, so losing one is repaired by creating that one empty. The
// resource survives because Resources.db was not touched.
TEST_P(StoreTest, AMissingEventsFileIsRecreatedAndOtherTablesKeepTheirRows)
{
    Open();
    AddResource("Room");
    AddEvent(kToday + 0.5, kToday + 0.6);
    Store->PostEvents();
    Store.reset();
    ASSERT_TRUE(QFile::remove(Folder() + "/Events.db"));
    Open();
    EXPECT_TRUE(QFile::exists(Folder() + "/Events.db"));
    EXPECT_EQ(Store->Resources()->Count(), 1);
    EXPECT_EQ(Count("Events"), 0);
}

// One event and whether the window should load it. A RepeatCode of 0 means the event does not
// repeat, and RangeEnd then has no effect.
struct WindowCase {
    const char* Name;
    TDateTime Start, End;
    int RepeatCode;
    TDateTime RangeEnd;
    bool Loaded;
};

// An event that does not repeat must lie wholly inside, start >= first and end <= last, so one
// from an hour before the end to an hour after it is left out. A repeating event needs just a
// range end at or after first. Its own start is not looked at, which is why one starting five days
// after the window still loads.
TEST_P(StoreTest, TheWindowFilterReadsWhatFallsInsideOrRepeatsIntoIt)
{
    Open();
    AddResource("Room");
    // The edges come from the store itself, so the cases sit exactly on the window whatever its
    // length is.
    const TDateTime first = Store->TimeRange()->StartTime();
    const TDateTime last = Store->TimeRange()->EndTime();
    const WindowCase cases[] = {
        {"inside", kToday + 0.4, kToday + 0.5, 0, 0, true},
        {"exactly the window", first, last, 0, 0, true},
        {"crosses the end", last - 1.0 / 24, last + 1.0 / 24, 0, 0, false},
        {"starts before the window", first - 0.1, first + 0.1, 0, 0, false},
        {"repeats into the window", first - 365 + 0.4, first - 365 + 0.5, rcDaily, first + 3, true},
        {"repeat range ends the day before", first - 365 + 0.4, first - 365 + 0.5, rcDaily, first - 0.001, false},
        {"repeat range ends at the window start", first - 10 + 0.4, first - 10 + 0.5, rcDaily, first, true},
        {"repeats, starting after the window", last + 5, last + 5.1, rcWeekly, last + 40, true},
        {"ends at the window end", last - 0.1, last, 0, 0, true},
        {"starts at the window end", last, last + 0.1, 0, 0, false},
        {"repeating, range ends before, starts inside", kToday + 0.4, kToday + 0.5, rcDaily, kToday + 0.45, true},
    };
    for (const WindowCase& c : cases) {
        // The case name becomes the description, so the loaded events can be compared with the
        // expected cases by text.
        TKaEvent* e = AddEvent(c.Start, c.End, c.Name);
        e->SetRepeatCode(static_cast<std::uint8_t>(c.RepeatCode));
        e->SetRepeatRangeEnd(c.RangeEnd);
    }
    Store->PostEvents();
    // Posting alone leaves the added events in memory, those outside the window too. The refresh
    // reads them back through the filter under test.
    Store->RefreshEvents();
    QStringList expected;
    for (const WindowCase& c : cases)
        if (c.Loaded)
            expected << c.Name;
    expected.sort();
    EXPECT_EQ(EventDescriptions(), expected);
}

// Rows written beside the store, on and around every window edge, some
// with their end not after their start: the store loads exactly the rows
// of the plain filter (resource, inside the window, or repeating into it)
// that make an event.
TEST_P(StoreTest, TheWindowQueryLoadsTheRowsOfThePlainFilter)
{
    Open();
    AddResource("Room");
    // The edges are kept as values because the store is closed before the rows are written. The
    // store opened later has the same fixed clock and so the same window.
    const TDateTime first = Store->TimeRange()->StartTime();
    const TDateTime last = Store->TimeRange()->EndTime();
    Store.reset();
    // Twelve moments used as start and as end, three repeat codes and five range ends give 12 * 12
    // * 3 * 5 = 2160 rows. They include rows that end before they start and rows that touch an
    // edge exactly.
    const TDateTime moments[] = {first - 400, first - 1,   first - 0.01, first,       first + 0.5, kToday,
                                 last - 0.5,  last - 0.01, last,         last + 0.01, last + 2,    last + 400};
    QStringList rows;
    int id = 0;
    for (const TDateTime start : moments)
        for (const TDateTime end : moments)
            for (const int code : {0, int(rcDaily), int(rcCustom)})
                for (const TDateTime rangeEnd : {0.0, first - 0.01, first, kToday, last + 30}) {
                    ++id;
                    // Seventeen significant digits bring a double back bit for bit. With fewer, a
                    // row meant to lie on an edge could land just beside it. Every third row goes
                    // to resource 2, so the filter on the resource is tested as well.
                    rows << QString("(%1, %2, %3, %4, %5, %6, 0)")
                                .arg(id)
                                .arg(start, 0, 'g', 17)
                                .arg(end, 0, 'g', 17)
                                .arg(id % 3 == 0 ? 2 : 1)
                                .arg(code)
                                .arg(rangeEnd, 0, 'g', 17);
                }
    RawExec(Folder(), "Events",
            "INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, RepeatCode, RepeatRangeEnd, SnoozeTime) "
            "VALUES " +
                rows.join(", "));
    // SQLite works out the expected list from the plain condition. EndTime > StartTime is added
    // because the store makes no event from a row whose end is not after its start.
    const QString expected =
        RawScalar(Folder(), "Events",
                  QString("SELECT group_concat(RecordID) FROM (SELECT RecordID FROM Events WHERE ResourceID = 1 AND "
                          "((StartTime >= %1 AND EndTime <= %2) OR (RepeatCode > 0 AND %1 <= RepeatRangeEnd)) AND "
                          "EndTime > StartTime ORDER BY RecordID)")
                      .arg(first, 0, 'g', 17)
                      .arg(last, 0, 'g', 17))
            .toString();
    Open();
    Store->SetResourceID(1);
    QList<int> loaded;
    TKaSchedule* s = Store->Resource()->Schedule();
    for (int i = 0; i < s->EventCount(); ++i)
        loaded << s->GetEvent(i)->RecordID();
    // Sorted as numbers before being turned into text; sorted as text, 10 would come before 2 and
    // the list would not match ORDER BY RecordID.
    std::sort(loaded.begin(), loaded.end());
    QStringList ids;
    for (const int i : loaded)
        ids << QString::number(i);
    // Guards against a match of nothing with nothing: a query without result also reads as an
    // empty string.
    EXPECT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.join(','), expected);
}

// The index on (ResourceID, RepeatRangeEnd) is made with a new table and
// added on connecting to an existing file, unless the store is read-only.
TEST_P(StoreTest, TheRangeEndIndexComesWithNewTablesAndIsAddedToOldOnes)
{
    const QString count = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'rid_rre_ndx'";
    Open();
    EXPECT_EQ(RawScalar(Folder(), "Events", count).toInt(), 1);
    AddResource("Room");
    AddEvent(kToday + 0.4, kToday + 0.5, "kept");
    Store->PostEvents();
    Store.reset();
    // Read-only comes first. That pass leaves the index missing, so the DROP of the second pass
    // may find nothing to drop and needs its IF EXISTS.
    for (const bool readOnly : {true, false}) {
        RawExec(Folder(), "Events", "DROP INDEX IF EXISTS rid_rre_ndx");
        Store = GetParam().Make(nullptr, Folder(), &Clock);
        Store->SetEnableEventTimer(false);
        // Must come before connecting, because connecting is the step that adds the index.
        Store->SetReadOnly(readOnly);
        Store->SetConnected(true);
        EXPECT_EQ(RawScalar(Folder(), "Events", count).toInt(), readOnly ? 0 : 1) << "read-only " << readOnly;
        Store->SetResourceID(1);
        // The event loads in both passes, so the store works with a file that has no such index.
        EXPECT_EQ(EventDescriptions(), QStringList({"kept"}));
        Store.reset();
    }
}

// What differs between the two stores' layouts is kept: the folder store's
// memos, word columns, shorter texts and required snooze time.
TEST_P(StoreTest, EachStoreCreatesItsOwnColumnLayout)
{
    // Expected type, size and required flag for both layouts, side by side. Shared is the aliased
    // store's value, Folder the folder store's. Size is 0 for types without a text length, memos
    // included.
    struct Case {
        const char* Table;
        const char* Column;
        TFieldType Shared, Folder;
        int SharedSize, FolderSize;
        bool SharedRequired, FolderRequired;
    };
    using FT = TFieldType;
    const Case cases[] = {
        {"Resources", "Description", FT::ftString, FT::ftString, 255, 250, false, false},
        {"Resources", "Notes", FT::ftString, FT::ftMemo, 1024, 0, false, false},
        {"Resources", "ImageIndex", FT::ftInteger, FT::ftInteger, 0, 0, false, false},
        {"Events", "AlarmAdvanceType", FT::ftInteger, FT::ftWord, 0, 0, false, false},
        {"Events", "SnoozeTime", FT::ftDateTime, FT::ftDateTime, 0, 0, false, true},
        {"Events", "RepeatCode", FT::ftInteger, FT::ftWord, 0, 0, false, false},
        {"Contacts", "Birthdate", FT::ftDate, FT::ftDate, 0, 0, false, false},
        {"Contacts", "Note", FT::ftString, FT::ftMemo, 1024, 0, false, false},
        {"Tasks", "Details", FT::ftString, FT::ftMemo, 1024, 0, false, false},
        {"RecordIDS", "ContactID", FT::ftInteger, FT::ftInteger, 0, 0, true, true},
    };
    // Both layouts have the same number of columns per table; they differ in the types, sizes and
    // required flags checked further down.
    const std::map<QString, int> counts{
        {"Resources", 15}, {"Events", 26}, {"Contacts", 41}, {"Tasks", 20}, {"RecordIDS", 4}};
    // The store is not connected here: the definitions are built without any file.
    Store = GetParam().Make(nullptr, Folder(), &Clock);
    // The class of the store decides which half of each case applies, so the variants that read
    // through Qt's query need no cases of their own.
    const bool folder = dynamic_cast<TKaDBISAMDataStore*>(Store.get()) != nullptr;
    for (const auto& [table, n] : counts) {
        TFieldDefs defs;
        Store->BuildTableFieldDefs(table, defs);
        EXPECT_EQ(defs.Count(), n) << table.toStdString();
    }
    for (const Case& c : cases) {
        TFieldDefs defs;
        Store->BuildTableFieldDefs(c.Table, defs);
        const TFieldDef* f = defs.Find(c.Column);
        ASSERT_NE(f, nullptr) << c.Column;
        EXPECT_EQ(f->DataType, folder ? c.Folder : c.Shared) << c.Column;
        EXPECT_EQ(f->Size, folder ? c.FolderSize : c.SharedSize) << c.Column;
        EXPECT_EQ(f->Required, folder ? c.FolderRequired : c.SharedRequired) << c.Column;
    }
}

// An older or foreign Events table that lacks columns is named with what
// it lacks; the file is left as it was and nothing is created over it.
TEST_P(StoreTest, ATableThatLacksColumnsIsNamedAndLeftAlone)
{
    Open();
    AddResource("Room");
    AddEvent(kToday + 0.4, kToday + 0.5, "kept");
    Store->PostEvents();
    Store.reset();
    // The index goes first because SQLite refuses to drop a column that an index uses, and
    // rid_rre_ndx covers RepeatRangeEnd.
    for (const char* sql : {"DROP INDEX rid_rre_ndx", "ALTER TABLE Events DROP COLUMN RepeatCode",
                            "ALTER TABLE Events DROP COLUMN RepeatRangeEnd"})
        RawExec(Folder(), "Events", sql);
    // The text of every table and index definition in the file, so that an index or column added
    // during the failed connect would show as a difference.
    const QString schema = "SELECT group_concat(sql, ';') FROM sqlite_master";
    const QString before = RawScalar(Folder(), "Events", schema).toString();
    // The refusal does not depend on automatic creation: the table exists, so there is nothing to
    // create either way.
    for (const bool autoCreate : {true, false}) {
        Store = GetParam().Make(nullptr, Folder(), &Clock);
        Store->SetEnableEventTimer(false);
        Store->SetAutoCreate(autoCreate);
        try {
            Store->SetConnected(true);
            ADD_FAILURE() << "connected";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "Table \"Events\" in Events.db lacks the columns: RepeatCode, RepeatRangeEnd");
        }
        EXPECT_FALSE(Store->Connected());
        Store.reset();
        EXPECT_EQ(RawScalar(Folder(), "Events", schema).toString(), before);
        EXPECT_EQ(Count("Events", "Description = 'kept'"), 1);
    }
}

// Both rows are written beside the store. Row 1 has no length and makes no event; row 2 runs from
// 10:00 to 11:00 but is marked as all day, so its times give way to the whole day.
TEST_P(StoreTest, RowsThatEndAtTheirStartAreSkippedAndAllDayRowsLoadAsTheWholeDay)
{
    Open();
    AddResource("Room");
    Store.reset();
    const QString insert =
        "INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, Description, AllDayEvent, "
        "SnoozeTime) VALUES (%1, %2, %3, 1, '%4', %5, 0)";
    RawExec(Folder(), "Events", insert.arg(1).arg(kToday + 0.5).arg(kToday + 0.5).arg("empty").arg(0));
    RawExec(Folder(), "Events", insert.arg(2).arg(kToday + 10.0 / 24).arg(kToday + 11.0 / 24).arg("all day").arg(1));
    Open();
    Store->SetResourceID(1);
    ASSERT_EQ(EventDescriptions(), QStringList({"all day"}));
    TKaEvent* e = Store->Resource()->Schedule()->GetEvent(0);
    // The stored hours are replaced on loading by midnight to 23:59 of the same day.
    EXPECT_EQ(e->StartTime(), kToday);
    EXPECT_NEAR(e->EndTime(), kToday + EncodeTime(23, 59, 0, 0), 1e-9);
    // Adjusting the times while loading does not count as an edit, so a later post has no reason
    // to write the row back.
    EXPECT_FALSE(e->Changed());
}

TEST_P(StoreTest, PostedRecordsRoundTripThroughTheTables)
{
    Open();
    AddResource("Room");
    // A time with seconds and milliseconds. It is compared for exact equality after the reload, so
    // any rounding on the way to the file or back would fail the test.
    const TDateTime start = kToday + EncodeTime(9, 30, 15, 250);
    TKaEvent* e = AddEvent(start, start + 0.25, "Meeting");
    e->SetNotes("notes");
    e->SetAlarmSet(true);
    e->SetAlarmAdvance(15);
    e->SetSnoozeTime(start - 0.001);
    e->SetRepeatCode(rcCustom);
    e->SetCustomInterval(3);
    e->SetRepeatRangeEnd(start + 30);
    e->SetUserField(9, "u9");
    TKaContact* c = Store->Resource()->Contacts()->AddContact(Store->GetNextID("Contacts"));
    c->SetLastName("Smith");
    c->SetBirthdate(EncodeDate(1980, 2, 29));
    c->SetAnniversary(EncodeDate(2005, 6, 1));
    c->SetPhone(3, "555");
    TKaTask* t = Store->Resource()->Tasks()->AddTask(Store->GetNextID("Tasks"));
    t->SetDescription("Do it");
    t->SetComplete(true);
    t->SetCompletedOn(kToday - 2);
    t->SetDueDate(kToday + 3);
    // This one call also writes the current resource's events, contacts and tasks. No other post
    // runs before the reload, and the three marks are clear afterwards.
    Store->PostResources();
    EXPECT_FALSE(Store->Resource()->EventsDirty());
    EXPECT_FALSE(Store->Resource()->ContactsDirty());
    EXPECT_FALSE(Store->Resource()->TasksDirty());

    // A new store, so the values checked below come from the files and not from the records set
    // above.
    Open();
    Store->SetResourceID(1);
    ASSERT_EQ(Store->Resource()->Schedule()->EventCount(), 1);
    e = Store->Resource()->Schedule()->GetEvent(0);
    EXPECT_EQ(e->StartTime(), start);
    EXPECT_EQ(e->SnoozeTime(), start - 0.001);
    EXPECT_EQ(e->CustomInterval(), 3);
    EXPECT_EQ(e->RepeatRangeEnd(), start + 30);
    EXPECT_EQ(e->UserField9(), "u9");
    EXPECT_TRUE(e->AlarmSet());
    ASSERT_EQ(Store->Resource()->Contacts()->Count(), 1);
    c = Store->Resource()->Contacts()->GetContact(0);
    // Both stores keep the birthday and the anniversary.
    EXPECT_EQ(c->Birthdate(), EncodeDate(1980, 2, 29));
    EXPECT_EQ(c->Anniversary(), EncodeDate(2005, 6, 1));
    EXPECT_EQ(c->Phone(3), "555");
    ASSERT_EQ(Store->Resource()->Tasks()->Count(), 1);
    t = Store->Resource()->Tasks()->GetTask(0);
    EXPECT_TRUE(t->Complete());
    EXPECT_EQ(t->CompletedOn(), kToday - 2);
    // Filling a record from its row must not leave it marked as changed.
    EXPECT_FALSE(t->Changed());
}

TEST_P(StoreTest, NewRecordsKeepTheirIdentifierAndDeletedOnesLeave)
{
    Open();
    AddResource("Room");
    TKaEvent* a = AddEvent(kToday + 0.4, kToday + 0.5, "a");
    TKaEvent* b = AddEvent(kToday + 0.6, kToday + 0.7, "b");
    // Taken before the post and searched for after it: the row must carry the number drawn when
    // the event was added.
    const int idA = a->RecordID();
    Store->PostEvents();
    EXPECT_EQ(Count("Events", QString("RecordID = %1 AND Description = 'a'").arg(idA)), 1);
    // The row is removed by the post that follows, and the event leaves the schedule with it. The
    // pointer b must not be used after that.
    Store->Resource()->Schedule()->DeleteEvent(b);
    Store->PostEvents();
    EXPECT_EQ(Count("Events"), 1);
    EXPECT_EQ(Store->Resource()->Schedule()->EventCount(), 1);
    EXPECT_FALSE(Store->Resource()->EventsDirty());
}

// The event was posted before, so the store takes it for an existing row. When that row is no
// longer there, the post inserts it under the new description instead of losing the edit.
TEST_P(StoreTest, AnEventDeletedElsewhereIsInsertedAgainWhenPostedAsChanged)
{
    Open();
    AddResource("Room");
    TKaEvent* e = AddEvent(kToday + 0.4, kToday + 0.5, "a");
    Store->PostEvents();
    RawExec(Folder(), "Events", "DELETE FROM Events");
    e->SetDescription("again");
    Store->PostEvents();
    EXPECT_EQ(Count("Events", "Description = 'again'"), 1);
}

TEST_P(StoreTest, APostStoppedByAnErrorKeepsWhatWasWrittenAndTheMarksOfTheRest)
{
    Open();
    AddResource("Room");
    TKaEvent* early = AddEvent(kToday + 0.2, kToday + 0.3, "early");
    TKaEvent* late = AddEvent(kToday + 0.6, kToday + 0.7, "late");
    Store->PostEvents();
    // A trigger in the file makes SQLite refuse one particular update, which gives an engine error
    // at a chosen record while the other record is written normally.
    RawExec(Folder(), "Events",
            "CREATE TRIGGER refuse BEFORE UPDATE ON Events WHEN NEW.Description = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Loaded again from the file, the schedule is in order of start time, so index 0 is "early"
    // and index 1 is "late".
    Open();
    Store->SetResourceID(1);
    early = Store->Resource()->Schedule()->GetEvent(0);
    late = Store->Resource()->Schedule()->GetEvent(1);
    // The walk goes from the last to the first: "late" is written first.
    late->SetDescription("late2");
    early->SetDescription("boom");
    try {
        Store->PostEvents();
        ADD_FAILURE() << "posted";
    } catch (const EDBPostError& e) {
        // The fixed text, then which row and the engine's reason.
        EXPECT_EQ(e.Message().split('\n'),
                  QStringList({"Error posting data to the database.",
                               QString("Events, RecordID %1: refused").arg(early->RecordID())}));
    }
    // The update of "late" stays although the post failed on the next record. Its mark is cleared,
    // while "early" keeps its mark and the events stay dirty, so a later post takes up the record
    // that is left.
    EXPECT_EQ(Count("Events", "Description = 'late2'"), 1);
    EXPECT_EQ(Count("Events", "Description = 'early'"), 1);
    EXPECT_FALSE(late->Changed());
    EXPECT_TRUE(early->Changed());
    EXPECT_TRUE(Store->Resource()->EventsDirty());
    // After the error no transaction may stay open on the store's connection.
    EXPECT_FALSE(Store->Database()->InTransaction());
}

// A time that is no number is refused when posting, naming the field; the
// record keeps its mark and nothing of it is written.
// The records refuse a time that is not a number, so none reaches a post:
// the record keeps its finite value and that is what the table holds. (The
// post checks again before binding, should a record ever hold one.)
TEST_P(StoreTest, TimesThatAreNoNumbersNeverReachTheTables)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Make adds a record, tries to give it the bad time and returns its identifier; Post then
    // writes that kind of record. Field and Table say where to look for the value in the file.
    struct Case {
        const char* Field;
        std::function<int(TKaResource&, TKaCustomDBDataStore&)> Make;  // the record's identifier
        std::function<void(TKaCustomDBDataStore&)> Post;
        const char* Table;
    };
    // Checks that the setter throws. The record must keep the value it had, which is what the
    // query on the file confirms afterwards.
    const auto refused = [](const std::function<void()>& set) { EXPECT_THROW(set(), EKaInvalidDateTime); };
    const Case cases[] = {
        {"StartTime",
         [&](TKaResource& r, TKaCustomDBDataStore& s) {
             TKaEvent* e = r.Schedule()->AddEvent(s.GetNextID("Events"), kToday + 0.4, kToday + 0.5);
             refused([&] { e->SetStartTime(nan); });
             // Marked as changed by hand, so the post has to write the record even though the
             // setter refused the new value.
             e->SetChanged(true);
             return e->RecordID();
         },
         [](TKaCustomDBDataStore& s) { s.PostEvents(); }, "Events"},
        {"EndTime",
         [&](TKaResource& r, TKaCustomDBDataStore& s) {
             TKaEvent* e = r.Schedule()->AddEvent(s.GetNextID("Events"), kToday + 0.4, kToday + 0.5);
             refused([&] { e->SetEndTime(inf); });
             e->SetChanged(true);
             return e->RecordID();
         },
         [](TKaCustomDBDataStore& s) { s.PostEvents(); }, "Events"},
        {"SnoozeTime",
         [&](TKaResource& r, TKaCustomDBDataStore& s) {
             TKaEvent* e = r.Schedule()->AddEvent(s.GetNextID("Events"), kToday + 0.4, kToday + 0.5);
             refused([&] { e->SetSnoozeTime(-inf); });
             e->SetChanged(true);
             return e->RecordID();
         },
         [](TKaCustomDBDataStore& s) { s.PostEvents(); }, "Events"},
        {"Birthdate",
         [&](TKaResource& r, TKaCustomDBDataStore& s) {
             TKaContact* c = r.Contacts()->AddContact(s.GetNextID("Contacts"));
             refused([&] { c->SetBirthdate(nan); });
             c->SetChanged(true);
             return c->RecordID();
         },
         [](TKaCustomDBDataStore& s) { s.PostContacts(); }, "Contacts"},
        {"CreatedOn",
         [&](TKaResource& r, TKaCustomDBDataStore& s) {
             TKaTask* t = r.Tasks()->AddTask(s.GetNextID("Tasks"));
             refused([&] { t->SetCreatedOn(inf); });
             t->SetChanged(true);
             return t->RecordID();
         },
         [](TKaCustomDBDataStore& s) { s.PostTasks(); }, "Tasks"},
    };
    Open();
    AddResource("Room");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        const int id = c.Make(*Store->Resource(), *Store);
        c.Post(*Store);
        // SQLite stores NaN as NULL and keeps infinities as numbers. The NULL check therefore
        // catches the first, and the bounds of 1e300 on either side catch the second.
        const QString finite =
            QString("RecordID = %1 AND %2 IS NOT NULL AND %2 > -1e300 AND %2 < 1e300").arg(id).arg(c.Field);
        EXPECT_EQ(Count(c.Table, finite), 1);
    }
}

// Another program may have stored times that are not numbers: the event
// whose start or end is one is left out, other such dates read as no date,
// and the rest of the resource loads.
TEST_P(StoreTest, StoredTimesThatAreNoNumbersDoNotStopTheLoad)
{
    Open();
    const int room = AddResource("Room")->ResourceID();
    const int endless = AddEvent(kToday + 0.4, kToday + 0.5, "endless")->RecordID();
    const int snoozed = AddEvent(kToday + 0.6, kToday + 0.7, "snoozed")->RecordID();
    Store->PostEvents();
    TKaContact* contact = Store->Resource()->Contacts()->AddContact(Store->GetNextID("Contacts"));
    contact->SetLastName("Lindqvist");
    contact->SetBirthdate(EncodeDate(1980, 5, 17));
    Store->PostContacts();
    TKaTask* task = Store->Resource()->Tasks()->AddTask(Store->GetNextID("Tasks"));
    task->SetDescription("Report");
    task->SetDueDate(kToday + 3);
    Store->PostTasks();
    // Closed before the rows are altered, so the bad values are met by a fresh load.
    Store.reset();

    // The literal 9e999 is too large for a double, so SQLite reads it as infinity. That is how a
    // value the records would refuse gets into the file.
    RawExec(Folder(), "Events", QString("UPDATE Events SET EndTime = 9e999 WHERE RecordID = %1").arg(endless));
    RawExec(Folder(), "Events", QString("UPDATE Events SET SnoozeTime = 9e999 WHERE RecordID = %1").arg(snoozed));
    RawExec(Folder(), "Contacts", "UPDATE Contacts SET Birthdate = -9e999");
    RawExec(Folder(), "Tasks", "UPDATE Tasks SET DueDate = 9e999");

    Open();
    Store->SetResourceID(room);
    ASSERT_NE(Store->Resource(), nullptr);
    // An event cannot do without its end, so "endless" is dropped. A snooze time can be missing,
    // so "snoozed" stays and reads 0.0, the value for no date.
    EXPECT_EQ(EventDescriptions(), QStringList{"snoozed"});
    EXPECT_EQ(Store->Resource()->Schedule()->GetEvent(0)->SnoozeTime(), 0.0);
    ASSERT_EQ(Store->Resource()->Contacts()->Count(), 1);
    EXPECT_EQ(Store->Resource()->Contacts()->GetContact(0)->LastName(), "Lindqvist");
    EXPECT_EQ(Store->Resource()->Contacts()->GetContact(0)->Birthdate(), 0.0);
    ASSERT_EQ(Store->Resource()->Tasks()->Count(), 1);
    EXPECT_EQ(Store->Resource()->Tasks()->GetTask(0)->DueDate(), 0.0);
}

// B and A are neighbours in the list, and one post must remove both without skipping a record or
// taking C with them.
TEST_P(StoreTest, DeletingTwoOfFiveResourcesRemovesExactlyThose)
{
    Open();
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddResource(name, false);
    // A is made current, so the deletion also hits the resource the store is showing. Afterwards
    // the store has no current resource and its identifier is -1.
    Store->SetResourceID(Store->Resources()->FindResourceByName("A")->ResourceID());
    AddEvent(kToday + 0.4, kToday + 0.5, "of A");
    Store->PostEvents();
    Store->Resources()->FindResourceByName("B")->SetDeleted(true);
    Store->Resources()->FindResourceByName("A")->SetDeleted(true);
    Store->PostResources();
    EXPECT_EQ(Store->Resource(), nullptr);
    EXPECT_EQ(Store->ResourceID(), -1);
    QStringList left;
    for (int i = 0; i < Store->Resources()->Count(); ++i)
        left << Store->Resources()->Items(i)->Description();
    EXPECT_EQ(left, QStringList({"C", "D", "E"}));
    EXPECT_EQ(Count("Resources"), 3);
    EXPECT_EQ(Count("Resources", "Description IN ('A', 'B')"), 0);
    // The event of A goes with its resource, although no event was deleted by itself.
    EXPECT_EQ(Count("Events"), 0);
}

TEST_P(StoreTest, PurgingAResourceThatIsNotCurrentLeavesTheCurrentOnesRows)
{
    Open();
    TKaResource* other = AddResource("Other");
    AddEvent(kToday + 0.4, kToday + 0.5, "of Other");
    Store->Resource()->Tasks()->AddTask(Store->GetNextID("Tasks"))->SetDescription("task of Other");
    Store->PostEvents();
    Store->PostTasks();
    // Kept as a number because posting the next resource works on the list; the record is looked
    // up again by this number when it is purged.
    const int otherID = other->ResourceID();
    // Adding "Mine" makes it the current resource, so "Other" is purged while its events and tasks
    // are not the ones in memory.
    AddResource("Mine");
    AddEvent(kToday + 0.4, kToday + 0.5, "of Mine");
    Store->PostEvents();
    Store->PurgeResource(Store->Resources()->GetResource(otherID));
    EXPECT_EQ(Count("Events", QString("ResourceID = %1").arg(otherID)), 0);
    // The one task belonged to "Other", so the table must be empty. Of the two events, the one of
    // "Mine" remains.
    EXPECT_EQ(Count("Tasks"), 0);
    EXPECT_EQ(Count("Events"), 1);
    EXPECT_EQ(Count("Resources"), 1);
    Store->SetResourceID(Store->Resources()->FindResourceByName("Mine")->ResourceID());
    EXPECT_EQ(EventDescriptions(), QStringList({"of Mine"}));
}

// The snooze time is read back from the row with the rest of the event; a refresh must neither
// clear it nor put another time in its place.
TEST_P(StoreTest, ARefreshKeepsTheStoredSnoozeTime)
{
    Open();
    AddResource("Room");
    TKaEvent* e = AddEvent(kToday + 0.4, kToday + 0.5);
    e->SetSnoozeTime(kToday + 0.45);
    Store->PostEvents();
    Store->RefreshEvents();
    EXPECT_EQ(Store->Resource()->Schedule()->GetEvent(0)->SnoozeTime(), kToday + 0.45);
}

TEST_P(StoreTest, RefreshingTheResourceDrawsNewIdentifiersForContactsAndTasks)
{
    Open();
    AddResource("Room");
    Store->Resource()->Contacts()->AddContact(Store->GetNextID("Contacts"))->SetLastName("X");
    Store->PostContacts();
    // The resources query shows the rows as of the last load.
    Open();
    Store->SetResourceID(1);
    Store->RefreshResource();
    ASSERT_EQ(Store->Resource()->Contacts()->Count(), 1);
    EXPECT_EQ(Store->Resource()->Contacts()->GetContact(0)->RecordID(), 1);
    // Loading drew one more from the counter.
    EXPECT_EQ(Store->GetNextID("Contacts"), 3);
    // The identifier drawn while loading must not mark the contacts as changed or leave a
    // transaction open.
    EXPECT_FALSE(Store->Resource()->ContactsDirty());
    EXPECT_FALSE(Store->Database()->InTransaction());
}

// Setting the store read-only makes its view read-only too, but clearing it on the store does not
// clear it on the view. The view keeps the state until something else changes it.
TEST_P(StoreTest, ReadOnlyReachesTheViewsOnlyWhenSet)
{
    TComponent form;
    auto* view = new TView(&form);
    Open(&form);
    view->SetDataStore(Store.get());
    Store->SetReadOnly(true);
    EXPECT_TRUE(view->ReadOnly());
    Store->SetReadOnly(false);
    EXPECT_TRUE(view->ReadOnly());
    view->SetDataStore(nullptr);
    // This store was made with the local form as its owner, so it is destroyed here, while the
    // form still exists, and not in TearDown after the form has gone.
    Store.reset();
}

// Read-only does not stop the event from being added in memory or from drawing an identifier. The
// refusal comes with the post and names the record.
TEST_P(StoreTest, AReadOnlyStoreRefusesToPost)
{
    Open();
    AddResource("Room");
    Store->SetReadOnly(true);
    const int id = AddEvent(kToday + 0.4, kToday + 0.5)->RecordID();
    try {
        Store->PostEvents();
        ADD_FAILURE() << "posted";
    } catch (const EDBPostError& e) {
        // section with a start of 1 gives everything after the first line, which is the fixed text
        // of the error.
        EXPECT_EQ(e.Message().section('\n', 1), QString("Events, RecordID %1: read-only").arg(id));
    }
    EXPECT_EQ(Count("Events"), 0);
}

TEST_P(StoreTest, TheDatabaseIsNamedAfterTheStore)
{
    Store = GetParam().Make(nullptr, Folder(), &Clock);
    Store->SetName("KaStore1");
    Store->SetEnableEventTimer(false);
    Store->SetConnected(true);
    EXPECT_EQ(Store->Database()->DatabaseName(), "KaDatabase1");
}

TEST_P(StoreTest, AReadOnlyFolderFailsWithItsNameAndKeepsTheRows)
{
    // Root ignores folder permissions, so the creation below would succeed and the test would
    // prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes through read-only permissions";
    Open();
    AddResource("Room");
    Store.reset();
    // A missing table makes connecting create a file, which a folder without write permission
    // refuses. With all five files present there would be nothing to create.
    ASSERT_TRUE(QFile::remove(Folder() + "/Tasks.db"));
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner);
    try {
        Open();
        ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(Folder())) << e.Message().toStdString();
    }
    // Write permission is given back before the rows are read, and also so that the temporary
    // folder can be removed at the end.
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Count("Resources"), 1);
}

TEST_P(StoreTest, SetResourceByNameMatchesTheExactText)
{
    Open();
    // Not made current, so the store still has no resource when the name with the wrong case is
    // tried.
    AddResource("Alpha", false);
    AddResource("Beta", false);
    Store->SetResourceByName("beta");
    EXPECT_EQ(Store->Resource(), nullptr);
    Store->SetResourceByName("Beta");
    ASSERT_NE(Store->Resource(), nullptr);
    EXPECT_EQ(Store->Resource()->Description(), "Beta");
}

// "Room" and "ROOM" count as the same description, though SetResourceByName tells such names
// apart. The load stops at the second row with the first still in the list; the store ends
// disconnected and both rows stay on file.
TEST_P(StoreTest, ADuplicateDescriptionEndsTheLoadKeepingWhatWasRead)
{
    Open();
    Store.reset();
    RawExec(Folder(), "Resources", "INSERT INTO Resources (ResourceID, Description) VALUES (1, 'Room')");
    RawExec(Folder(), "Resources", "INSERT INTO Resources (ResourceID, Description) VALUES (2, 'ROOM')");
    Store = GetParam().Make(nullptr, Folder(), &Clock);
    Store->SetEnableEventTimer(false);
    EXPECT_THROW(Store->SetConnected(true), EDuplicateResource);
    EXPECT_FALSE(Store->Connected());
    EXPECT_EQ(Store->Resources()->Count(), 1);
    EXPECT_EQ(Count("Resources"), 2);
}

// A table name the store does not know, or knows in another case, leaves the caller's definitions
// as they are. A known name replaces them: the list holds 26 fields afterwards and not 27, and
// starts with RecordID in place of "Kept".
TEST_P(StoreTest, DefinitionsOfOtherTablesAreLeftAlone)
{
    Store = GetParam().Make(nullptr, Folder(), &Clock);
    TFieldDefs fields;
    fields.Add("Kept", TFieldType::ftInteger);
    Store->BuildTableFieldDefs("Notes", fields);
    Store->BuildTableFieldDefs("events", fields);
    ASSERT_EQ(fields.Count(), 1);
    Store->BuildTableFieldDefs("Events", fields);
    EXPECT_EQ(fields.Count(), 26);
    EXPECT_EQ(fields.Items(0).Name, "RecordID");
    EXPECT_TRUE(fields.Items(0).Required);
    TIndexDefs indexes;
    Store->BuildTableIndexDefs("Events", indexes);
    ASSERT_GE(indexes.Count(), 1);
    // The primary index comes first and has no name.
    EXPECT_TRUE(indexes.Items(0).Options & ixPrimary);
    EXPECT_TRUE(indexes.Items(0).Name.isEmpty());
    EXPECT_EQ(indexes.Items(1).Name, "rid_st_ndx");
}

// The back end's name becomes the last part of the test name, so the four names must differ and
// consist of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest,
                         ::testing::Values(FolderBackend(), AliasBackend(), QtRows(FolderBackend()),
                                           QtRows(AliasBackend())),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---- How each store ends each post

class TWatcher : public QObject {
public:
    // Counts the store's change messages. They are posted, so they arrive here when the event
    // queue is run and not during the call that sent them.
    bool event(QEvent* e) override
    {
        if (TPostedMessage::Is(e, CM_KADATASTORECHANGED)) {
            ++Told;
            return true;
        }
        return QObject::event(e);
    }
    int Told = 0;
};

// KindName uses these values as indexes into its array of names, so both must keep the same order.
enum class TKind { Events, Contacts, Tasks, Resources };

// What one kind of post should leave behind for one store: how many change messages a watcher
// gets, whether the list was sorted, and whether an After event was raised.
struct EndingCase {
    TDbBackend Backend;
    TKind Kind;
    int Notifications;
    bool Sorted;  // the list is in order afterwards
    bool After;   // the After event was raised
};

std::string KindName(TKind Kind)
{
    static const char* names[] = {"Events", "Contacts", "Tasks", "Resources"};
    return names[static_cast<int>(Kind)];
}

void PrintTo(const EndingCase& Case, std::ostream* Out) { *Out << Case.Backend.Name << "/" << KindName(Case.Kind); }

class PostEndingTest : public ::testing::TestWithParam<EndingCase> {};

// Puts two records in the wrong order, posts their kind once and then compares the messages, the
// order and the After event with the case. The marks must be clear for every case, including those
// that neither notify nor sort.
TEST_P(PostEndingTest, EndsAsTheStoreDoes)
{
    const EndingCase& c = GetParam();
    QTemporaryDir dir;
    TFixedClock clock(kToday + 0.5);
    TComponent form;
    std::unique_ptr<TKaCustomDBDataStore> store = c.Backend.Make(&form, dir.path() + "/data", &clock);
    store->SetEnableEventTimer(false);
    store->SetConnected(true);
    for (const char* name : {"Room", "Hall"}) {
        store->Resources()->AddResource(store->GetNextID("Resources"))->SetDescription(name);
    }
    store->PostResources();
    store->SetResourceID(store->Resources()->FindResourceByName("Room")->ResourceID());
    TKaResource* r = store->Resource();
    // Two records out of their list's order, both to be written.
    QStringList order;
    // Reads the first two entries of the list under test, so the same check works before and after
    // the post for each kind.
    std::function<QStringList()> listed;
    switch (c.Kind) {
    case TKind::Events: {
        TKaSchedule* s = r->Schedule();
        // The events are added as b at 0.4 and a at 0.6, then the start of a is moved to 0.1.
        // Moving it does not sort the schedule, so b still comes first until the post sorts.
        s->AddEvent(store->GetNextID("Events"), kToday + 0.4, kToday + 0.5)->SetDescription("b");
        TKaEvent* a = s->AddEvent(store->GetNextID("Events"), kToday + 0.6, kToday + 0.7);
        a->SetDescription("a");
        a->SetStartTime(kToday + 0.1);
        listed = [s] { return QStringList{s->GetEvent(0)->Description(), s->GetEvent(1)->Description()}; };
        break;
    }
    case TKind::Contacts: {
        TKaContacts* l = r->Contacts();
        l->AddContact(store->GetNextID("Contacts"))->SetLastName("b");
        l->AddContact(store->GetNextID("Contacts"))->SetLastName("a");
        listed = [l] { return QStringList{l->GetContact(0)->LastName(), l->GetContact(1)->LastName()}; };
        break;
    }
    case TKind::Tasks: {
        TKaTasks* l = r->Tasks();
        l->AddTask(store->GetNextID("Tasks"))->SetDescription("b");
        l->AddTask(store->GetNextID("Tasks"))->SetDescription("a");
        listed = [l] { return QStringList{l->GetTask(0)->Description(), l->GetTask(1)->Description()}; };
        break;
    }
    case TKind::Resources: {
        TKaResources* l = store->Resources();
        // Both resources are already stored. Renaming them against their order in the list makes
        // the post update two rows and gives it something to sort.
        l->Items(0)->SetDescription("b");
        l->Items(1)->SetDescription("a");
        listed = [l] { return QStringList{l->Items(0)->Description(), l->Items(1)->Description()}; };
        break;
    }
    }
    // The starting order must really be wrong, or an unsorted list could not be told from a sorted
    // one.
    ASSERT_EQ(listed(), QStringList({"b", "a"}));
    TWatcher watcher;
    // Delivers what the preparation posted before the watcher is known to the store, so Told
    // counts the messages of the one post below.
    QCoreApplication::sendPostedEvents();
    store->RegisterWatcher(&watcher);
    bool afterRaised = false;
    bool dirtyAtAfter = true;
    // One handler for all four After events, so a store that should raise none fails on any of
    // them. It reads the marks at that moment, because they must already be clear when the event
    // is raised and not just when the post returns.
    auto after = [&](TObject*) {
        afterRaised = true;
        dirtyAtAfter = r->EventsDirty() || r->ContactsDirty() || r->TasksDirty();
    };
    store->AfterPostEvents = after;
    store->AfterPostContacts = after;
    store->AfterPostTasks = after;
    store->AfterPostResources = after;
    switch (c.Kind) {
    case TKind::Events: store->PostEvents(); break;
    case TKind::Contacts: store->PostContacts(); break;
    case TKind::Tasks: store->PostTasks(); break;
    case TKind::Resources: store->PostResources(); break;
    }
    // The messages wait in the queue until this call; without it Told would still be 0.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(watcher.Told, c.Notifications);
    EXPECT_EQ(listed(), c.Sorted ? QStringList({"a", "b"}) : QStringList({"b", "a"}));
    EXPECT_EQ(afterRaised, c.After);
    if (c.After) {
        EXPECT_FALSE(dirtyAtAfter);
    }
    EXPECT_FALSE(r->EventsDirty() || r->ContactsDirty() || r->TasksDirty());
    // The watcher was declared after the store and would be destroyed before it, so the store must
    // let go of it first.
    store->DeregisterAllWatchers();
    store.reset();
}

INSTANTIATE_TEST_SUITE_P(StoresAndKinds, PostEndingTest,
                         ::testing::Values(
                             // The folder store: events sort and notify twice over, every post
                             // notifies and raises its After event.
                             EndingCase{FolderBackend(), TKind::Events, 2, true, true},
                             EndingCase{FolderBackend(), TKind::Contacts, 1, false, true},
                             EndingCase{FolderBackend(), TKind::Tasks, 1, false, true},
                             EndingCase{FolderBackend(), TKind::Resources, 1, true, true},
                             // The aliased store: no After events; contacts and tasks only
                             // clear their mark.
                             EndingCase{AliasBackend(), TKind::Events, 1, true, false},
                             EndingCase{AliasBackend(), TKind::Contacts, 0, false, false},
                             EndingCase{AliasBackend(), TKind::Tasks, 0, false, false},
                             EndingCase{AliasBackend(), TKind::Resources, 1, true, false}),
                         [](const auto& Info) {
                             // Each back end appears with four kinds, so the kind is added to its
                             // name to keep the test names different.
                             return std::string(Info.param.Backend.Name) + KindName(Info.param.Kind);
                         });

// ---- The aliased store's own start-up

TEST(AliasStoreTest, FirstStartCreatesTheAliasItsFolderAndTheTables)
{
    TFixedClock clock(kToday);
    TKaBDEDataStore store(nullptr, &clock);
    store.SetEnableEventTimer(false);
    store.SetAutoCreateAlias(true);
    store.SetConnected(true);
    // The alias is the program's file name up to the first dot, so a program file "app.test" gives
    // "app".
    const QString alias = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section('.', 0, 0);
    EXPECT_EQ(store.AliasName(), alias);
    // Asked of a second session on the same configuration file, which shows that the alias was
    // saved there and is not just known to the running session.
    EXPECT_TRUE(TSession("Default", Session().ConfigFile()).IsAlias(alias));
    const QString folder = TKaBDEDataStore::DefaultDataFolder();
    EXPECT_EQ(Session().GetAliasParams(alias).value(0), "PATH=" + folder);
    EXPECT_TRUE(QFile::exists(folder + "/RecordIDS.db"));
    EXPECT_EQ(store.Resources()->Count(), 0);
    EXPECT_EQ(store.GetNextID("Resources"), 1);
    store.SetConnected(false);
}

// An alias that does not exist is no error here: the call returns without an exception, and the
// caller has to ask Connected() to learn that nothing was opened.
TEST(AliasStoreTest, AnUnknownAliasLeavesTheStoreDisconnected)
{
    TKaBDEDataStore store;
    store.SetEnableEventTimer(false);
    store.SetAliasName("NoSuchAlias");
    store.SetConnected(true);
    EXPECT_FALSE(store.Connected());
}

// ---- Two processes drawing identifiers from one folder

constexpr int kDraws = 500;

// Run only as a child of the test below (hidden from normal runs).
TEST(DbChildProcess, DISABLED_DrawIdentifiers)
{
    // The folder and the output file come through the environment, since the command line of the
    // child is taken up by GoogleTest's own options.
    const QString folder = qEnvironmentVariable("KAMITRA_DB_CHILD_FOLDER");
    const QString out = qEnvironmentVariable("KAMITRA_DB_CHILD_OUT");
    ASSERT_FALSE(folder.isEmpty());
    TKaDBISAMDataStore store;
    store.SetEnableEventTimer(false);
    store.SetDirectory(folder);
    store.SetConnected(true);
    QStringList ids;
    for (int i = 0; i < kDraws; ++i)
        ids << QString::number(store.GetNextID("Events"));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // There is no line break after the last number, so splitting the file at line breaks gives
    // exactly kDraws pieces.
    file.write(ids.join('\n').toLatin1());
}

// Run only as a child of the tests below: holds the write lock of one
// table's file until its standard input closes.
TEST(DbChildProcess, DISABLED_HoldWriteLock)
{
    const QString file = qEnvironmentVariable("KAMITRA_DB_CHILD_FILE");
    // The block ends the life of the query and the database object before removeDatabase; Qt warns
    // about a connection that is still in use when it is removed.
    ASSERT_FALSE(file.isEmpty());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lock-holder");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // BEGIN IMMEDIATE takes the write lock at once, without a change being made. Others can
        // still read the file but cannot write to it.
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        std::printf("locked\n");
        // Standard output is a pipe here and so is buffered. Without the flush the parent would
        // wait for a line that had not been sent.
        std::fflush(stdout);
        QFile in;
        ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
        // Blocks until the parent closes its end of the pipe. That also happens if the parent ends
        // early, so the lock is not held after it.
        in.readAll();
        q.exec("ROLLBACK");
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("lock-holder");
}

// Two resources with an event, a contact and a task each, in a folder that
// another program may use at the same time.
class SharedFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Store = std::make_unique<TKaDBISAMDataStore>(nullptr, &Clock);
        Store->SetEnableEventTimer(false);
        Store->SetDirectory(Folder());
        Store->SetConnected(true);
        for (const char* name : {"Room", "Hall"}) {
            TKaResource* r = Store->Resources()->AddResource(Store->GetNextID("Resources"));
            r->SetDescription(name);
            // The resource has to be posted before it can be chosen by name, and chosen before its
            // schedule, contacts and tasks can be filled.
            Store->PostResources();
            Store->SetResourceByName(name);
            Store->Resource()
                ->Schedule()
                ->AddEvent(Store->GetNextID("Events"), kToday + 0.4, kToday + 0.5)
                ->SetDescription(QString("event of %1").arg(name));
            Store->Resource()->Contacts()->AddContact(Store->GetNextID("Contacts"))->SetLastName(name);
            Store->Resource()->Tasks()->AddTask(Store->GetNextID("Tasks"))->SetDescription(name);
            Store->PostEvents();
            Store->PostContacts();
            Store->PostTasks();
        }
        // Reconnected, the resources query holds both rows.
        Store->SetConnected(false);
        Store->SetConnected(true);
        Store->SetResourceByName("Room");
        ASSERT_EQ(Store->Resource()->Schedule()->EventCount(), 1);
    }

    void TearDown() override
    {
        // A test that took a lock and did not release it leaves the child waiting for input.
        // Closing the channel lets it roll back and end by itself; in tests without a child, or
        // with one already ended, nothing is done.
        if (Holder.state() != QProcess::NotRunning) {
            Holder.closeWriteChannel();
            EXPECT_TRUE(Holder.waitForFinished(60000));
        }
    }

    QString Folder() const { return Dir.path() + "/data"; }

    // Starts the second program and waits until it holds the lock.
    void Lock(const QString& Table)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KAMITRA_DB_CHILD_FILE", Folder() + "/" + Table + ".db");
        Holder.setProcessEnvironment(env);
        // The second program is this same test program, limited to the one child test. That test
        // is disabled for normal runs, so the second option is needed to let it start.
        Holder.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=DbChildProcess.DISABLED_HoldWriteLock", "--gtest_also_run_disabled_tests"});
        QByteArray out;
        // Output arrives in pieces, and GoogleTest prints lines of its own before the signal, so
        // it is collected until the signal is found. The loop gives up when the child ends or
        // stays silent for 60 seconds.
        while (!out.contains("locked\n") && Holder.waitForReadyRead(60000))
            out += Holder.readAllStandardOutput();
        ASSERT_TRUE(out.contains("locked\n")) << out.toStdString();
    }

    QTemporaryDir Dir;
    TFixedClock Clock{kToday + 0.5};
    std::unique_ptr<TKaDBISAMDataStore> Store;
    QProcess Holder;
};

// A second program holding one table's write lock: work that does not
// write that table goes on without waiting for it.
TEST_F(SharedFolderTest, SwitchingResourceReadsTablesAnotherProgramIsWriting)
{
    // Taken after SetUp, which writes to Events itself. The switch below then reads a table whose
    // write lock is held elsewhere.
    Lock("Events");
    Store->SetResourceByName("Hall");
    TKaResource* r = Store->Resource();
    ASSERT_EQ(r->Description(), "Hall");
    ASSERT_EQ(r->Schedule()->EventCount(), 1);
    EXPECT_EQ(r->Schedule()->GetEvent(0)->Description(), "event of Hall");
    ASSERT_EQ(r->Contacts()->Count(), 1);
    EXPECT_EQ(r->Contacts()->GetContact(0)->LastName(), "Hall");
    ASSERT_EQ(r->Tasks()->Count(), 1);
    EXPECT_EQ(r->Tasks()->GetTask(0)->Description(), "Hall");
}

// Each table is a file with its own lock, so a post of events must not touch the tasks file. If it
// did, it would meet the lock the child holds.
TEST_F(SharedFolderTest, PostingEventsDoesNotWaitForALockOnTasks)
{
    Lock("Tasks");
    TKaEvent* e = Store->Resource()->Schedule()->GetEvent(0);
    e->SetDescription("moved");
    Store->PostEvents();
    EXPECT_FALSE(e->Changed());
    EXPECT_FALSE(Store->Resource()->EventsDirty());
    EXPECT_EQ(RawScalar(Folder(), "Events", "SELECT count(*) FROM Events WHERE Description = 'moved'").toInt(), 1);
}

TEST_F(SharedFolderTest, ARefreshThatFailsLeavesNoMixOfTwoResources)
{
    // The tasks table goes away under the store: switching loads the new
    // resource's events and contacts, then fails on its tasks.
    RawExec(Folder(), "Tasks", "DROP TABLE Tasks");
    EXPECT_THROW(Store->SetResourceByName("Hall"), EDatabaseError);
    TKaResource* r = Store->Resource();
    ASSERT_NE(r, nullptr);
    // The store has already changed to the new resource when the error comes. Its lists are
    // emptied instead of showing Hall's events beside Room's tasks.
    EXPECT_EQ(r->Description(), "Hall");
    EXPECT_EQ(r->Schedule()->EventCount(), 0);
    EXPECT_EQ(r->Contacts()->Count(), 0);
    EXPECT_EQ(r->Tasks()->Count(), 0);
}

// Another program locks a table while the user switches resources in the
// combo: the switch is reported in a box instead of ending the program, the
// list shows the resource the store has, and once the lock is gone the
// store loads and posts as before.
TEST_F(SharedFolderTest, ALockedTableDuringAComboSwitchIsShownAndTheStoreGoesOn)
{
    // Message boxes are recorded here instead of being shown, so the test does not stop for an
    // answer and can check what was asked.
    TScriptedDialogService boxes;
    TScopedService<TDialogService> boxScope{boxes};
    TKaResourceCombo combo;
    combo.SetDataStore(Store.get());
    ASSERT_EQ(combo.currentText(), "Room");
    // The lock is waited for a moment, not the store's usual ten seconds.
    QSqlQuery(QSqlDatabase::database(Store->Database()->ConnectionName())).exec("PRAGMA busy_timeout = 100");
    // Loading contacts draws from the counters, so switching the resource needs to write
    // RecordIDS. A lock on this table therefore stops a switch that otherwise just reads.
    Lock("RecordIDS");

    combo.setCurrentIndex(combo.findText("Hall"));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(boxes.Asked()[0].Text.contains("locked")) << boxes.Asked()[0].Text.toStdString();
    ASSERT_NE(Store->Resource(), nullptr);
    // The test does not say which of the two resources is current after the failure, only that the
    // combo and the store agree.
    EXPECT_EQ(combo.currentText(), Store->Resource()->Description());

    Holder.closeWriteChannel();
    ASSERT_TRUE(Holder.waitForFinished(60000));
    for (const char* name : {"Room", "Hall"}) {
        SCOPED_TRACE(name);
        // Choosing the entry that is already shown would change nothing and load nothing, so for
        // that resource the reload is asked for directly. Either way both resources are loaded
        // once after the lock has gone.
        if (combo.currentText() != name)
            combo.setCurrentIndex(combo.findText(name));
        else
            Store->RefreshResource();
        TKaResource* r = Store->Resource();
        ASSERT_EQ(r->Description(), name);
        EXPECT_EQ(r->Schedule()->EventCount(), 1);
        EXPECT_EQ(r->Contacts()->Count(), 1);
        EXPECT_EQ(r->Tasks()->Count(), 1);
    }
    // Drawing this identifier writes the very table that was locked, so it also shows that the
    // failed switch left the counter usable.
    Store->Resource()->Tasks()->AddTask(Store->GetNextID("Tasks"))->SetDescription("after the lock");
    Store->PostTasks();
    EXPECT_EQ(RawScalar(Folder(), "Tasks", "SELECT count(*) FROM Tasks WHERE Description = 'after the lock'").toInt(),
              1);
    // Still the one box from the failed switch: the work after the lock raised no further error.
    EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST(TwoProcessTest, IdentifiersDrawnFromOneFolderNeverRepeat)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/data";
    {
        // The tables are created and closed before the children start, so they compete for numbers
        // and not for creating the files.
        TKaDBISAMDataStore store;
        store.SetEnableEventTimer(false);
        store.SetDirectory(folder);
        store.SetConnected(true);
    }
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KAMITRA_DB_CHILD_FOLDER", folder);
        env.insert("KAMITRA_DB_CHILD_OUT", dir.path() + QString("/ids%1.txt").arg(i));
        p->setProcessEnvironment(env);
        // Both children are started before either is waited for, so their draws can overlap.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=DbChildProcess.DISABLED_DrawIdentifiers", "--gtest_also_run_disabled_tests"});
        children.push_back(std::move(p));
    }
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(60000)) << "child did not finish";
        // GoogleTest exits with a value other than 0 when a check in the child failed; its output
        // is shown so that the cause can be read here.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    // The set drops repeated numbers while total counts every line. Two children with 500 draws
    // give 1000 lines, and 1000 different numbers mean that none was given out twice.
    QSet<int> all;
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        QFile file(dir.path() + QString("/ids%1.txt").arg(i));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n')) {
            all.insert(line.toInt());
            ++total;
        }
    }
    EXPECT_EQ(total, 2 * kDraws);
    EXPECT_EQ(all.size(), 2 * kDraws);
    EXPECT_TRUE(all.contains(1));
    // The counter starts at 0, so 1000 draws that each add one must include 1 and end at 1000; a
    // higher last number would mean that some were skipped.
    EXPECT_TRUE(all.contains(2 * kDraws));
}

}  // namespace
