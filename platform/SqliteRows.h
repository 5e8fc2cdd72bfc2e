#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

// A whole result read straight from a SQLite connection's own handle. Qt's
// cached result costs more per row than SQLite's step for the planner's
// wide rows, and loading them is most of a planner's start-up.
struct TSqliteRows {
    QStringList Columns;
    std::vector<QVector<QVariant>> Rows;
};

// Runs Statement (positional ? placeholders, Params in order) on Db's
// handle and fills Out with values typed as Qt's driver types them
// (qint64, double, QString, QByteArray, null). False when Db is not a
// SQLite connection, when Qt's driver runs another SQLite library than
// this program's (its handle is then not ours to use) or when reading
// straight is turned off; the caller then goes through Qt's query. Raises
// EDatabaseError with Context when SQLite fails.
bool FetchSqliteRows(const QSqlDatabase& Db, const QString& Statement, const std::vector<QVariant>& Params,
                     const QString& Context, TSqliteRows& Out);

// Process-wide, on unless the start-up seam (or a test) turns it off.
void SetSqliteDirectRows(bool On);
bool SqliteDirectRows();

// Whether the SQLite library behind Qt's connection Db is the one this
// program calls: the same version and source, and the same library in
// memory (the connection's file system layer is this library's own).
bool SqliteLibraryShared(const QSqlDatabase& Db);
