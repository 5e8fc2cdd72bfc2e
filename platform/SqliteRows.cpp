#include "SqliteRows.h"

#include "DataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <sqlite3.h>

namespace {

// Finalizes the statement on every way out, also when a row raises.
struct TStatement {
    sqlite3_stmt* Handle = nullptr;
    ~TStatement() { sqlite3_finalize(Handle); }
};

[[noreturn]] void Fail(const QString& Context, sqlite3* Db)
{
    DatabaseError(Context, QString::fromUtf8(sqlite3_errmsg(Db)));
}

int Bind(sqlite3_stmt* Stmt, int Index, const QVariant& Value)
{
    if (Value.isNull())
        return sqlite3_bind_null(Stmt, Index);
    switch (Value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return sqlite3_bind_int64(Stmt, Index, Value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(Stmt, Index, Value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = Value.toByteArray();
        return sqlite3_bind_blob64(Stmt, Index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QString text = Value.toString();
        return sqlite3_bind_text16(Stmt, Index, text.utf16(), static_cast<int>(text.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    }
    }
}

// Appends column Index of the current row to Row, made in place.
void AppendColumn(QVector<QVariant>& Row, sqlite3_stmt* Stmt, int Index)
{
    switch (sqlite3_column_type(Stmt, Index)) {
    case SQLITE_INTEGER: Row.emplaceBack(static_cast<qint64>(sqlite3_column_int64(Stmt, Index))); return;
    case SQLITE_FLOAT: Row.emplaceBack(sqlite3_column_double(Stmt, Index)); return;
    case SQLITE_TEXT: {
        // As stored: asking SQLite for UTF-16 converts into a buffer of its
        // own first.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Index));
        Row.emplaceBack(QString::fromUtf8(text, sqlite3_column_bytes(Stmt, Index)));
        return;
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(Stmt, Index));
        Row.emplaceBack(QByteArray(data, sqlite3_column_bytes(Stmt, Index)));
        return;
    }
    default: Row.emplaceBack(); return;
    }
}

// Steps through a prepared statement; SQLite's code for the first failure.
// A set Cancel ends it early.
int ReadRows(sqlite3_stmt* Stmt, TSqliteRows& Out, const std::atomic<bool>* Cancel = nullptr)
{
    const int columns = sqlite3_column_count(Stmt);
    Out.Columns.clear();
    Out.Rows.clear();
    for (int i = 0; i < columns; ++i)
        Out.Columns << QString::fromUtf8(sqlite3_column_name(Stmt, i));
    for (;;) {
        if (Cancel && Cancel->load(std::memory_order_relaxed))
            return SQLITE_INTERRUPT;
        const int rc = sqlite3_step(Stmt);
        if (rc == SQLITE_DONE)
            return SQLITE_OK;
        if (rc != SQLITE_ROW)
            return rc;
        QVector<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            AppendColumn(row, Stmt, i);
        Out.Rows.push_back(std::move(row));
    }
}

int BindAll(sqlite3_stmt* Stmt, const std::vector<QVariant>& Params)
{
    for (size_t i = 0; i < Params.size(); ++i)
        if (const int rc = Bind(Stmt, static_cast<int>(i) + 1, Params[i]); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

// A file SQLite keeps in write-ahead logging (its header says so): reading
// it beside a writer takes no lock that the writer waits for.
bool IsWalFile(const QString& File)
{
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

// The reads ahead a process has at a time, read in order by one worker.
// Used from one thread, the one that starts them.
class TReadAhead {
public:
    ~TReadAhead() { Drop(); }

    void Start(std::vector<TSqliteRead> Reads)
    {
        for (TSqliteRead& read : Reads)
            read.File = QFileInfo(read.File).canonicalFilePath();
        std::erase_if(Reads, [](const TSqliteRead& R) { return R.File.isEmpty() || !IsWalFile(R.File); });
        {
            // The same reads under way, none taken yet: they go on.
            std::lock_guard lock(FMutex);
            if (!Reads.empty() && FEntries.size() == Reads.size() &&
                std::equal(FEntries.begin(), FEntries.end(), Reads.begin(), [](const TEntry& E, const TSqliteRead& R) {
                    return !E.Taken && E.Read.File == R.File && E.Read.Statement == R.Statement &&
                           E.Read.Params == R.Params;
                }))
                return;
        }
        Drop();
        if (Reads.empty())
            return;
        // The worker finds its entries in place: they are made under the lock
        // it takes first.
        std::lock_guard lock(FMutex);
        for (const TSqliteRead& read : Reads)
            FEntries.push_back({read, false, false, std::nullopt});
        try {
            // At the usual priority: the thread that starts them waits for them.
            FWorker = std::thread([this, reads = std::move(Reads)] {
                for (size_t i = 0; i < reads.size(); ++i) {
                    std::optional<TSqliteRows> rows = Read(reads[i], FCancel);
                    std::lock_guard lock(FMutex);
                    FEntries[i].Rows = std::move(rows);
                    FEntries[i].Done = true;
                    FDone.notify_all();
                }
            });
        } catch (...) {
            FEntries.clear();
        }
    }

    // The rows for Statement and Params on Db, when read ahead and still
    // what Db would read.
    std::optional<TSqliteRows> Take(sqlite3* Db, const QString& Statement, const std::vector<QVariant>& Params)
    {
        std::unique_lock lock(FMutex);
        const auto entry = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& E) {
            return !E.Taken && E.Read.Statement == Statement && E.Read.Params == Params && Attached(Db, E.Read.File);
        });
        if (entry == FEntries.end())
            return std::nullopt;
        FDone.wait(lock, [&] { return entry->Done; });
        entry->Taken = true;
        std::optional<TSqliteRows> rows = std::move(entry->Rows);
        entry->Rows.reset();
        // A row this connection changed since would be missing.
        if (sqlite3_total_changes(Db) != 0)
            return std::nullopt;
        return rows;
    }

    void Wait()
    {
        if (FWorker.joinable())
            FWorker.join();
    }

    // Ends a read under way at its next row, and forgets them all.
    void Drop()
    {
        FCancel = true;
        Wait();
        FCancel = false;
        std::lock_guard lock(FMutex);
        FEntries.clear();
    }

private:
    struct TEntry {
        TSqliteRead Read;
        bool Done;
        bool Taken;
        std::optional<TSqliteRows> Rows;
    };

    static std::optional<TSqliteRows> Read(const TSqliteRead& Ahead, const std::atomic<bool>& Cancel)
    {
        const QString& Statement = Ahead.Statement;
        sqlite3* db = nullptr;
        const QByteArray path = Ahead.File.toUtf8();
        std::optional<TSqliteRows> rows;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            // Plain reads, whatever the library's default: a file on a share
            // or a removable disk that fails under a mapping raises SIGBUS.
            sqlite3_exec(db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
            TStatement stmt;
            TSqliteRows read;
            if (sqlite3_prepare16_v2(db, Statement.utf16(), static_cast<int>(Statement.size() * sizeof(char16_t)),
                                     &stmt.Handle, nullptr) == SQLITE_OK &&
                BindAll(stmt.Handle, Ahead.Params) == SQLITE_OK && ReadRows(stmt.Handle, read, &Cancel) == SQLITE_OK)
                rows = std::move(read);
        }
        sqlite3_close_v2(db);
        return rows;
    }

    static bool Attached(sqlite3* Db, const QString& File)
    {
        // Most often the very name read ahead; else the same file by another
        // path (each step of which a canonical path looks up).
        QStringList opened;
        for (int i = 0;; ++i) {
            const char* name = sqlite3_db_name(Db, i);
            if (!name)
                break;
            const char* file = sqlite3_db_filename(Db, name);
            if (!file || !*file)
                continue;
            opened << QString::fromUtf8(file);
            if (opened.back() == File)
                return true;
        }
        return std::any_of(opened.begin(), opened.end(),
                           [&File](const QString& O) { return QFileInfo(O).canonicalFilePath() == File; });
    }

    std::mutex FMutex;
    std::atomic<bool> FCancel = false;
    std::condition_variable FDone;
    std::thread FWorker;
    std::vector<TEntry> FEntries;
};

TReadAhead& ReadAhead()
{
    static TReadAhead readAhead;
    return readAhead;
}

std::atomic<bool> DirectRows = true;
std::atomic<bool> ReadsAhead = true;

// Whether Qt's driver and this program share their SQLite library: 0 not
// known yet, 1 shared, -1 not. Qt loads one SQLite driver per process, so
// the first connection answers for all.
std::atomic<int> LibraryShared = 0;

QString QtSide(const QSqlDatabase& Db, const char* Function)
{
    QSqlQuery q(Db);
    QString value;
    if (q.exec(QStringLiteral("SELECT %1()").arg(QLatin1String(Function))) && q.next())
        value = q.value(0).toString();
    q.finish();
    return value;
}

sqlite3* Handle(const QSqlDatabase& Db)
{
    const QSqlDriver* driver = Db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

}  // namespace

void SetSqliteDirectRows(bool On) { DirectRows = On; }

bool SqliteDirectRows() { return DirectRows; }

void SetSqliteReadAhead(bool On)
{
    ReadsAhead = On;
    if (!On)
        DropSqliteReadAhead();
}

bool SqliteLibraryShared(const QSqlDatabase& Db)
{
    sqlite3* db = Handle(Db);
    if (!db)
        return false;
    // Asked through Qt's own query first: only a handle made by the same
    // source may be handed to this library's functions at all.
    if (QtSide(Db, "sqlite_version") != QLatin1String(sqlite3_libversion()) ||
        QtSide(Db, "sqlite_source_id") != QLatin1String(sqlite3_sourceid()))
        return false;
    // The same source could still be a second copy (one built into Qt's
    // driver), with locks and settings of its own: the connection's file
    // system layer must be this library's.
    sqlite3_vfs* used = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &used) != SQLITE_OK || !used)
        return false;
    return used->zName && sqlite3_vfs_find(used->zName) == used;
}

void ConfigureSqlite()
{
    // Counting memory takes one lock for every allocation of every
    // connection: a worker reading ahead and the thread opening the tables
    // would take turns at it.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
}

void StartSqliteReadAhead(std::vector<TSqliteRead> Reads)
{
    if (!ReadsAhead || !DirectRows)
        return;
    ConfigureSqlite();
    ReadAhead().Start(std::move(Reads));
}

void WaitSqliteReadAhead() { ReadAhead().Wait(); }

void DropSqliteReadAhead() { ReadAhead().Drop(); }

bool FetchSqliteRows(const QSqlDatabase& Db, const QString& Statement, const std::vector<QVariant>& Params,
                     const QString& Context, TSqliteRows& Out)
{
    if (!DirectRows)
        return false;
    sqlite3* db = Handle(Db);
    if (!db)
        return false;
    int shared = LibraryShared.load();
    if (shared == 0) {
        shared = SqliteLibraryShared(Db) ? 1 : -1;
        LibraryShared = shared;
    }
    if (shared < 0)
        return false;
    std::optional<TSqliteRows> ahead = ReadAhead().Take(db, Statement, Params);
    TStatement stmt;
    if (sqlite3_prepare16_v2(db, Statement.utf16(), static_cast<int>(Statement.size() * sizeof(char16_t)), &stmt.Handle,
                             nullptr) != SQLITE_OK)
        Fail(Context, db);
    if (ahead && ahead->Columns.size() == sqlite3_column_count(stmt.Handle)) {
        // The same columns as the table has now, else it changed meanwhile.
        bool same = true;
        for (int i = 0; same && i < ahead->Columns.size(); ++i)
            same = ahead->Columns[i] == QString::fromUtf8(sqlite3_column_name(stmt.Handle, i));
        if (same) {
            Out = std::move(*ahead);
            return true;
        }
    }
    if (BindAll(stmt.Handle, Params) != SQLITE_OK || ReadRows(stmt.Handle, Out) != SQLITE_OK)
        Fail(Context, db);
    return true;
}
