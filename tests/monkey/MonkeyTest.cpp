// Each dialog and both main windows under seeded random input: any crash,
// hang or error reaching the event loop fails the run, and the log's first
// lines say how to replay it (KAMITRA_MONKEY_SEED, KAMITRA_MONKEY_EVENTS).
//
// What stays unreached on purpose: the platform's file, print and page
// set-up dialogs are closed unseen (Monkey.cpp), and Dovetale's print, print
// set-up and open commands answer "cancel", so no run prints or touches a
// file outside its private folder.
#include "Monkey.h"

#include "DovetaleFormats.h"
#include "DovetaleU1.h"
#include "ExKaRptSetup.h"
#include "Guard.h"
#include "KaAlarmDlg.h"
#include "KaBDEDS.h"
#include "KaBaseDS.h"
#include "KaContactEditDlg.h"
#include "KaDBIsamDS.h"
#include "KaData.h"
#include "KaEvntEditDlg.h"
#include "KaPrtFmt.h"
#include "KaPrtFmtDlg.h"
#include "KaPrtPrvDlg.h"
#include "KaResEditDlg.h"
#include "KaSelResDlg.h"
#include "KaTaskEditDlg.h"
#include "KaWavDlg.h"
#include "MemoryDataStore.h"
#include "NimbrelU1.h"
#include "SampleWeek.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <stdexcept>

using kamitra::monkey::RunFromEnvironment;
using kamitra::monkey::TMonkey;

namespace {

TDateTime At(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0); }

// A program's store with a current resource and its week of events and
// tasks, posted, as the resource form and the views would leave it.
void FillProgramStore(TKaCustomDataStore& Store)
{
    const QString name = QStringLiteral("Dr. Jones");
    Store.Resources()->AddResource(Store.GetNextID(QStringLiteral("Resources")))->SetDescription(name);
    Store.PostResources();
    Store.Load();
    Store.SetResourceByName(name);
    ASSERT_NE(Store.Resource(), nullptr);
    AddSampleWeek(Store, true);
    AddSampleTasks(Store);
    Store.PostEvents();
    Store.PostTasks();
}

class Monkey : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        // Settings of this run alone: ctest runs the windows in parallel.
        SavedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Monkey-%1").arg(QCoreApplication::applicationPid()));
        Folder = kamitra::test::PrivateDir() + QStringLiteral("/monkey-%1").arg(++Counter);
        QDir().mkpath(Folder);
    }
    void TearDown() override
    {
        QSettings().clear();
        QCoreApplication::setApplicationName(SavedName);
        QStandardPaths::setTestModeEnabled(false);
    }

    // A resource with a week of events, tasks and contacts in memory, and a
    // control link whose printer has Dovetale's formats and the shipped
    // countries.
    void FillStore()
    {
        Store.AddResource(1, QStringLiteral("Dr. Jones"), true);
        Store.AddResource(2, QStringLiteral("Room 4"), false);
        AddSampleWeek(Store, true);
        AddSampleTasks(Store);
        TKaContacts* contacts = Store.Resource()->Contacts();
        TKaContact* contact = contacts->AddContact(Store.GetNextID(QStringLiteral("Contacts")));
        contact->SetFirstName(QStringLiteral("Priya"));
        contact->SetLastName(QStringLiteral("Raman"));
        contact->SetCountry(QStringLiteral("United States"));
        Store.PostEvents();
        Store.PostTasks();
        Store.PostContacts();
        Link.SetDataStore(&Store);
        Link.SetLocalizationFile(QStringLiteral(KAMITRA_DATA_DIR "/kalocalize.xml"));
        if (auto* printer = dynamic_cast<TKaPrinter*>(Link.Printer()))
            AddStoredFormats(*printer);
        PagePrinter.setOutputFormat(QPrinter::PdfFormat);
        PagePrinter.setOutputFileName(Folder + QStringLiteral("/page.pdf"));
    }

    TKaEvent* FirstEvent() { return Store.Resource()->Schedule()->GetEvent(0); }

    // Runs Open (a dialog's Execute) under the monkey as the programs call
    // it: through the guard, which shows what it throws in a box.
    void DriveDialog(const QString& Name, const std::function<void(TMonkey&)>& Open)
    {
        TMonkey monkey(RunFromEnvironment(Name));
        monkey.Drive([&] { Guarded([&] { Open(monkey); }); });
        Check(monkey);
    }

    static void Check(const TMonkey& Monkey)
    {
        kamitra::monkey::Say(Monkey.Summary());
        EXPECT_TRUE(Monkey.Failures().isEmpty())
            << Monkey.Failures().join(QLatin1Char('\n')).toStdString()
            << "\nreplay with: " << kamitra::monkey::ReplayCommand(Monkey.Run()).toStdString();
    }

    static inline int Counter = 0;
    QString SavedName;
    QString Folder;
    kamitra::test::TLocaleScope Locale{"en_US"};
    TFixedClock Clock{At(2026, 12, 15, 9)};
    TKaLibraryServices Services;
    TScopedService<TKaServices> ServicesScope{Services};
    TMemoryDataStore Store{nullptr, &Clock};
    TKaControlLink Link;
    QPrinter PagePrinter{QPrinter::HighResolution};
};

