/*
 * Supplies the fallback behaviour behind the library's service hooks: window and dialog hooks do
 * nothing and answer null or false, so callers must cope with both, while message boxes and sound
 * go to the global services.
 */
#include "KaServices.h"

#include "Dialogs.h"
#include "Sound.h"

std::unique_ptr<TKaReminderWindow> TKaServices::CreateReminderWindow() { return nullptr; }

bool TKaServices::AddNewResource(TKaLinkableControl*) { return false; }

bool TKaServices::SelectResource(TKaLinkableControl*) { return false; }

bool TKaServices::EditEvent(TKaCustomDataStore*, TKaEvent*, TKaTimeFormat) { return false; }

bool TKaServices::EditTask(TKaCustomDataStore*, TKaTask*) { return false; }

bool TKaServices::EditContact(TKaCustomDataStore*, TKaControlLink*, TKaContact*) { return false; }

TKaComponent* TKaServices::CreatePrinter(TKaControlLink*) { return nullptr; }

TDialogService& TKaServices::Dialogs() { return ::Dialogs(); }

TSoundService& TKaServices::Sound() { return ::Sound(); }

TKaServices& KaServices()
{
    // Looked up on each call, so installing or ending a scoped service takes effect at once.
    if (TKaServices* installed = TScopedService<TKaServices>::Slot())
        return *installed;
    static TKaServices defaults;
    return defaults;
}
