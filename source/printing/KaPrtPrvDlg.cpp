/*
 * Builds a modal window around a preview control and runs it for a dialog component. Tool bar
 * actions and the zoom box drive the control; its page-change callback and a 200 ms timer lead
 * back to UpdateActions, which enables the navigation to match the page. Execute makes a fresh
 * form for each call, hands it the stored printer, range, link and zoom, and takes its answer from
 * the form's printing flag, not from the result of exec.
 */
#include "KaPrtPrvDlg.h"

#include "Guard.h"
#include "KaBaseDS.h"
#include "KaPrtFmt.h"
#include "KaPrtFmtCBox.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPrintPreview::TfrmPrintPreview(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QCoreApplication::translate("Kamitra", "Print Preview"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);  // Print and Cancel show their text
    // Adds to the end of ToolBar1, so the bar must exist first and the order of these calls is the
    // order on screen.
    const auto action = [this](const QString& Caption, const QString& Hint, QStyle::StandardPixmap Icon,
                               const char* Name) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(Icon), Caption);
        a->setToolTip(Hint);
        a->setObjectName(QString::fromLatin1(Name));
        return a;
    };
    actPrint = action(tr("&Print"), tr("Print"), QStyle::SP_DialogSaveButton, "actPrint");
    ToolBar1->addSeparator();
    actFirst = action(tr("&First page"), tr("First page"), QStyle::SP_MediaSkipBackward, "actFirst");
    actPrior = action(tr("Pre&vious page"), tr("Previous page"), QStyle::SP_MediaSeekBackward, "actPrior");
    actNext = action(tr("&Next page"), tr("Next page"), QStyle::SP_MediaSeekForward, "actNext");
    actLast = action(tr("&Last page"), tr("Last page"), QStyle::SP_MediaSkipForward, "actLast");
    ToolBar1->addSeparator();
    cboxZoom = new QComboBox(this);
    cboxZoom->setObjectName(QStringLiteral("cboxZoom"));
    // The zoom handler casts the index straight to TKaPPZoomFactor, so the items must keep the
    // enum's order: index 4 is 50% and zf50Percent.
    cboxZoom->addItems({tr("Fit to Control"), tr("Actual Size"), QStringLiteral("25%"), QStringLiteral("33%"),
                        QStringLiteral("50%"), QStringLiteral("67%"), QStringLiteral("75%")});
    ToolBar1->addWidget(cboxZoom);
    cboxFormat = new TKaPrintFormatComboBox(nullptr, this);
    cboxFormat->setObjectName(QStringLiteral("cboxFormat"));
    cboxFormat->setMinimumWidth(140);
    ToolBar1->addWidget(cboxFormat);
    ToolBar1->addSeparator();
    actCancel = action(QCoreApplication::translate("Kamitra", "Cancel"), tr("Cancel preview"),
                       QStyle::SP_DialogCancelButton, "actCancel");

    for (QAction* a : {actPrint, actCancel})
        if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    KaPrintPreview1 = new TKaPrintPreview(nullptr, this);
    KaPrintPreview1->setObjectName(QStringLiteral("KaPrintPreview1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(KaPrintPreview1, 1);

    // The flag is set before accept, so it holds by the time exec returns to Execute.
    connect(actPrint, &QAction::triggered, this, [this] {
        FPrinting = true;
        accept();
    });
    connect(actCancel, &QAction::triggered, this, [this] {
        FPrinting = false;
        reject();
    });
    connect(actFirst, &QAction::triggered, this, [this] { Guarded([this] { KaPrintPreview1->FirstPage(); }); });
    connect(actPrior, &QAction::triggered, this, [this] { Guarded([this] { KaPrintPreview1->PriorPage(); }); });
    connect(actNext, &QAction::triggered, this, [this] { Guarded([this] { KaPrintPreview1->NextPage(); }); });
    connect(actLast, &QAction::triggered, this, [this] { Guarded([this] { KaPrintPreview1->LastPage(); }); });
    connect(cboxZoom, &QComboBox::currentIndexChanged, this, Guard([this](int Index) {
                if (Index >= 0)
                    KaPrintPreview1->SetZoomFactor(static_cast<TKaPPZoomFactor>(Index));
            }));
    KaPrintPreview1->OnPageChange = [this](TObject*, int) { UpdateActions(); };
    // The update handler: also after a format change re-rendered the pages.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, Guard([this] { UpdateActions(); }));
    timer->start(200);
}

// IsLastPage can throw, so last starts as true: after a failure Next and Last are disabled, while
// First and Previous still follow the current page.
void TfrmPrintPreview::UpdateActions()
{
    const bool first = KaPrintPreview1->IsFirstPage();
    // Runs from a timer: a page that fails to render shows its error on the
    // page itself, and counts as the last one here.
    bool last = true;
    try {
        last = KaPrintPreview1->IsLastPage();
    } catch (const std::exception&) {
    }
    actFirst->setEnabled(!first);
    actPrior->setEnabled(!first);
    actNext->setEnabled(!last);
    actLast->setEnabled(!last);
}

// Escape takes the same way out as Cancel, with the flag cleared, so Execute returns false.
void TfrmPrintPreview::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        FPrinting = false;
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// ---- TKaPrintPreviewDialog

TKaPrintPreviewDialog::TKaPrintPreviewDialog(TComponent* AOwner) : TKaBaseDialog(AOwner)
{
    FStartDate = Now();
    // Counted from the same clock reading, so the default range is exactly seven days long.
    FEndDate = FStartDate + 7;
    Placement()->SetWidth(640);
    Placement()->SetHeight(480);
}

// Defined here because destroying FDefaultPrinter needs the whole QPrinter class, which the header
// only declares.
TKaPrintPreviewDialog::~TKaPrintPreviewDialog() = default;

bool TKaPrintPreviewDialog::Execute()
{
    // Made once and then kept in FPreviewPrinter, so later calls reuse it. If the printer is set
    // back to null, the next call makes a new one.
    if (!FPreviewPrinter) {
        FDefaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        FPreviewPrinter = FDefaultPrinter.get();
    }
    TfrmPrintPreview form(QApplication::activeWindow());
    ApplyPlacement(&form);
    form.setWindowState(FWindowState);
    TKaPrintPreview* preview = form.KaPrintPreview1;
    preview->SetPreviewPrinter(FPreviewPrinter);
    // Dates first: each change with a link renders the page again.
    preview->SetStartDate(FStartDate);
    preview->SetEndDate(FEndDate);
    preview->SetControlLink(ControlLink());
    form.cboxFormat->SetControlLink(ControlLink());
    preview->SetZoomFactor(FZoomFactor);
    // Fires the zoom handler only when the index changes. Fit to Control is index 0, where the box
    // already stands, so there the direct call above is what sets the preview.
    form.cboxZoom->setCurrentIndex(static_cast<int>(FZoomFactor));
    preview->FirstPage();
    form.UpdateActions();
    preview->setFocus();
    if (OnFormShow)
        OnFormShow(&form);
    form.exec();
    const bool result = form.Printing();
    // Prints the whole stored range, whatever page was showing. Without AutoPrint nothing is
    // printed here, and a true result only tells the caller that Print was chosen.
    if (FAutoPrint && ControlLink() && result)
        if (auto* printer = dynamic_cast<TKaPrinter*>(ControlLink()->Printer()))
            printer->PrintRange(FPreviewPrinter, FStartDate, FEndDate);
    return result;
}
