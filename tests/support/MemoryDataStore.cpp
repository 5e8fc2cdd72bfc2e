/*
 * Serves the store from its in-memory model, with ids from per-table counters and Journal
 * recording calls in order. PostEvents settles the current resource's schedule in place, while the
 * other posts leave just their Journal entry. AddEvent needs a current resource, chosen beforehand
 * through AddResource or SetResourceByName.
 */
#include "MemoryDataStore.h"

#include "KaException.h"

TMemoryDataStore::TMemoryDataStore(TComponent* AOwner, const TClock* AClock) : TKaCustomDataStore(AOwner, AClock)
{
    SetConnected(true);
}

int TMemoryDataStore::GetNextID(const QString& TableName)
{
    static const QStringList tables{"Events", "Tasks", "Contacts", "Resources"};
    // The match is case-sensitive: "events" throws.
    if (!tables.contains(TableName))
        throw EInvalidTable();
    // A missing counter starts at 0, so each table's first id is 1.
    return ++FNextIDs[TableName];
}

void TMemoryDataStore::RefreshEvents()
{
    Journal << "RefreshEvents";
    TKaCustomDataStore::RefreshEvents();
}

void TMemoryDataStore::SetResourceByName(const QString& Name)
{
    // Journalled before the lookup, so an unknown name still leaves an entry but keeps the current
    // resource.
    Journal << "SetResourceByName " + Name;
    if (TKaResource* r = Resources()->FindResourceByName(Name))
        SetResource(r);
}

void TMemoryDataStore::PostEvents()
{
    Journal << "PostEvents";
    if (!Resource())
        return;
    TKaSchedule* schedule = Resource()->Schedule();
    // Runs backwards so that freeing an event does not shift those still to be visited.
    for (int i = schedule->EventCount() - 1; i >= 0; --i) {
        TKaEvent* e = schedule->GetEvent(i);
        if (e->Deleted())
            schedule->FreeEvent(e);
        else
            e->SetChanged(false);
    }
    Resource()->SetEventsDirty(false);
    // Comes last, so dependents see the cleared marks.
    NotifyDependents();
}

void TMemoryDataStore::PostContacts() { Journal << "PostContacts"; }

void TMemoryDataStore::PostTasks() { Journal << "PostTasks"; }

void TMemoryDataStore::PostResources() { Journal << "PostResources"; }

TKaResource* TMemoryDataStore::AddResource(int ResourceID, const QString& Description, bool MakeCurrent)
{
    TKaResource* r = Resources()->AddResource(ResourceID);
    r->SetDescription(Description);
    if (MakeCurrent)
        SetResource(r);
    return r;
}

TKaEvent* TMemoryDataStore::AddEvent(TDateTime StartTime, TDateTime EndTime, const QString& Description)
{
    TKaEvent* e = Resource()->Schedule()->AddEvent(GetNextID("Events"), StartTime, EndTime);
    e->SetDescription(Description);
    return e;
}
