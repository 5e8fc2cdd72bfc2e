/*
 * Builds and runs the planner's main window over one data store. OpenDovetale settles which folder
 * the store's alias leads to, makes the window and calls Initialize; a failure there becomes an
 * error box and a null result. The store, control link and printer are made first and handed to
 * the controls and dialogs. Of the pages only the calendar is built at once; the others and two
 * boxes follow after the first paint, or sooner when a command needs them. A change of resource
 * comes back through DataStoreResourceChange, which brings the combo, the maintenance page and the
 * counters up to date.
 */
#include "DovetaleU1.h"

#include "DataFolder.h"
#include "Dialogs.h"
#include "DovetaleFormats.h"
#include "ExKaAbout.h"
#include "ExKaRptSetup.h"
#include "Guard.h"
#include "ImageList.h"
#include "KaBDEDS.h"
#include "KaBaseDS.h"
#include "KaClock.h"
#include "KaContactButtons.h"
#include "KaContactGrid.h"
#include "KaData.h"
#include "KaDayView.h"
#include "KaEvntEditDlg.h"
#include "KaLEDLabel.h"
#include "KaMisc.h"
#include "KaMonthView.h"
#include "KaNavBar.h"
#include "KaPrtFmt.h"
#include "KaPrtFmtCBox.h"
#include "KaPrtFmtDlg.h"
#include "KaPrtPrvDlg.h"
#include "KaResEditDlg.h"
#include "KaServices.h"
#include "KaTaskEditDlg.h"
#include "KaTaskList.h"
#include "KaWeekView.h"
#include "ResourceMaintenance.h"
#include "Session.h"

#include <QAction>
#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitDovetalePictures()
{
    // A static library's resources are only registered when asked for.
    Q_INIT_RESOURCE(DovetalePictures);
}

namespace {

// The store connects through this name and OpenDovetale points the same name at a folder, so both
// must use this one constant.
const QString AliasName = QStringLiteral("Dovetale");
// Days of events the store keeps on either side of its date.
constexpr int DayBuffer = 31;
// The pictures' background, which is drawn as transparent.
const QColor Olive(0x80, 0x80, 0x00);

// Changes in place the font a control already owns; its style and colour stay as they were.
void SetFont(TFont* Font, const char* Name, int Height)
{
    Font->SetName(QString::fromLatin1(Name));
    Font->SetHeight(Height);
}

QColor Qc(TColor Color) { return ToQColor(Color); }

void Show(QWidget* Widget, bool Visible)
{
    // ShowPage hides all the pages, also those CreatePages has not made yet, whose pointers are
    // still null.
    if (Widget)
        Widget->setVisible(Visible);
}

// Whether the alias "Dovetale" is there and names a folder engine.
bool FolderAlias()
{
    TSession& session = Session();
    if (!session.IsAlias(AliasName))
        return false;
    // Compared in upper case, so the case the driver was stored in does not matter. An alias
    // without a driver name counts as a folder engine too.
    const QString driver = session.GetAliasDriverName(AliasName).toUpper();
    return driver.isEmpty() || driver == QStringLiteral("STANDARD") || driver == QStringLiteral("PARADOX");
}

// The folder the alias leads to; empty when it names none.
QString AliasFolder()
{
    if (!FolderAlias())
        return {};
    // The first parameter has the form NAME=folder, so "PATH=/data/plan" gives "/data/plan". The
    // cut is at the first equals sign, which keeps a folder with one in its own name whole. An
    // alias without parameters gives an empty string here and so an empty result.
    const QString first = Session().GetAliasParams(AliasName).value(0);
    const qsizetype eq = first.indexOf(QLatin1Char('='));
    return eq >= 0 ? first.mid(eq + 1) : QString();
}

}  // namespace

QImage DovetaleBitmap(const QString& Name)
{
    // Must come before the exists test below, which would not find the pictures while they are
    // unregistered.
    InitDovetalePictures();
    const QString path = QStringLiteral(":/dovetale/pictures/") + Name;
    if (Name.isEmpty() || !QFile::exists(path))
        return {};
    // Named as PNG: finding a format by content would load every image plugin.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    // RGB32 leaves each pixel opaque, so DovetalePicture can compare whole pixel values with
    // Olive. A picture that cannot be read stays a null image through the conversion.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

QPixmap DovetalePicture(const QString& Name)
{
    const QImage image = DovetaleBitmap(Name);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(Olive.rgb(), Qt::MaskInColor)));
    return pixmap;
}

QString DovetaleLocalizationFile()
{
    const QString name = QStringLiteral("kalocalize.xml");
    const QDir programDir(QCoreApplication::applicationDirPath());
    // In order of preference: beside the program, two folders above it, then the application's own
    // data folders and the shared ones. The first that is a regular file wins, so a copy beside
    // the program hides an installed one. With none found the control link is given an empty name.
    QStringList candidates{programDir.filePath(name), programDir.filePath(QStringLiteral("../../") + name)};
    candidates += QStandardPaths::locateAll(QStandardPaths::AppDataLocation, name);
    candidates += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("kamitra/") + name);
    for (const QString& file : candidates)
        if (QFileInfo(file).isFile())
            return QDir::cleanPath(file);
    return {};
}

// ---- The window

