// Renders the documentation's dialog pictures: the event edit dialog (a
// timed event with a reminder, and a custom recurrence), the reminder
// window and the contact form. With KAMITRA_DOCS_DIR set the files go
// there; otherwise to a private folder.
#include "DialogTestSupport.h"
#include "KaAlarmDlg.h"
#include "KaBaseDS.h"
#include "KaContactEditDlg.h"
#include "KaData.h"
#include "KaEvntEditDlg.h"
#include "MemoryDataStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPixmap>
#include <QTest>

using namespace kamitra::test;

namespace {

// Fills a store with sample data, shows the forms, saves a picture of each and then checks the
// picture itself. ShownTexts compares a form with its image and returns the texts that were
// painted and those that came out blank. The event form is built and loaded directly, without a
// modal loop. The reminder and contact forms are opened by their dialogs: OnFormShow hands over
// the form, WhenShown grabs it once it is up, and the callback must close it so that Execute
// returns.
TDateTime At(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0); }

// Fixed clock, locale and texts keep the pictures the same from run to run. At 9:46 the event at
// 10:00 has not begun, so the reminder is not shown as overdue.
class DialogsDocsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Dr. Jones"), true);
        // The event refers to its category by number; this description is the text the event
        // picture is later searched for.
        Store.CategoryColorMap()->Category(1)->SetDescription(QStringLiteral("Surgery"));
        Event = Store.AddEvent(At(2026, 12, 15, 10), At(2026, 12, 15, 11, 30), QStringLiteral("Team meeting"));
        Event->SetNotes(QStringLiteral("Agenda: rota for the holidays, the new booking desk."));
        Event->SetAlarmSet(true);
        Event->SetAlarmAdvance(15);
        Event->SetCategory(1);
    }
    TLocaleScope Locale{"en_US"};
    TFixedClock Clock{At(2026, 12, 15, 9, 46)};
    TMemoryDataStore Store{nullptr, &Clock};
    TKaEvent* Event = nullptr;
};

TEST_F(DialogsDocsTest, EventDialog)
{
    // The order matters: the recurrence set on the second pass stays on the shared event, so the
    // plain picture has to come first.
    for (const bool custom : {false, true}) {
        if (custom) {
            Event->SetRepeatCode(7);
            // This number is looked for in the picture below, so the two must change together.
            Event->SetCustomInterval(14);
            Event->SetRepeatRangeEnd(EncodeDate(2027, 6, 30));
        }
        TDlgEventEdit form(tf12Hour, nullptr, &Clock);
        TKaBaseDialog::SetFormCaption(&form, Event->Description(), QStringLiteral("Event"));
        // Comes before LoadFromEvent, which takes no arguments and so depends on the event given
        // here.
        form.SetContext(Event, Store.Resource(), Store.CategoryColorMap());
        form.LoadFromEvent();
        // Sized before the form is activated and grabbed, so the layout has settled at the size
        // checked below.
        form.resize(710, 415);
        Activate(form);
        const QPixmap shot = form.grab();
        ASSERT_TRUE(shot.save(OutputDir() + (custom ? "/eventdialog-recurrence.png" : "/eventdialog.png")));
        // A pixmap reports its size in device pixels, so this holds at a scale factor of 1.
        ASSERT_EQ(shot.size(), QSize(710, 415));
        const TShownTexts texts = ShownTexts(form, shot.toImage());
        EXPECT_EQ(texts.Blank, QStringList());
        EXPECT_TRUE(texts.Painted.contains(QStringLiteral("Team meeting"))) << texts.Painted.join('|').toStdString();
        EXPECT_TRUE(texts.Painted.contains(QStringLiteral("Surgery"))) << texts.Painted.join('|').toStdString();
        // The interval must be painted on the custom pass and absent on the other. The list is
        // searched for an entry equal to "14", so a longer text that merely includes those digits
        // does not count.
        EXPECT_EQ(texts.Painted.contains(QStringLiteral("14")), custom) << texts.Painted.join('|').toStdString();
    }
}

