#include "KaDlgServices.h"

#include "KaAlarmDlg.h"
#include "KaEvntEditDlg.h"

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
