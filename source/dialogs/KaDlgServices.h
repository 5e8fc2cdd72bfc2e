#pragma once

#include "KaServices.h"

// The services with the library's own dialogs: due reminders open the
// reminder window, the views edit in the edit dialogs, and a control
// without a resource offers the resource forms.
// Programs install these (or a subclass) for as long as they run.
class TKaDialogServices : public TKaServices {
public:
    std::unique_ptr<TKaReminderWindow> CreateReminderWindow() override;
    bool EditEvent(TKaCustomDataStore* Store, TKaEvent* Event, TKaTimeFormat Format) override;
    bool EditTask(TKaCustomDataStore* Store, TKaTask* Task) override;
    bool EditContact(TKaCustomDataStore* Store, TKaControlLink* Link, TKaContact* Contact) override;
    bool AddNewResource(TKaLinkableControl* Control) override;
    bool SelectResource(TKaLinkableControl* Control) override;
};
