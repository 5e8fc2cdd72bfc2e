/*
 * Lets a test script the library's services by assigning a function to a hook. Each override hands
 * its arguments unchanged to its hook and returns the hook's result. Hooks are tested before the
 * call because calling an empty std::function throws std::bad_function_call; with no hook the two
 * creating calls give null and the others give false.
 */
#pragma once

#include "KaServices.h"

#include <functional>
#include <memory>

// The library's services for a test: each hook left empty behaves as the
// defaults do. Installed for the fixture's lifetime by its guard.
class TTestServices : public TKaServices {
public:
    std::function<std::unique_ptr<TKaReminderWindow>()> OnCreateReminderWindow;
    std::function<bool(TKaLinkableControl*)> OnAddNewResource;
    std::function<bool(TKaLinkableControl*)> OnSelectResource;
    std::function<TKaComponent*(TKaControlLink*)> OnCreatePrinter;
    std::function<bool(TKaCustomDataStore*, TKaEvent*, TKaTimeFormat)> OnEditEvent;
    std::function<bool(TKaCustomDataStore*, TKaTask*)> OnEditTask;
    std::function<bool(TKaCustomDataStore*, TKaControlLink*, TKaContact*)> OnEditContact;

    std::unique_ptr<TKaReminderWindow> CreateReminderWindow() override
    {
        // nullptr converts to an empty unique_ptr here, so without a hook the caller owns nothing.
        return OnCreateReminderWindow ? OnCreateReminderWindow() : nullptr;
    }
    // && stops at an empty hook, so the call gives false and Control is not touched.
    bool AddNewResource(TKaLinkableControl* Control) override { return OnAddNewResource && OnAddNewResource(Control); }
    bool SelectResource(TKaLinkableControl* Control) override { return OnSelectResource && OnSelectResource(Control); }
    bool EditEvent(TKaCustomDataStore* Store, TKaEvent* Event, TKaTimeFormat Format) override
    {
        return OnEditEvent && OnEditEvent(Store, Event, Format);
    }
    bool EditTask(TKaCustomDataStore* Store, TKaTask* Task) override { return OnEditTask && OnEditTask(Store, Task); }
    bool EditContact(TKaCustomDataStore* Store, TKaControlLink* Link, TKaContact* Contact) override
    {
        return OnEditContact && OnEditContact(Store, Link, Contact);
    }
    TKaComponent* CreatePrinter(TKaControlLink* Link) override
    {
        return OnCreatePrinter ? OnCreatePrinter(Link) : nullptr;
    }
};
