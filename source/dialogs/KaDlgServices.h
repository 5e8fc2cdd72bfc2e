#pragma once

#include "KaServices.h"

// The services with the library's own dialogs: due reminders open the
// reminder window and the views edit events in the event edit dialog.
// Programs install these (or a subclass) for as long as they run.
class TKaDialogServices : public TKaServices {
public:
    std::unique_ptr<TKaReminderWindow> CreateReminderWindow() override;
    bool EditEvent(TKaCustomDataStore* Store, TKaEvent* Event, TKaTimeFormat Format) override;
};
