#pragma once

// Private to the database stores: one description per table (its columns
// with type, size, required flag and how each reaches its record field;
// its indexes; its statements), with what differs between the stores kept
// as data. Table creation, the insert-or-update statements, the bound
// values and loading all read these descriptions.

#include "DataSet.h"
#include "KaData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace KaDBSchema {

// The column layouts: the shared one (also the aliased store's) and the
// folder store's, which has other text sizes, memos and word columns.
enum TLayout { lyShared, lyFolder, LayoutCount };

struct TFieldShape {
    TFieldType Type = TFieldType::ftInteger;
    int Size = 0;
    bool Required = false;
};

template <typename Record>
struct TColumn {
    QString Name;
    std::array<TFieldShape, LayoutCount> Shape;
    // The value written for the record; null for a column never written.
    QVariant (*Get)(const Record&, const TSqlDialect&) = nullptr;
    // Copies a stored value into the record; null for a column the loader
    // does not copy through a setter.
    void (*Set)(Record&, const QVariant&, const TSqlDialect&) = nullptr;
};

struct TIndexDesc {
    QString Name;  // empty for a primary index
    QString Fields;
    unsigned Options = 0;
};

template <typename Record>
struct TTableDesc {
    QString Name;
    QString Key;  // the identifying column, unique in the table
    std::vector<TColumn<Record>> Columns;
    // The columns the loader copies, in the order the setters need.
    QStringList LoadOrder;
    // The shared index list; the aliased store puts Primary in front, the
    // folder store has its own list.
    std::vector<TIndexDesc> Indexes;
    TIndexDesc Primary;
    std::vector<TIndexDesc> FolderIndexes;
    QString DeleteSQL;  // one row by Key, one parameter
    QString PurgeSQL;   // every row of a resource, one parameter
    // "INSERT ... VALUES(:Column, ...)" over the written columns, in order.
    QString InsertSQL() const;
    // The written columns but the key, the ones an existing row takes.
    QStringList UpdateColumns() const;
    int ColumnIndex(const QString& Column) const;
};

const TTableDesc<TKaResource>& ResourcesTable();
const TTableDesc<TKaEvent>& EventsTable();
const TTableDesc<TKaContact>& ContactsTable();
const TTableDesc<TKaTask>& TasksTable();

// RecordIDS: four required integers.
const QStringList& CounterColumns();

// Indexes added to the lists after the stores' first ones: created with a
// new table and added on connecting to an existing file that can be
// written. Nothing reads them by name.
bool AddedLater(const QString& IndexName);

// The field definitions of Table (one of the five names) in Layout;
// false, leaving Defs untouched, for any other name.
bool BuildFieldDefs(const QString& Table, TLayout Layout, TFieldDefs& Defs);
// Appends the shared indexes of Table; the aliased store's primary index;
// the folder store's list.
void AddSharedIndexes(const QString& Table, TIndexDefs& Defs);
bool PrimaryIndex(const QString& Table, TIndexDesc& Index);
bool AddFolderIndexes(const QString& Table, TIndexDefs& Defs);

// Maps a description's columns to a result's column numbers (-1 where
// the result lacks one).
template <typename Record>
std::vector<int> ColumnNumbers(const TTableDesc<Record>& Table, const TQuery& Query)
{
    std::vector<int> out;
    out.reserve(Table.Columns.size());
    for (const TColumn<Record>& c : Table.Columns)
        out.push_back(Query.FieldNo(c.Name));
    return out;
}

}  // namespace KaDBSchema
