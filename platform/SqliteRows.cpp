#include "SqliteRows.h"

#include "DataSet.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <atomic>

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
int ReadRows(sqlite3_stmt* Stmt, TSqliteRows& Out)
{
    const int columns = sqlite3_column_count(Stmt);
    Out.Columns.clear();
    Out.Rows.clear();
    for (int i = 0; i < columns; ++i)
        Out.Columns << QString::fromUtf8(sqlite3_column_name(Stmt, i));
    for (;;) {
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

std::atomic<bool> DirectRows = true;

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
    TStatement stmt;
    if (sqlite3_prepare16_v2(db, Statement.utf16(), static_cast<int>(Statement.size() * sizeof(char16_t)), &stmt.Handle,
                             nullptr) != SQLITE_OK)
        Fail(Context, db);
    if (BindAll(stmt.Handle, Params) != SQLITE_OK || ReadRows(stmt.Handle, Out) != SQLITE_OK)
        Fail(Context, db);
    return true;
}
