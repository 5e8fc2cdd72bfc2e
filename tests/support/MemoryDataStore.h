#pragma once

#include "KaBaseDS.h"

#include <QString>
#include <QStringList>

#include <map>

// A data store kept in memory, for tests of the store's own behaviour and
// of the views: the records live in its model only, posting clears the
// marks and frees deleted records, and every storage call is journalled.
class TMemoryDataStore : public TKaCustomDataStore {
public:
    explicit TMemoryDataStore(TComponent* AOwner = nullptr, const TClock* AClock = nullptr);

    int GetNextID(const QString& TableName) override;
    void LoadEvents() override { Journal << "LoadEvents"; }
    void LoadContacts() override { Journal << "LoadContacts"; }
    void LoadTasks() override { Journal << "LoadTasks"; }
    void RefreshEvents() override;
    void SetResourceByName(const QString& Name) override;
    void PostEvents() override;
    void PostContacts() override;
    void PostTasks() override;
    void PostResources() override;

    // Adds a resource (and makes it current when asked).
    TKaResource* AddResource(int ResourceID, const QString& Description, bool MakeCurrent = false);
    // Adds an event to the current resource's schedule.
    TKaEvent* AddEvent(TDateTime StartTime, TDateTime EndTime, const QString& Description = {});

    int RefreshEventsCount() const { return static_cast<int>(Journal.count("RefreshEvents")); }

    QStringList Journal;

private:
    std::map<QString, int> FNextIDs;
};