TMainForm::TMainForm(const TClock* Clock) : FClock(Clock)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("MainForm"));
    resize(920, 640);
    // The system dialogs sit behind callable members, so a caller can put another function in
    // their place. The print, setup and load commands test for an empty one before they call it.
    // True means the user accepted.
    ExecutePrintDialog = [](QPrinter& Printer, QWidget* Parent) {
        QPrintDialog dialog(&Printer, Parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ExecutePrinterSetup = [](QPrinter& Printer, QWidget* Parent) {
        QPageSetupDialog dialog(&Printer, Parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ExecuteOpenDialog = [](QWidget* Parent) {
        QFileDialog dialog(Parent, QStringLiteral("Load Print Layouts"), QDir::currentPath());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        dialog.setNameFilters({QStringLiteral("Print layouts (*.xml)"), QStringLiteral("All files (*)")});
        dialog.selectFile(QStringLiteral("layouts.xml"));
        // Cancelling gives an empty string, which LoadPrintFormats takes as nothing to load.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

TMainForm::~TMainForm()
{
    // The order matters from here on: left to Qt, the child widgets would go only in the base
    // class's destructor, after this class's members. Deleting a child takes it off its parent's
    // list, so it is not deleted twice. A page that was not made is a null pointer, on which
    // delete does nothing.
    frmReportSetup.reset();
    frmAbout.reset();
    // The controls go before the store and link they point at.
    delete KaNavBar1;
    delete PanelCalendar;
    delete PanelContacts;
    delete PanelTasks;
    delete PanelMaintResources;
    delete KaResourceCombo1;
}

QPrinter* TMainForm::PrintTarget()
{
    // Made on first use: asking the system for its printers slows start-up.
    if (!FPrintTarget)
        FPrintTarget = std::make_unique<QPrinter>();
    // The window keeps ownership. Print dialog, printer setup, preview and print job all work on
    // this one object, so what is chosen in one holds for the next.
    return FPrintTarget.get();
}

TKaPrinter* TMainForm::Printer() const
{
    // Null until CreateComponents has made the link, and also when the link's printer is of
    // another type. The code that adds formats tests for this.
    return KaControlLink1 ? dynamic_cast<TKaPrinter*>(KaControlLink1->Printer()) : nullptr;
}

void TMainForm::CreateComponents()
{
    // The store comes first because the link, the dialogs and the controls below are all handed
    // its pointer.
    KaBDEDataStore1 = new TKaBDEDataStore(this, FClock);
    KaBDEDataStore1->SetName(QStringLiteral("KaBDEDataStore1"));
    KaBDEDataStore1->SetAliasName(AliasName);
    KaBDEDataStore1->SetDriverName(QStringLiteral("STANDARD"));
    KaBDEDataStore1->SetAutoCreateAlias(true);
    KaBDEDataStore1->SetLoginPrompt(false);
    KaBDEDataStore1->SetAutoConnect(true);
    KaBDEDataStore1->SetAutoCreate(true);
    KaBDEDataStore1->SetDayBuffer(DayBuffer);
    KaBDEDataStore1->SetEnableEventTimer(true);
    KaBDEDataStore1->SetPlayEventSounds(true);
    // One colour for each of the ten categories, matched by position: category 2 becomes "Category
    // 2" in clYellow. The loop's limit and the length of this table must change together.
    static const TColor categoryColors[] = {clNavy, clRed,     clYellow, clLime, clPurple,
                                            clTeal, clFuchsia, clOlive,  clAqua, clMaroon};
    for (int i = 0; i < 10; ++i) {
        TKaCategoryInfo* category = KaBDEDataStore1->CategoryColorMap()->Category(i);
        category->SetColor(categoryColors[i]);
        category->SetDescription(QStringLiteral("Category %1").arg(i));
    }
    // This can be called while the window is only half built, so DataStoreResourceChange tests
    // each control before it uses it.
    KaBDEDataStore1->OnResourceChange = [this](TObject*, TKaResource* Resource) { DataStoreResourceChange(Resource); };

    KaControlLink1 = new TKaControlLink(this);
    KaControlLink1->SetName(QStringLiteral("KaControlLink1"));
    KaControlLink1->SetDataStore(KaBDEDataStore1);
    KaControlLink1->SetLocalizationFile(DovetaleLocalizationFile());
    // The order decides what a search by name finds: the user's formats come first, then the
    // stored ones, and FormCreate appends the samples last. A sample has the same name as a stored
    // format and must not come before it.
    if (TKaPrinter* printer = Printer()) {
        AddUserFormats(*printer);
        AddStoredFormats(*printer);
    }

    // Still empty here. The navigation bar gets the list now, and FormCreate adds the pictures
    // later.
    ImageList1 = new TImageList(this, 32, 32);
    ImageList1->SetName(QStringLiteral("ImageList1"));

    KaResourceEditDialog1 = new TKaResourceEditDialog(this);
    KaResourceEditDialog1->SetDataStore(KaBDEDataStore1);
    KaEventEditDialog1 = new TKaEventEditDialog(this);
    KaEventEditDialog1->SetDataStore(KaBDEDataStore1);
    KaEventEditDialog1->SetTimeFormat(tf24Hour);
    KaTaskEditDialog1 = new TKaTaskEditDialog(this);
    KaTaskEditDialog1->SetDataStore(KaBDEDataStore1);
    KaPrintPreviewDialog1 = new TKaPrintPreviewDialog(this);
    KaPrintPreviewDialog1->SetDataStore(KaBDEDataStore1);
    KaPrintPreviewDialog1->SetControlLink(KaControlLink1);
    KaPrintFormatEditDialog1 = new TKaPrintFormatEditDialog(this);
    KaPrintFormatEditDialog1->SetDataStore(KaBDEDataStore1);
    KaPrintFormatEditDialog1->SetControlLink(KaControlLink1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The menus can be made before the navigation bar although the page shortcuts use it: their
    // handlers read KaNavBar1 only when a key is pressed.
    CreateMenus();
    outer->setMenuBar(MainMenu1);
    CreateHeader();
    outer->addWidget(PanelHeader);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    outer->addLayout(body, 1);
    // Needs ImageList1, which is made above.
    CreateNavBar();
    body->addWidget(KaNavBar1);
    FPageArea = new QWidget(this);
    FPageArea->setObjectName(QStringLiteral("PageArea"));
    body->addWidget(FPageArea, 1);
    FPageStack = new QGridLayout(FPageArea);
    FPageStack->setContentsMargins(0, 0, 0, 0);
    // The window opens on the calendar; the other pages wait until it shows.
    CreateCalendarPage(FPageArea);
    // Each page fills the area; ShowPage shows one at a time.
    FPageStack->addWidget(PanelCalendar, 0, 0);
    // Stays hidden until FormCreate calls ShowPage, which also sets the header to match.
    PanelCalendar->hide();
}

void TMainForm::CreatePages()
{
    // The three pages are made together, so the contacts page answers for all of them. That makes
    // the call cheap to repeat: commands call it before they use a page, and the timer set in
    // paintEvent calls it once more.
    if (PanelContacts)
        return;
    CreateContactsPage(FPageArea);
    CreateTasksPage(FPageArea);
    CreateMaintenancePage(FPageArea);
    for (QWidget* page : std::initializer_list<QWidget*>{PanelContacts, PanelTasks, PanelMaintResources}) {
        // All pages share the one grid cell, so they have to be hidden here; a new page left
        // visible would lie over the one being shown.
        FPageStack->addWidget(page, 0, 0);
        page->hide();
    }
}

void TMainForm::CreateMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Makes one menu item whose command is a member function of the window. The slot holds the
    // member pointer by value, because the lambda's own parameters are gone by the time the item
    // is chosen. The object name is set apart from the caption, so the caption can change without
    // touching code that looks the action up by name.
    auto add = [this](QMenu* Menu, const QString& Caption, const char* Name, void (TMainForm::*Command)()) {
        QAction* action = Menu->addAction(Caption);
        action->setObjectName(QLatin1String(Name));
        connect(action, &QAction::triggered, this,
                [this, Command] { Guarded([this, Command] { (this->*Command)(); }); });
        return action;
    };
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    MnuEditPrintFormats =
        add(file, QStringLiteral("Edit Print Formats..."), "EditPrintFormats1", &TMainForm::EditPrintFormats);
    MnuLoadPrintFormats =
        add(file, QStringLiteral("Load  Print Formats..."), "LoadPrintFormats1", &TMainForm::LoadPrintFormats);
    file->addSeparator();
    MnuPrint = add(file, QStringLiteral("Print..."), "Print1", &TMainForm::PrintReport);
    MnuPrintPreview = add(file, QStringLiteral("Print Preview..."), "PrintPreview1", &TMainForm::PrintPreview);
    MnuPrintSetup = add(file, QStringLiteral("Print Setup..."), "PrintSetup1", &TMainForm::PrintSetup);
    MnuReportSetup = add(file, QStringLiteral("Report Setup..."), "ReportSetup1", &TMainForm::ReportSetup);
    file->addSeparator();
    MnuExit = file->addAction(QStringLiteral("&Exit"));
    MnuExit->setObjectName(QStringLiteral("Exit1"));
    // Closing goes through closeEvent, so leaving by the menu asks about pending resource edits
    // just as the window's close button does.
    connect(MnuExit, &QAction::triggered, this, &QWidget::close);

    QMenu* maintenance = MainMenu1->addMenu(QStringLiteral("&Maintenance"));
    maintenance->setObjectName(QStringLiteral("Maintenance1"));
    MnuResources = add(maintenance, QStringLiteral("&Resources"), "Resources1", &TMainForm::MaintenanceResourcesClick);
    QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    MnuAbout = add(help, QStringLiteral("&About"), "About1", &TMainForm::About);

    // The pages from the keyboard, as the bar's items show them.
    const struct {
        // Folder is the position of the page's folder in the table in CreateNavBar: Ctrl+4 opens
        // folder 1 (Maintenance) and shows pgResources. Moving a folder there means changing the
        // number here.
        int Key, Folder, Page;
    } pageKeys[] = {
        {Qt::Key_1, 0, pgCalendar}, {Qt::Key_2, 0, pgContacts}, {Qt::Key_3, 0, pgTasks}, {Qt::Key_4, 1, pgResources}};
    for (const auto& k : pageKeys) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | k.Key), this);
        // The entry is captured by value, since pageKeys is a local table that no longer exists
        // when a key is pressed.
        connect(shortcut, &QShortcut::activated, this, Guard([this, k] {
                    KaNavBar1->SetActiveFolder(k.Folder);
                    ShowPage(k.Page);
                }));
    }

    // Menus no control shows; their commands are the window's.
    TaskMenu = new QMenu(this);
    TaskMenu->setObjectName(QStringLiteral("TaskMenu"));
    // These commands work on KaTaskList2, the calendar page's list, also while the tasks page is
    // showing.
    add(TaskMenu, QStringLiteral("New"), "NewTask1", &TMainForm::NewTask);
    add(TaskMenu, QStringLiteral("Edit"), "EditTask1", &TMainForm::EditTask);
    add(TaskMenu, QStringLiteral("Delete"), "DeleteTask1", &TMainForm::DeleteTask);
    ScheduleMenu = new QMenu(this);
    ScheduleMenu->setObjectName(QStringLiteral("ScheduleMenu"));
    add(ScheduleMenu, QStringLiteral("Add"), "AddEvent1", &TMainForm::AddEvent);
    add(ScheduleMenu, QStringLiteral("Edit"), "EditEvent1", &TMainForm::EditEvent);
    add(ScheduleMenu, QStringLiteral("Delete"), "DeleteEvent1", &TMainForm::DeleteEvent);
}

void TMainForm::CreateHeader()
{
    PanelHeader = new QWidget(this);
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    auto* row = new QHBoxLayout(PanelHeader);
    row->setContentsMargins(6, 4, 6, 4);
    HeaderImage = new QLabel(PanelHeader);
    HeaderImage->setObjectName(QStringLiteral("HeaderImage"));
    // The same size as the pixmap ShowPage draws for the header.
    HeaderImage->setFixedSize(32, 32);
    row->addWidget(HeaderImage);
    LabelHeader = new QLabel(PanelHeader);
    LabelHeader->setObjectName(QStringLiteral("LabelHeader"));
    QFont title = LabelHeader->font();
    title.setBold(true);
    title.setPixelSize(18);
    LabelHeader->setFont(title);
    QPalette palette = LabelHeader->palette();
    palette.setColor(QPalette::WindowText, Qc(clMaroon));
    LabelHeader->setPalette(palette);
    row->addWidget(LabelHeader, 1);
    auto* label = new QLabel(QStringLiteral("&Resource:"), PanelHeader);
    row->addWidget(label);
    KaResourceCombo1 = new TKaResourceCombo(this, PanelHeader);
    KaResourceCombo1->setObjectName(QStringLiteral("KaResourceCombo1"));
    KaResourceCombo1->setMinimumWidth(180);
    KaResourceCombo1->SetDataStore(KaBDEDataStore1);
    // Lets the label's Alt+R move the focus to the combo box, as a label cannot take it itself.
    label->setBuddy(KaResourceCombo1);
    row->addWidget(KaResourceCombo1);
}

void TMainForm::CreateNavBar()
{
    KaNavBar1 = new TKaNavBar(this, this);
    KaNavBar1->setObjectName(QStringLiteral("KaNavBar1"));
    KaNavBar1->setFixedWidth(110);
    KaNavBar1->SetImages(ImageList1);
    KaNavBar1->SetBackgroundColor(clInactiveCaption);
    KaNavBar1->SetDrawingStyle(dsEtchedButton);
    KaNavBar1->SetButtonHeight(20);
    KaNavBar1->SetItemSpacing(14);
    KaNavBar1->ItemFont()->SetColor(clWhite);
    KaNavBar1->SetPlaySounds(false);
    KaNavBar1->SetAllowRearrange(true);
    struct TItem {
        const char* Caption;
        int Icon;
        int Page;
    };
    // The positions in this table are used as numbers elsewhere: 0 and 1 hold items that lead to
    // pages, 2 is the container with the clock and counters. NavBarItemClick, NavBarFolderChanged,
    // CreateContainer, DataStoreResourceChange and the page shortcuts all rely on them.
    const struct {
        const char* Caption;
        TKaFolderType Kind;
        std::vector<TItem> Items;
    } folders[] = {
        {"Display", ftDefault, {{"Calendar", 3, pgCalendar}, {"Contacts", 0, pgContacts}, {"Tasks", 1, pgTasks}}},
        {"Maintenance", ftDefault, {{"Resources", 4, pgResources}}},
        {"Container Example", ftContainer, {}},
    };
    for (const auto& f : folders) {
        TKaNavFolder* folder = KaNavBar1->FolderCollection()->Add();
        folder->SetCaption(QString::fromLatin1(f.Caption));
        folder->SetFolderType(f.Kind);
        for (const TItem& i : f.Items) {
            TKaNavBtnItem* item = folder->ItemCollection()->Add();
            item->SetCaption(QString::fromLatin1(i.Caption));
            item->SetIconIndex(i.Icon);
            // Items can be dragged to other places and folders: each
            // carries its page.
            item->SetTag(i.Page);
        }
    }
    // Done before the two handlers are set, so building the bar does not call back into a window
    // whose pages do not exist yet.
    KaNavBar1->SetActiveFolder(0);
    KaNavBar1->OnItemClick = [this](TObject*, Qt::MouseButton, TShiftState, int Index) { NavBarItemClick(Index); };
    KaNavBar1->OnFolderChanged = [this](TObject*, int Index) { NavBarFolderChanged(Index); };
}

void TMainForm::CreateCalendarPage(QWidget* Area)
{
    PanelCalendar = new QWidget(Area);
    PanelCalendar->setObjectName(QStringLiteral("PanelCalendar"));
    auto* layout = new QHBoxLayout(PanelCalendar);
    layout->setContentsMargins(0, 0, 0, 0);
    // Two splitters, one inside the other: the day view on the left, and on the right Splitter2
    // with the month over the task list.
    Splitter1 = new QSplitter(Qt::Horizontal, PanelCalendar);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Without this a pane could be dragged down to nothing and would seem to have vanished.
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    auto* dayPane = new QWidget(Splitter1);
    auto* dayColumn = new QVBoxLayout(dayPane);
    dayColumn->setContentsMargins(0, 0, 0, 0);
    dayColumn->setSpacing(2);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(4, 2, 4, 2);
    auto* daysLabel = new QLabel(QStringLiteral("# Display &Days"), dayPane);
    daysLabel->setObjectName(QStringLiteral("Label1"));
    strip->addWidget(daysLabel);
    TrackBar1 = new QSlider(Qt::Horizontal, dayPane);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The slider's value is the number of days itself, from one day to a week, and goes to
    // SetNumDays unchanged.
    TrackBar1->setRange(1, 7);
    TrackBar1->setValue(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setMaximumWidth(160);
    daysLabel->setBuddy(TrackBar1);
    strip->addWidget(TrackBar1);
    strip->addStretch(1);
    dayColumn->addLayout(strip);

    KaDayView1 = new TKaDayView(this, dayPane);
    KaDayView1->setObjectName(QStringLiteral("KaDayView1"));
    KaDayView1->SetDataStore(KaBDEDataStore1);
    KaDayView1->SetControlLink(KaControlLink1);
    KaDayView1->SetReadOnly(false);
    KaDayView1->SetDrawingStyle(ds3d);
    SetFont(KaDayView1->Font(), "MS Sans Serif", -11);
    SetFont(KaDayView1->HeadAttributes()->Font(), "Tahoma", -13);
    SetFont(KaDayView1->RowHeadAttributes()->HourFont(), "Tahoma", -24);
    SetFont(KaDayView1->RowHeadAttributes()->MinuteFont(), "Tahoma", -12);
    KaDayView1->SetShowResourceName(true);
    KaDayView1->SetDateLabelFormat(QStringLiteral("dddd, mmmm dd"));
    KaDayView1->SetGranularity(gr30Min);
    KaDayView1->SetDefaultTopHour(h_07);
    KaDayView1->SetTimeFormat(tf24Hour);
    KaDayView1->setFocusPolicy(Qt::StrongFocus);
    dayColumn->addWidget(KaDayView1, 1);
    // Connected after the slider got its first value, so the day view hears of it only when the
    // value changes later.
    connect(TrackBar1, &QSlider::valueChanged, this, Guard([this](int Value) { KaDayView1->SetNumDays(Value); }));

    Splitter2 = new QSplitter(Qt::Vertical, Splitter1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    KaMonthView1 = new TKaMonthView(this, Splitter2);
    KaMonthView1->setObjectName(QStringLiteral("KaMonthView1"));
    KaMonthView1->SetDataStore(KaBDEDataStore1);
    KaMonthView1->SetControlLink(KaControlLink1);
    KaMonthView1->SetDateLabelFormat(QStringLiteral("mmmm yyyy"));
    KaMonthView1->SetWeekStartsOn(dtSunday);
    KaMonthView1->SetKBNavigation(true);
    KaMonthView1->SetDrawingStyle(ds3d);
    SetFont(KaMonthView1->DayHeadAttributes()->Font(), "Tahoma", -13);
    SetFont(KaMonthView1->DayNumberFont(), "MS Sans Serif", -11);
    SetFont(KaMonthView1->EventFont(), "MS Sans Serif", -11);
    KaMonthView1->SetShowEvents(true);
    KaMonthView1->SetOffDayColor(clSilver);
    KaMonthView1->SetSelectedDayColor(clRed);
    KaMonthView1->setFocusPolicy(Qt::StrongFocus);

    KaTaskList2 = new TKaTaskList(this, Splitter2, FClock);
    KaTaskList2->setObjectName(QStringLiteral("KaTaskList2"));
    KaTaskList2->SetDataStore(KaBDEDataStore1);
    KaTaskList2->SetControlLink(KaControlLink1);
    KaTaskList2->SetReadOnly(false);
    KaTaskList2->DisplayOptions()->SetShowCompletedTasks(true);
    KaTaskList2->DisplayOptions()->SetShowDueDate(true);
    KaTaskList2->SetDrawingStyle(ds3d);
    KaTaskList2->setFocusPolicy(Qt::StrongFocus);
    Splitter2->setSizes({300, 260});
    Splitter1->setSizes({440, 350});
    // The day view takes the extra width when the window grows, as the right side has no stretch
    // of its own.
    Splitter1->setStretchFactor(0, 1);
    // Each call links one pair, so the chain has to be set from front to back: slider, day view,
    // month, task list.
    setTabOrder(TrackBar1, KaDayView1);
    setTabOrder(KaDayView1, KaMonthView1);
    setTabOrder(KaMonthView1, KaTaskList2);
}

void TMainForm::CreateContactsPage(QWidget* Area)
{
    PanelContacts = new QWidget(Area);
    PanelContacts->setObjectName(QStringLiteral("PanelContacts"));
    auto* layout = new QHBoxLayout(PanelContacts);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    KaContactGrid1 = new TKaContactGrid(this, PanelContacts);
    KaContactGrid1->setObjectName(QStringLiteral("KaContactGrid1"));
    KaContactGrid1->SetDataStore(KaBDEDataStore1);
    KaContactGrid1->SetControlLink(KaControlLink1);
    KaContactGrid1->SetAllowInPlaceEditing(false);
    KaContactGrid1->SetColumnWidth(145);
    KaContactGrid1->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(KaContactGrid1, 1);

    KaContactButtonBar1 = new TKaContactButtonBar(this, PanelContacts);
    KaContactButtonBar1->setObjectName(QStringLiteral("KaContactButtonBar1"));
    KaContactButtonBar1->SetRadioStyle(true);
    // Adds bold to the styles the font already has instead of replacing them.
    KaContactButtonBar1->Font()->SetStyle(KaContactButtonBar1->Font()->Style() | fsBold);
    // The border is counted on both sides: a button of 60 with a border of 2 would need 64. The
    // width is fixed, so the grid gets whatever else the page has.
    KaContactButtonBar1->setFixedWidth(KaContactButtonBar1->ButtonWidth() + 2 * KaContactButtonBar1->BorderWidth());
    KaContactButtonBar1->SetContactGrid(KaContactGrid1);
    layout->addWidget(KaContactButtonBar1);
}

void TMainForm::CreateTasksPage(QWidget* Area)
{
    PanelTasks = new QWidget(Area);
    PanelTasks->setObjectName(QStringLiteral("PanelTasks"));
    auto* layout = new QHBoxLayout(PanelTasks);
    layout->setContentsMargins(0, 0, 0, 0);
    // A second list over the same store as KaTaskList2, so both show the current resource's tasks.
    // Which task is active is a matter of each list.
    KaTaskList1 = new TKaTaskList(this, PanelTasks, FClock);
    KaTaskList1->setObjectName(QStringLiteral("KaTaskList1"));
    KaTaskList1->SetDataStore(KaBDEDataStore1);
    KaTaskList1->SetControlLink(KaControlLink1);
    // Users come to this page to manage their tasks: it edits as the
    // calendar page's list does, and a task ticked today stays listed so
    // the tick can be taken back.
    KaTaskList1->SetReadOnly(false);
    KaTaskList1->DisplayOptions()->SetShowCompletedTasks(true);
    KaTaskList1->DisplayOptions()->SetShowDueDate(true);
    KaTaskList1->SetDrawingStyle(ds3d);
    KaTaskList1->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(KaTaskList1);
}

void TMainForm::CreateMaintenancePage(QWidget* Area)
{
    // The page gets Guarded as a callback, so its own commands run the way the window's do. The
    // callback holds a bare pointer to the window, which stays valid because the destructor
    // deletes this page first.
    PanelMaintResources = new TResourceMaintenance(
        this, KaBDEDataStore1, KaResourceEditDialog1, [this](const std::function<void()>& Action) { Guarded(Action); },
        Area);
    // A purge may leave the store with another resource or with none. Passing on whatever is
    // current now refreshes everything, and a null resource sets the counters to zero.
    PanelMaintResources->OnResourcePurged = [this] { DataStoreResourceChange(KaBDEDataStore1->Resource()); };
}

void TMainForm::CreateContainer()
{
    // The bar makes the container's panel once it has loaded.
    Container0 = KaNavBar1->ContainerOf(KaNavBar1->FolderCollection()->Items(2));
    // Clock and counters then stay null, which FormCreate and SetCounters allow for.
    if (!Container0)
        return;
    auto* column = new QVBoxLayout(Container0);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);
    KaClock1 = new TKaClock(this, Container0, FClock);
    KaClock1->setObjectName(QStringLiteral("KaClock1"));
    KaClock1->SetDisplayMode(dmAnalog);
    KaClock1->SetClockMode(cmClock);
    KaClock1->setFixedSize(90, 90);
    column->addWidget(KaClock1, 0, Qt::AlignHCenter);
    // Adds a white caption with a five-cell number display below it, and returns the display so
    // the counters can be set later. Each call appends to the column, so the order of the calls is
    // the order on the screen.
    auto led = [this, column](const char* Name, const char* Caption) {
        auto* label = new QLabel(QString::fromLatin1(Caption), Container0);
        QPalette white = label->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(white);
        column->addWidget(label);
        auto* l = new TKaLEDLabel(this, Container0);
        l->setObjectName(QLatin1String(Name));
        l->SetColumns(5);
        l->SetOnColor(clLime);
        l->SetBgColor(clGreen);
        // A darker green than a lit cell, so unlit cells still show faintly.
        l->SetOffColor(RGBColor(0, 96, 0));
        l->SetCaption(QStringLiteral("0"));
        // The label sizes itself to its cells; the layout keeps that size.
        l->setFixedSize(l->GridSize());
        column->addWidget(l, 0, Qt::AlignLeft);
        return l;
    };
    LabelEventsLED = led("LabelEventsLED", "Loaded Events:");
    LabelContactsLED = led("LabelContactsLED", "Contacts:");
    LabelTasksLED = led("LabelTasksLED", "Tasks:");
    column->addStretch(1);
}

void TMainForm::FormCreate()
{
    // The order gives the pictures their numbers, which the items in CreateNavBar refer to. A new
    // picture belongs at the end; one put in between would shift the icons after it.
    for (const char* name : {"ROLODEX", "TODOLIST", "JOURNAL", "CALENDAR", "PEOPLE"})
        ImageList1->Add(DovetaleBitmap(QString::fromLatin1(name)));
    ShowPage(pgCalendar);
    if (TKaPrinter* printer = Printer())
        AddSampleFormats(*printer);
    // Comes after the first ShowPage, which does not need the container. Its panel may be missing,
    // hence the test of KaClock1 that follows.
    CreateContainer();
    if (KaClock1)
        KaClock1->SetActive(true);
}

void TMainForm::CreateDialogs()
{
    // Both boxes are made together, so the first answers for the second as well.
    if (frmReportSetup)
        return;
    frmReportSetup = std::make_unique<TfrmReportSetup>(this, FClock);
    frmAbout = std::make_unique<TfrmAbout>(this, FClock);
}

void TMainForm::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    // Qt sends a show event each time the window is shown again after being hidden. Choosing the
    // first resource then would undo the user's own choice.
    if (FShown)
        return;
    FShown = true;
    Guarded([this] {
        // A store without resources is left as it is: nothing is selected, and the counters keep
        // their zeros.
        if (KaBDEDataStore1->Resources()->Count() == 0)
            return;
        TKaResource* first = KaBDEDataStore1->Resources()->Items(0);
        if (KaBDEDataStore1->Resource() == first) {
            // Connecting loaded it already: only the window needs to hear.
            DataStoreResourceChange(first);
            return;
        }
        // Through the identifier, so the window hears of the change.
        KaBDEDataStore1->SetResourceID(first->ResourceID());
    });
}

void TMainForm::paintEvent(QPaintEvent* Event)
{
    TForm::paintEvent(Event);
    if (FPainted)
        return;
    // Set before the timer is started, so further paints do not queue the work again. A zero timer
    // fires only once control is back in the event loop, after this paint is done.
    FPainted = true;
    // The report setup and about boxes and the pages not shown are made
    // once, right after the window first shows; a command before then
    // makes them itself.
    QTimer::singleShot(0, this, Guard([this] {
                           CreateDialogs();
                           CreatePages();
                       }));
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    // Edits of the resource fields not yet applied are not dropped unasked.
    if (PanelMaintResources && PanelMaintResources->EditsPending() &&
        KaServices().Dialogs().Confirm(QStringLiteral("Apply the changes to the resource before closing?"), {}, this)) {
        // Whether this worked is read from EditsPending below: applied edits are no longer
        // pending.
        Guarded([this] { PanelMaintResources->BtnApplyResClick(); });
        if (PanelMaintResources->EditsPending()) {
            // Applying failed (and said why): the edits are still only in
            // the fields, so the window stays.
            Event->ignore();
            return;
        }
    }
    // Reached when nothing was pending, when the edits were applied, and when the user declined to
    // apply them; in the last case they are lost with the window.
    TForm::closeEvent(Event);
}

// ---- Pages

void TMainForm::ShowPage(int Page)
{
    // Picture and title of each page's header. A page added here also needs its panel in the two
    // places below that name the panels.
    static const struct {
        int Page;
        const char* Bitmap;
        const char* Title;
    } pages[] = {
        {pgCalendar, "CALENDAR", "Calendar"},
        {pgContacts, "ROLODEX", "Contacts"},
        {pgTasks, "TODOLIST", "Task List"},
        {pgResources, "PEOPLE", "Resource Maintenance"},
    };
    // Another page may be asked for before the timer has made it, for example by a shortcut
    // pressed right after the start. The calendar is left out so that the first ShowPage does not
    // build all the pages.
    if (Page != pgCalendar)
        CreatePages();
    // Hiding all of them first means the page that was showing need not be known.
    for (QWidget* panel :
         std::initializer_list<QWidget*>{PanelCalendar, PanelContacts, PanelTasks, PanelMaintResources})
        Show(panel, false);
    FPage = Page;
    const auto* page =
        std::find_if(std::begin(pages), std::end(pages), [Page](const auto& p) { return p.Page == Page; });
    // An unknown page number leaves no panel visible and the header as it was, though FPage
    // already holds the number.
    if (page == std::end(pages))
        return;
    QWidget* panel = Page == pgCalendar   ? PanelCalendar
                     : Page == pgContacts ? PanelContacts
                     : Page == pgTasks    ? PanelTasks
                                          : PanelMaintResources;
    Show(panel, true);
    LabelHeader->setText(QString::fromLatin1(page->Title));
    // The fields are filled each time the page comes up, as the resource may have changed since.
    if (Page == pgResources)
        PanelMaintResources->ShowResourceFields();
    // The picture has transparent parts, so it is drawn over a pixmap filled with the button
    // colour.
    QPixmap header(32, 32);
    header.fill(palette().color(QPalette::Button));
    {
        // In a block of its own, so the painter has finished before the label takes the pixmap.
        QPainter painter(&header);
        painter.drawPixmap(0, 0, DovetalePicture(QString::fromLatin1(page->Bitmap)));
    }
    HeaderImage->setPixmap(header);
}

void TMainForm::NavBarItemClick(int Index)
{
    // Without rearranging, an item's page is its index (in folder 0) or
    // its index + 10 (in folder 1); the tag keeps it when items move.
    const int folder = KaNavBar1->ActiveFolder();
    // The container folder has no items that lead to a page.
    if (folder != 0 && folder != 1)
        return;
    const TKaNavFolder* active = KaNavBar1->FolderCollection()->Items(folder);
    // An index outside the folder's items is ignored. The page comes from the item's tag, so the
    // calendar item still opens the calendar after it was dragged into folder 1.
    if (Index >= 0 && Index < active->ItemCollection()->Count())
        ShowPage(active->ItemCollection()->Items(Index)->Tag());
}

void TMainForm::NavBarFolderChanged(int Index)
{
    // The counts are brought up to date when the container folder opens. Until then they can be
    // zero, because DataStoreResourceChange counts only while that folder is open.
    if (Index == 2)
        UpdateCounters();
}

void TMainForm::DataStoreResourceChange(TKaResource* Resource)
{
    if (KaResourceCombo1)
        KaResourceCombo1->UpdateItems();
    // Null until CreatePages has run. A page made later reads the resource when ShowPage calls
    // ShowResourceFields.
    if (PanelMaintResources)
        PanelMaintResources->ResourceChanged();
    // Counting is worth doing only while the counters can be seen. With another folder open they
    // are cleared, so no numbers of the previous resource stay behind, and NavBarFolderChanged
    // counts afresh when the folder opens.
    if (KaNavBar1 && KaNavBar1->ActiveFolder() == 2 && Resource)
        UpdateCounters();
    else
        SetCounters(0, 0, 0);
}

void TMainForm::SetCounters(int Events, int Contacts, int Tasks)
{
    // The three displays are made together in CreateContainer, so one test covers them all.
    if (!LabelEventsLED)
        return;
    LabelEventsLED->SetCaption(QString::number(Events));
    LabelContactsLED->SetCaption(QString::number(Contacts));
    LabelTasksLED->SetCaption(QString::number(Tasks));
}

void TMainForm::UpdateCounters()
{
    TKaResource* resource = KaBDEDataStore1->Resource();
    if (!resource) {
        SetCounters(0, 0, 0);
        return;
    }
    // Counts what the store has in memory. For events that is the part of the schedule it has
    // loaded, which is why their caption says "Loaded Events:".
    SetCounters(resource->Schedule()->EventCount(), resource->Contacts()->Count(), resource->Tasks()->Count());
}

// ---- Resource maintenance

void TMainForm::MaintenanceResourcesClick()
{
    ShowPage(pgResources);
    // Folder 1 is Maintenance. Selecting it keeps the bar in step with the page;
    // NavBarFolderChanged has nothing to do for this folder.
    KaNavBar1->SetActiveFolder(1);
}

// ---- The unattached menus

void TMainForm::NewTask() { KaTaskEditDialog1->AddNewTask(); }

void TMainForm::EditTask()
{
    // With no task selected the command offers a new one instead of doing nothing.
    if (TKaTask* task = KaTaskList2->ActiveTask())
        KaTaskEditDialog1->Execute(task);
    else
        KaTaskEditDialog1->AddNewTask();
}

void TMainForm::DeleteTask()
{
    if (KaTaskList2->ActiveTask())
        KaTaskList2->DeleteActiveTask(true);
    else
        KaServices().Dialogs().Information(QStringLiteral("You must select a task to delete"), {}, this);
}

void TMainForm::AddEvent()
{
    // The active line's times fall on the day of the active column.
    const int row = std::max(KaDayView1->ActiveRow(), 0);
    // Without a selection the row and column are below zero and count as 0, so the new event falls
    // on the first day shown. Column 2 of a view that starts on a Monday gives the Wednesday.
    const TDateTime day = DateOf(KaDayView1->Date()) + std::max(KaDayView1->ActiveCol(), 0);
    // The end is the start of the next line, so the event is exactly one line long: half an hour
    // at gr30Min.
    KaEventEditDialog1->AddNewEvent(day + LineToStartTime(row, KaDayView1->Granularity()),
                                    day + LineToStartTime(row + 1, KaDayView1->Granularity()));
}

void TMainForm::EditEvent()
{
    // With no event selected the command becomes AddEvent, at the active line.
    if (TKaEvent* event = KaDayView1->ActiveEvent())
        KaEventEditDialog1->Execute(event);
    else
        AddEvent();
}

void TMainForm::DeleteEvent()
{
    // Without a selected event there is nothing to delete either; say so
    // rather than do nothing.
    if (KaDayView1->ActiveRow() < 0 || KaDayView1->ActiveCol() < 0 || !KaDayView1->ActiveEvent())
        KaServices().Dialogs().Information(QStringLiteral("You must select a schedule item to delete"), {}, this);
    else
        KaDayView1->DeleteActiveEvent(true);
}

// ---- File menu

void TMainForm::EditPrintFormats()
{
    // A layout prints each view through the window's own, the contact grid among them.
    CreatePages();
    KaPrintFormatEditDialog1->Execute();
}

void TMainForm::LoadPrintFormats()
{
    // A missing dialog function and a cancelled dialog both give an empty name, and the formats
    // stay as they are.
    const QString file = ExecuteOpenDialog ? ExecuteOpenDialog(this) : QString();
    if (!file.isEmpty())
        Printer()->LoadFormats(file, false);
}

TDateTime TMainForm::ShownWeekStart() const
{
    // The time of day is dropped first, so the result is a whole day. With weeks that start on
    // Sunday, Wednesday the 15th gives Sunday the 12th.
    return GetStartOfWeek(DateOf(KaMonthView1->Date()), KaMonthView1->WeekStartsOn());
}

TReportDataRec TMainForm::ReportInEffect() const
{
    // Until a report setup is confirmed, Print prints the week the
    // calendar shows, a page a week.
    if (ReportData.ReportFormatName.isEmpty() && ReportData.ReportStartDate == 0 && ReportData.ReportEndDate == 0) {
        const TDateTime start = ShownWeekStart();
        // Both days belong to the range, so start + 6 makes a full week: Sunday the 12th to
        // Saturday the 18th. The "Week" format advances seven days a page, which makes that one
        // page.
        return {start, start + 6, QStringLiteral("Week")};
    }
    return ReportData;
}

void TMainForm::MatchPrintedWeek()
{
    // A printed week starts on the weekday the calendar's weeks start on.
    if (auto* week = dynamic_cast<TKaWeekView*>(Printer()->HiddenRenderer(itWeekView)))
        week->SetWeekStartsOn(KaMonthView1->WeekStartsOn());
}

void TMainForm::PrintFormat(int Format, TDateTime StartDate, TDateTime EndDate)
{
    // The printer draws through the window's own controls, some of which are on pages that may not
    // be made yet.
    CreatePages();
    // The user is asked before the printer is touched: after a cancel the active format and the
    // week's start are still what they were.
    if (!ExecutePrintDialog || !ExecutePrintDialog(*PrintTarget(), this))
        return;
    // Repeated before each print and preview, because the month view's first weekday may have
    // changed since the last one.
    MatchPrintedWeek();
    TKaPrinter* printer = Printer();
    printer->SetActiveFormat(Format);
    // PrintRange opens the job and ends it also when it fails.
    printer->PrintRange(PrintTarget(), StartDate, EndDate);
}

void TMainForm::PrintReport()
{
    CreatePages();
    // One record gives both the format and the dates, so a confirmed report setup changes them
    // together and they cannot come from different sources.
    const TReportDataRec report = ReportInEffect();
    PrintFormat(Printer()->FindFormat(report.ReportFormatName), report.ReportStartDate, report.ReportEndDate);
}

void TMainForm::PrintPreview()
{
    CreatePages();
    TKaPrinter* printer = Printer();
    // With no format there would be nothing for the preview to draw, so it is not opened at all.
    if (printer->PrintFormats()->Count() == 0) {
        KaServices().Dialogs().Information(QStringLiteral("No print format defined"), {}, this);
        return;
    }
    MatchPrintedWeek();
    // The preview opens on the report's format; the user may pick another
    // there, and Print prints the one it shows, over the dates it shows.
    if (const int format = printer->FindFormat(ReportInEffect().ReportFormatName); format >= 0)
        printer->SetActiveFormat(format);
    // The range comes from the month view's date, not from the report: with the 1st selected it
    // runs to the 31st. The same two values go to the preview and to the print below.
    const TDateTime start = KaMonthView1->Date(), end = KaMonthView1->Date() + 30;
    KaPrintPreviewDialog1->SetPreviewPrinter(PrintTarget());
    KaPrintPreviewDialog1->SetStartDate(start);
    KaPrintPreviewDialog1->SetEndDate(end);
    // The active format is read only after the dialog has closed, so a format picked in the
    // preview is the one that gets printed.
    if (KaPrintPreviewDialog1->Execute())
        PrintFormat(printer->ActiveFormat(), start, end);
}

void TMainForm::PrintSetup()
{
    // The result is not needed: an accepted dialog has already written its settings to the shared
    // printer, and a cancelled one has left it alone.
    if (ExecutePrinterSetup)
        ExecutePrinterSetup(*PrintTarget(), this);
}

TfrmReportSetup& TMainForm::ReportSetupBox()
{
    // The box may be asked for before the timer has made it. The window owns it, so the reference
    // is good for as long as the window lives.
    CreateDialogs();
    return *frmReportSetup;
}

void TMainForm::ReportSetup()
{
    CreatePages();
    TfrmReportSetup& box = ReportSetupBox();
    // The box opens on the week the calendar shows and on the format last
    // confirmed ("Week" until then), which the list selects as the active one.
    const TDateTime start = ShownWeekStart();
    // Box date 1 is the first day and 2 the last, again seven days with both ends counted.
    box.SetReportDate(1, start);
    box.SetReportDate(2, start + 6);
    if (const int format = Printer()->FindFormat(ReportInEffect().ReportFormatName); format >= 0)
        Printer()->SetActiveFormat(format);
    // The link has to be in place and the format active before the list is refreshed, since the
    // refresh picks the entry to select from them.
    box.SetReportControlLink(KaControlLink1);
    box.KaPrintFormatComboBox1->RefreshFormatList();
    box.ExecuteReportSetup();
}

void TMainForm::About()
{
    // Makes the boxes if the command comes before the timer has fired.
    CreateDialogs();
    frmAbout->Execute();
}

// ---- Start-up

std::unique_ptr<TMainForm> OpenDovetale(const TPlannerOptions& Options, const TClock* Clock)
{
    // Declared outside the try block, so the error message can still name the folder that failed.
    QString folder;
    try {
        // --data: the user names the folder.
        if (Options.DataGiven) {
            if (Options.DataFolder.trimmed().isEmpty())
                throw Exception(QObject::tr("The --data option needs a folder."));
            // Made, and checked, before the session is led there for good.
            folder = QDir(Options.DataFolder).absolutePath();
            // An empty text means the folder can be used. A problem is raised here, while the
            // alias still leads to the earlier folder.
            if (const QString problem = PrepareDataFolder(folder); !problem.isEmpty())
                throw Exception(problem);
            // The old alias has to go first, so the name leads to the new folder alone. The folder
            // was made absolute above: a relative one would, once remembered, mean another place
            // when the program is started from elsewhere.
            Session().DeleteAlias(AliasName);
            Session().AddStandardAlias(AliasName, folder, QStringLiteral("PARADOX"));
        } else if (FolderAlias()) {
            // A folder the user set up must exist and be usable: the engine
            // would otherwise make an empty database somewhere unexpected.
            folder = AliasFolder();
            // This folder is only checked, not prepared as the --data one is.
            if (const QString problem = DataFolderProblem(folder); !problem.isEmpty())
                throw Exception(problem);
        }
        // With neither --data nor a folder alias no folder is settled here; the store is set up in
        // CreateComponents to make its alias itself.
        auto form = std::make_unique<TMainForm>(Clock);
        // If this raises, the unique_ptr destroys the half-built window before the handler below
        // runs, so the window no longer uses the session when it is reloaded.
        form->Initialize();
        // Remembered once it opened: a folder that failed would fail every
        // later start too.
        if (Options.DataGiven)
            Session().SaveConfigFile();
        return form;
    } catch (const Exception& e) {
        // Back to the folder that was remembered, not the one that failed.
        if (Options.DataGiven)
            Session().Reload();
        // Nothing was settled before the failure, so the message names the folder the alias leads
        // to now, if it has one.
        if (folder.isEmpty())
            folder = AliasFolder();
        const QString where =
            folder.isEmpty()
                ? QObject::tr("Dovetale cannot open its data.")
                : QObject::tr("Dovetale cannot open its data in %1.").arg(QDir::toNativeSeparators(folder));
        KaServices().Dialogs().Error(where + QStringLiteral("\n\n") + e.Message(), QStringLiteral("Dovetale"));
        // Null tells the caller that there is no window; the user has already seen the reason.
        return nullptr;
    }
}
