#pragma once

#include "KaBase.h"
#include "Services.h"

#include <memory>

class TComponent;
class TDialogService;
class TKaComponent;
class TKaControlLink;
class TKaCustomDataStore;
class TKaContact;
class TKaEvent;
class TKaLinkableControl;
class TKaTask;
class TSoundService;

// The reminder window shown for a due event.
class TKaReminderWindow {
public:
    virtual ~TKaReminderWindow() = default;
    virtual void SetDataStore(TKaCustomDataStore* Store) = 0;
    // Shows the reminder modally.
    virtual void Execute(TKaEvent* Event) = 0;
};

// What the library asks of the program around it: windows that live in
// later layers (reminder, resource forms, printer) and the platform's
// message boxes and sound. A program installs its services once, for as
// long as it runs, with a TScopedService<TKaServices>; a test scopes its
// double the same way. Without one, the defaults below hold: the store and
// controls go without the missing pieces, boxes and sound are the desktop's.
class TKaServices {
public:
    virtual ~TKaServices() = default;

    // The reminder window (created without owner, freed after use); null
    // when the program has none.
    virtual std::unique_ptr<TKaReminderWindow> CreateReminderWindow();
    // Runs the resource edit dialog's add-a-new-resource operation for
    // Control's store; true when a resource was added.
    virtual bool AddNewResource(TKaLinkableControl* Control);
    // Shows the resource selection form modally; true when closed with OK.
    virtual bool SelectResource(TKaLinkableControl* Control);
    // The edit dialogs the views open when their owner handles no edit:
    // each shows its form for the record of Store's current resource and,
    // when the user accepts, writes it back and posts it; true when
    // accepted. Without the dialogs layer installed nothing is shown.
    virtual bool EditEvent(TKaCustomDataStore* Store, TKaEvent* Event, TKaTimeFormat Format);
    virtual bool EditTask(TKaCustomDataStore* Store, TKaTask* Task);
    virtual bool EditContact(TKaCustomDataStore* Store, TKaControlLink* Link, TKaContact* Contact);
    // Makes the control link's printer, owned by the link; null for none.
    virtual TKaComponent* CreatePrinter(TKaControlLink* Link);

    virtual TDialogService& Dialogs();
    virtual TSoundService& Sound();
};

// The services in force: the innermost TScopedService<TKaServices>, or the
// defaults.
TKaServices& KaServices();
