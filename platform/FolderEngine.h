#pragma once

// The embedded engine with tables in a folder: one SQLite file per table
// ("Events.db" …) attached to one connection under the table's own name,
// so a table's file can be checked for, deleted or replaced on its own.

#include "DataSet.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TFolderEngine : public TDatabaseEngine {
public:
    // Tables: the only names this engine attaches or creates.
    TFolderEngine(QString Folder, QStringList Tables, int BusyTimeoutMs = 10000);

    const QString& Folder() const { return FFolder; }
    const TSqlDialect& Dialect() const override { return SqliteDialect(); }
    // Creates the folder when missing, then attaches every table file that
    // exists; a file that is no database fails here, naming the file.
    void Open(const QString& ConnectionName) override;
    QString PrepareTable(const QString& ConnectionName, const QString& TableName) override;
    QString Location() const override { return FFolder; }
    // The table's file name ("Events.db").
    QString TableLocation(const QString& TableName) const override;

    QString TableFile(const QString& TableName) const;
    // Tables with a file of that name in the folder, whatever its extension
    // (the engine's side files, a write-ahead log left behind, not counted);
    // the folder is listed once.
    std::optional<QSet<QString>> ExistingTables(const QStringList& Tables) const override;

private:
    void Attach(const QString& ConnectionName, const QString& TableName) const;

    QString FFolder;
    QStringList FTables;
    // The tables attached on each connection this engine opened.
    mutable QHash<QString, QSet<QString>> FAttached;
    int FBusyTimeoutMs;
};
