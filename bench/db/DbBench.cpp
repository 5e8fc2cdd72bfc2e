// The folder store against raw SQLite doing the same work: posting 10,000
// new events, and connecting plus loading one resource's ±31-day window
// from 100,000 events over five years. Prints both times and the ratio.

#include "KaDBIsamDS.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

// Raw inserts of Count events in one transaction.
void RawInsert(const QString& Folder, int Count, int Resources, TDateTime From, double Spacing)
{
    WithRaw(Folder + "/Events.db", [&](QSqlDatabase& db) {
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
    });
}

void BM_PostEvents_Store(benchmark::State& State)
{
    QTemporaryDir dir;
    for (auto _ : State) {
        State.PauseTiming();
        const QString folder = NewFolder(dir, "post");
        CreateTables(folder);
        TFixedClock clock(kToday);
        TKaDBISAMDataStore store(nullptr, &clock);
        store.SetEnableEventTimer(false);
        store.SetDirectory(folder);
        store.SetConnected(true);
        TKaResource* r = store.Resources()->AddResource(0);
        r->SetDescription("Room");
        store.PostResources();
        store.SetResourceID(0);
        TKaSchedule* schedule = store.Resource()->Schedule();
        schedule->BatchUpdate(true);
        for (int i = 0; i < kPostCount; ++i) {
            const TDateTime start = kToday + i * 0.01;
            schedule->AddEvent(i + 1, start, start + 1.0 / 24)->SetDescription(QString("Event %1").arg(i));
        }
        schedule->BatchUpdate(false);
        State.ResumeTiming();
        store.PostEvents();
    }
}

void BM_PostEvents_RawSqlite(benchmark::State& State)
{
    QTemporaryDir dir;
    for (auto _ : State) {
        State.PauseTiming();
        const QString folder = NewFolder(dir, "raw");
        CreateTables(folder);
        State.ResumeTiming();
        RawInsert(folder, kPostCount, 1, kToday, 0.01);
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

void BM_LoadWindow_Store(benchmark::State& State)
{
    const QString folder = BigFolder();
    int loaded = 0;
    for (auto _ : State) {
        TFixedClock clock(kToday);
        TKaDBISAMDataStore store(nullptr, &clock);
        store.SetEnableEventTimer(false);
        store.SetDirectory(folder);
        // The store's ResourceID (0) selects that resource while connecting.
        store.SetConnected(true);
        loaded = store.Resource()->Schedule()->EventCount();
    }
    State.counters["events"] = loaded;
}

void BM_LoadWindow_RawSqlite(benchmark::State& State)
{
    const QString folder = BigFolder();
    int loaded = 0;
    for (auto _ : State) {
        WithRaw(folder + "/Events.db", [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare("SELECT * FROM Events WHERE (ResourceID = ?) AND ((StartTime >= ? AND EndTime <= ?) OR "
                      "(RepeatCode > 0 AND ? <= RepeatRangeEnd))");
            q.addBindValue(0);
            q.addBindValue(kToday - 31);
            q.addBindValue(kToday + 31);
            q.addBindValue(kToday - 31);
            q.exec();
            loaded = 0;
            while (q.next()) {
                for (int c = 0; c < 26; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++loaded;
            }
        });
    }
    State.counters["events"] = loaded;
}

BENCHMARK(BM_PostEvents_Store)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PostEvents_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadWindow_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWindow_RawSqlite)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per iteration to print the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& r : Runs)
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

void PrintRatio(const TRatioReporter& Reporter, const std::string& Store, const std::string& Raw)
{
    const auto s = Reporter.Times.find(Store);
    const auto r = Reporter.Times.find(Raw);
    if (s == Reporter.Times.end() || r == Reporter.Times.end() || r->second <= 0)
        return;
    std::printf("%s / %s = %.2f (limit 2.00)\n", Store.c_str(), Raw.c_str(), s->second / r->second);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_PostEvents_Store/iterations:5", "BM_PostEvents_RawSqlite/iterations:5");
    PrintRatio(reporter, "BM_LoadWindow_Store", "BM_LoadWindow_RawSqlite");
    benchmark::Shutdown();
    return 0;
}
