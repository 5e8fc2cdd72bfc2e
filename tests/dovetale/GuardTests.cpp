// Failures reached from the window's entries from the event loop: the
// header's resource combo, the page keys and the navigation bar's mouse
// handlers. Each is shown once in a box and the window works on.
#include "DovetaleTestSupport.h"

#include "KaException.h"
#include "KaNavBar.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace kamitra::dovetale_test;

namespace {

class GuardTest : public DovetaleFixture {};

const QString PostFailed = QStringLiteral("Error posting data to the database.");

// The tasks table goes away under the window (a damaged file) while the
// user switches resources in the header.
TEST_F(GuardTest, ADamagedTableDuringAResourceSwitchIsShownOnce)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Alpha"));
    AddResource(*window, QStringLiteral("Beta"));
    TKaResourceCombo* combo = window->KaResourceCombo1;
    ASSERT_EQ(combo->count(), 2);
    const QString tasksFile = Folder + QStringLiteral("/Tasks.db");
    ASSERT_TRUE(QFileInfo::exists(tasksFile));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(tasksFile);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("DROP TABLE Tasks")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));

    Dialogs.Reset();
    combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Dialogs.Asked()[0].Text.contains(QStringLiteral("Tasks"))) << Dialogs.Asked()[0].Text.toStdString();
    ASSERT_NE(window->KaBDEDataStore1->Resource(), nullptr);
    EXPECT_EQ(combo->currentText(), window->KaBDEDataStore1->Resource()->Description());

    // The window goes on: another page from the bar, without a box.
    ClickFolder(*window, 0);
    ClickItem(*window, 1);
    EXPECT_EQ(window->CurrentPage(), pgContacts);
    EXPECT_EQ(Dialogs.Asked().size(), 1u);
}

// The window's hooks on the bar fail as a post that cannot be written
// would: reached from a page key or from the bar's mouse handlers, the
// failure is shown once, and the bar still answers the next click.
TEST_F(GuardTest, AFailingHookBehindAPageKeyOrTheBarIsShownOnce)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    TKaNavBar* bar = window->KaNavBar1;
    const auto failingPost = [](auto&&...) { throw EDBPostError(QStringLiteral("database is locked")); };
    const struct {
        const char* Name;
        std::function<void()> Arm;
        std::function<void()> Enter;
    } entries[] = {
        {"page key", [&] { bar->OnFolderChanged = failingPost; },
         [&] { QTest::keyClick(window.get(), Qt::Key_4, Qt::ControlModifier); }},
        {"folder button", [&] { bar->OnFolderChanged = failingPost; }, [&] { ClickFolder(*window, 1); }},
        {"item click", [&] { bar->OnItemClick = failingPost; }, [&] { ClickItem(*window, 2); }},
    };
    const auto folderChanged = bar->OnFolderChanged;
    const auto itemClick = bar->OnItemClick;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.Name);
        QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(bar->ActiveFolder(), 0);
        Dialogs.Reset();
        entry.Arm();
        entry.Enter();
        bar->OnFolderChanged = folderChanged;
        bar->OnItemClick = itemClick;
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        EXPECT_EQ(Dialogs.Asked()[0].Type, TMsgDlgType::mtError);
        EXPECT_TRUE(Dialogs.Asked()[0].Text.startsWith(PostFailed)) << Dialogs.Asked()[0].Text.toStdString();

        // Not left pressed or dragging: the next click opens its page.
        ClickFolder(*window, 0);
        ClickItem(*window, 1);
        EXPECT_EQ(window->CurrentPage(), pgContacts);
        EXPECT_EQ(Dialogs.Asked().size(), 1u);
    }
}

}  // namespace