TEST_F(Monkey, EventDialog)
{
    FillStore();
    DriveDialog(QStringLiteral("EventDialog"), [this](TMonkey& M) {
        TKaEventEditDialog dialog;
        dialog.SetDataStore(&Store);
        dialog.SetTimeFormat(M.Random()() % 2 ? tf12Hour : tf24Hour);
        if (M.Random()() % 4 == 0)
            dialog.AddNewEvent(At(2026, 12, 16, 10), At(2026, 12, 16, 11));
        else
            dialog.Execute(FirstEvent());
    });
}

TEST_F(Monkey, TaskDialog)
{
    FillStore();
    DriveDialog(QStringLiteral("TaskDialog"), [this](TMonkey& M) {
        TKaTaskEditDialog dialog;
        dialog.SetDataStore(&Store);
        TKaTasks* tasks = Store.Resource()->Tasks();
        if (tasks->Count() == 0 || M.Random()() % 4 == 0)
            dialog.AddNewTask();
        else
            dialog.Execute(tasks->GetTask(static_cast<int>(M.Random()() % static_cast<unsigned>(tasks->Count()))));
    });
}

TEST_F(Monkey, ContactDialog)
{
    FillStore();
    DriveDialog(QStringLiteral("ContactDialog"), [this](TMonkey&) {
        TKaContactEditDialog dialog;
        dialog.SetDataStore(&Store);
        dialog.SetControlLink(&Link);
        dialog.Execute(Store.Resource()->Contacts()->GetContact(0));
    });
}

TEST_F(Monkey, ResourceDialog)
{
    FillStore();
    DriveDialog(QStringLiteral("ResourceDialog"), [this](TMonkey& M) {
        TKaResourceEditDialog dialog;
        dialog.SetDataStore(&Store);
        if (M.Random()() % 3 == 0)
            dialog.AddNewResource();
        else
            dialog.EditResource();
    });
}

TEST_F(Monkey, SelectResourceDialog)
{
    FillStore();
    DriveDialog(QStringLiteral("SelectResourceDialog"), [this](TMonkey&) { SelectResource(&Store); });
}

TEST_F(Monkey, AlarmDialog)
{
    FillStore();
    TKaEvent* event = FirstEvent();
    event->SetAlarmSet(true);
    DriveDialog(QStringLiteral("AlarmDialog"), [this, event](TMonkey&) {
        TKaNotificationDialog dialog;
        dialog.SetDataStore(&Store);
        dialog.Execute(event);
    });
}

