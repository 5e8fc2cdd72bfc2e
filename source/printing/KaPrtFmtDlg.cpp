/*
 * Runs the format designer as a modal window on a control link, which is looked for at
 * construction, when components are inserted and once more at execution.
 */
#include "KaPrtFmtDlg.h"

#include "KaBaseDS.h"
#include "KaEdFmtLst.h"
#include "KaException.h"
#include "KaPrtFmtCBox.h"

#include <QApplication>

TKaPrintFormatEditDialog::TKaPrintFormatEditDialog(TComponent* AOwner) : TKaBaseDialog(AOwner)
{
    Placement()->SetWidth(640);
    Placement()->SetHeight(480);
    if (!ControlLink())
        SetControlLink(FindControlLink(AOwner));
}

bool TKaPrintFormatEditDialog::Execute()
{
    if (!ControlLink())  // a link made by the owner after the dialog
        SetControlLink(FindControlLink(Owner()));
    if (!ControlLink())
        throw EKaPrintFormatEditorError(QStringLiteral("Component must be linked to a TKaControlLink"));
    TfrmPrnFormat form(QApplication::activeWindow());
    ApplyPlacement(&form);
    form.setWindowState(FWindowState);
    // The link, placement and window state are set before OnFormShow, so the callback meets a form
    // ready for use and can still override them.
    form.SetControlLink(ControlLink());
    if (OnFormShow)
        OnFormShow(&form);
    return form.exec() == QDialog::Accepted;
}

void TKaPrintFormatEditDialog::Notification(TComponent* AComponent, TOperation Operation)
{
    TKaBaseDialog::Notification(AComponent, Operation);
    // A component not yet recognisable as a link is passed over here; Execute searches the owner
    // again.
    if (Operation == TOperation::opInsert && !ControlLink() && AComponent != this)
        if (auto* link = dynamic_cast<TKaControlLink*>(AComponent))
            SetControlLink(link);
}
