/*
 * Connects the service calls to the concrete dialogs. Each edit call builds a dialog component on
 * the stack, hands it the store and any format or link, and returns the result of its modal run,
 * so no dialog outlives its call.
 */
#include "KaDlgServices.h"

#include "KaAlarmDlg.h"
#include "KaBaseDS.h"
#include "KaContactEditDlg.h"
#include "KaEvntEditDlg.h"
#include "KaResEditDlg.h"
#include "KaSelResDlg.h"
#include "KaTaskEditDlg.h"

std::unique_ptr<TKaReminderWindow> TKaDialogServices::CreateReminderWindow()
{
    return std::make_unique<TKaNotificationDialog>();
}

bool TKaDialogServices::EditEvent(TKaCustomDataStore* Store, TKaEvent* Event, TKaTimeFormat Format)
{
    TKaEventEditDialog dialog;
    dialog.SetDataStore(Store);
    dialog.SetTimeFormat(Format);
    return dialog.Execute(Event);
}

bool TKaDialogServices::EditTask(TKaCustomDataStore* Store, TKaTask* Task)
{
    TKaTaskEditDialog dialog;
    dialog.SetDataStore(Store);
    return dialog.Execute(Task);
}

bool TKaDialogServices::AddNewResource(TKaLinkableControl* Control)
{
    TKaResourceEditDialog dialog;
    dialog.SetDataStore(Control->DataStore());
    return dialog.AddNewResource();
}

// The leading :: picks the free function; unqualified, the name would find this member, which
// takes a control and not a store.
bool TKaDialogServices::SelectResource(TKaLinkableControl* Control) { return ::SelectResource(Control->DataStore()); }

bool TKaDialogServices::EditContact(TKaCustomDataStore* Store, TKaControlLink* Link, TKaContact* Contact)
{
    TKaContactEditDialog dialog;
    dialog.SetDataStore(Store);
    dialog.SetControlLink(Link);
    return dialog.Execute(Contact);
}
