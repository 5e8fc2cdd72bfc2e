#pragma once

// The database data store: the planner in five tables ("Resources",
// "Events", "Contacts", "Tasks", "RecordIDS") reached through the data-set
// layer. It owns the database and the five queries; subclasses say where
// the database lives (an alias, a folder) and which layouts it has.

#include "DataSet.h"
#include "KaBaseDS.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TKaCustomDBDataStore : public TKaCustomDataStore {
public:
    explicit TKaCustomDBDataStore(TComponent* AOwner = nullptr, const TClock* AClock = nullptr);
    ~TKaCustomDBDataStore() override;

    // The five table names, the only ones any statement names.
    static const QStringList& TableNames();

    bool ReadOnly() const { return FReadOnly; }
    // True also makes every view of this store read-only; false leaves them.
    virtual void SetReadOnly(bool Value);

    TNotifyEvent AfterPostEvents;
    TNotifyEvent AfterPostContacts;
    TNotifyEvent AfterPostTasks;
    TNotifyEvent AfterPostResources;

    virtual TQuery* ResourceTable() { return FResourceQuery.get(); }
    virtual TQuery* EventsTable() { return FEventsQuery.get(); }
    virtual TQuery* ContactsTable() { return FContactsQuery.get(); }
    virtual TQuery* TasksTable() { return FTasksQuery.get(); }
    // Re-runs a table's query for ResourceID (and, for the events query,
    // the window Start..End) through its parameters; opens it.
    virtual void SetFilterCriteria(TQuery* Table, bool UseDateTime, TDateTime StartDateTime, TDateTime EndDateTime,
                                   int ResourceID);
    // Empties FieldDefs and adds the table's columns; other names leave
    // the definitions untouched.
    virtual void BuildTableFieldDefs(const QString& TableName, TFieldDefs& FieldDefs);
    // Adds the table's indexes without emptying the definitions first.
    virtual void BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs);

    TDatabase* Database() const { return FDatabase.get(); }
    // Creates one of the five tables; "RecordIDS" is then filled.
    void CreateTable(const QString& TableName);
    // Sets the RecordIDS counters to the highest identifiers in use.
    void InitRecordIDs();

    // Raises EInvalidTable for a name other than the four record tables;
    // recovers a missing RecordIDS row; gives up after a bounded number of
    // attempts with EDBPostError.
    int GetNextID(const QString& TableName) override;
    // Opens (creating missing tables) or closes the tables where the
    // subclass says they are, then runs the default setter.
    void SetConnected(bool Value) override;
    // Connects when AutoConnect is set, once the form has loaded.
    void Loaded() override;
    void Load() override;
    void LoadEvents() override;
    void LoadContacts() override;
    void LoadTasks() override;
    void RefreshEvents() override;
    void RefreshContacts() override;
    void RefreshTasks() override;
    void RefreshResource() override;
    void SetResourceByName(const QString& Name) override;
    void PurgeResource(TKaResource* Resource) override;
    void PurgeEvents(TKaResource* Resource) override;
    void PurgeContacts(TKaResource* Resource) override;
    void PurgeTasks(TKaResource* Resource) override;
    // Each post runs in one transaction, committed also when it stops on
    // EDBPostError: what was written stays, no row is left half-written.
    void PostEvents() override;
    void PostContacts() override;
    void PostTasks() override;
    void PostResources() override;

    enum class TPostKind { pkResources, pkEvents, pkContacts, pkTasks };
    // The steps that end a post once its records are written.
    enum class TPostStep { psSort, psNotify, psClearDirty, psAfter };

protected:
    // Where the tables are: the engine to reach them through.
    struct TTableLocation {
        std::function<std::unique_ptr<TDatabaseEngine>()> Engine;
    };
    // False when there is nothing to connect to (an unknown alias): the
    // store is then left as it is.
    virtual bool LocateTables(TTableLocation& Location) = 0;
    // How each post ends, in order; stores differ here.
    virtual const std::vector<TPostStep>& PostEnding(TPostKind Kind) const;

    // Opens the four queries, creating a table the engine knows to be
    // missing, then RecordIDS, then loads.
    void OpenTables();
    void CloseTables();
    // "KaDatabase" and the last character of the store's name.
    QString DefaultDatabaseName() const;

private:
    template <typename Record>
    void AddRows(TQuery& Rows, bool DrawIDs);
    template <typename Record, typename List>
    void PostList(TPostKind Kind, List& Items);
    void EndPost(TPostKind Kind);
    bool CurrentRowResourceID(int& ResourceID) const;
    // Existing: the tables the engine found, looked up once for all;
    // nullopt when it finds them only by opening them.
    void OpenOrCreate(const QString& Table, const std::optional<QSet<QString>>& Existing,
                      const std::function<void()>& Open);
    // Adds the indexes an existing table may predate.
    void AddLaterIndexes(const QString& Table);
    // Raises EDatabaseError naming the columns of its description that an
    // existing table lacks; changes nothing.
    void RequireColumns(const QString& Table);

    // A post's statements, kept prepared from one post to the next.
    struct TPostQueries {
        std::unique_ptr<TQuery> Write;
        std::unique_ptr<TQuery> Delete;
    };

    std::unique_ptr<TDatabase> FDatabase;
    std::unique_ptr<TQuery> FResourceQuery;
    std::unique_ptr<TQuery> FEventsQuery;
    std::unique_ptr<TQuery> FContactsQuery;
    std::unique_ptr<TQuery> FTasksQuery;
    std::unique_ptr<TQuery> FIDQuery;
    std::array<TPostQueries, 4> FPostQueries;
    bool FReadOnly = false;
    // Queries opened while connecting, with the filter they ran: the load
    // that follows takes their rows once instead of reading them again.
    struct TPrimed {
        TQuery* Query;
        int ResourceID;
        TDateTime Start, End;
    };
    std::vector<TPrimed> FPrimed;
};
