#pragma once

// The print preview dialog: a modal window with a tool bar (Print, page
// navigation, Cancel), a zoom selector, a print-format selector and the
// preview; Execute tells whether the user chose Print.

#include "KaDlg.h"
#include "KaPrtPrv.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QToolBar;
class QPrinter;
class TKaPrintFormatComboBox;

class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintPreview(QWidget* Parent = nullptr);

    QToolBar* ToolBar1;
    QAction* actPrint;
    QAction* actFirst;
    QAction* actPrior;
    QAction* actNext;
    QAction* actLast;
    QAction* actCancel;
    QComboBox* cboxZoom;
    TKaPrintFormatComboBox* cboxFormat;
    TKaPrintPreview* KaPrintPreview1;

    // True when closed by Print.
    bool Printing() const { return FPrinting; }
    // Enables the navigation actions for the current page.
    void UpdateActions();

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool FPrinting = false;
};

class TKaPrintPreviewDialog : public TKaBaseDialog {
public:
    explicit TKaPrintPreviewDialog(TComponent* AOwner = nullptr);
    ~TKaPrintPreviewDialog() override;

    TDateTime StartDate() const { return FStartDate; }
    void SetStartDate(TDateTime Value) { FStartDate = Value; }
    TDateTime EndDate() const { return FEndDate; }
    void SetEndDate(TDateTime Value) { FEndDate = Value; }
    TKaPPZoomFactor ZoomFactor() const { return FZoomFactor; }
    void SetZoomFactor(TKaPPZoomFactor Value) { FZoomFactor = Value; }
    Qt::WindowState WindowState() const { return FWindowState; }
    void SetWindowState(Qt::WindowState Value) { FWindowState = Value; }
    bool AutoPrint() const { return FAutoPrint; }
    void SetAutoPrint(bool Value) { FAutoPrint = Value; }
    // Stored with the dialog; not applied to the printer.
    double LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(double Value) { FLeftMargin = Value; }
    double TopMargin() const { return FTopMargin; }
    void SetTopMargin(double Value) { FTopMargin = Value; }
    double RightMargin() const { return FRightMargin; }
    void SetRightMargin(double Value) { FRightMargin = Value; }
    double BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(double Value) { FBottomMargin = Value; }
    TKaItemMeasurement MarginUnits() const { return FMarginUnits; }
    void SetMarginUnits(TKaItemMeasurement Value) { FMarginUnits = Value; }
    // The printer the preview imitates and AutoPrint prints on (not owned;
    // the platform's default printer unless set).
    QPrinter* PreviewPrinter() const { return FPreviewPrinter; }
    void SetPreviewPrinter(QPrinter* Value) { FPreviewPrinter = Value; }

    // Shows the preview modally; true when the user chose Print.
    bool Execute();

    // Called with the form before it shows (tests drive it from here).
    std::function<void(TfrmPrintPreview* Form)> OnFormShow;

private:
    TDateTime FStartDate;
    TDateTime FEndDate;
    TKaPPZoomFactor FZoomFactor = zfFitToControl;
    Qt::WindowState FWindowState = Qt::WindowNoState;
    bool FAutoPrint = false;
    double FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
    TKaItemMeasurement FMarginUnits = imInches;
    QPrinter* FPreviewPrinter = nullptr;
    std::unique_ptr<QPrinter> FDefaultPrinter;
};
