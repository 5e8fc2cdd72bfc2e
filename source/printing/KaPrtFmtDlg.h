#pragma once

// The print format designer as a dialog component: Execute runs the
// designer window on the control link's printer.

#include "KaDlg.h"

#include <functional>

class TfrmPrnFormat;

class TKaPrintFormatEditDialog : public TKaBaseDialog {
public:
    explicit TKaPrintFormatEditDialog(TComponent* AOwner = nullptr);

    Qt::WindowState WindowState() const { return FWindowState; }
    void SetWindowState(Qt::WindowState Value) { FWindowState = Value; }

    // Runs the designer modally; true when it was closed with OK. Raises
    // EKaPrintFormatEditorError without a control link.
    bool Execute();

    // Called with the designer before it shows (tests drive it from here).
    std::function<void(TfrmPrnFormat* Form)> OnFormShow;

protected:
    // Adopts a control link added to the owner while the dialog has none.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    Qt::WindowState FWindowState = Qt::WindowNoState;
};
