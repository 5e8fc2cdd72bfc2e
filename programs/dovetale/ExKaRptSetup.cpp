/*
 * Asks for two dates and a print format and publishes the answer in the global ReportData. Callers
 * may preset the dates and the control link, then call ExecuteReportSetup, which blocks until the
 * form closes. OK goes through OKBtnClick, which checks both dates, stores them with the format
 * name and only then accepts; Cancel rejects and leaves ReportData untouched.
 */
#include "ExKaRptSetup.h"

#include "Dialogs.h"
#include "KaDateEdit.h"
#include "KaException.h"
#include "KaPrtFmtCBox.h"
#include "KaServices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shared by the whole program and written here only by StoreReportData, so it keeps the last
// confirmed choice between runs of the form.
TReportDataRec ReportData;

TfrmReportSetup::TfrmReportSetup(QWidget* Parent, const TClock* Clock) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmReportSetup"));
    setWindowTitle(tr("Report Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    Label1 = named(new QLabel(tr("Start Date:"), this), "Label1");
    Label2 = named(new QLabel(tr("End Date:"), this), "Label2");
    Label3 = named(new QLabel(tr("Format:"), this), "Label3");
    KaDateEdit1 = named(new TKaDateEdit(nullptr, this, Clock), "KaDateEdit1");
    KaDateEdit2 = named(new TKaDateEdit(nullptr, this, Clock), "KaDateEdit2");
    KaPrintFormatComboBox1 = named(new TKaPrintFormatComboBox(nullptr, this), "KaPrintFormatComboBox1");
    OKBtn = named(new QPushButton(tr("OK"), this), "OKBtn");
    CancelBtn = named(new QPushButton(tr("Cancel"), this), "CancelBtn");
    OKBtn->setDefault(true);
    // A click leaves the focus in a date edit, so a date that cannot be read
    // is reported once, by OK, and Cancel closes without complaint.
    for (QPushButton* button : {OKBtn, CancelBtn})
        button->setFocusPolicy(Qt::TabFocus);

    // Both edits get the same setup, so the two dates are read by the same rules. Month and day
    // are the required fields; the year is not among them.
    for (TKaDateEdit* edit : {KaDateEdit1, KaDateEdit2}) {
        edit->SetEpoch(2000);
        edit->SetRequiredFields(TKaRequiredFields(rfMonth) | rfDay);
        edit->SetTodayString(QStringLiteral("/"));
        TKaCalColors* colors = edit->PopupCalColors();
        colors->SetActiveDay(clRed);
        colors->SetDayNames(clMaroon);
        colors->SetDays(clBlack);
        colors->SetInactiveDays(clGray);
        colors->SetMonthAndYear(clBlue);
        colors->SetWeekend(clRed);
        colors->SetEventDays(clBlack);
        TFont font;
        font.SetName(QStringLiteral("MS Sans Serif"));
        font.SetSize(8);
        edit->SetPopupCalFont(&font);
        edit->setMinimumWidth(110);
    }
    Label1->setBuddy(KaDateEdit1);
    Label2->setBuddy(KaDateEdit2);
    Label3->setBuddy(KaPrintFormatComboBox1);
    KaPrintFormatComboBox1->setMinimumWidth(230);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(KaDateEdit1, 0, 1, Qt::AlignLeft);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(KaDateEdit2, 1, 1, Qt::AlignLeft);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(KaPrintFormatComboBox1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, &TfrmReportSetup::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmReportSetup::SetReportDate(int Which, TDateTime Date)
{
    if (Which == 1)
        KaDateEdit1->SetDate(Date);
    else if (Which == 2)
        KaDateEdit2->SetDate(Date);
}

void TfrmReportSetup::SetReportControlLink(TKaControlLink* Link) { KaPrintFormatComboBox1->SetControlLink(Link); }

bool TfrmReportSetup::ExecuteReportSetup()
{
    // Comes before exec(), which does not return until the form is closed.
    if (OnFormShow)
        OnFormShow(this);
    // Accepted comes from accept(), which OKBtnClick calls after storing, so true means ReportData
    // is already up to date.
    return exec() == QDialog::Accepted;
}

void TfrmReportSetup::StoreReportData()
{
    // Both dates are read before anything is stored.
    TReportDataRec data;
    // Date() throws on text it cannot read. Filling a local record first means a bad end date
    // cannot leave a new start date beside the old end date in ReportData.
    data.ReportStartDate = KaDateEdit1->Date();
    data.ReportEndDate = KaDateEdit2->Date();
    data.ReportFormatName = KaPrintFormatComboBox1->currentText();
    ReportData = data;
}

void TfrmReportSetup::OKBtnClick()
{
    // A date that cannot be read keeps the form open, with the focus on it.
    for (TKaDateEdit* edit : {KaDateEdit1, KaDateEdit2})
        try {
            // The value is dropped; the call is made for the exception it throws. The start date
            // is tried first, so with two bad dates only that one is reported, and the return
            // leaves the end date for the next OK.
            edit->Date();
        } catch (const Exception& e) {
            KaServices().Dialogs().Error(e.Message(), {}, this);
            edit->setFocus();
            return;
        }
    // Both dates have just been read without error. Storing must precede accept(), which ends the
    // modal loop and lets the caller look at ReportData.
    StoreReportData();
    accept();
}
