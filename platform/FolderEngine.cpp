#include "FolderEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

TFolderEngine::TFolderEngine(QString Folder, QStringList Tables, int BusyTimeoutMs)
    : FFolder(QDir::cleanPath(QDir(Folder).absolutePath())), FTables(std::move(Tables)), FBusyTimeoutMs(BusyTimeoutMs)
{}

QString TFolderEngine::TableFile(const QString& TableName) const
{
    return QDir(FFolder).filePath(TableName + QStringLiteral(".db"));
}

QString TFolderEngine::TableLocation(const QString& TableName) const
{
    return QFileInfo(TableFile(TableName)).fileName();
}

std::optional<QSet<QString>> TFolderEngine::ExistingTables(const QStringList& Tables) const
{
    const QStringList files = QDir(FFolder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    QSet<QString> existing;
    for (const QString& table : Tables) {
        // Matched by hand: a name filter is a regular expression compiled
        // for each call.
        const QString stem = table + QLatin1Char('.');
        if (std::any_of(files.begin(), files.end(), [&stem](const QString& f) {
                return f.startsWith(stem, Qt::CaseInsensitive) && !f.endsWith(QLatin1String("-wal")) &&
                       !f.endsWith(QLatin1String("-shm")) && !f.endsWith(QLatin1String("-journal"));
            }))
            existing.insert(table);
    }
    return existing;
}

void TFolderEngine::Open(const QString& ConnectionName)
{
    if (!QDir().mkpath(FFolder) || !QFileInfo(FFolder).isDir())
        DatabaseError(FFolder, QStringLiteral("the folder does not exist and cannot be created"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        // The main database only holds the attachments.
        db.setDatabaseName(QStringLiteral(":memory:"));
        // A table locked by another process is waited for, up to a bound.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FBusyTimeoutMs));
        if (!db.open())
            DatabaseError(FFolder, db.lastError());
    }
    FAttached[ConnectionName].clear();
    for (const QString& table : FTables)
        if (QFileInfo::exists(TableFile(table)))
            Attach(ConnectionName, table);
}

void TFolderEngine::Attach(const QString& ConnectionName, const QString& TableName) const
{
    const QString file = TableFile(TableName);
    QSqlQuery q(QSqlDatabase::database(ConnectionName, false));
    const QString schema = Dialect().QuoteIdentifier(TableName);
    if (!q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema)))
        DatabaseError(file, q.lastError());
    q.addBindValue(file);
    if (!q.exec())
        DatabaseError(file, q.lastError());
    q.finish();
    // Attaching reads the file's schema, and setting its journal mode reads
    // its header: a file that is no database (or cannot be read) is
    // reported here, by name.
    // Write-ahead logging: readers never wait for a writer, and a writer
    // holds its lock only briefly, so two programs drawing identifiers
    // from one folder do not starve each other. NORMAL syncs at
    // checkpoints; a crash still never leaves half a transaction.
    for (const QString& pragma :
         {QStringLiteral("PRAGMA %1.journal_mode=WAL"), QStringLiteral("PRAGMA %1.synchronous=NORMAL")}) {
        QSqlQuery p(QSqlDatabase::database(ConnectionName, false));
        if (!p.exec(pragma.arg(schema)))
            DatabaseError(file, p.lastError());
        p.finish();
    }
    FAttached[ConnectionName].insert(TableName);
}

QString TFolderEngine::PrepareTable(const QString& ConnectionName, const QString& TableName)
{
    if (!FTables.contains(TableName))
        DatabaseError(FFolder, QStringLiteral("unknown table %1").arg(TableName));
    const QString schema = Dialect().QuoteIdentifier(TableName);
    // Attached by this engine: nothing detaches it again.
    bool attached = FAttached.value(ConnectionName).contains(TableName);
    if (!attached) {
        QSqlQuery q(QSqlDatabase::database(ConnectionName, false));
        if (q.exec(QStringLiteral("PRAGMA database_list"))) {
            while (q.next())
                attached = attached || q.value(1).toString() == TableName;
        }
    }
    if (!attached) {
        // A new file in a read-only folder fails on first write, not on
        // attach; reject it up front with the file's name.
        if (!QFileInfo::exists(TableFile(TableName)) && !QFileInfo(FFolder).isWritable())
            DatabaseError(TableFile(TableName), QStringLiteral("the folder is read-only"));
        Attach(ConnectionName, TableName);
    }
    return schema + QLatin1Char('.');
}
