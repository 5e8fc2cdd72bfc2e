// The data-set layer, the folder engine and the session on real files.

#include "DataSet.h"
#include "FolderEngine.h"
#include "Session.h"
#include "SqliteRows.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A listed table has no file until it is created: with only Events made, the folder holds no
// Resources.db.
const QStringList kTables{"Resources", "Events", "Contacts", "Tasks", "RecordIDS"};

// Positional is the text expected back with a "?" for each parameter, and Names holds the
// parameter names in the order of those marks, so the entry at index i belongs to mark i. SQL
// without parameters must come back unchanged with an empty list.
struct ParamCase {
    const char* Sql;
    const char* Positional;
    QStringList Names;
};

class ParseParamsTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParseParamsTest, SplitsNamedParameters)
{
    const TParsedSQL parsed = ParseParams(QString::fromLatin1(GetParam().Sql));
    EXPECT_EQ(parsed.Positional, QString::fromLatin1(GetParam().Positional));
    EXPECT_EQ(parsed.Names, GetParam().Names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseParamsTest,
    ::testing::Values(
        ParamCase{"SELECT * FROM Contacts WHERE ResourceID = :ResID",
                  "SELECT * FROM Contacts WHERE ResourceID = ?",
                  {"ResID"}},
        // A name used twice is bound twice.
        ParamCase{
            "a >= :STime AND :STime <= b AND c <= :ETime", "a >= ? AND ? <= b AND c <= ?", {"STime", "STime", "ETime"}},
        // Quoted text and casts are not parameters.
        ParamCase{"x = ':NotOne' AND y = \"a:b\" AND z = w::int", "x = ':NotOne' AND y = \"a:b\" AND z = w::int", {}},
        ParamCase{"VALUES(:User_Field0,:x1)", "VALUES(?,?)", {"User_Field0", "x1"}}));

class FolderTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    // A subfolder that does not exist yet, so connecting has to create it.
    QString Folder() const { return Dir.path() + "/tables"; }

    // A connected database on the folder with an "Events" table.
    void OpenWithEvents(int BusyMs = 5000)
    {
        // The engine must be in place before connecting. BusyMs bounds how long a statement waits
        // for a locked file; the lock test lowers it.
        Db.SetEngine(std::make_unique<TFolderEngine>(Folder(), kTables, BusyMs));
        Db.SetConnected(true);
        TTable table(&Db);
        table.SetTableName("Events");
        table.FieldDefs().Add("RecordID", TFieldType::ftInteger, 0, true);
        table.FieldDefs().Add("StartTime", TFieldType::ftDateTime, 0, true);
        table.FieldDefs().Add("Description", TFieldType::ftString, 50);
        // The primary index needs no name, as it becomes a PRIMARY KEY clause of the table and not
        // an index of its own.
        table.IndexDefs().Add({}, "RecordID", ixPrimary | ixUnique);
        table.IndexDefs().Add("Descr_ndx", "Description", ixCaseInsensitive);
        table.CreateTable();
    }

    void Insert(int Id, TDateTime Start, const QString& Description)
    {
        TQuery q(&Db);
        q.SetSQL("INSERT INTO Events (RecordID, StartTime, Description) VALUES (:ID, :STime, :Descr)");
        q.SetParamInteger("id", Id);  // names ignore case
        q.SetParamDateTime("STime", Start);
        q.SetParamString("Descr", Description);
        // An error in ExecSQL passes through to the caller as EDatabaseError, which the lock test
        // and the Committed test rely on.
        EXPECT_EQ(q.ExecSQL(), 1);
    }

    // Declared before Db and so destroyed after it: the database is gone by the time the folder is
    // deleted.
    QTemporaryDir Dir;
    TDatabase Db;
};

TEST_F(FolderTest, EachTableLivesInItsOwnFile)
{
    OpenWithEvents();
    EXPECT_TRUE(QFile::exists(Folder() + "/Events.db"));
    EXPECT_FALSE(QFile::exists(Folder() + "/Resources.db"));
    TTable other(&Db);
    other.SetTableName("Tasks");
    other.FieldDefs().Add("RecordID", TFieldType::ftInteger);
    other.CreateTable();
    EXPECT_TRUE(QFile::exists(Folder() + "/Tasks.db"));
}

