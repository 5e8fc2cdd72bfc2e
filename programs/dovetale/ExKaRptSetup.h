#pragma once

// The report setup: the date range and the print format that "Print..."
// prints, kept in ReportData once the user confirms them.

#include "DateTime.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class TKaControlLink;
class TKaDateEdit;
class TKaPrintFormatComboBox;

struct TReportDataRec {
    TDateTime ReportStartDate = 0;
    TDateTime ReportEndDate = 0;
    QString ReportFormatName;
};

// The last confirmed report setup; zero dates and no name until then.
extern TReportDataRec ReportData;

class TfrmReportSetup : public QDialog {
    Q_OBJECT
public:
    // Clock: "today" of the date edits; the system clock when null.
    explicit TfrmReportSetup(QWidget* Parent = nullptr, const TClock* Clock = nullptr);

    // Which: 1 the start date, 2 the end date; anything else is ignored.
    void SetReportDate(int Which, TDateTime Date);
    // The control link whose printer's formats the list offers.
    void SetReportControlLink(TKaControlLink* Link);
    // Shows the form modally; true when closed with OK (ReportData then
    // holds the choice).
    bool ExecuteReportSetup();
    // Copies the dates and the format's name into ReportData; raises
    // EKaDateEditError, leaving ReportData as it was, when a date cannot be read.
    void StoreReportData();

    // Called with the form once it shows modally, before its loop runs.
    std::function<void(QWidget*)> OnFormShow;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TKaDateEdit* KaDateEdit1;
    TKaDateEdit* KaDateEdit2;
    TKaPrintFormatComboBox* KaPrintFormatComboBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void OKBtnClick();
};
