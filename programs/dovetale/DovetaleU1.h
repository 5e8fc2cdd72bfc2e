#pragma once

#include "DateTime.h"
#include "ExKaRptSetup.h"
#include "Form.h"
#include "Startup.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QPrinter;
class QSlider;
class QSplitter;
class QWidget;
class TImageList;
class TKaBDEDataStore;
class TKaClock;
class TKaContactButtonBar;
class TKaContactGrid;
class TKaControlLink;
class TKaDayView;
class TKaEventEditDialog;
class TKaFolderContainer;
class TKaLEDLabel;
class TKaMonthView;
class TKaNavBar;
class TKaPrintFormatEditDialog;
class TKaPrintPreviewDialog;
class TKaPrinter;
class TKaResource;
class TKaResourceCombo;
class TKaResourceEditDialog;
class TKaTaskEditDialog;
class TKaTaskList;
class TResourceMaintenance;
class TfrmAbout;
class TfrmReportSetup;

// The program's pictures, 32 x 32 on olive: "ROLODEX", "TODOLIST",
// "JOURNAL", "CALENDAR", "PEOPLE" and "KAPLUS". Null for any other name.
QImage DovetaleBitmap(const QString& Name);
// The same picture with its olive background left out, as the header and
// the buttons show it.
QPixmap DovetalePicture(const QString& Name);

// Where the contact dialog's countries come from: the first
// "kalocalize.xml" beside the program, two folders up from it (the old
// layout) or in the program's installed data folders; empty when none.
QString DovetaleLocalizationFile();

// The pages ShowPage knows.
enum TDovetalePage : int { pgCalendar = 0, pgContacts = 1, pgTasks = 2, pgResources = 10 };

// The planner's main window: a navigation bar switching between the
// calendar, contacts, tasks and resource maintenance pages over the store
// behind the alias "Dovetale", with the print-format commands.
class TMainForm : public TForm {
    Q_OBJECT
public:
    explicit TMainForm(const TClock* Clock = nullptr);
    ~TMainForm() override;

    // Shows one page (see TDovetalePage); any other number hides them all.
    void ShowPage(int Page);
    int CurrentPage() const { return FPage; }
    void UpdateCounters();
    // Maintenance menu: the resource maintenance page.
    void MaintenanceResourcesClick();

    // File menu.
    void EditPrintFormats();
    void LoadPrintFormats();
    void PrintReport();
    void PrintPreview();
    void PrintSetup();
    void ReportSetup();
    void About();
    // The first day of the week the calendar shows.
    TDateTime ShownWeekStart() const;
    // What "Print..." prints: the confirmed report setup, or the week the
    // calendar shows in the format "Week" until there is one.
    TReportDataRec ReportInEffect() const;

    // The commands of the unattached task and schedule menus.
    void NewTask();
    void EditTask();
    void DeleteTask();
    void AddEvent();
    void EditEvent();
    void DeleteEvent();

    TKaPrinter* Printer() const;
    // The printer "Print..." prints on and "Print Setup..." sets up.
    QPrinter* PrintTarget();

    // The platform dialogs, replaceable so tests can answer them. The
    // print dialog sets up the printer and says whether to print; the open
    // dialog returns the chosen file or an empty text.
    std::function<bool(QPrinter& Printer, QWidget* Parent)> ExecutePrintDialog;
    std::function<bool(QPrinter& Printer, QWidget* Parent)> ExecutePrinterSetup;
    std::function<QString(QWidget* Parent)> ExecuteOpenDialog;