// What runs after a commit runs only when the outermost commit went through:
// a failed commit or a rollback drops it.
TEST_F(FolderTest, AfterCommitActionsWaitForTheOutermostCommitThatSucceeds)
{
    OpenWithEvents();
    // Shares Db's own connection, so its statements take part in the transactions Db starts. The
    // false keeps the lookup from trying to open the connection.
    QSqlQuery raw(QSqlDatabase::database(Db.ConnectionName(), false));
    ASSERT_TRUE(raw.exec("PRAGMA foreign_keys = ON"));
    ASSERT_TRUE(raw.exec("CREATE TABLE Events.Parent (Id INTEGER PRIMARY KEY)"));
    // A deferred key is not checked when the row goes in but at COMMIT, which gives the test a
    // commit that fails after every statement before it succeeded.
    ASSERT_TRUE(
        raw.exec("CREATE TABLE Events.Child (ParentId INTEGER REFERENCES Parent(Id) "
                 "DEFERRABLE INITIALLY DEFERRED)"));
    QStringList ran;

    // With no transaction open there is nothing to wait for, so the action runs at once.
    Db.AfterCommit([&] { ran << "outside"; });
    EXPECT_EQ(ran, QStringList{"outside"});

    ran.clear();
    Db.StartTransaction();
    Db.StartTransaction();
    Insert(1, 1.0, "a");
    // Queued at depth two. The first Commit only closes the inner level; the second one ends the
    // real transaction and runs the action.
    Db.AfterCommit([&] { ran << "nested"; });
    Db.Commit();
    EXPECT_TRUE(ran.isEmpty());  // the outer transaction is still open
    Db.Commit();
    EXPECT_EQ(ran, QStringList{"nested"});

    ran.clear();
    Db.StartTransaction();
    ASSERT_TRUE(raw.exec("INSERT INTO Events.Child VALUES (42)"));  // no such parent: COMMIT fails
    Db.AfterCommit([&] { ran << "lost"; });
    EXPECT_THROW(Db.Commit(), EDatabaseError);
    EXPECT_TRUE(ran.isEmpty());
    // SQLite itself keeps a transaction open when a deferred key makes COMMIT fail, so Db has to
    // end it for the next StartTransaction to begin afresh.
    EXPECT_FALSE(Db.InTransaction());

    Db.StartTransaction();
    Db.AfterCommit([&] { ran << "rolled back"; });
    Db.Rollback();
    // An empty transaction that commits: a dropped action still left in the queue, "lost" or
    // "rolled back", would run here.
    Db.StartTransaction();
    Db.Commit();
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(FolderTest, CaseInsensitiveIndexUsesTheEnginesCollation)
{
    // Has no database, since CreateStatements only builds text from the definitions, the dialect
    // and the schema prefix.
    TTable table;
    table.SetTableName("Resources");
    table.FieldDefs().Add("ResourceID", TFieldType::ftInteger, 0, true);
    table.FieldDefs().Add("Description", TFieldType::ftString, 255);
    table.IndexDefs().Add({}, "ResourceID", ixPrimary);
    table.IndexDefs().Add("Descr_ndx", "Description", ixCaseInsensitive);
    const QStringList sql = table.CreateStatements(SqliteDialect(), "\"Resources\".");
    // Stops the test on a wrong count, as both entries are indexed below. Two definitions of an
    // index give one CREATE INDEX, because the primary one is part of CREATE TABLE.
    ASSERT_EQ(sql.size(), 2);
    EXPECT_EQ(sql[0],
              "CREATE TABLE \"Resources\".\"Resources\" (\"ResourceID\" INTEGER NOT NULL, "
              "\"Description\" VARCHAR(255), PRIMARY KEY (\"ResourceID\"))");
    // SQLite takes the schema prefix on the index name and allows none on the table after ON.
    EXPECT_EQ(sql[1], "CREATE INDEX \"Resources\".\"Descr_ndx\" ON \"Resources\" (\"Description\" COLLATE NOCASE)");
}

TEST_F(FolderTest, DateTimesRoundTripToTheMillisecondAndCompareInSql)
{
    OpenWithEvents();
    // The last millisecond of a leap day: rounding up by even one millisecond would carry through
    // every field to 1 March.
    const TDateTime t = EncodeDateTime(2024, 2, 29, 23, 59, 59, 999);
    Insert(1, t, "last");
    // One millisecond is about 0.0000000116 of a day. This row, at 23:59:59.998, must fail the >=
    // below, so a stored value that lost such small digits would make the count 2 or 0.
    Insert(2, t - EncodeTime(0, 0, 0, 1), "one ms earlier");
    TQuery q(&Db);
    q.SetSQL("SELECT * FROM Events WHERE StartTime >= :STime");
    q.SetParamDateTime("STime", t);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.AsDateTime("starttime"), t);  // column names ignore case
    int y, m, d, h, n, s, ms;
    DecodeDate(q.AsDateTime("StartTime"), y, m, d);
    DecodeTime(q.AsDateTime("StartTime"), h, n, s, ms);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({2024, 2, 29, 23, 59, 59, 999}));
}

