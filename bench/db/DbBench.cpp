// The folder store against raw SQLite doing the same work, side by side in
// one run on the same files: posting 10,000 new events in one transaction,
// and loading one resource's ±31-day window from 100,000 events over five
// years. Each is measured against a raw Qt Sql loop and against the SQLite
// C interface, with the connection already open (opening and closing are
// left out on both sides); the window is read with the plain filter and
// with a plan that ranges over (ResourceID, StartTime) for single events
// and over (ResourceID, RepeatRangeEnd) for repeating ones. Connecting the
// store and loading is measured too, against opening a file and querying.
// Prints the ratios.

#include "KaDBIsamDS.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const TDateTime kFirstDay = EncodeDate(2020, 1, 1);
const TDateTime kToday = EncodeDate(2022, 7, 1);
constexpr int kPostCount = 10000;
constexpr int kBigCount = 100000;
constexpr int kResources = 4;

QString NewFolder(QTemporaryDir& Dir, const char* Name)
{
    static int counter = 0;
    return Dir.path() + QString("/%1-%2").arg(Name).arg(++counter);
}

// Creates the five tables in Folder (through the store itself).
void CreateTables(const QString& Folder)
{
    TFixedClock clock(kToday);
    TKaDBISAMDataStore store(nullptr, &clock);
    store.SetEnableEventTimer(false);
    store.SetDirectory(Folder);
    store.SetConnected(true);
}

