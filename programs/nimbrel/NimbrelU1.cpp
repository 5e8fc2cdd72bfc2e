/*
 * Opens the Nimbrel window on a data folder and remembers the folder and the last resource between
 * runs. OpenNimbrel picks and prepares the folder, creates the form, initializes it and connects
 * it; an Exception on the way becomes one error message and a null result. CreateComponents wires
 * one data store to the resource list, the day and month views and the task list, and one control
 * link to the three views, so they work on the same data. Connect needs those components, and
 * restores the resource that closeEvent saved.
 */
#include "NimbrelU1.h"

#include "DataFolder.h"
#include "Dialogs.h"
#include "Guard.h"
#include "KaBaseDS.h"
#include "KaDBIsamDS.h"
#include "KaDayView.h"
#include "KaMonthView.h"
#include "KaPrtFmt.h"
#include "KaResEditDlg.h"
#include "KaServices.h"
#include "KaTaskList.h"

#include <QCloseEvent>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace {

// These names are the keys in the user's stored settings; changing one makes the program forget
// the value saved under the old name.
const char* const DataFolderKey = "DataFolder";
const char* const LastResourceKey = "LastResourceID";
// Days of events the store keeps on either side of its date.
constexpr int DayBuffer = 31;

void SetFont(TFont* Font, const char* Name, int Height)
{
    Font->SetName(QString::fromLatin1(Name));
    Font->SetHeight(Height);
}

}  // namespace

// ---- Settings