TEST_F(FolderTest, LiveQueryEditsAppendsAndDeletesRows)
{
    OpenWithEvents();
    Insert(1, 45000, "one");
    Insert(2, 45001, "two");
    TQuery q(&Db);
    q.SetRequestLive(true);
    q.SetSQL("SELECT * FROM Events");
    q.Open();
    // Locate makes the found row current, and Edit and Delete act on the current row, so going on
    // after a miss would change the wrong one.
    ASSERT_TRUE(q.Locate("RecordID", 2));
    q.Edit();
    q.SetString("Description", "TWO");
    q.Post();
    // Description is left unset on purpose, to see that a row can be posted without it.
    q.Append();
    q.SetInteger("RecordID", 3);
    q.SetDateTime("StartTime", 45002.5);
    q.Post();
    ASSERT_TRUE(q.Locate("RecordID", 1));
    q.Delete();
    EXPECT_FALSE(q.Locate("RecordID", 7));

    // A second query reads the table afresh, which shows that the changes reached the database and
    // not just the rows q holds.
    TQuery check(&Db);
    check.SetSQL("SELECT * FROM Events");
    check.Open();
    QStringList rows;
    for (; !check.Eof(); check.Next())
        rows << QString("%1 %2 %3")
                    .arg(check.AsInteger("RecordID"))
                    .arg(check.AsString("Description"))
                    .arg(check.AsDateTime("StartTime"));
    // Row 1 is deleted, row 2 has its new text, and row 3 has two spaces in a row because its
    // missing description reads as empty text.
    EXPECT_EQ(rows, QStringList({"2 TWO 45001", "3  45002.5"}));
}

TEST_F(FolderTest, ReadOnlyQueriesRefuseChanges)
{
    OpenWithEvents();
    Insert(1, 45000, "one");
    TQuery q(&Db);
    // Asks for a live result and read-only together, on a statement that could be live: read-only
    // wins. The inserted row gives Edit and Delete something to refuse.
    q.SetRequestLive(true);
    q.SetReadOnly(true);
    q.SetSQL("SELECT * FROM Events");
    q.Open();
    EXPECT_THROW(q.Edit(), EDatabaseError);
    EXPECT_THROW(q.Append(), EDatabaseError);
    EXPECT_THROW(q.Delete(), EDatabaseError);
    // A query not over one table is never live.
    TQuery join(&Db);
    // It is the column list that rules out a live result here, as the statement reads a single
    // table. Asking for one is no error: Open succeeds and CanModify tells the outcome.
    join.SetRequestLive(true);
    join.SetSQL("SELECT RecordID FROM Events");
    join.Open();
    EXPECT_FALSE(join.CanModify());
}

TEST_F(FolderTest, ErrorsNameThePlaceAndTheStatementAndTheCause)
{
    OpenWithEvents();
    TQuery q(&Db);
    q.SetSQL("SELECT * FROM NoSuchTable WHERE x = :X");
    q.SetParamString("X", "secret-value");
    try {
        q.Open();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(Folder())) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("NoSuchTable")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("no such table")) << e.Message().toStdString();
        // The message quotes the statement with its placeholder, but the value bound to it must
        // stay out.
        EXPECT_FALSE(e.Message().contains("secret-value"));
    }
    // A name the statement does not contain is refused when it is set, not later when the query
    // opens.
    EXPECT_THROW(q.SetParamString("Unknown", "x"), EDatabaseError);
}

TEST_F(FolderTest, AFileThatIsNoDatabaseIsNamedAndLeftAlone)
{
    QDir().mkpath(Folder());
    QFile bad(Folder() + "/Events.db");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file must not be empty, because SQLite takes an empty file for a new database. These
    // bytes lack the header that a SQLite file starts with.
    const QByteArray junk(4096, 'x');
    bad.write(junk);
    bad.close();
    Db.SetEngine(std::make_unique<TFolderEngine>(Folder(), kTables));
    try {
        Db.SetConnected(true);
        FAIL() << "connected";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(Folder() + "/Events.db")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("not a database")) << e.Message().toStdString();
    }
    // A failed connect must leave Db disconnected, and the file must keep its exact bytes, neither
    // repaired nor replaced.
    EXPECT_FALSE(Db.Connected());
    QFile again(Folder() + "/Events.db");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), junk);
}

