#pragma once

// A thin data-set layer over Qt Sql: a database reached through an engine,
// queries with named :Param parameters and a cached, optionally editable
// result, and tables created from field and index definitions. Everything
// engine-specific (column types, case-insensitive collation, date-time
// storage, transactions, row identity) sits in one TSqlDialect.

#include "DateTime.h"
#include "Exception.h"
#include "SqliteRows.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The one error type of this layer. The message carries where (file or
// folder, statement) and the engine's own text; never a parameter value.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    EDatabaseError(const QString& Message, const QString& Cause) : Exception(Message), FCause(Cause) {}
    // The engine's own words alone, without place or statement; empty
    // when the error did not come from the engine.
    const QString& Cause() const { return FCause; }

private:
    QString FCause;
};

// Raises EDatabaseError with "Context: engine message".
[[noreturn]] void DatabaseError(const QString& Context, const QSqlError& Error);
[[noreturn]] void DatabaseError(const QString& Context, const QString& Cause);

enum class TFieldType { ftInteger, ftWord, ftBoolean, ftString, ftMemo, ftDate, ftDateTime };

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftInteger;
    int Size = 0;  // characters, for ftString
    bool Required = false;
};

class TFieldDefs {
public:
    void Clear() { FItems.clear(); }
    void Add(const QString& Name, TFieldType DataType, int Size = 0, bool Required = false)
    {
        FItems.push_back({Name, DataType, Size, Required});
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TFieldDef& Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    const TFieldDef* Find(const QString& Name) const;

private:
    std::vector<TFieldDef> FItems;
};

enum TIndexOption : unsigned { ixPrimary = 1u << 0, ixUnique = 1u << 1, ixCaseInsensitive = 1u << 2 };

struct TIndexDef {
    QString Name;    // empty for a primary index
    QString Fields;  // "ResourceID;StartTime"
    unsigned Options = 0;
};

class TIndexDefs {
public:
    void Clear() { FItems.clear(); }
    void Add(const QString& Name, const QString& Fields, unsigned Options)
    {
        FItems.push_back({Name, Fields, Options});
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TIndexDef& Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

private:
    std::vector<TIndexDef> FItems;
};

// What differs between SQL engines.
class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;
    // Quotes a table, column or index name; raises for anything but a plain
    // identifier, so no outside text can reach the statement's shape.
    QString QuoteIdentifier(const QString& Name) const;
    virtual QString ColumnType(const TFieldDef& Field) const = 0;
    // Appended to an indexed column for a case-insensitive index.
    virtual QString CaseInsensitiveCollation() const = 0;
    // The hidden column that names a row for live (editable) results.
    virtual QString RowIdentity() const = 0;
    virtual QString BeginWriteTransaction() const = 0;
    // Begins a transaction that locks nothing until it writes.
    virtual QString BeginTransaction() const { return QStringLiteral("BEGIN"); }
    // A statement that writes nothing but takes Table's write lock (waiting
    // as any writer does) inside a transaction begun with BeginTransaction.
    virtual QString LockTableStatement(const QString& Prefix, const QString& Table) const = 0;
    // Date-times are stored as the TDateTime day number itself (a double):
    // it compares in SQL as the model compares, and it round-trips exactly.
    virtual QVariant DateTimeToSql(TDateTime Value) const { return QVariant(Value); }
    virtual TDateTime DateTimeFromSql(const QVariant& Value) const { return Value.isNull() ? 0.0 : Value.toDouble(); }
    QVariant BooleanToSql(bool Value) const { return QVariant(Value ? 1 : 0); }
    // Appended to an INSERT so that a row whose Key exists is updated
    // instead (the key needs a unique index).
    virtual QString UpsertClause(const QString& Key, const QStringList& UpdateColumns) const;
    // A statement listing the columns of Table under Prefix, one row each,
    // the name in a result column called "name"; no rows for no table.
    virtual QString ColumnNamesStatement(const QString& Prefix, const QString& Table) const = 0;
};

const TSqlDialect& SqliteDialect();

// Where a database lives and how a connection to it is made.
class TDatabaseEngine {
public:
    virtual ~TDatabaseEngine() = default;
    virtual const TSqlDialect& Dialect() const = 0;
    // Adds and opens the Qt connection named ConnectionName.
    virtual void Open(const QString& ConnectionName) = 0;
    // Makes room for a new table (the folder engine attaches its file) and
    // returns the prefix to create it under ("Events." or empty).
    virtual QString PrepareTable(const QString& ConnectionName, const QString& TableName) = 0;
    // Names the place for error messages (a folder, a server).
    virtual QString Location() const = 0;
    // Names where one table is kept (its file), for messages.
    virtual QString TableLocation(const QString& /*TableName*/) const { return Location(); }
    // Which of Tables are there before anything is opened, looked up once
    // for all; nullopt when the engine finds a table only by opening it.
    virtual std::optional<QSet<QString>> ExistingTables(const QStringList& /*Tables*/) const { return std::nullopt; }
};

class TQuery;

// One connection. Transactions nest: only the outermost begins and commits.
class TDatabase {
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& Value) { FDatabaseName = Value; }
    // Takes the engine; changing it closes the connection.
    void SetEngine(std::unique_ptr<TDatabaseEngine> Engine);
    TDatabaseEngine* Engine() const { return FEngine.get(); }
    const TSqlDialect& Dialect() const;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    bool Connected() const { return FConnected; }
    // Raises EDatabaseError when opening fails (then stays disconnected).
    void SetConnected(bool Value);
    const QString& ConnectionName() const { return FConnectionName; }