TEST_F(Monkey, SoundDialog)
{
    // A folder of its own with two wave files to pick from.
    for (const char* name : {"/ding.wav", "/chimes.wav"})
        QFile(Folder + QString::fromLatin1(name)).open(QIODevice::WriteOnly);
    DriveDialog(QStringLiteral("SoundDialog"), [this](TMonkey& M) {
        QString path = M.Random()() % 2 ? Folder + QStringLiteral("/ding.wav") : QString();
        ExecuteSoundFinder(path);
    });
}

TEST_F(Monkey, PrintPreviewDialog)
{
    FillStore();
    DriveDialog(QStringLiteral("PrintPreviewDialog"), [this](TMonkey&) {
        TKaPrintPreviewDialog dialog;
        dialog.SetControlLink(&Link);
        dialog.SetStartDate(At(2026, 12, 14));
        dialog.SetEndDate(At(2026, 12, 20));
        dialog.SetPreviewPrinter(&PagePrinter);
        dialog.Execute();
    });
}

TEST_F(Monkey, PrintFormatEditor)
{
    FillStore();
    DriveDialog(QStringLiteral("PrintFormatEditor"), [this](TMonkey&) {
        TKaPrintFormatEditDialog dialog;
        dialog.SetControlLink(&Link);
        dialog.Execute();
    });
}

TEST_F(Monkey, ReportSetupDialog)
{
    FillStore();
    DriveDialog(QStringLiteral("ReportSetupDialog"), [this](TMonkey&) {
        TfrmReportSetup form(nullptr, &Clock);
        form.SetReportControlLink(&Link);
        form.SetReportDate(1, At(2026, 12, 14));
        form.SetReportDate(2, At(2026, 12, 20));
        form.ExecuteReportSetup();
    });
}

TEST_F(Monkey, DovetaleWindow)
{
    std::unique_ptr<TMainForm> window = OpenDovetale(TPlannerOptions{.DataGiven = true, .DataFolder = Folder}, &Clock);
    ASSERT_NE(window, nullptr);
    FillProgramStore(*window->KaBDEDataStore1);
    window->ExecutePrintDialog = [](QPrinter&, QWidget*) { return false; };
    window->ExecutePrinterSetup = [](QPrinter&, QWidget*) { return false; };
    window->ExecuteOpenDialog = [](QWidget*) { return QString(); };

    TMonkey monkey(RunFromEnvironment(QStringLiteral("DovetaleWindow")));
    monkey.DriveWindow(*window);
    Check(monkey);
}

TEST_F(Monkey, NimbrelWindow)
{
    TNimbrelSettings::SetLastResourceID(0);
    std::unique_ptr<TFrmNimbrel> window = OpenNimbrel(TPlannerOptions{.DataGiven = true, .DataFolder = Folder}, &Clock);
    ASSERT_NE(window, nullptr);
    FillProgramStore(*window->KaDBISAMDataStore1);

    TMonkey monkey(RunFromEnvironment(QStringLiteral("NimbrelWindow")));
    monkey.DriveWindow(*window);
    Check(monkey);
}

// The harness itself: an error that escapes a widget's handler ends the
// run early, names itself and leaves the forms closed.
// (A key, not a click: unwinding through Qt's mouse delivery leaks Qt's
// event point, which the sanitizer build would report.)
class TThrowingBox : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("thrown by a key"); }
};

TEST(MonkeyHarness, AnErrorReachingTheEventLoopEndsTheRunWithItsStep)
{
    TMonkey monkey(kamitra::monkey::TMonkeyRun{QStringLiteral("Harness"), 7, 5000});
    monkey.Drive([] {
        QDialog form;
        form.resize(200, 100);
        auto* box = new TThrowingBox;
        box->setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
        box->setFocus();
        form.exec();
    });
    ASSERT_EQ(monkey.Failures().size(), 1);
    EXPECT_TRUE(monkey.Failures()[0].contains(QStringLiteral("an error reached the event loop: thrown by a key")))
        << monkey.Failures()[0].toStdString();
    EXPECT_LT(monkey.Sent(), 5000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
