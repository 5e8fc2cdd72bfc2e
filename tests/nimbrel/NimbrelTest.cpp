// The Nimbrel window over a folder in a temporary directory, driven by real
// events: add a resource, an event and a task, close, start again and find
// them; come back to the last resource; refuse a folder it cannot use.
#include "NimbrelU1.h"

#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaDBIsamDS.h"
#include "KaData.h"
#include "KaDayView.h"
#include "KaDlgServices.h"
#include "KaEvntEditDlg.h"
#include "KaPrtFmt.h"
#include "KaResEditDlg.h"
#include "KaTaskEditDlg.h"
#include "KaTaskList.h"
#include "SampleWeek.h"
#include "SqliteRows.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using kamitra::test::WhenShown;

namespace {

// Casts the active modal widget to the form a test expects. The result is null when no modal form
// is open or when the one on top is of another class, so a scripted step can tell a wrong dialog
// from the right one before it types into it.
template <typename Form>
Form* ModalForm()
{
    return qobject_cast<Form*>(QApplication::activeModalWidget());
}

// Gives each test its own settings name, data folder, clock and services. The order of the fields
// matters: a scope takes a reference to the service declared just before it, so the service has to
// be built first and, as fields are destroyed in reverse, outlives its scope.
class NimbrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        // Settings of this test alone: ctest runs tests in parallel processes.
        SavedName = QCoreApplication::applicationName();
        // Uses Counter + 1 because the counter is raised only where Folder is built. The first
        // test in a process thus gets a name ending in -1 and the folder nimbrel-1, and the two
        // numbers stay in step.
        QCoreApplication::setApplicationName(
            QStringLiteral("NimbrelTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(Counter + 1));
        Folder = kamitra::test::PrivateDir() + QStringLiteral("/nimbrel-%1").arg(++Counter);
        TNimbrelSettings::SetLastResourceID(0);
    }
    void TearDown() override
    {
        // QSettings() finds its store through the application name, so the clearing has to come
        // before the saved name is restored. In the other order it would empty the settings under
        // the saved name and leave this test's behind.
        QSettings().clear();
        QCoreApplication::setApplicationName(SavedName);
        QStandardPaths::setTestModeEnabled(false);
    }

    // Opens the window on whatever Folder holds at the time of the call, so a test reaches another
    // folder by assigning the field first. DataGiven is always true, which makes an empty Folder
    // count as an option given without a value. A refused folder comes back as null, and the show
    // and activate steps are skipped.
    std::unique_ptr<TFrmNimbrel> Start()
    {
        auto form = OpenNimbrel(TPlannerOptions{.DataGiven = true, .DataFolder = Folder}, &Clock);
        if (form) {
            form->show();
            // Keyboard focus belongs to the active window, and the tests call setFocus on child
            // views before they send keys.
            QApplication::setActiveWindow(form.get());
        }
        return form;
    }
    void AddResource(TFrmNimbrel& Window, const QString& Name)
    {
        // The steps are handed over before the click because the click opens a modal dialog and
        // comes back only once that is closed. Code placed after the click would be too late to
        // fill it in.
        WhenShown([Name] {
            TResEditForm* form = ModalForm<TResEditForm>();
            ASSERT_NE(form, nullptr);
            QTest::keyClicks(form->DescriptionEdit, Name);
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(Window.Button1, Qt::LeftButton);
    }

    static inline int Counter = 0;
    QString SavedName;
    QString Folder;
    TFixedClock Clock{EncodeDate(2026, 12, 15) + EncodeTime(9, 0, 0, 0)};
    // Collects the message boxes the program raises, so a test can count them and read their text
    // through Asked().
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogScope{Dialogs};
    TKaLibraryServices Services;
    TScopedService<TKaServices> ServicesScope{Services};
    kamitra::test::TLocaleScope Locale{"en_US"};
};

// Fills one window with a resource, an event and a task through their dialogs, then reads them
// back from a second window. The inner block destroys the first window before the second starts,
// so what the second one finds must have come from the folder and the settings, not from objects
// still in memory.
TEST_F(NimbrelTest, ResourceEventAndTaskSurviveARestart)
{
    {
        std::unique_ptr<TFrmNimbrel> window = Start();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Nimbrel");
        auto* printer = dynamic_cast<TKaPrinter*>(window->KaControlLink1->Printer());
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->DayStart(), h_08);
        EXPECT_EQ(printer->DayEnd(), h_05);
        EXPECT_EQ(window->KaDBISAMDataStore1->Resources()->Count(), 0);
        AddResource(*window, QStringLiteral("Dr. Jones"));
        ASSERT_NE(window->KaDBISAMDataStore1->Resource(), nullptr);
        EXPECT_EQ(window->KaDBISAMDataStore1->Resource()->Description(), "Dr. Jones");

        // An event: Insert in the day view opens the event dialog.
        window->KaDayView1->setFocus();
        WhenShown([] {
            TDlgEventEdit* form = ModalForm<TDlgEventEdit>();
            ASSERT_NE(form, nullptr);
            QTest::keyClicks(form->DescriptionEdit, QStringLiteral("Rounds"));
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        QTest::keyClick(window->KaDayView1, Qt::Key_Insert);

        // A task: Insert in the task list opens the task dialog.
        window->KaTaskList1->setFocus();
        WhenShown([] {
            TTaskEditForm* form = ModalForm<TTaskEditForm>();
            ASSERT_NE(form, nullptr);
            QTest::keyClicks(form->DescriptionEdit, QStringLiteral("Order gloves"));
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        QTest::keyClick(window->KaTaskList1, Qt::Key_Insert);
        window->close();
    }
    std::unique_ptr<TFrmNimbrel> again = Start();
    ASSERT_NE(again, nullptr);
    TKaCustomDataStore* store = again->KaDBISAMDataStore1;
    ASSERT_NE(store->Resource(), nullptr);
    EXPECT_EQ(store->Resource()->Description(), "Dr. Jones");
    ASSERT_EQ(store->Resource()->Schedule()->EventCount(), 1);
    EXPECT_EQ(store->Resource()->Schedule()->GetEvent(0)->Description(), "Rounds");
    ASSERT_EQ(store->Resource()->Tasks()->Count(), 1);
    EXPECT_EQ(store->Resource()->Tasks()->GetTask(0)->Description(), "Order gloves");
    EXPECT_EQ(TNimbrelSettings::DataFolder({}), Folder);  // --data is remembered
}

TEST_F(NimbrelTest, CancellingTheResourceDialogAddsNothingAndARestartReturnsToTheLastResource)
{
    {
        std::unique_ptr<TFrmNimbrel> window = Start();
        ASSERT_NE(window, nullptr);
        // Escape goes to the dialog itself, and the count below must still be zero.
        WhenShown([] { QTest::keyClick(ModalForm<TResEditForm>(), Qt::Key_Escape); });
        QTest::mouseClick(window->Button1, Qt::LeftButton);
        EXPECT_EQ(window->KaDBISAMDataStore1->Resources()->Count(), 0);

        AddResource(*window, QStringLiteral("Room 1"));
        AddResource(*window, QStringLiteral("Room 2"));
        AddResource(*window, QStringLiteral("Room 3"));
        EXPECT_EQ(window->KaResourceCombo1->count(), 3);
        // Pick the second room in the combo.
        window->KaResourceCombo1->setFocus();
        // Home goes to the first entry whatever was selected before, and Down then moves one on,
        // from Room 1 to Room 2.
        QTest::keyClick(window->KaResourceCombo1, Qt::Key_Home);
        QTest::keyClick(window->KaResourceCombo1, Qt::Key_Down);
        // Called directly so that the check of the store's resource does not rest on the key
        // presses alone to bring the change about.
        window->KaResourceCombo1->ResourceChanged();
        ASSERT_NE(window->KaDBISAMDataStore1->Resource(), nullptr);
        EXPECT_EQ(window->KaDBISAMDataStore1->Resource()->Description(), "Room 2");
        window->close();
    }
    std::unique_ptr<TFrmNimbrel> again = Start();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->KaDBISAMDataStore1->Resource(), nullptr);
    // Room 3 was added last but Room 2 was picked last, so this tells the remembered choice apart
    // from the newest resource.
    EXPECT_EQ(again->KaDBISAMDataStore1->Resource()->Description(), "Room 2");
    EXPECT_EQ(again->KaResourceCombo1->currentText(), "Room 2");
}

// Returns an empty array when the file cannot be opened. A SHA-256 digest has 32 bytes, so a file
// that was removed in the meantime also compares unequal to its earlier digest.
QByteArray Digest(const QString& File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST_F(NimbrelTest, AFolderItCannotUseIsReportedAndLeftAlone)
{
    // A damaged table file.
    QDir().mkpath(Folder);
    {
        // The block closes the file at its end, which flushes the 4096 bytes before the digest is
        // taken and before the program opens the folder.
        QFile f(Folder + "/Resources.db");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = Digest(Folder + "/Resources.db");
    EXPECT_EQ(Start(), nullptr);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    const QString text = Dialogs.Asked()[0].Text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(Folder))) << text.toStdString();
    EXPECT_TRUE(text.contains("Resources")) << text.toStdString();
    EXPECT_EQ(Digest(Folder + "/Resources.db"), before);

    // A folder path that is a file.
    Dialogs.Reset();
    // From here Start() uses this path. Opening it for writing below creates an empty file where a
    // folder is expected.
    Folder = kamitra::test::PrivateDir() + "/not-a-folder";
    {
        QFile f(Folder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Start(), nullptr);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_TRUE(Dialogs.Asked()[0].Text.contains(QDir::toNativeSeparators(Folder)));
}

// A --data folder that cannot be used is said so in the user's words and
// is not remembered: the next start without --data opens the folder that
// worked before.
TEST_F(NimbrelTest, AFolderThatFailsIsNotRememberedAndSaysWhatIsWrong)
{
    {
        std::unique_ptr<TFrmNimbrel> window = Start();
        ASSERT_NE(window, nullptr);
        AddResource(*window, QStringLiteral("Room 1"));
        window->close();
    }
    const QString good = Folder;
    // Counter was already raised in SetUp, so the name is unique to this test within the process.
    const QString file = kamitra::test::PrivateDir() + QStringLiteral("/a-file-%1").arg(Counter);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString unwritable = kamitra::test::UnwritableFolder();
    // Pairs a folder with the words its refusal must contain. In the second case the path lies
    // below a file, and the message has to name that file rather than the full path asked for.
    const struct {
        QString Folder;
        QString Words;
    } cases[] = {
        {file, QDir::toNativeSeparators(file) + QStringLiteral(" is a file, not a folder.")},
        {file + QStringLiteral("/Data"), QDir::toNativeSeparators(file) + QStringLiteral(" is a file, not a folder.")},
        {unwritable, QDir::toNativeSeparators(unwritable) + QStringLiteral(" cannot be written.")},
        {QString(), QStringLiteral("The --data option needs a folder.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder.toStdString());
        // Drops the box of the previous case, so that the count of one below covers this case
        // alone.
        Dialogs.Reset();
        Folder = c.Folder;
        EXPECT_EQ(Start(), nullptr);
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        const QString text = Dialogs.Asked()[0].Text;
        EXPECT_TRUE(text.contains(c.Words)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("alias"), Qt::CaseInsensitive)) << text.toStdString();
    }
    Dialogs.Reset();
    // Bypasses Start(), which always passes a folder, because this start has to fall back on the
    // remembered one. After four refusals that must still be the folder from the first block.
    std::unique_ptr<TFrmNimbrel> again = OpenNimbrel({}, &Clock);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TNimbrelSettings::DataFolder({}), good);
    ASSERT_NE(again->KaDBISAMDataStore1->Resource(), nullptr);
    EXPECT_EQ(again->KaDBISAMDataStore1->Resource()->Description(), "Room 1");
}

// The window with a week of events, for the documentation. With
// KAMITRA_DOCS_DIR set the picture goes there.
TEST_F(NimbrelTest, DocsScreenshot)
{
    {
        // The first window only fills the folder. The picture is taken from a second one, which
        // shows what was posted and loaded again.
        std::unique_ptr<TFrmNimbrel> window = Start();
        ASSERT_NE(window, nullptr);
        AddResource(*window, QStringLiteral("Mara Lindqvist"));
        TKaCustomDataStore* store = window->KaDBISAMDataStore1;
        AddSampleWeek(*store, false);
        AddSampleTasks(*store);
        store->PostEvents();
        store->PostTasks();
        window->close();
    }
    std::unique_ptr<TFrmNimbrel> window = Start();
    ASSERT_NE(window, nullptr);
    window->KaDayView1->SetDate(EncodeDate(2026, 12, 15));
    window->KaDayView1->SetTopHour(h_08);
    const QImage picture = window->grab().toImage();
    ASSERT_TRUE(picture.save(kamitra::test::OutputDir() + "/nimbrel.png"));
    // The day view shows the week's events, each box with its text.
    std::vector<QRect> boxes;
    // Entries without an event are skipped. The rectangles are relative to the day view while the
    // picture covers the whole window, so each is shifted by the view's position: with the view at
    // (200, 40), a box at (10, 5) moves to (210, 45).
    for (const TKaEventRec& hit : window->KaDayView1->EventArray())
        if (hit.Event)
            boxes.push_back(hit.Rec.translated(window->KaDayView1->mapTo(window.get(), QPoint(0, 0))));
    // Without this check an empty list would leave the next one nothing to look at.
    EXPECT_FALSE(boxes.empty());
    EXPECT_EQ(kamitra::test::BlankAreas(picture, boxes), std::vector<QRect>());
    EXPECT_EQ(kamitra::test::ShownTexts(*window, picture).Blank, QStringList());
}

}  // namespace
