#pragma once

class TKaCustomDataStore;

// The week of 14 December 2026 that the programs' pictures show: meetings
// from Monday to Friday (and the Saturday market when asked), and three
// tasks due around the 15th, added to the store's current resource and
// marked for posting.
void AddSampleWeek(TKaCustomDataStore& Store, bool WithSaturday);
void AddSampleTasks(TKaCustomDataStore& Store);
