#include "SqliteRows.h"

#include "DataSet.h"

#include <QSqlDriver>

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

QVariant Column(sqlite3_stmt* Stmt, int Index)
{
    switch (sqlite3_column_type(Stmt, Index)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_column_int64(Stmt, Index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(Stmt, Index));
    case SQLITE_TEXT: {
        // As stored: asking SQLite for UTF-16 converts into a buffer of its
        // own first.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(Stmt, Index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(Stmt, Index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(Stmt, Index)));
    }
    default: return QVariant();
    }
}

}  // namespace

bool FetchSqliteRows(const QSqlDatabase& Db, const QString& Statement, const std::vector<QVariant>& Params,
                     const QString& Context, TSqliteRows& Out)
{
    const QSqlDriver* driver = Db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        return false;
    TStatement stmt;
    if (sqlite3_prepare16_v2(db, Statement.utf16(), static_cast<int>(Statement.size() * sizeof(char16_t)), &stmt.Handle,
                             nullptr) != SQLITE_OK)
        Fail(Context, db);
    for (size_t i = 0; i < Params.size(); ++i)
        if (Bind(stmt.Handle, static_cast<int>(i) + 1, Params[i]) != SQLITE_OK)
            Fail(Context, db);
    const int columns = sqlite3_column_count(stmt.Handle);
    Out.Columns.clear();
    Out.Rows.clear();
    for (int i = 0; i < columns; ++i)
        Out.Columns << QString::fromUtf8(sqlite3_column_name(stmt.Handle, i));
    for (;;) {
        const int rc = sqlite3_step(stmt.Handle);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            Fail(Context, db);
        QVector<QVariant> row(columns);
        QVariant* cells = row.data();
        for (int i = 0; i < columns; ++i)
            cells[i] = Column(stmt.Handle, i);
        Out.Rows.push_back(std::move(row));
    }
    return true;
}
