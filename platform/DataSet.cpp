/*
 * Connects to a database, runs SQL with named parameters and keeps query results in memory, where
 * rows can be walked, edited and written back. SetSQL turns the names into positional marks, Open
 * fetches all rows, Edit or Append fills a row buffer, and Post writes that buffer to the table
 * and then to the rows in memory. Queries register with their database, which drops their prepared
 * statements before it closes the connection. Table and index definitions are turned into SQL
 * through the dialect, and failures leave as EDatabaseError.
 */
#include "DataSet.h"

#include "SqliteRows.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

// ---- Errors

void DatabaseError(const QString& Context, const QSqlError& Error)
{
    // The database's own message is preferred; QSqlError::text() also brings in the driver's part
    // and serves only when the first is empty.
    QString cause = Error.databaseText();
    if (cause.isEmpty())
        cause = Error.text();
    if (cause.isEmpty())
        cause = QStringLiteral("unknown error");
    DatabaseError(Context, cause);
}

void DatabaseError(const QString& Context, const QString& Cause)
{
    // Callers count on this throwing: the code after a DatabaseError call goes straight on to use
    // what was just checked. The bare cause travels beside the joined message.
    throw EDatabaseError(Context + QStringLiteral(": ") + Cause, Cause);
}

// ---- Definitions