    // Components, named as the window's parts are.
    TKaBDEDataStore* KaBDEDataStore1 = nullptr;
    TKaControlLink* KaControlLink1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TKaResourceEditDialog* KaResourceEditDialog1 = nullptr;
    TKaEventEditDialog* KaEventEditDialog1 = nullptr;
    TKaTaskEditDialog* KaTaskEditDialog1 = nullptr;
    TKaPrintPreviewDialog* KaPrintPreviewDialog1 = nullptr;
    TKaPrintFormatEditDialog* KaPrintFormatEditDialog1 = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QAction* MnuEditPrintFormats = nullptr;
    QAction* MnuLoadPrintFormats = nullptr;
    QAction* MnuPrint = nullptr;
    QAction* MnuPrintPreview = nullptr;
    QAction* MnuPrintSetup = nullptr;
    QAction* MnuReportSetup = nullptr;
    QAction* MnuExit = nullptr;
    QAction* MnuResources = nullptr;
    QAction* MnuAbout = nullptr;
    QMenu* TaskMenu = nullptr;
    QMenu* ScheduleMenu = nullptr;

    QWidget* PanelHeader = nullptr;
    QLabel* HeaderImage = nullptr;
    QLabel* LabelHeader = nullptr;
    TKaResourceCombo* KaResourceCombo1 = nullptr;
    TKaNavBar* KaNavBar1 = nullptr;
    TKaFolderContainer* Container0 = nullptr;

    QWidget* PanelCalendar = nullptr;
    QSlider* TrackBar1 = nullptr;
    TKaDayView* KaDayView1 = nullptr;
    TKaMonthView* KaMonthView1 = nullptr;
    TKaTaskList* KaTaskList2 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QSplitter* Splitter2 = nullptr;

    // The contacts, tasks and maintenance pages are made right after the
    // window first paints, or when one is shown before then (null until
    // made): CreatePages.
    QWidget* PanelContacts = nullptr;
    TKaContactGrid* KaContactGrid1 = nullptr;
    TKaContactButtonBar* KaContactButtonBar1 = nullptr;

    QWidget* PanelTasks = nullptr;
    TKaTaskList* KaTaskList1 = nullptr;

    TResourceMaintenance* PanelMaintResources = nullptr;

    TKaClock* KaClock1 = nullptr;
    TKaLEDLabel* LabelEventsLED = nullptr;
    TKaLEDLabel* LabelContactsLED = nullptr;
    TKaLEDLabel* LabelTasksLED = nullptr;

    // The report setup and about boxes, made once, right after the window
    // first paints (null until then); the accessor makes them if need be.
    std::unique_ptr<TfrmReportSetup> frmReportSetup;
    std::unique_ptr<TfrmAbout> frmAbout;
    void CreateDialogs();
    TfrmReportSetup& ReportSetupBox();
    void CreatePages();

protected:
    void CreateComponents() override;
    void FormCreate() override;
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateHeader();
    void CreateNavBar();
    void CreateCalendarPage(QWidget* Area);
    void CreateContactsPage(QWidget* Area);
    void CreateTasksPage(QWidget* Area);
    void CreateMaintenancePage(QWidget* Area);
    void CreateContainer();
    void CreateMenus();
    void NavBarItemClick(int Index);
    void NavBarFolderChanged(int Index);
    void DataStoreResourceChange(TKaResource* Resource);
    void SetCounters(int Events, int Contacts, int Tasks);
    void MatchPrintedWeek();
    // Asks for a printer and prints Format from StartDate to EndDate there.
    void PrintFormat(int Format, TDateTime StartDate, TDateTime EndDate);

    const TClock* FClock;
    int FPage = -1;
    bool FShown = false;
    bool FPainted = false;
    // Where the pages made later go.
    QWidget* FPageArea = nullptr;
    QGridLayout* FPageStack = nullptr;
    std::unique_ptr<QPrinter> FPrintTarget;
};

// Start-up: the alias "Dovetale" (pointed at --data DIR when given; made
// in the user's data folder on first start), the window created, its store
// connected and the two boxes made. On failure the error is shown, naming
// the alias and its folder, and the result is null; nothing is created in
// a folder the alias does not lead to.
std::unique_ptr<TMainForm> OpenDovetale(const TPlannerOptions& Options, const TClock* Clock = nullptr);