TEST_F(FolderTest, AFolderThatCannotBeCreatedIsNamed)
{
    // A folder cannot be made beneath a plain file, whatever rights the user has, so this fails in
    // the same way on every account.
    QFile file(Dir.path() + "/plain-file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = Dir.path() + "/plain-file/tables";
    Db.SetEngine(std::make_unique<TFolderEngine>(folder, kTables));
    try {
        Db.SetConnected(true);
        FAIL() << "connected";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(folder)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("cannot be created")) << e.Message().toStdString();
    }
}

TEST_F(FolderTest, ALockedTableIsWaitedForABoundedTimeThenNamed)
{
    // Waits 100 ms for a lock in place of the default 5000, which keeps the blocked insert short.
    OpenWithEvents(100);
    {
        // Lives in a block of its own because Qt wants all copies of a connection and its queries
        // gone before removeDatabase.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
        other.setDatabaseName(Folder() + "/Events.db");
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        try {
            Insert(9, 45000, "blocked");
            ADD_FAILURE() << "wrote through a lock";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(Folder())) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("locked")) << e.Message().toStdString();
        }
        lock.exec("ROLLBACK");
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("locker");
    // RecordID is the primary key, so reusing 9 also proves that the blocked insert left no row
    // behind.
    Insert(9, 45000, "free again");
}

TEST_F(FolderTest, ACommittedTransactionKeepsWhatWasWrittenBeforeAnError)
{
    OpenWithEvents();
    // Committed commits even when the action throws, and then lets the error go on to the caller.
    // The row written before the throw therefore stays.
    EXPECT_THROW(Db.Committed([&] {
        Insert(1, 45000, "kept");
        throw EDatabaseError("stop");
    }),
                 EDatabaseError);
    EXPECT_FALSE(Db.InTransaction());
    TQuery q(&Db);
    q.SetSQL("SELECT * FROM Events");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST(SessionTest, AddedStandardAliasPersistsInTheSettingsFile)
{
    QTemporaryDir dir;
    // Nothing in the test creates the config folder, so the session has to.
    const QString file = dir.path() + "/config/session.ini";
    {
        TSession session("Default", file);
        EXPECT_FALSE(session.IsAlias("Planner"));
        session.AddStandardAlias("Planner", dir.path() + "/Data", "PARADOX");
        // Names are compared without case, so "planner" counts as a duplicate. The refused call
        // must not replace the stored path, which is checked after rereading.
        EXPECT_THROW(session.AddStandardAlias("planner", "/elsewhere", "PARADOX"), EDatabaseError);
        EXPECT_THROW(session.AddStandardAlias("../x", "/elsewhere", "PARADOX"), EDatabaseError);
        session.SaveConfigFile();
    }
    // A new session on the same file, made after the first is gone, so what it knows can only come
    // from the file.
    TSession reread("Default", file);
    ASSERT_TRUE(reread.IsAlias("PLANNER"));
    // The alias was added with "PARADOX" but reports "STANDARD" as its driver.
    EXPECT_EQ(reread.GetAliasDriverName("Planner"), "STANDARD");
    EXPECT_EQ(reread.GetAliasParams("Planner").value(0), "PATH=" + dir.path() + "/Data");
    auto engine = reread.CreateEngine("Planner", kTables);
    EXPECT_EQ(engine->Location(), dir.path() + "/Data");
    EXPECT_THROW(reread.CreateEngine("Missing", kTables), EDatabaseError);
    // Another session name has its own aliases.
    EXPECT_FALSE(TSession("Other", file).IsAlias("Planner"));
}

// Alias names are ASCII letters, digits, "_", "." and "-", nothing else.
TEST(SessionTest, AliasNamesArePlainAscii)
{
    QTemporaryDir dir;
    TSession session("Default", dir.path() + "/session.ini");
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("Dove_tale.v2-1"), QStringLiteral("0")}) {
        EXPECT_NO_THROW(session.AddStandardAlias(name, dir.path(), "PARADOX")) << name.toStdString();
        EXPECT_TRUE(session.IsAlias(name)) << name.toStdString();
    }
    // The empty name is refused too, and so is a letter outside ASCII. The name ending in a
    // newline catches a pattern whose "$" also matches just before a final line break.
    for (const QString& name : {QString(), QStringLiteral("a b"), QStringLiteral("caf\u00e9"), QStringLiteral("a/b"),
                                QStringLiteral("x;y"), QStringLiteral("tab\t"), QStringLiteral("a\n")})
        EXPECT_THROW(session.AddStandardAlias(name, dir.path(), "PARADOX"), EDatabaseError) << name.toStdString();
}

}  // namespace