TEST_F(DialogsDocsTest, ReminderWindow)
{
    TKaNotificationDialog dialog;
    dialog.SetDataStore(&Store);
    // Has to be set before Execute, which does not return until the form is closed.
    dialog.OnFormShow = [](TAlarmNotifyForm* F) {
        // F is captured by value, because the inner callback runs after this hook and its
        // parameter are gone.
        WhenShown([F] {
            const QPixmap shot = F->grab();
            EXPECT_TRUE(shot.save(OutputDir() + "/reminder.png"));
            const TShownTexts texts = ShownTexts(*F, shot.toImage());
            EXPECT_EQ(texts.Blank, QStringList());
            // filter matches part of a text, so the subject may stand inside a longer line.
            EXPECT_TRUE(texts.Painted.filter(QStringLiteral("Team meeting")).size() > 0)
                << texts.Painted.join('|').toStdString();
            // Lets Execute return; the checks above need the form still open.
            F->close();
        });
    };
    dialog.Execute(Event);
}

// The contact form as the dialog opens it: laid out for a country with
// states and ZIP codes, for one without states, and without localization
// data, every field whole.
TEST_F(DialogsDocsTest, ContactForm)
{
    TKaControlLink link;
    link.SetLocalizationFile(QStringLiteral(KAMITRA_DATA_DIR "/kalocalize.xml"));
    // One row per layout. A null Link gives the form without localization data, and the expected
    // texts further down are partly taken from the row itself.
    const struct {
        const char* Country;
        const char* State;
        const char* City;
        const char* Zip;
        TKaControlLink* Link;
        const char* File;
    } cases[] = {
        {"United States", "Oregon", "Portland", "97205", &link, "/contact-unitedstates.png"},
        {"France", "", "Lyon", "69002", &link, "/contact-france.png"},
        {"Canada", "Ontario", "Ottawa", "K1A 0A6", nullptr, "/contact-plain.png"},
    };
    for (const auto& c : cases) {
        // Every field used in the picture is set on each pass, including an empty state for
        // France, so nothing from the previous row can show up in the next picture.
        TKaContact* contact = Store.Resource()->Contacts()->AddContact(1);
        contact->SetFirstName(QStringLiteral("Claire"));
        contact->SetLastName(QStringLiteral("Martin"));
        contact->SetTitle(QStringLiteral("Dr."));
        contact->SetAddress(QStringLiteral("12 Harbour Street"));
        contact->SetCity(QString::fromLatin1(c.City));
        contact->SetState(QString::fromLatin1(c.State));
        contact->SetZip(QString::fromLatin1(c.Zip));
        contact->SetCountry(QString::fromLatin1(c.Country));
        contact->SetCompany(QStringLiteral("Harbour Clinic"));
        contact->SetJob_Position(QStringLiteral("Head of surgery"));
        TKaContactEditDialog dialog;
        dialog.SetDataStore(&Store);
        dialog.SetControlLink(c.Link);
        // Holding c by reference is sound here: it is an element of cases, which outlives the
        // blocking Execute below.
        dialog.OnFormShow = [&c](TContactEditForm* F) {
            WhenShown([F, &c] {
                const QPixmap shot = F->grab();
                EXPECT_TRUE(shot.save(OutputDir() + c.File));
                const TShownTexts texts = ShownTexts(*F, shot.toImage());
                // The file name in the message tells which row failed, since all rows run through
                // the same lines.
                EXPECT_EQ(texts.Blank, QStringList()) << c.File;
                for (const char* shown : {"Claire", "Martin", "12 Harbour Street", c.City, c.Zip, "Harbour Clinic",
                                          "Head of surgery", "Company:", "Position:", "Category:"})
                    EXPECT_FALSE(texts.Painted.filter(QString::fromLatin1(shown)).isEmpty())
                        << c.File << ": " << shown << " not in " << texts.Painted.join('|').toStdString();
                // Nothing below the bottom of the page.
                for (QWidget* field : {static_cast<QWidget*>(F->cboxCategory), static_cast<QWidget*>(F->PositionEdit)})
                    EXPECT_LE(field->geometry().bottom(), F->tabMain->height()) << c.File;
                // Cancels the form, so Execute returns and the loop moves on to the next row.
                F->reject();
            });
        };
        dialog.Execute(contact);
    }
}

}  // namespace