template <typename Work>
void WithRaw(const QString& File, Work&& Action)
{
    static int counter = 0;
    const QString name = QString("bench-raw-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(File);
        db.open();
        QSqlQuery pragma(db);
        pragma.exec("PRAGMA journal_mode=WAL");
        pragma.exec("PRAGMA synchronous=NORMAL");
        pragma.finish();
        Action(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

const char* kInsert =
    "INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, Description, Notes, SnoozeTime, Category, "
    "DingPath, AllDayEvent, AlarmSet, AlarmAdvance, AlarmAdvanceType, RepeatCode, RepeatRangeEnd, CustomInterval, "
    "UserField0, UserField1, UserField2, UserField3, UserField4, UserField5, UserField6, UserField7, UserField8, "
    "UserField9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Raw inserts of Count events in one transaction; Timed (when given) is
// paused outside the transaction.
void RawInsert(const QString& Folder, int Count, int Resources, TDateTime From, double Spacing,
               benchmark::State* Timed = nullptr)
{
    WithRaw(Folder + "/Events.db", [&](QSqlDatabase& db) {
        if (Timed)
            Timed->ResumeTiming();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(kInsert);
        for (int i = 0; i < Count; ++i) {
            const TDateTime start = From + i * Spacing;
            q.addBindValue(i + 1);
            q.addBindValue(start);
            q.addBindValue(start + 1.0 / 24);
            q.addBindValue(i % Resources);
            q.addBindValue(QString("Event %1").arg(i));
            // The same values the store writes: every column bound.
            q.addBindValue(QString());
            for (int c = 0; c < 10; ++c)
                q.addBindValue(0);
            for (int c = 0; c < 10; ++c)
                q.addBindValue(QString());
            q.exec();
        }
        q.finish();
        db.commit();
        if (Timed)
            Timed->PauseTiming();
    });
}

// The same inserts through the SQLite C interface, bound by position.
void RawCInsert(const QString& Folder, int Count, int Resources, TDateTime From, double Spacing,
                benchmark::State& Timed)
{
    sqlite3* db = nullptr;
    sqlite3_open(QString(Folder + "/Events.db").toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    Timed.ResumeTiming();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr);
    for (int i = 0; i < Count; ++i) {
        const TDateTime start = From + i * Spacing;
        const QByteArray description = QString("Event %1").arg(i).toUtf8();
        int p = 1;
        sqlite3_bind_int(stmt, p++, i + 1);
        sqlite3_bind_double(stmt, p++, start);
        sqlite3_bind_double(stmt, p++, start + 1.0 / 24);
        sqlite3_bind_int(stmt, p++, i % Resources);
        sqlite3_bind_text(stmt, p++, description.constData(), static_cast<int>(description.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, p++, "", 0, SQLITE_STATIC);
        for (int c = 0; c < 10; ++c)
            sqlite3_bind_int(stmt, p++, 0);
        for (int c = 0; c < 10; ++c)
            sqlite3_bind_text(stmt, p++, "", 0, SQLITE_STATIC);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    Timed.PauseTiming();
    sqlite3_close(db);
}

void BM_PostEvents_Store(benchmark::State& State)
{
    QTemporaryDir dir;
    for (auto _ : State) {
        State.PauseTiming();
        const QString folder = NewFolder(dir, "post");
        CreateTables(folder);
        TFixedClock clock(kToday);
        auto store = std::make_unique<TKaDBISAMDataStore>(nullptr, &clock);
        store->SetEnableEventTimer(false);
        store->SetDirectory(folder);
        store->SetConnected(true);
        TKaResource* r = store->Resources()->AddResource(0);
        r->SetDescription("Room");
        store->PostResources();
        store->SetResourceID(0);
        TKaSchedule* schedule = store->Resource()->Schedule();
        schedule->BatchUpdate(true);
        for (int i = 0; i < kPostCount; ++i) {
            const TDateTime start = kToday + i * 0.01;
            schedule->AddEvent(i + 1, start, start + 1.0 / 24)->SetDescription(QString("Event %1").arg(i));
        }
        schedule->BatchUpdate(false);
        State.ResumeTiming();
        store->PostEvents();
        State.PauseTiming();
        store.reset();
        State.ResumeTiming();
    }
}

void BM_PostEvents_RawQt(benchmark::State& State)
{
    QTemporaryDir dir;
    for (auto _ : State) {
        State.PauseTiming();
        const QString folder = NewFolder(dir, "raw");
        CreateTables(folder);
        RawInsert(folder, kPostCount, 1, kToday, 0.01, &State);
        State.ResumeTiming();
    }
}

void BM_PostEvents_RawC(benchmark::State& State)
{
    QTemporaryDir dir;
    for (auto _ : State) {
        State.PauseTiming();
        const QString folder = NewFolder(dir, "rawc");
        CreateTables(folder);
        RawCInsert(folder, kPostCount, 1, kToday, 0.01, State);
        State.ResumeTiming();
    }
}

QString BigFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString f = dir.path() + "/big";
        CreateTables(f);
        // Five years of events spread over the resources.
        RawInsert(f, kBigCount, kResources, kFirstDay, 5 * 365.0 / kBigCount);
        // The index the ranged plan reads (the store makes it as well).
        WithRaw(f + "/Events.db", [](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.exec("CREATE INDEX IF NOT EXISTS rid_rre_ndx ON Events (ResourceID, RepeatRangeEnd)");
            q.exec("ANALYZE");
        });
        WithRaw(f + "/Resources.db", [](QSqlDatabase& db) {
            QSqlQuery q(db);
            for (int i = 0; i < kResources; ++i)
                q.exec(QString("INSERT INTO Resources (ResourceID, Description, ResourceActive) VALUES (%1, 'R%1', 1)")
                           .arg(i));
        });
        return f;
    }();
    return folder;
}

// The plain filter: rows of the resource inside the window, or repeating
// into it.
const char* kPlainPlan =
    "SELECT * FROM Events WHERE (ResourceID = ?) AND ((StartTime >= ? AND EndTime <= ?) OR "
    "(RepeatCode > 0 AND ? <= RepeatRangeEnd))";
// The same rows as far as a load goes: a single event inside the window
// starts before its end, so its start is bounded above too; a repeating
// one is read whatever its start.
const char* kRangedPlan =
    "SELECT * FROM Events WHERE (ResourceID = ? AND StartTime >= ? AND StartTime < ? AND EndTime <= ?) OR "
    "(ResourceID = ? AND RepeatCode > 0 AND RepeatRangeEnd >= ?)";

// The window a store opened at kToday reads: 31 days either side.
const TDateTime kFirst = kToday - 31;
const TDateTime kEnd = kToday + 31;

std::unique_ptr<TKaDBISAMDataStore> ConnectedStore(const TClock& Clock)
{
    auto store = std::make_unique<TKaDBISAMDataStore>(nullptr, &Clock);
    store->SetEnableEventTimer(false);
    store->SetDirectory(BigFolder());
    // The store's ResourceID (0) selects that resource while connecting.
    store->SetConnected(true);
    return store;
}

// Loading the window again on a connected store (what moving to another
// month or resource does).
void BM_LoadWindow_Store(benchmark::State& State)
{
    TFixedClock clock(kToday);
    auto store = ConnectedStore(clock);
    for (auto _ : State)
        store->RefreshEvents();
    State.counters["events"] = store->Resource()->Schedule()->EventCount();
}

// The same through Qt's query: what the store does when reading straight
// from SQLite is off (the start-up switch's "rows") or not possible.
void BM_LoadWindow_StoreQtRows(benchmark::State& State)
{
    TFixedClock clock(kToday);
    SetSqliteDirectRows(false);
    auto store = ConnectedStore(clock);
    for (auto _ : State)
        store->RefreshEvents();
    SetSqliteDirectRows(true);
    State.counters["events"] = store->Resource()->Schedule()->EventCount();
}

int QueryRawQt(QSqlDatabase& Db, bool Ranged)
{
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    q.prepare(Ranged ? kRangedPlan : kPlainPlan);
    const QVariant resource(0), first(kFirst), end(kEnd);
    if (Ranged) {
        for (const QVariant& v : {resource, first, end, end, resource, first})
            q.addBindValue(v);
    } else {
        for (const QVariant& v : {resource, first, end, first})
            q.addBindValue(v);
    }
    q.exec();
    int loaded = 0;
    while (q.next()) {
        for (int c = 0; c < 26; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++loaded;
    }
    return loaded;
}

void LoadWindowRawQt(benchmark::State& State, bool Ranged)
{
    int loaded = 0;
    WithRaw(BigFolder() + "/Events.db", [&](QSqlDatabase& db) {
        for (auto _ : State)
            loaded = QueryRawQt(db, Ranged);
    });
    State.counters["events"] = loaded;
}

void BM_LoadWindow_RawQtPlain(benchmark::State& State) { LoadWindowRawQt(State, false); }

void BM_LoadWindow_RawQtRanged(benchmark::State& State) { LoadWindowRawQt(State, true); }

void BM_LoadWindow_RawCRanged(benchmark::State& State)
{
    sqlite3* db = nullptr;
    sqlite3_open(QString(BigFolder() + "/Events.db").toUtf8().constData(), &db);
    int loaded = 0;
    for (auto _ : State) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, kRangedPlan, -1, &stmt, nullptr);
        sqlite3_bind_int(stmt, 1, 0);
        sqlite3_bind_double(stmt, 2, kFirst);
        sqlite3_bind_double(stmt, 3, kEnd);
        sqlite3_bind_double(stmt, 4, kEnd);
        sqlite3_bind_int(stmt, 5, 0);
        sqlite3_bind_double(stmt, 6, kFirst);
        loaded = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 26; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
            }
            ++loaded;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    State.counters["events"] = loaded;
}

// Connecting a store (five files, the resource list, the window, contacts
// and tasks) against opening the one file and querying.
void BM_ConnectLoad_Store(benchmark::State& State)
{
    TFixedClock clock(kToday);
    int loaded = 0;
    for (auto _ : State)
        loaded = ConnectedStore(clock)->Resource()->Schedule()->EventCount();
    State.counters["events"] = loaded;
}

void BM_ConnectLoad_RawQtRanged(benchmark::State& State)
{
    int loaded = 0;
    for (auto _ : State)
        WithRaw(BigFolder() + "/Events.db", [&](QSqlDatabase& db) { loaded = QueryRawQt(db, true); });
    State.counters["events"] = loaded;
}

// Medians of five repetitions: other work on the machine comes and goes.
#define KA_DB_BENCH(Name, ...) \
    BENCHMARK(Name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true) __VA_ARGS__
KA_DB_BENCH(BM_PostEvents_Store, ->Iterations(4));
KA_DB_BENCH(BM_PostEvents_RawQt, ->Iterations(4));
KA_DB_BENCH(BM_PostEvents_RawC, ->Iterations(4));
KA_DB_BENCH(BM_LoadWindow_Store);
KA_DB_BENCH(BM_LoadWindow_StoreQtRows);
KA_DB_BENCH(BM_LoadWindow_RawQtPlain);
KA_DB_BENCH(BM_LoadWindow_RawQtRanged);
KA_DB_BENCH(BM_LoadWindow_RawCRanged);
KA_DB_BENCH(BM_ConnectLoad_Store);
KA_DB_BENCH(BM_ConnectLoad_RawQtRanged);

// Keeps each benchmark's median real time per iteration for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& r : Runs)
            if (r.aggregate_name == "median")
                Times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

void PrintRatio(const TRatioReporter& Reporter, const std::string& Store, const std::string& Raw, const char* Limit)
{
    const auto s = Reporter.Times.find(Store);
    const auto r = Reporter.Times.find(Raw);
    if (s == Reporter.Times.end() || r == Reporter.Times.end() || r->second <= 0)
        return;
    std::printf("%s / %s = %.2f%s\n", Store.c_str(), Raw.c_str(), s->second / r->second, Limit);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Repetitions of the store and the raw loops take turns, so that a slow
    // spell of the machine does not fall on one side only.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_PostEvents_Store", "BM_PostEvents_RawQt", " (target 1.20)");
    PrintRatio(reporter, "BM_PostEvents_Store", "BM_PostEvents_RawC", "");
    PrintRatio(reporter, "BM_LoadWindow_Store", "BM_LoadWindow_StoreQtRows", " (rows read straight over Qt's path)");
    PrintRatio(reporter, "BM_LoadWindow_Store", "BM_LoadWindow_RawQtPlain", "");
    PrintRatio(reporter, "BM_LoadWindow_Store", "BM_LoadWindow_RawQtRanged", " (target 1.20)");
    PrintRatio(reporter, "BM_LoadWindow_Store", "BM_LoadWindow_RawCRanged", "");
    PrintRatio(reporter, "BM_ConnectLoad_Store", "BM_ConnectLoad_RawQtRanged", "");
    benchmark::Shutdown();
    return 0;
}
