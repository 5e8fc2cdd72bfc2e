#include "KaPrtFmtDlg.h"

#include "KaException.h"
#include "KaPrtFmtCBox.h"

TKaPrintFormatEditDialog::TKaPrintFormatEditDialog(TComponent* AOwner) : TKaBaseDialog(AOwner)
{
    Placement()->SetWidth(640);
    Placement()->SetHeight(480);
    if (!ControlLink())
        SetControlLink(FindControlLink(AOwner));
}

bool TKaPrintFormatEditDialog::Execute()
{
    if (!ControlLink())
        throw EKaPrintFormatEditorError(QStringLiteral("Component must be linked to a TKaControlLink"));
    return false;  // the designer window follows
}