// Results are read straight from SQLite's handle; they must match what Qt's
// own query returns, value for value, and bound text stays text.
TEST_F(FolderTest, DirectReadMatchesQtsQuery)
{
    OpenWithEvents();
    Insert(1, 45000.25, QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x93\x85 'quoted'"));
    Insert(2, 45001, QString());
    Insert(3, 45002, "x' OR '1'='1");
    TQuery q(&Db);
    // NULL <> text gives NULL and not true, so the IS NULL part is needed to keep a row with no
    // description. The blob begins with a zero byte, where reading it as a C string would stop.
    q.SetSQL(
        "SELECT RecordID, StartTime, Description, NULL AS NoValue, X'00FF' AS Bytes FROM Events "
        "WHERE Description <> :Text OR Description IS NULL ORDER BY RecordID");
    // Equals row 3's text exactly, so that row drops out and two remain. Spliced into the SQL
    // instead of bound, its quotes would change the condition.
    q.SetParamString("Text", "x' OR '1'='1");
    q.Open();
    QSqlQuery qt(QSqlDatabase::database(Db.ConnectionName()));
    ASSERT_TRUE(
        qt.exec("SELECT RecordID, StartTime, Description, NULL AS NoValue, X'00FF' AS Bytes FROM Events "
                "WHERE Description <> 'x'' OR ''1''=''1' OR Description IS NULL ORDER BY RecordID"));
    int rows = 0;
    // An opened TQuery already stands on its first row, while a QSqlQuery stands before it. So qt
    // steps ahead of the body and q after it, which keeps both on the same row.
    for (; qt.next(); q.Next(), ++rows) {
        ASSERT_FALSE(q.Eof());
        for (int i = 0; i < 5; ++i) {
            const QVariant mine = q.FieldValue(i);
            const QVariant theirs = qt.value(i);
            EXPECT_EQ(mine.isNull(), theirs.isNull()) << rows << ":" << i;
            // For a null only the null flag is compared; type and value need not agree.
            if (!theirs.isNull()) {
                EXPECT_EQ(mine.typeId(), theirs.typeId()) << rows << ":" << i;
                EXPECT_EQ(mine, theirs) << rows << ":" << i;
            }
        }
    }
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(q.Eof());

    TQuery bad(&Db);
    bad.SetSQL("SELECT * FROM NoSuchTable");
    EXPECT_THROW(bad.Open(), EDatabaseError);
    // Nothing is left running: a transaction still commits.
    Db.StartTransaction();
    Insert(4, 45003, "after");
    EXPECT_NO_THROW(Db.Commit());
}

// Rows are read straight only through the SQLite library this program
// calls: Debian's Qt driver uses the system's, so here they are the same.
TEST_F(FolderTest, QtsDriverIsCheckedToShareOurSqliteLibrary)
{
    OpenWithEvents();
    EXPECT_TRUE(SqliteLibraryShared(QSqlDatabase::database(Db.ConnectionName(), false)));
    // No handle to compare: not a SQLite connection, or not open.
    EXPECT_FALSE(SqliteLibraryShared(QSqlDatabase()));
    const QString name = QStringLiteral("unopened-sqlite");
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    EXPECT_FALSE(SqliteLibraryShared(QSqlDatabase::database(name, false)));
    QSqlDatabase::removeDatabase(name);
}

// Only a plain "SELECT * FROM <table>" is live, in any case and spacing.
TEST_F(FolderTest, LiveResultsComeFromSingleTableSelectsOnly)
{
    OpenWithEvents();
    Insert(1, 45000, "one");
    const struct {
        const char* Sql;
        bool Live;
    } cases[] = {
        {"SELECT * FROM Events", true},
        {" \t\nselect\t*\r\nFROM   Events WHERE RecordID = 1", true},
        {"Select * From Events ORDER BY RecordID", true},
        {"SELECT RecordID, Description FROM Events", false},
        {"SELECT *, 1 AS One FROM Events", false},
        {"SELECT e.* FROM Events e", false},
    };
    for (const auto& c : cases) {
        TQuery q(&Db);
        q.SetSQL(c.Sql);
        q.SetRequestLive(true);
        q.Open();
        EXPECT_EQ(q.CanModify(), c.Live) << c.Sql;
        // Each statement returns Description for the one row, so reading is checked for live and
        // other results alike.
        EXPECT_EQ(q.AsString("Description"), "one") << c.Sql;
    }
}
