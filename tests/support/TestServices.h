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

    std::unique_ptr<TKaReminderWindow> CreateReminderWindow() override
    {
        return OnCreateReminderWindow ? OnCreateReminderWindow() : nullptr;
    }
    bool AddNewResource(TKaLinkableControl* Control) override { return OnAddNewResource && OnAddNewResource(Control); }
    bool SelectResource(TKaLinkableControl* Control) override { return OnSelectResource && OnSelectResource(Control); }
    TKaComponent* CreatePrinter(TKaControlLink* Link) override
    {
        return OnCreatePrinter ? OnCreatePrinter(Link) : nullptr;
    }
};