    // Begins a transaction. With Tables, only their files are locked for
    // writing (in the order given, each waited for a bounded time); other
    // tables are read without locks. Without, the whole database is.
    void StartTransaction(const QStringList& Tables = {});
    // Raises when the engine refuses the commit (after rolling back).
    void Commit();
    void Rollback();
    bool InTransaction() const { return FTransactionDepth > 0; }
    // Runs Action once the outermost transaction has committed (at once
    // outside one); dropped when it rolls back or its commit fails, so marks
    // kept in memory never claim a write that the database undid.
    void AfterCommit(std::function<void()> Action);

    // Runs Work in a transaction that is committed also when Work throws:
    // what was written stays written, and a crash never leaves half a row.
    template <typename Work>
    void Committed(Work&& Action, const QStringList& Tables = {})
    {
        StartTransaction(Tables);
        try {
            Action();
        } catch (...) {
            try {
                Commit();
            } catch (...) {
            }
            throw;
        }
        Commit();
    }

    // Context for error messages: the engine's place and the statement.
    QString Context(const QString& Statement) const;
    // The columns a table has, empty when the database has no such table;
    // reads only.
    QStringList TableColumns(const QString& TableName) const;

private:
    friend class TQuery;
    // Queries keep prepared statements; they drop them before the
    // connection goes away.
    std::vector<TQuery*> FQueries;

    QString FDatabaseName;
    QString FConnectionName;
    std::unique_ptr<TDatabaseEngine> FEngine;
    bool FConnected = false;
    bool FReadOnly = false;
    int FTransactionDepth = 0;
    std::vector<std::function<void()>> FAfterCommit;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A query with a cached result. Rows are fetched on Open and the statement
// finished, so no statement is left in progress when a transaction commits.
// A live query over "SELECT * FROM <table> ..." can edit, append and
// delete rows; it writes through the row identity the dialect names.
class TQuery {
public:
    explicit TQuery(TDatabase* ADatabase = nullptr);
    ~TQuery();