QString TNimbrelSettings::DataFolder(const TPlannerOptions& Options)
{
    // A folder from the command line wins over the stored one, and the stored one over the
    // platform's default. It is made absolute because it may be saved and reused by a start from
    // another working folder: plans given in /work becomes /work/plans.
    if (Options.DataGiven)
        return QDir(Options.DataFolder).absolutePath();
    QString stored = QSettings().value(QLatin1String(DataFolderKey)).toString();
    if (!stored.isEmpty())
        return stored;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void TNimbrelSettings::SetDataFolder(const QString& Folder)
{
    // Writing the settings syncs them to disk; a start with the same --data
    // as last time has nothing to write.
    QSettings settings;
    // A default QSettings takes its location from the application's organization and name, so
    // these must be set before any of the settings functions run.
    if (settings.value(QLatin1String(DataFolderKey)).toString() != Folder)
        settings.setValue(QLatin1String(DataFolderKey), Folder);
}

// 0 stands for no remembered resource, and it is also what toInt() gives for a value that is not a
// number.
int TNimbrelSettings::LastResourceID() { return QSettings().value(QLatin1String(LastResourceKey), 0).toInt(); }

void TNimbrelSettings::SetLastResourceID(int ID)
{
    QSettings settings;
    if (settings.value(QLatin1String(LastResourceKey), 0).toInt() != ID)
        settings.setValue(QLatin1String(LastResourceKey), ID);
}

// ---- The window

TFrmNimbrel::TFrmNimbrel(const QString& DataFolder, const TClock* Clock) : FDataFolder(DataFolder), FClock(Clock)
{
    setObjectName(QStringLiteral("FrmNimbrel"));
    setWindowTitle(QStringLiteral("Nimbrel"));
    setGeometry(388, 28, 582, 639);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
}

TFrmNimbrel::~TFrmNimbrel()
{
    // The views go before the store and link they point at.
    delete KaDayView1;
    delete KaMonthView1;
    delete KaTaskList1;
    delete KaResourceCombo1;
}

void TFrmNimbrel::CreateComponents()
{
    // The store comes first because the link, the dialog, the list and the views below are each
    // handed a pointer to it.
    KaDBISAMDataStore1 = new TKaDBISAMDataStore(this, FClock);
    KaDBISAMDataStore1->SetName(QStringLiteral("KaDBISAMDataStore1"));
    KaDBISAMDataStore1->SetDirectory(FDataFolder);
    KaDBISAMDataStore1->SetAutoConnect(true);
    KaDBISAMDataStore1->SetAutoCreate(true);
    static const TColor categoryColors[] = {clNavy, clRed,     clYellow, clLime, clPurple,
                                            clTeal, clFuchsia, clOlive,  clAqua, clMaroon};
    // The bound must match the colour table. Category 2, for example, becomes yellow and is named
    // "Category 2".
    for (int i = 0; i < 10; ++i) {
        TKaCategoryInfo* category = KaDBISAMDataStore1->CategoryColorMap()->Category(i);
        category->SetColor(categoryColors[i]);
        category->SetDescription(QStringLiteral("Category %1").arg(i));
    }
    KaDBISAMDataStore1->SetEnableEventTimer(true);
    KaDBISAMDataStore1->SetPlayEventSounds(true);
    KaDBISAMDataStore1->SetDayBuffer(DayBuffer);

    KaControlLink1 = new TKaControlLink(this);
    KaControlLink1->SetName(QStringLiteral("KaControlLink1"));
    KaControlLink1->SetDataStore(KaDBISAMDataStore1);
    // The link's printer comes from the services the program installed.
    if (auto* printer = dynamic_cast<TKaPrinter*>(KaControlLink1->Printer())) {
        printer->SetDayStart(h_08);
        printer->SetDayEnd(h_05);
        printer->SetGranularity(gr30Min);
        printer->SetMarginUnits(imAbsolutePixel);
    }

    KaResourceEditDialog1 = new TKaResourceEditDialog(this);
    KaResourceEditDialog1->SetDataStore(KaDBISAMDataStore1);
    KaResourceEditDialog1->Placement()->SetPosition(mpCenter);

    Button1 = new QPushButton(tr("Add New Resource"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 8, 121, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // Linked to the store, so the list names the resources and picks one.
    KaResourceCombo1 = new TKaResourceCombo(this, this);
    KaResourceCombo1->setObjectName(QStringLiteral("KaResourceCombo1"));
    KaResourceCombo1->setGeometry(136, 8, 145, 21);
    KaResourceCombo1->SetDataStore(KaDBISAMDataStore1);

    KaDayView1 = new TKaDayView(this, this);
    KaDayView1->setObjectName(QStringLiteral("KaDayView1"));
    // The views are placed in fixed pixels that fit together. This one ends at x 265 and y 609;
    // the month view starts at x 272 and ends at y 265, and the task list runs from y 272 to 609,
    // which leaves 7 pixel gaps and a common bottom edge.
    KaDayView1->setGeometry(0, 40, 265, 569);
    KaDayView1->SetDataStore(KaDBISAMDataStore1);
    KaDayView1->SetControlLink(KaControlLink1);
    KaDayView1->SetColor(clWindow);
    KaDayView1->SetReadOnly(false);
    KaDayView1->AllDayEventAttributes()->SetBackgroundColor(clBtnShadow);
    KaDayView1->AllDayEventAttributes()->SetEventBorderColor(cl3DDkShadow);
    KaDayView1->AllDayEventAttributes()->SetEventBackgroundColor(clBtnFace);
    SetFont(KaDayView1->AllDayEventAttributes()->Font(), "MS Sans Serif", -11);
    SetFont(KaDayView1->Font(), "MS Sans Serif", -11);
    KaDayView1->SetShowEventTimes(false);
    KaDayView1->SetDrawingStyle(ds3d);
    TKaTimeSlotColor* slotColors = KaDayView1->TimeSlotColors();
    // Active and weekday slots share one colour value; change both to keep them alike.
    slotColors->SetActive(TColor(13565183));
    slotColors->SetInactive(TColor(9433583));
    slotColors->SetHoliday(TColor(12450273));
    slotColors->SetWeekday(TColor(13565183));
    slotColors->SetWeekend(TColor(16316619));
    // Slots from 8:00 to 17:00 form the active range, while the view first opens at the 7:00 hour
    // set below, one hour earlier.
    slotColors->ActiveRange()->SetRangeBegin(h_08);
    slotColors->ActiveRange()->SetRangeEnd(h_17);
    SetFont(KaDayView1->HeadAttributes()->Font(), "Tahoma", -13);
    KaDayView1->HeadAttributes()->SetColor(clBtnFace);
    SetFont(KaDayView1->RowHeadAttributes()->HourFont(), "Tahoma", -24);
    SetFont(KaDayView1->RowHeadAttributes()->MinuteFont(), "Tahoma", -12);
    KaDayView1->RowHeadAttributes()->SetColor(clBtnFace);
    KaDayView1->SetShowResourceName(true);
    KaDayView1->SetLineColor(clGray);
    KaDayView1->SetGutterWidth(7);
    KaDayView1->SetDateLabelFormat(QStringLiteral("dddd, mmmm dd, yyyy"));
    KaDayView1->SetGranularity(gr30Min);
    KaDayView1->SetDefaultTopHour(h_07);
    KaDayView1->SetTimeFormat(tf12Hour);

    KaMonthView1 = new TKaMonthView(this, this);
    KaMonthView1->setObjectName(QStringLiteral("KaMonthView1"));
    KaMonthView1->setGeometry(272, 40, 300, 225);
    KaMonthView1->SetDataStore(KaDBISAMDataStore1);
    KaMonthView1->SetControlLink(KaControlLink1);
    KaMonthView1->SetColor(clWindow);
    KaMonthView1->SetKBNavigation(true);
    KaMonthView1->SetDateLabelFormat(QStringLiteral("mmmm yyyy"));
    KaMonthView1->DayHeadAttributes()->SetColor(clBtnFace);
    SetFont(KaMonthView1->DayHeadAttributes()->Font(), "Tahoma", -13);
    KaMonthView1->SetDayNameStyle(dsShort);
    SetFont(KaMonthView1->DayNumberFont(), "MS Sans Serif", -11);
    SetFont(KaMonthView1->EventFont(), "MS Sans Serif", -11);
    KaMonthView1->SetDrawingStyle(ds3d);
    KaMonthView1->SetEventDayStyle({});
    KaMonthView1->SetLineColor(clGray);
    KaMonthView1->SetTimeFormat(tf12Hour);
    KaMonthView1->SetOffDayColor(clSilver);
    KaMonthView1->SetSelectedDayColor(clRed);
    KaMonthView1->SetShowEvents(true);
    KaMonthView1->SetShowEventTime(false);
    KaMonthView1->SetWeekStartsOn(dtSunday);

    KaTaskList1 = new TKaTaskList(this, this);
    KaTaskList1->setObjectName(QStringLiteral("KaTaskList1"));
    KaTaskList1->setGeometry(272, 272, 300, 337);
    KaTaskList1->SetDataStore(KaDBISAMDataStore1);
    KaTaskList1->SetControlLink(KaControlLink1);
    KaTaskList1->SetColor(clWindow);
    KaTaskList1->SetReadOnly(false);
    TKaTaskDisplayOptions* options = KaTaskList1->DisplayOptions();
    options->SetCheckBGColor(clWindow);
    options->SetCheckColor(clBlack);
    options->SetCheckStyle(csCheck);
    options->SetDueDateFormat(QStringLiteral("M/d/yyyy"));
    options->SetShowCompletedTasks(false);
    options->SetShowAll(false);
    options->SetShowDueDate(true);
    options->SetOverdueColor(clRed);
    options->SetNormalColor(clBlack);
    options->SetCompletedColor(clGray);
    KaTaskList1->SetLineColor(clBlack);
    KaTaskList1->SetMaxVisibleTasks(250);
    KaTaskList1->TaskHeadAttributes()->SetColor(clSilver);
    SetFont(KaTaskList1->TaskHeadAttributes()->Font(), "MS Sans Serif", -11);
    KaTaskList1->SetDrawingStyle(ds3d);
    KaTaskList1->SetShowResourceName(true);

    // Strong focus lets each view be reached by Tab as well as by a click, which the tab order
    // below relies on.
    for (QWidget* view :
         {static_cast<QWidget*>(KaDayView1), static_cast<QWidget*>(KaMonthView1), static_cast<QWidget*>(KaTaskList1)})
        view->setFocusPolicy(Qt::StrongFocus);
    // Each call puts its second widget after its first, so the chain has to be built in this
    // order: day, month, tasks.
    setTabOrder(KaDayView1, KaMonthView1);
    setTabOrder(KaMonthView1, KaTaskList1);
}

void TFrmNimbrel::Connect()
{
    // Uses the store and the list, so CreateComponents must have run before.
    KaDBISAMDataStore1->SetConnected(true);
    // A resource identifier means something only once the resources are read.
    const int last = TNimbrelSettings::LastResourceID();
    // The lookup covers a remembered resource that is no longer in this folder, for instance after
    // a start with another --data. The store's selection is then left as it is.
    if (last != 0 && KaDBISAMDataStore1->Resources()->GetResource(last))
        KaDBISAMDataStore1->SetResourceID(last);
    // Done last, so that the list shows the resources just read and the one just selected.
    KaResourceCombo1->UpdateItems();
}

void TFrmNimbrel::Button1Click()
{
    // Qt does not support exceptions leaving a slot, so the action runs inside Guarded, with this
    // window passed along.
    Guarded(
        [&] {
            // The list is refreshed only when the dialog reports that a resource was added.
            if (KaResourceEditDialog1->AddNewResource())
                KaResourceCombo1->UpdateItems();
        },
        this);
}

void TFrmNimbrel::closeEvent(QCloseEvent* Event)
{
    // With no current resource nothing is written, so the identifier remembered earlier stays. The
    // store pointer is tested before it is used.
    if (KaDBISAMDataStore1 && KaDBISAMDataStore1->Resource())
        TNimbrelSettings::SetLastResourceID(KaDBISAMDataStore1->Resource()->ResourceID());
    TForm::closeEvent(Event);
}

std::unique_ptr<TFrmNimbrel> OpenNimbrel(const TPlannerOptions& Options, const TClock* Clock)
{
    // Declared outside the try block so that the handler can name the folder. It is still empty
    // when the --data check throws, and the message then leaves the folder out.
    QString folder;
    try {
        // Not the working folder: an empty --data is a slip, not a choice.
        if (Options.DataGiven && Options.DataFolder.trimmed().isEmpty())
            throw Exception(QObject::tr("The --data option needs a folder."));
        folder = TNimbrelSettings::DataFolder(Options);
        // PrepareDataFolder reports a problem as text and an empty string means success; throwing
        // the text sends it through the same handler as the other failures.
        if (const QString problem = PrepareDataFolder(folder); !problem.isEmpty())
            throw Exception(problem);
        auto form = std::make_unique<TFrmNimbrel>(folder, Clock);
        // Initialize comes before Connect, which uses the components. If either throws, the
        // unique_ptr destroys the half-opened form before the handler runs.
        form->Initialize();
        form->Connect();
        // Remembered once it opened: a folder that failed would fail every
        // later start too.
        if (Options.DataGiven)
            TNimbrelSettings::SetDataFolder(folder);
        return form;
    } catch (const Exception& e) {
        const QString where =
            folder.isEmpty() ? QObject::tr("Nimbrel cannot open its data.")
                             : QObject::tr("Nimbrel cannot open its data in %1.").arg(QDir::toNativeSeparators(folder));
        // The form is already gone here, so the message is shown without a parent window. Callers
        // must test the result for null.
        KaServices().Dialogs().Error(where + QStringLiteral("\n\n") + e.Message(), QStringLiteral("Nimbrel"));
        return nullptr;
    }
}
