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

// A statement (positional ? placeholders) with its values, to be read
// from the SQLite file File.
struct TSqliteRead {
    QString File;
    QString Statement;
    std::vector<QVariant> Params;
};

// Process-wide switches, both on unless the start-up seam (or a test)
// turns them off: reading rows straight from SQLite, and starting reads
// ahead (which only reading straight can take).
void SetSqliteDirectRows(bool On);
bool SqliteDirectRows();
void SetSqliteReadAhead(bool On);

// Whether the SQLite library behind Qt's connection Db is the one this
// program calls: the same version and source, and the same library in
// memory (the connection's file system layer is this library's own).
bool SqliteLibraryShared(const QSqlDatabase& Db);

// Sets SQLite up for connections used on several threads at once (each
// thread its own). Only before SQLite's first connection in the process
// does it change anything: programs call it first thing.
void ConfigureSqlite();

// Reads each statement's rows, in order, on a worker thread with a
// connection of its own, ahead of the connection that will ask for them:
// a program starts the reads of its first results before it builds its
// window. FetchSqliteRows then takes a read's rows, once, instead of
// stepping through them again, when it runs the same statement with the
// same values on a connection that has the file attached, has changed no
// row yet, and gets the same columns. The rows are as they were when the
// read began. Only files in write-ahead logging are read ahead, through
// plain reads: a file on a share or a removable disk that fails under a
// memory mapping would end the program. Nothing starts while reads ahead
// are turned off. New reads
// replace those not taken, unless they are the same; a program drops them
// once its window is up (DropSqliteReadAhead). From one thread only.
void StartSqliteReadAhead(std::vector<TSqliteRead> Reads);
// Returns once a read started ahead has finished (it stays to be taken).
void WaitSqliteReadAhead();
// Ends a read under way and drops all reads not taken.
void DropSqliteReadAhead();
