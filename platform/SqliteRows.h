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
// SQLite connection; raises EDatabaseError with Context when SQLite fails.
bool FetchSqliteRows(const QSqlDatabase& Db, const QString& Statement, const std::vector<QVariant>& Params,
                     const QString& Context, TSqliteRows& Out);

// Reads Statement's rows from the SQLite file File on a worker thread,
// with a connection of its own, ahead of the connection that will ask for
// them: a program starts the read of its largest result before it builds
// its window. FetchSqliteRows then takes the rows, once, instead of
// stepping through them again, when it runs the same statement with the
// same values on a connection that has File attached, has changed no row
// yet, and gets the same columns. Otherwise they are dropped unused. A
// new read replaces one not yet taken.
void StartSqliteReadAhead(const QString& File, const QString& Statement, std::vector<QVariant> Params);
// Returns once a read started ahead has finished (it stays to be taken).
void WaitSqliteReadAhead();
// Waits for a read ahead and drops it.
void DropSqliteReadAhead();