const TFieldDef* TFieldDefs::Find(const QString& Name) const
{
    // Names compare without regard to case and the first match wins. The pointer refers to the
    // item held in FItems, not to a copy.
    for (const TFieldDef& f : FItems)
        if (f.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// ---- Dialects

namespace {

// ASCII letters only. QChar::isLetter would also accept accented letters, and IsPlainName and the
// table name scan both build on this test.
bool IsNameStart(QChar C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_'; }

bool IsNameChar(QChar C) { return IsNameStart(C) || (C >= u'0' && C <= u'9'); }

// SQL's white space, as a regular expression's \s has it.
bool IsBlank(QChar C) { return C == u' ' || (C >= u'\t' && C <= u'\r'); }

// A letter or underscore, then letters, digits and underscores.
bool IsPlainName(QStringView Name)
{
    // The empty test must come first, since front() needs at least one character.
    if (Name.isEmpty() || !IsNameStart(Name.front()))
        return false;
    return std::all_of(Name.begin(), Name.end(), IsNameChar);
}

// "SELECT * FROM <name>" at the start, any case and spacing: the name and
// where the star is. Checked by hand: every query is opened through here.
bool SingleTableSelect(QStringView Statement, QString& Table, qsizetype& Star)
{
    // The position moves forward through the helpers below. For "SELECT * FROM Items WHERE Qty >
    // ?" the result is Table "Items" and Star 7. Reading stops after the name, so a WHERE or ORDER
    // BY behind it plays no part.
    qsizetype at = 0;
    const auto blanks = [&](bool Required) {
        const qsizetype from = at;
        while (at < Statement.size() && IsBlank(Statement[at]))
            ++at;
        return !Required || at > from;
    };
    const auto word = [&](QLatin1StringView Word) {
        // Near the end, mid() gives a shorter view, so the comparison fails instead of reading
        // past the text.
        if (Statement.mid(at, Word.size()).compare(Word, Qt::CaseInsensitive) != 0)
            return false;
        at += Word.size();
        return true;
    };
    blanks(false);
    if (!word(QLatin1StringView("select")) || !blanks(true))
        return false;
    if (at >= Statement.size() || Statement[at] != u'*')
        return false;
    Star = at++;
    if (!blanks(true) || !word(QLatin1StringView("from")) || !blanks(true))
        return false;
    if (at >= Statement.size() || !IsNameStart(Statement[at]))
        return false;
    const qsizetype start = at;
    while (at < Statement.size() && IsNameChar(Statement[at]))
        ++at;
    // Assigned only on success, so after a false result the caller's empty name is still empty,
    // which Open takes to mean the result is not live. Star may have been set even then and must
    // not be used.
    Table = Statement.mid(start, at - start).toString();
    return true;
}

}  // namespace

QString TSqlDialect::QuoteIdentifier(const QString& Name) const
{
    // A plain name holds no quote character, so it can be put between quotes without any escaping.
    // Anything else ends here with an exception.
    if (!IsPlainName(Name))
        DatabaseError(QStringLiteral("Identifier"), QStringLiteral("not a plain name"));
    return QLatin1Char('"') + Name + QLatin1Char('"');
}

QString TSqlDialect::UpsertClause(const QString& Key, const QStringList& UpdateColumns) const
{
    // For the key ID and the columns Name and Qty this gives ON CONFLICT ("ID") DO UPDATE SET
    // "Name" = excluded."Name", "Qty" = excluded."Qty". In SQL, excluded is the row that the
    // insert tried to add. The clause begins with a blank so it can be appended to an INSERT.
    QStringList sets;
    for (const QString& c : UpdateColumns)
        sets << QuoteIdentifier(c) + QStringLiteral(" = excluded.") + QuoteIdentifier(c);
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
        .arg(QuoteIdentifier(Key), sets.join(QStringLiteral(", ")));
}

namespace {

// The SQLite form of what varies between databases. It holds no state, so one shared instance
// serves all callers.
class TSqliteDialect : public TSqlDialect {
public:
    QString ColumnType(const TFieldDef& Field) const override
    {
        // Both date types are kept as floating point numbers and booleans as integers. A string of
        // Size 40 becomes VARCHAR(40), though SQLite itself does not enforce that length.
        switch (Field.DataType) {
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftBoolean: return QStringLiteral("INTEGER");
        case TFieldType::ftString: return QStringLiteral("VARCHAR(%1)").arg(Field.Size);
        case TFieldType::ftMemo: return QStringLiteral("TEXT");
        case TFieldType::ftDate:
        case TFieldType::ftDateTime: return QStringLiteral("REAL");
        }
        return QStringLiteral("TEXT");
    }
    // The leading blank lets IndexStatement append this directly to a quoted column name.
    QString CaseInsensitiveCollation() const override { return QStringLiteral(" COLLATE NOCASE"); }
    // SQLite's key for a row in an ordinary table. Open fetches it along with the row, and Post
    // and Delete use it to reach exactly that row.
    QString RowIdentity() const override { return QStringLiteral("rowid"); }
    // Deleting no row still opens a write on the table's file; done first in
    // the transaction, it waits for the lock like any writer.
    QString LockTableStatement(const QString& Prefix, const QString& Table) const override
    {
        return QStringLiteral("DELETE FROM %1%2 WHERE 0").arg(Prefix, QuoteIdentifier(Table));
    }
    QString ColumnNamesStatement(const QString& Prefix, const QString& Table) const override
    {
        return QStringLiteral("PRAGMA %1table_info(%2)").arg(Prefix, QuoteIdentifier(Table));
    }
    // IMMEDIATE takes the write lock up front: a reader that later writes
    // (GetNextID while loading) cannot deadlock against another process.
    QString BeginWriteTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
};

}  // namespace

const TSqlDialect& SqliteDialect()
{
    // Built on first use and kept until the program ends, so references handed out by
    // TDatabase::Dialect stay valid.
    static const TSqliteDialect dialect;
    return dialect;
}

// ---- Parameters

TParsedSQL ParseParams(const QString& SQL)
{
    // "A = :x OR B = :y OR C = :x" becomes "A = ? OR B = ? OR C = ?" with the names x, y, x.
    // Repeated names stay in the list because each mark needs a value of its own.
    TParsedSQL out;
    const int n = static_cast<int>(SQL.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = SQL[i];
        // Quoted text is copied whole, so the colon in '12:30' starts no parameter. A doubled
        // quote inside a literal reads as two literals side by side, which copies the same
        // characters. Without a closing quote, the rest of the statement is copied.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && SQL[j] != c)
                ++j;
            out.Positional += SQL.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && SQL[i + 1] == QLatin1Char(':')) {
            // A double colon is a type cast in some SQL dialects. Both characters are taken
            // together, or the second would start a parameter.
            out.Positional += QStringLiteral("::");
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n && (SQL[i + 1].isLetter() || SQL[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (SQL[j].isLetterOrNumber() || SQL[j] == QLatin1Char('_')))
                ++j;
            out.Names << SQL.mid(i + 1, j - i - 1);
            out.Positional += QLatin1Char('?');
            // Stops on the name's last character, because the loop's own ++i then steps past it.
            i = j - 1;
        } else {
            out.Positional += c;
        }
    }
    return out;
}

// ---- Database

TDatabase::TDatabase()
{
    // QSqlDatabase keeps connections by name, and adding a second under the same name would
    // replace the first. The atomic counter keeps names apart even when databases are made on
    // different threads.
    static QAtomicInteger<int> counter;
    FConnectionName = QStringLiteral("kamitra-%1").arg(counter.fetchAndAddRelaxed(1));
}

TDatabase::~TDatabase()
{
    // Queries may outlive their database. Their statements must go before the connection does, and
    // clearing FDatabase keeps their destructors from reaching into the list that is freed here.
    for (TQuery* q : FQueries) {
        q->ReleasePrepared();
        q->FDatabase = nullptr;
    }
    // An exception leaving a destructor would end the program, so a failure to close is dropped.
    try {
        SetConnected(false);
    } catch (...) {
    }
}

void TDatabase::SetEngine(std::unique_ptr<TDatabaseEngine> Engine)
{
    // The open connection came from the old engine, so it is closed before that engine is
    // replaced. The caller has to connect again afterwards.
    SetConnected(false);
    FEngine = std::move(Engine);
}

// Without an engine the SQLite dialect stands in, so SQL can be built before one is set.
const TSqlDialect& TDatabase::Dialect() const { return FEngine ? FEngine->Dialect() : SqliteDialect(); }

void TDatabase::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    if (Value) {
        if (!FEngine)
            DatabaseError(FDatabaseName, QStringLiteral("no database engine"));
        try {
            FEngine->Open(FConnectionName);
        } catch (...) {
            // Open may have registered the connection name before it failed. Removing it leaves
            // the name free for the next try.
            QSqlDatabase::removeDatabase(FConnectionName);
            throw;
        }
        FConnected = true;
    } else {
        FTransactionDepth = 0;
        // Statements are released first, since removeDatabase must not be called while queries on
        // the connection still exist. Rows already fetched stay in their queries.
        for (TQuery* q : FQueries)
            q->ReleasePrepared();
        {
            // The block ends this handle's life before removeDatabase, which would otherwise find
            // the connection still in use. The false argument keeps database() from opening a
            // closed connection just to close it.
            QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(FConnectionName);
        FConnected = false;
    }
}

QString TDatabase::Context(const QString& Statement) const
{
    const QString where = FEngine ? FEngine->Location() : FDatabaseName;
    return Statement.isEmpty() ? where : where + QStringLiteral(": ") + Statement;
}

QStringList TDatabase::TableColumns(const QString& TableName) const
{
    if (!FConnected)
        DatabaseError(Context({}), QStringLiteral("not connected"));
    // Asked for first, because the statement needs the prefix that the engine gives for this
    // table.
    const QString prefix = FEngine->PrepareTable(FConnectionName, TableName);
    const QString statement = Dialect().ColumnNamesStatement(prefix, TableName);
    QSqlQuery q(QSqlDatabase::database(FConnectionName, false));
    q.setForwardOnly(true);
    if (!q.exec(statement))
        DatabaseError(Context(statement), q.lastError());
    QStringList columns;
    // The result is read by column name, not by position. In SQLite, table_info returns no rows
    // for an unknown table, so the list is then empty.
    const int name = q.record().indexOf(QStringLiteral("name"));
    while (q.next())
        columns << q.value(name).toString();
    q.finish();
    return columns;
}

namespace {

void ExecPlain(const TDatabase& Db, const QString& Statement)
{
    // The query lives only for this call, so no statement stays open on the connection when the
    // transaction ends.
    QSqlQuery q(QSqlDatabase::database(Db.ConnectionName(), false));
    if (!q.exec(Statement))
        DatabaseError(Db.Context(Statement), q.lastError());
}

}  // namespace

void TDatabase::StartTransaction(const QStringList& Tables)
{
    if (!FConnected)
        DatabaseError(Context({}), QStringLiteral("not connected"));
    // Only the outermost call begins a transaction and takes locks; a nested call just raises the
    // depth, and its Tables are not looked at.
    if (FTransactionDepth == 0) {
        // Without a list the write lock is taken by the BEGIN itself. With a list, a plain BEGIN
        // is followed by one locking statement for each table.
        if (Tables.isEmpty()) {
            ExecPlain(*this, Dialect().BeginWriteTransaction());
        } else {
            ExecPlain(*this, Dialect().BeginTransaction());
            try {
                for (const QString& table : Tables)
                    ExecPlain(*this,
                              Dialect().LockTableStatement(FEngine->PrepareTable(FConnectionName, table), table));
            } catch (...) {
                // The outcome of this ROLLBACK is ignored so that the caller gets the error from
                // the lock. The depth is still 0, because it is raised only after everything has
                // worked.
                QSqlQuery q(QSqlDatabase::database(FConnectionName, false));
                q.exec(QStringLiteral("ROLLBACK"));
                throw;
            }
        }
    }
    ++FTransactionDepth;
}

void TDatabase::Commit()
{
    if (FTransactionDepth == 0)
        return;
    // At depth 2 the first Commit only lowers the depth to 1; the second reaches 0 and writes.
    if (--FTransactionDepth > 0)
        return;
    // The actions are taken out before anything runs. They are thus dropped if COMMIT fails, and
    // an action that queues further ones does not change the list being walked. The clear() gives
    // the moved-from vector a definite state.
    std::vector<std::function<void()>> afterCommit = std::move(FAfterCommit);
    FAfterCommit.clear();
    try {
        ExecPlain(*this, QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT can leave the transaction open on the connection while the depth is
        // already 0, so it is ended here. The first error is passed on and the actions do not run.
        QSqlQuery q(QSqlDatabase::database(FConnectionName, false));
        q.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    for (const std::function<void()>& action : afterCommit)
        action();
}

void TDatabase::AfterCommit(std::function<void()> Action)
{
    // With no transaction open there is nothing to wait for, so the action runs at once, inside
    // this call.
    if (FTransactionDepth == 0)
        Action();
    else
        FAfterCommit.push_back(std::move(Action));
}

void TDatabase::Rollback()
{
    if (FTransactionDepth == 0)
        return;
    // Undoes the whole transaction at any depth: from 3 it goes straight to 0, and the outer
    // levels' Commit calls then return without doing anything. The depth and the queued actions
    // are cleared first, so they are gone even if the statement fails.
    FTransactionDepth = 0;
    FAfterCommit.clear();
    ExecPlain(*this, QStringLiteral("ROLLBACK"));
}

// ---- Query

TQuery::TQuery(TDatabase* ADatabase) : FDatabase(nullptr) { SetDatabase(ADatabase); }

// Takes the query off its database's list, which would otherwise keep a dead pointer.
TQuery::~TQuery() { SetDatabase(nullptr); }

void TQuery::SetDatabase(TDatabase* Value)
{
    // Closes the data set even when the database stays the same.
    Close();
    if (Value == FDatabase)
        return;
    // The prepared statement belongs to the old connection and cannot be used on another.
    ReleasePrepared();
    if (FDatabase)
        std::erase(FDatabase->FQueries, this);
    FDatabase = Value;
    if (FDatabase)
        FDatabase->FQueries.push_back(this);
}

void TQuery::ReleasePrepared()
{
    FPrepared.reset();
    FPreparedStatement.clear();
}

void TQuery::SetSQL(const QString& Value)
{
    // Closes even when the text is unchanged, so assigning the same SQL is enough to drop the
    // rows. The prepared statement is kept; Prepared compares texts and replaces it when needed.
    Close();
    if (Value == FSQL)
        return;
    FSQL = Value;
    TParsedSQL parsed = ParseParams(Value);
    FPositionalSQL = parsed.Positional;
    FParamNames = parsed.Names;
    // One entry for each distinct name, ignoring case. A value set earlier carries over when the
    // new statement uses the same name: with ID set to 7, a new statement with :id starts with 7.
    // Other parameters start as null.
    std::vector<std::pair<QString, QVariant>> params;
    for (const QString& name : FParamNames) {
        bool seen = false;
        for (const auto& p : params)
            seen = seen || p.first.compare(name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        QVariant old;
        for (const auto& p : FParams)
            if (p.first.compare(name, Qt::CaseInsensitive) == 0)
                old = p.second;
        params.emplace_back(name, old);
    }
    FParams = std::move(params);
    // Maps each mark to its entry in FParams. The names x, y, x give two entries and the slots 0,
    // 1, 0.
    FParamSlots.clear();
    for (const QString& name : FParamNames)
        for (size_t i = 0; i < FParams.size(); ++i)
            if (FParams[i].first.compare(name, Qt::CaseInsensitive) == 0)
                FParamSlots.push_back(i);
}

void TQuery::SetParam(const QString& Name, const QVariant& Value)
{
    for (auto& p : FParams)
        if (p.first.compare(Name, Qt::CaseInsensitive) == 0) {
            // Changes only the stored value. Rows already fetched stay as they are, and the value
            // is bound at the next Open or ExecSQL.
            p.second = Value;
            return;
        }
    DatabaseError(FSQL, QStringLiteral("no parameter named %1").arg(Name));
}

void TQuery::SetParamBoolean(const QString& Name, bool Value)
{
    // Checked first because the dialect, which decides how the value is stored, comes from the
    // database.
    RequireDatabase();
    SetParam(Name, FDatabase->Dialect().BooleanToSql(Value));
}

void TQuery::SetParamDateTime(const QString& Name, TDateTime Value)
{
    RequireDatabase();
    SetParam(Name, FDatabase->Dialect().DateTimeToSql(Value));
}

void TQuery::RequireDatabase() const
{
    if (!FDatabase)
        DatabaseError(FSQL, QStringLiteral("no database"));
    if (!FDatabase->Connected())
        DatabaseError(FDatabase->Context(FSQL), QStringLiteral("database not connected"));
}

QSqlQuery& TQuery::Prepared(const QString& Statement)
{
    // The statement is prepared again only when its text differs, so running one query repeatedly
    // with new values saves the parsing.
    if (!FPrepared || FPreparedStatement != Statement) {
        ReleasePrepared();
        auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(FDatabase->ConnectionName(), false));
        q->setForwardOnly(true);
        if (!q->prepare(Statement))
            DatabaseError(FDatabase->Context(FSQL), q->lastError());
        // Kept only once prepare has worked, so a failure leaves no half-made statement behind.
        FPrepared = std::move(q);
        FPreparedStatement = Statement;
    }
    // Bound on each call, since values may have changed while the statement was reused. With the
    // slots 0, 1, 0 the first value goes to marks 0 and 2.
    for (size_t i = 0; i < FParamSlots.size(); ++i)
        FPrepared->bindValue(static_cast<int>(i), FParams[FParamSlots[i]].second);
    return *FPrepared;
}

QString TQuery::OpenStatement(QString& LiveTable) const
{
    QString statement = FPositionalSQL;
    LiveTable.clear();
    qsizetype star = 0;
    // With the SQLite dialect, "SELECT * FROM Items" becomes "SELECT rowid, * FROM Items". A
    // filled LiveTable tells the caller that column 0 is the row identity; other statements go out
    // unchanged.
    if (FRequestLive && FDatabase && SingleTableSelect(statement, LiveTable, star)) {
        // The row identity rides along as the first column.
        statement.replace(star, 1, FDatabase->Dialect().RowIdentity() + QStringLiteral(", *"));
    }
    return statement;
}

std::vector<QVariant> TQuery::BoundParams() const
{
    // One value for each mark in order, so a parameter used twice appears twice.
    std::vector<QVariant> params;
    params.reserve(FParamSlots.size());
    for (size_t slot : FParamSlots)
        params.push_back(FParams[slot].second);
    return params;
}

void TQuery::Open()
{
    // An open data set is left alone; after changing a parameter, Close must come first to fetch
    // again.
    if (Active())
        return;
    RequireDatabase();
    QString liveTable;
    const QString statement = OpenStatement(liveTable);
    // The direct fetch is tried first and sets all the state itself. When it returns false, the
    // same statement runs through QSqlQuery below.
    if (FetchDirect(statement, liveTable))
        return;
    QSqlQuery& q = Prepared(statement);
    if (!q.exec()) {
        // Copied before finish(), which resets the query's error.
        const QSqlError error = q.lastError();
        q.finish();
        DatabaseError(FDatabase->Context(FSQL), error);
    }
    const QSqlRecord record = q.record();
    FColumns.clear();
    for (int i = 0; i < record.count(); ++i)
        FColumns << record.fieldName(i);
    FRowIdColumn = liveTable.isEmpty() ? -1 : 0;
    FRows.clear();
    const int columns = record.count();
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        FRows.push_back(std::move(row));
    }
    // next() returns false at the end of the rows and on a failure alike; only the error tells
    // them apart.
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid())
        DatabaseError(FDatabase->Context(FSQL), error);
    // The state changes last, so a fetch that failed above does not put the set into dsBrowse.
    FLiveTable = liveTable;
    FCursor = 0;
    FState = TDataSetState::dsBrowse;
}

bool TQuery::FetchDirect(const QString& Statement, const QString& LiveTable)
{
    // Filled apart from the members, so a false result leaves the query untouched and Open can go
    // on with its own fetch.
    TSqliteRows result;
    if (!FetchSqliteRows(QSqlDatabase::database(FDatabase->ConnectionName(), false), Statement, BoundParams(),
                         FDatabase->Context(FSQL), result))
        return false;
    FColumns = std::move(result.Columns);
    FRows = std::move(result.Rows);
    FRowIdColumn = LiveTable.isEmpty() ? -1 : 0;
    FLiveTable = LiveTable;
    FCursor = 0;
    FState = TDataSetState::dsBrowse;
    return true;
}

void TQuery::Close()
{
    // Edits not yet posted are lost. The parameters and the prepared statement are kept, so a
    // later Open can use them again.
    FState = TDataSetState::dsInactive;
    FRows.clear();
    FColumns.clear();
    FLiveTable.clear();
    FRowIdColumn = -1;
    FCursor = 0;
}

int TQuery::ExecSQL()
{
    RequireDatabase();
    if (FReadOnly)
        DatabaseError(FDatabase->Context(FSQL), QStringLiteral("read-only"));
    QSqlQuery& q = Prepared(FPositionalSQL);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        q.finish();
        DatabaseError(FDatabase->Context(FSQL), error);
    }
    // Read before finish(), after which the count is no longer available. Qt gives -1 when the
    // number cannot be determined.
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

void TQuery::First() { FCursor = 0; }

void TQuery::Next()
{
    // The cursor may go one past the last row, which is what Eof tests for, but no further.
    if (FCursor < RecordCount())
        ++FCursor;
}

bool TQuery::Eof() const { return !Active() || FCursor >= RecordCount(); }

bool TQuery::Locate(const QString& FieldName, int Value)
{
    if (!Active())
        return false;
    const int column = RequireField(FieldName);
    for (int i = 0; i < RecordCount(); ++i) {
        const QVariant& v = FRows[static_cast<size_t>(i)][column];
        // Nulls are skipped because toInt() would turn them into 0 and match a search for 0. The
        // search starts at the first row wherever the cursor is, and a miss leaves the cursor in
        // place.
        if (!v.isNull() && v.toInt() == Value) {
            FCursor = i;
            return true;
        }
    }
    return false;
}

bool TQuery::CanModify() const
{
    // Writing back needs a single known table and a row identity, so only a set opened live can be
    // changed; a read-only query or database rules it out too.
    return Active() && !FReadOnly && !FLiveTable.isEmpty() && !(FDatabase && FDatabase->ReadOnly());
}

int TQuery::FieldIndex(const QString& FieldName) const
{
    // The added row identity is passed over, so a name finds only the columns that the statement
    // itself asked for.
    for (int i = 0; i < FColumns.size(); ++i)
        if (i != FRowIdColumn && FColumns[i].compare(FieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TQuery::RequireField(const QString& FieldName) const
{
    const int i = FieldIndex(FieldName);
    if (i < 0)
        DatabaseError(FSQL, QStringLiteral("field '%1' not found").arg(FieldName));
    return i;
}

const QVariant& TQuery::Value(const QString& FieldName) const
{
    // The method returns a reference, so the null for an empty or finished set has to outlive the
    // call.
    static const QVariant null;
    const int column = RequireField(FieldName);
    // While editing, the buffer is read, so values just set are seen before Post.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return FBuffer[column];
    if (Eof())
        return null;
    return FRows[static_cast<size_t>(FCursor)][column];
}

const QVariant& TQuery::OtherFieldValue(int Column) const
{
    static const QVariant null;
    // Counts all columns by position; in a live set, column 0 is the row identity that FieldIndex
    // hides.
    if (Column < 0 || Column >= FColumns.size())
        DatabaseError(FSQL, QStringLiteral("no column %1").arg(Column));
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return FBuffer[Column];
    if (Eof())
        return null;
    return FRows[static_cast<size_t>(FCursor)][Column];
}

bool TQuery::IsNull(const QString& FieldName) const { return Value(FieldName).isNull(); }

int TQuery::AsInteger(const QString& FieldName) const { return Value(FieldName).toInt(); }

bool TQuery::AsBoolean(const QString& FieldName) const
{
    const QVariant& v = Value(FieldName);
    return v.isNull() ? false : v.toBool();
}

QString TQuery::AsString(const QString& FieldName) const { return Value(FieldName).toString(); }

TDateTime TQuery::AsDateTime(const QString& FieldName) const
{
    const QVariant& v = Value(FieldName);
    // Without a database there is no dialect to ask, so the value is read as a plain number.
    return FDatabase ? FDatabase->Dialect().DateTimeFromSql(v) : v.toDouble();
}

void TQuery::RequireModifiable() const
{
    if (!CanModify())
        DatabaseError(FDatabase ? FDatabase->Context(FSQL) : FSQL,
                      QStringLiteral("cannot modify a read-only data set"));
}

void TQuery::Edit()
{
    RequireModifiable();
    // A second Edit keeps the changes made so far, and an appended row stays an insert.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    if (Eof())
        DatabaseError(FDatabase->Context(FSQL), QStringLiteral("no current row to edit"));
    // Changes go to a copy, so the row in memory stays as fetched until Post succeeds and Cancel
    // has nothing to undo.
    FBuffer = FRows[static_cast<size_t>(FCursor)];
    FModified.assign(static_cast<size_t>(FColumns.size()), false);
    FState = TDataSetState::dsEdit;
}

void TQuery::Append()
{
    RequireModifiable();
    // Starts with a null in each column. The cursor stays on the old row until Post puts the new
    // one at the end.
    FBuffer = QVector<QVariant>(FColumns.size());
    FModified.assign(static_cast<size_t>(FColumns.size()), false);
    FState = TDataSetState::dsInsert;
}

void TQuery::SetValue(const QString& FieldName, const QVariant& Value)
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        DatabaseError(FSQL, QStringLiteral("data set not in edit or insert mode"));
    const int column = RequireField(FieldName);
    FBuffer[column] = Value;
    // Marked even when the new value equals the old one; Post writes the marked columns only.
    FModified[static_cast<size_t>(column)] = true;
}

void TQuery::SetBoolean(const QString& FieldName, bool Value)
{
    SetValue(FieldName, FDatabase->Dialect().BooleanToSql(Value));
}

void TQuery::SetDateTime(const QString& FieldName, TDateTime Value)
{
    SetValue(FieldName, FDatabase->Dialect().DateTimeToSql(Value));
}

void TQuery::Post()
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    const TSqlDialect& dialect = FDatabase->Dialect();
    QStringList columns;
    QVector<QVariant> values;
    // Unmarked columns are left out, so an update does not overwrite them and an insert leaves
    // them to the table's defaults.
    for (int i = 0; i < FColumns.size(); ++i)
        if (FModified[static_cast<size_t>(i)]) {
            columns << dialect.QuoteIdentifier(FColumns[i]);
            values << FBuffer[i];
        }
    QString statement;
    const QString table = dialect.QuoteIdentifier(FLiveTable);
    if (FState == TDataSetState::dsEdit) {
        // An edit that set nothing ends without touching the database.
        if (columns.isEmpty()) {
            FState = TDataSetState::dsBrowse;
            return;
        }
        // The separator supplies the marks between the columns: Name and Qty give UPDATE "Items"
        // SET "Name" = ?, "Qty" = ? WHERE rowid = ?.
        statement = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(table, columns.join(QStringLiteral(" = ?, ")), dialect.RowIdentity());
        // Added last because its mark is the last one in the statement.
        values << FBuffer[FRowIdColumn];
    } else {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    QSqlQuery q(QSqlDatabase::database(FDatabase->ConnectionName(), false));
    if (!q.prepare(statement))
        DatabaseError(FDatabase->Context(FSQL), q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    // On failure the exception leaves the state and the buffer as they are, so the caller can
    // correct a value and Post again, or Cancel.
    if (!q.exec())
        DatabaseError(FDatabase->Context(FSQL), q.lastError());
    if (FState == TDataSetState::dsEdit) {
        FRows[static_cast<size_t>(FCursor)] = FBuffer;
    } else {
        // The new row needs its identity so that it can be edited or deleted later without
        // reopening. Defaults filled in by the database do not show until the set is opened again.
        FBuffer[FRowIdColumn] = q.lastInsertId();
        FRows.push_back(FBuffer);
        FCursor = RecordCount() - 1;
    }
    q.finish();
    FState = TDataSetState::dsBrowse;
}

void TQuery::Cancel()
{
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        FState = TDataSetState::dsBrowse;
}

void TQuery::Delete()
{
    RequireModifiable();
    if (Eof())
        DatabaseError(FDatabase->Context(FSQL), QStringLiteral("no current row to delete"));
    const TSqlDialect& dialect = FDatabase->Dialect();
    QSqlQuery q(QSqlDatabase::database(FDatabase->ConnectionName(), false));
    const QString statement =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(dialect.QuoteIdentifier(FLiveTable), dialect.RowIdentity());
    if (!q.prepare(statement))
        DatabaseError(FDatabase->Context(FSQL), q.lastError());
    // The identity comes from the fetched row, not from the edit buffer, which may belong to a row
    // being appended.
    q.addBindValue(FRows[static_cast<size_t>(FCursor)][FRowIdColumn]);
    if (!q.exec())
        DatabaseError(FDatabase->Context(FSQL), q.lastError());
    q.finish();
    // The cursor keeps its number and so stands on the following row, or at Eof after the last
    // one. A loop that deletes must therefore not call Next as well.
    FRows.erase(FRows.begin() + FCursor);
    FState = TDataSetState::dsBrowse;
}

// ---- Table

QString TTable::IndexStatement(const TSqlDialect& Dialect, const QString& Prefix, const TIndexDef& Index,
                               bool IfMissing) const
{
    // The fields "Name;Qty" with ixCaseInsensitive, Name being a string and Qty an integer, give
    // "Name" COLLATE NOCASE, "Qty" under SQLite.
    QStringList parts;
    for (const QString& field : Index.Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString part = Dialect.QuoteIdentifier(field.trimmed());
        // Case folding applies to text columns only.
        const TFieldDef* def = FFieldDefs.Find(field.trimmed());
        const bool text = def && (def->DataType == TFieldType::ftString || def->DataType == TFieldType::ftMemo);
        if ((Index.Options & ixCaseInsensitive) && text)
            part += Dialect.CaseInsensitiveCollation();
        parts << part;
    }
    // A primary key is returned as a clause for the column list of CREATE TABLE, not as a
    // statement that can run alone.
    if (Index.Options & ixPrimary)
        return QStringLiteral("PRIMARY KEY (%1)").arg(parts.join(QStringLiteral(", ")));
    // The prefix goes on the index name, which is where SQLite expects the schema; the table name
    // after ON stays without one.
    return QStringLiteral("CREATE %1INDEX %2%3%4 ON %5 (%6)")
        .arg((Index.Options & ixUnique) ? QStringLiteral("UNIQUE ") : QString(),
             IfMissing ? QStringLiteral("IF NOT EXISTS ") : QString(), Prefix, Dialect.QuoteIdentifier(Index.Name),
             Dialect.QuoteIdentifier(FTableName), parts.join(QStringLiteral(", ")));
}

QStringList TTable::CreateStatements(const TSqlDialect& Dialect, const QString& Prefix) const
{
    QStringList columns;
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef& f = FFieldDefs.Items(i);
        QString column = Dialect.QuoteIdentifier(f.Name) + QLatin1Char(' ') + Dialect.ColumnType(f);
        if (f.Required)
            column += QStringLiteral(" NOT NULL");
        columns << column;
    }
    QStringList indexes;
    for (int i = 0; i < FIndexDefs.Count(); ++i) {
        const TIndexDef& ix = FIndexDefs.Items(i);
        // The primary key joins the column list. Other indexes become statements of their own,
        // placed after CREATE TABLE because the table has to exist first.
        if (ix.Options & ixPrimary)
            columns << IndexStatement(Dialect, Prefix, ix, false);
        else
            indexes << IndexStatement(Dialect, Prefix, ix, false);
    }
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1%2 (%3)")
                      .arg(Prefix, Dialect.QuoteIdentifier(FTableName), columns.join(QStringLiteral(", ")));
    statements << indexes;
    return statements;
}

namespace {

void ExecEach(TDatabase& Db, const QStringList& Statements)
{
    Db.Committed([&] {
        for (const QString& s : Statements) {
            QSqlQuery q(QSqlDatabase::database(Db.ConnectionName(), false));
            // The first failure throws out of the lambda, so the statements after it are not run.
            if (!q.exec(s))
                DatabaseError(Db.Context(s), q.lastError());
        }
    });
}

}  // namespace

void TTable::CreateTable()
{
    if (!FDatabase || !FDatabase->Connected())
        DatabaseError(FTableName, QStringLiteral("database not connected"));
    // The engine must name the table's prefix before the statements are built, since they carry it
    // in their text.
    const QString prefix = FDatabase->Engine()->PrepareTable(FDatabase->ConnectionName(), FTableName);
    ExecEach(*FDatabase, CreateStatements(FDatabase->Dialect(), prefix));
}

void TTable::CreateMissingIndexes()
{
    if (!FDatabase || !FDatabase->Connected())
        DatabaseError(FTableName, QStringLiteral("database not connected"));
    const QString prefix = FDatabase->Engine()->PrepareTable(FDatabase->ConnectionName(), FTableName);
    // Each on its own, outside a write transaction: an index already there
    // costs a schema read, no lock on the table's file.
    for (int i = 0; i < FIndexDefs.Count(); ++i) {
        // The primary key is part of the table's own definition and cannot be added by CREATE
        // INDEX.
        if (FIndexDefs.Items(i).Options & ixPrimary)
            continue;
        const QString statement = IndexStatement(FDatabase->Dialect(), prefix, FIndexDefs.Items(i), true);
        QSqlQuery q(QSqlDatabase::database(FDatabase->ConnectionName(), false));
        // Stops at the first index that fails; those created before it are not undone here.
        if (!q.exec(statement))
            DatabaseError(FDatabase->Context(statement), q.lastError());
    }
}
