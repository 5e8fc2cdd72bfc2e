#pragma once

#include "KaBaseDS.h"

// A store that keeps everything in memory and never writes: benchmarks
// measure the views and the printer, not storage.
class TBenchStore : public TKaCustomDataStore {
public:
    TBenchStore() { SetConnected(true); }
    int GetNextID(const QString&) override { return ++FNextID; }
    void LoadEvents() override {}
    void LoadContacts() override {}
    void LoadTasks() override {}
    void SetResourceByName(const QString&) override {}
    void PostEvents() override {}
    void PostContacts() override {}
    void PostTasks() override {}
    void PostResources() override {}

private:
    int FNextID = 0;
};
