#pragma once

// Shared pieces of the database tests: the back ends every store test runs
// against, and raw access to a table's file beside the store.

#include "DateTime.h"
#include "KaDBDS.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <ostream>

class TComponent;

struct TDbBackend {
    const char* Name;
    // A disconnected store whose tables live in Folder.
    std::unique_ptr<TKaCustomDBDataStore> (*Make)(TComponent* Owner, const QString& Folder, const TClock* Clock);
    // Rows come through Qt's query, not straight from SQLite: the path
    // taken when Qt's driver runs another SQLite library.
    bool QtRows = false;
};

inline void PrintTo(const TDbBackend& Backend, std::ostream* Out) { *Out << Backend.Name; }

TDbBackend FolderBackend();
TDbBackend AliasBackend();
// The same store reading its rows through Qt's query.
TDbBackend QtRows(TDbBackend Backend);

// Runs Sql on the table's own file in Folder, outside the store; returns
// the first column of the first row (invalid when none).
QVariant RawScalar(const QString& Folder, const QString& Table, const QString& Sql);
// Runs Sql for its effect; fails the test when it does not succeed.
void RawExec(const QString& Folder, const QString& Table, const QString& Sql);
