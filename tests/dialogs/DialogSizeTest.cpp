// Every dialog of the library, opened the way a program opens it, is at
// least as large as its layout asks and shows every field of every page
// whole: nothing sticks out of the form or out of the widget that holds it.
#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaAlarmDlg.h"
#include "KaBaseDS.h"
#include "KaContactEditDlg.h"
#include "KaData.h"
#include "KaEvntEditDlg.h"
#include "KaResEditDlg.h"
#include "KaSelResDlg.h"
#include "KaTaskEditDlg.h"
#include "KaWavDlg.h"
#include "MemoryDataStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QTabWidget>

using kamitra::test::WhenShown;

namespace {

// Opens dialogs through their own calls, measures each modal form while it is on screen and
// expects an empty list of faults. The table in the test pairs a label with a function that opens
// one dialog. FaultsOf registers a callback and runs that function; the callback passes the form
// to SizeFaults, which asks Clipped about the widgets showing on each tab page. Faults travel back
// as text, so a failed comparison prints which widget sticks out of which parent. The fixture
// supplies the event, task and contact to edit, under a fixed clock and locale.
TDateTime At(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0); }

// Falls back to the class name, so a fault still says something about a widget that was given no
// object name.
QString NameOf(const QWidget* W)
{
    return W->objectName().isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : W->objectName();
}

// The visible widgets that do not lie whole inside their parent, up to the
// form; what a scroll area scrolls is left out.
QStringList Clipped(QWidget& Form)
{
    QStringList clipped;
    // The search is recursive, so nested widgets are each tested against their direct parent, not
    // against the form.
    for (QWidget* w : Form.findChildren<QWidget*>()) {
        // Widgets on a tab page that is not current are not visible and drop out here, which is
        // why SizeFaults has to switch pages. A window's geometry is in screen coordinates and
        // cannot be compared with its parent's rectangle.
        if (!w->isVisible() || w->isWindow())
            continue;
        QWidget* parent = w->parentWidget();
        // The content of a scroll area is a child of its viewport and may rightly be larger than
        // it.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr);
            area && area->viewport() == parent)
            continue;
        // Both rectangles are in the parent's coordinates. In a parent 100 wide, a child at x 90
        // with width 20 covers 90 to 109, passes the last column 99 and is reported.
        if (!parent->rect().contains(w->geometry()))
            clipped << NameOf(w) + QStringLiteral(" in ") + NameOf(parent);
    }
    return clipped;
}

// What the shown form gets wrong, page by page.
QStringList SizeFaults(QWidget& Form)
{
    QStringList faults;
    // A form without a layout has no minimum to be held to and goes straight on to the clipping
    // check.
    if (Form.layout() &&
        (Form.width() < Form.minimumSizeHint().width() || Form.height() < Form.minimumSizeHint().height()))
        faults << QStringLiteral("form %1x%2 below its layout's %3x%4")
                      .arg(Form.width())
                      .arg(Form.height())
                      .arg(Form.minimumSizeHint().width())
                      .arg(Form.minimumSizeHint().height());
    const QList<QTabWidget*> tabs = Form.findChildren<QTabWidget*>();
    // With tabs present the loop below does this check instead, once per page.
    if (tabs.isEmpty())
        faults << Clipped(Form);
    for (QTabWidget* tab : tabs)
        for (int i = 0; i < tab->count(); ++i) {
            tab->setCurrentIndex(i);
            // Switching the page may only post a layout request. Delivering it now makes the
            // geometry read by Clipped current.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const QString& c : Clipped(Form))
                faults << tab->tabText(i) + QStringLiteral(": ") + c;
        }
    // Equal texts arise when, say, two unnamed labels stick out of the same parent. A widget
    // outside the tabs is still listed once per page, because the tab prefix differs.
    faults.removeDuplicates();
    return faults;
}

// Members are built in the order declared and destroyed in reverse, so Clock must stay ahead of
// Store, and Dialogs ahead of DialogScope, which refer to them.
class DialogSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Dr. Jones"), true);
        Event = Store.AddEvent(At(2026, 12, 15, 10), At(2026, 12, 15, 11), QStringLiteral("Checkup"));
        Task = Store.Resource()->Tasks()->AddTask(7);
        Task->SetDescription(QStringLiteral("Order gloves"));
        Contact = Store.Resource()->Contacts()->AddContact(5);
        Contact->SetFirstName(QStringLiteral("Ann"));
        Contact->SetLastName(QStringLiteral("Lee"));
        Link.SetLocalizationFile(QStringLiteral(KAMITRA_DATA_DIR "/kalocalize.xml"));
    }
    // Runs Open, which shows a modal form, and records what is wrong with
    // that form once it shows; then closes it.
    QStringList FaultsOf(const std::function<void()>& Open)
    {
        QStringList faults;
        bool shown = false;
        // Must be registered before Open, which blocks in the modal form. The captured locals are
        // still alive then, as the callback runs while Open is on the stack.
        WhenShown([&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!form)
                return;
            shown = true;
            faults = SizeFaults(*form);
            // Ends the modal loop; without it Open would not return.
            form->reject();
        });
        Open();
        // Without this a dialog that never appeared would yield an empty list and pass.
        if (!shown)
            faults << QStringLiteral("no form shown");
        return faults;
    }

    kamitra::test::TLocaleScope Locale{"en_US"};
    TFixedClock Clock{At(2026, 12, 15, 9)};
    TMemoryDataStore Store{nullptr, &Clock};
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogScope{Dialogs};
    TKaControlLink Link;
    TKaEvent* Event = nullptr;
    TKaTask* Task = nullptr;
    TKaContact* Contact = nullptr;
};

TEST_F(DialogSizeTest, NoDialogOpensSmallerThanItsLayoutNeeds)
{
    // Returns an opener that keeps its own copies of Link and Country, since it runs later, from
    // the table. The parameter Link hides the fixture's member of that name; null stands for no
    // localization.
    const auto contact = [this](TKaControlLink* Link, const QString& Country) {
        return [this, Link, Country] {
            // The openers share one contact, so each sets the country itself and does not depend
            // on the case before it.
            Contact->SetCountry(Country);
            TKaContactEditDialog dialog;
            dialog.SetDataStore(&Store);
            dialog.SetControlLink(Link);
            dialog.Execute(Contact);
        };
    };
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"event",
         [this] {
             TKaEventEditDialog dialog;
             dialog.SetDataStore(&Store);
             dialog.Execute(Event);
         }},
        {"task",
         [this] {
             TKaTaskEditDialog dialog;
             dialog.SetDataStore(&Store);
             dialog.Execute(Task);
         }},
        {"contact without localization", contact(nullptr, {})},
        {"contact in a country of no list", contact(&Link, QStringLiteral("Atlantis"))},
        {"contact in the United States", contact(&Link, QStringLiteral("United States"))},
        {"contact in France", contact(&Link, QStringLiteral("France"))},
        {"resource",
         [this] {
             TKaResourceEditDialog dialog;
             dialog.SetDataStore(&Store);
             dialog.EditResource();
         }},
        {"resource selection", [this] { SelectResource(&Store); }},
        {"reminder",
         [this] {
             TKaNotificationDialog dialog;
             dialog.SetDataStore(&Store);
             dialog.Execute(Event);
         }},
        {"sound finder",
         [] {
             QString path;
             ExecuteSoundFinder(path);
         }},
    };
    // The label is added to the failure message, as the fault texts do not say which dialog they
    // came from.
    for (const auto& [name, open] : dialogs)
        EXPECT_EQ(FaultsOf(open), QStringList()) << name;
}

}  // namespace
