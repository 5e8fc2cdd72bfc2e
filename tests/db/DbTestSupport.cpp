/*
 * Supplies tests with two interchangeable ways to build a data store, straight on a folder or
 * through a session alias, and with raw access to single table files. A back end pairs a name with
 * a factory function, and QtRows derives a renamed copy with its flag set. The raw helpers open a
 * table's file on a connection of their own, apart from the store's.
 */
#include "DbTestSupport.h"

#include "KaBDEDS.h"
#include "KaDBIsamDS.h"
#include "Session.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TKaCustomDBDataStore> MakeFolderStore(TComponent* Owner, const QString& Folder, const TClock* Clock)
{
    auto store = std::make_unique<TKaDBISAMDataStore>(Owner, Clock);
    store->SetDirectory(Folder);
    return store;
}

std::unique_ptr<TKaCustomDBDataStore> MakeAliasStore(TComponent* Owner, const QString& Folder, const TClock* Clock)
{
    // Each call needs a new alias, because adding one that exists throws.
    static int counter = 0;
    const QString alias = QStringLiteral("TestAlias%1").arg(++counter);
    Session().AddStandardAlias(alias, Folder, QStringLiteral("PARADOX"));
    Session().SaveConfigFile();
    auto store = std::make_unique<TKaBDEDataStore>(Owner, Clock);
    store->SetAliasName(alias);
    return store;
}

template <typename Work>
void WithRaw(const QString& Folder, const QString& Table, Work&& Action)
{
    static int counter = 0;
    const QString name = QStringLiteral("raw-%1").arg(++counter);
    {
        // The block ends the life of db and q before removeDatabase, which Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(Folder).filePath(Table + QStringLiteral(".db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        Action(q);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

TDbBackend FolderBackend() { return {"Folder", &MakeFolderStore}; }

TDbBackend AliasBackend() { return {"Alias", &MakeAliasStore}; }

TDbBackend QtRows(TDbBackend Backend)
{
    // The factory's address tells the two back ends apart.
    Backend.Name = Backend.Make == &MakeFolderStore ? "FolderQtRows" : "AliasQtRows";
    Backend.QtRows = true;
    return Backend;
}

QVariant RawScalar(const QString& Folder, const QString& Table, const QString& Sql)
{
    // Stays an invalid QVariant when the statement fails or returns no row.
    QVariant result;
    WithRaw(Folder, Table, [&](QSqlQuery& q) {
        EXPECT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
        if (q.next())
            result = q.value(0);
    });
    return result;
}

void RawExec(const QString& Folder, const QString& Table, const QString& Sql)
{
    WithRaw(Folder, Table, [&](QSqlQuery& q) { EXPECT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString(); });
}