    TDatabase* Database() const { return FDatabase; }
    void SetDatabase(TDatabase* Value);
    const QString& SQL() const { return FSQL; }
    // Closes the query; parameters keep the values of names still present.
    void SetSQL(const QString& Value);
    bool RequestLive() const { return FRequestLive; }
    void SetRequestLive(bool Value) { FRequestLive = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    // Parameters by name, case-insensitive; raises for a name the SQL lacks.
    void SetParam(const QString& Name, const QVariant& Value);
    // By position among the distinct names, in order of first appearance.
    void SetParamAt(int Index, const QVariant& Value) { FParams.at(static_cast<size_t>(Index)).second = Value; }
    void SetParamAt(int Index, QVariant&& Value) { FParams.at(static_cast<size_t>(Index)).second = std::move(Value); }
    void SetParamInteger(const QString& Name, int Value) { SetParam(Name, Value); }
    void SetParamString(const QString& Name, const QString& Value) { SetParam(Name, Value); }
    void SetParamBoolean(const QString& Name, bool Value);
    void SetParamDateTime(const QString& Name, TDateTime Value);
    QStringList ParamNames() const { return FParamNames; }

    void Open();
    void Close();
    bool Active() const { return FState != TDataSetState::dsInactive; }
    TDataSetState State() const { return FState; }
    // Runs a statement that returns no rows; the number of rows it changed.
    int ExecSQL();

    int RecordCount() const { return static_cast<int>(FRows.size()); }
    void First();
    void Next();
    bool Eof() const;
    // Moves to the first row whose column equals Value; false keeps the row.
    bool Locate(const QString& FieldName, int Value);
    bool CanModify() const;

    // Column access on the current row (or the edit buffer), names
    // compared without regard to case; a missing column raises.
    bool IsNull(const QString& FieldName) const;
    int AsInteger(const QString& FieldName) const;
    bool AsBoolean(const QString& FieldName) const;
    QString AsString(const QString& FieldName) const;
    TDateTime AsDateTime(const QString& FieldName) const;
    bool HasField(const QString& FieldName) const { return FieldIndex(FieldName) >= 0; }
    // A column's number in the result (-1 when missing), and the current
    // row's value by that number: for loops that look names up once.
    int FieldNo(const QString& FieldName) const { return FieldIndex(FieldName); }
    const QVariant& FieldValue(int Column) const
    {
        // Loads read every column of every row through here.
        if (FState == TDataSetState::dsBrowse && Column >= 0 && Column < FColumns.size() &&
            static_cast<size_t>(FCursor) < FRows.size())
            return FRows[static_cast<size_t>(FCursor)][Column];
        return OtherFieldValue(Column);
    }

    void Edit();
    void Append();
    void SetInteger(const QString& FieldName, int Value) { SetValue(FieldName, Value); }
    void SetString(const QString& FieldName, const QString& Value) { SetValue(FieldName, Value); }
    void SetBoolean(const QString& FieldName, bool Value);
    void SetDateTime(const QString& FieldName, TDateTime Value);
    // Sets a column to a value already in the engine's form.
    void SetValue(const QString& FieldName, const QVariant& Value);
    void Post();
    void Cancel();
    void Delete();

private:
    friend class TDatabase;
    int FieldIndex(const QString& FieldName) const;
    int RequireField(const QString& FieldName) const;
    const QVariant& Value(const QString& FieldName) const;
    const QVariant& OtherFieldValue(int Column) const;
    void RequireDatabase() const;
    void RequireModifiable() const;
    // The statement prepared once and kept while the SQL and connection
    // stay, with the parameters bound; raises with context.
    QSqlQuery& Prepared(const QString& Statement);
    void ReleasePrepared();
    // The statement Open runs, and the table a live result edits.
    QString OpenStatement(QString& LiveTable) const;
    std::vector<QVariant> BoundParams() const;
    // Reads the result straight from SQLite's handle; false on other engines.
    bool FetchDirect(const QString& Statement, const QString& LiveTable);

    TDatabase* FDatabase;
    std::unique_ptr<QSqlQuery> FPrepared;
    QString FPreparedStatement;
    QString FSQL;
    QString FPositionalSQL;
    QStringList FParamNames;                            // in order of appearance, repeats kept
    std::vector<std::pair<QString, QVariant>> FParams;  // distinct names
    std::vector<size_t> FParamSlots;                    // for each placeholder, its entry in FParams
    bool FRequestLive = false;
    bool FReadOnly = false;
    TDataSetState FState = TDataSetState::dsInactive;
    QString FLiveTable;  // set when the open result is editable
    QStringList FColumns;
    std::vector<QVector<QVariant>> FRows;
    int FRowIdColumn = -1;
    int FCursor = 0;
    QVector<QVariant> FBuffer;
    std::vector<bool> FModified;
};

// A table to create from definitions.
class TTable {
public:
    explicit TTable(TDatabase* ADatabase = nullptr) : FDatabase(ADatabase) {}
    void SetDatabase(TDatabase* Value) { FDatabase = Value; }
    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& Value) { FTableName = Value; }
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    TIndexDefs& IndexDefs() { return FIndexDefs; }
    // Creates the table and its indexes in one transaction.
    void CreateTable();
    // The statements CreateTable runs (prefix: the engine's schema prefix).
    QStringList CreateStatements(const TSqlDialect& Dialect, const QString& Prefix) const;
    // Creates those of the (non-primary) indexes that the existing table
    // lacks; changes nothing else.
    void CreateMissingIndexes();

private:
    QString IndexStatement(const TSqlDialect& Dialect, const QString& Prefix, const TIndexDef& Index,
                           bool IfMissing) const;

    TDatabase* FDatabase;
    QString FTableName;
    TFieldDefs FFieldDefs;
    TIndexDefs FIndexDefs;
};

// Splits SQL with :Name parameters into positional SQL and the names in
// order; quoted text and "::" casts are left alone.
struct TParsedSQL {
    QString Positional;
    QStringList Names;
};
TParsedSQL ParseParams(const QString& SQL);
