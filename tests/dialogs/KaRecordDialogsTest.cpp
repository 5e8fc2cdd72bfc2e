// The task, resource and contact forms driven by real events, and a control
// without a resource adding one through the resource form, end to end over
// a folder database.
#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaContactEditDlg.h"
#include "KaDBIsamDS.h"
#include "KaData.h"
#include "KaDateEdit.h"
#include "KaDayView.h"
#include "KaDlgServices.h"
#include "KaResEditDlg.h"
#include "KaSelResDlg.h"
#include "KaTaskEditDlg.h"
#include "MemoryDataStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using kamitra::test::WhenShown;

namespace {

// Adds the time fraction to the whole-day date, so At(2026, 12, 15, 9) is nine in the morning on
// 15 December 2026, and leaving out the hour gives midnight.
TDateTime At(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0); }

// Reaches a form that the code under test creates itself, by asking Qt for the active modal
// widget. Gives null when nothing is modal or when the modal widget is of another type, so callers
// check the result before using it.
template <typename Form>
Form* ModalForm()
{
    return qobject_cast<Form*>(QApplication::activeModalWidget());
}

// Shared ground for the record forms: a store in memory with one resource, a fixed clock and
// scripted message boxes. A test sets OnFormShow on a dialog, which passes the user's keys and
// clicks to WhenShown, and then calls Execute, which returns once those events have closed the
// form. The outcome is read from the record, from Store.Journal and from Dialogs.Asked().
class RecordDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Dr. Jones"), true);
        // Drops whatever the setup logged, so a test can compare the whole journal with exactly
        // what its own dialog posted.
        Store.Journal.clear();
    }
    // Pins the locale because the tests type and expect dates in month/day/year order, such as
    // 12/20/26.
    kamitra::test::TLocaleScope Locale{"en_US"};
    // Must stay above Store, which takes its address: members are built in declaration order and
    // destroyed in reverse, so the clock outlives the store.
    TFixedClock Clock{At(2026, 12, 15, 9)};
    TMemoryDataStore Store{nullptr, &Clock};
    TScriptedDialogService Dialogs;
    // Declared after Dialogs, so the scope ends before the service it refers to is destroyed.
    TScopedService<TDialogService> DialogScope{Dialogs};
};

// ---- Task

class TaskDialogTest : public RecordDialogTest {
protected:
    void SetUp() override
    {
        // The base setup has to run first, since the task is added to the resource created there.
        RecordDialogTest::SetUp();
        Task = Store.Resource()->Tasks()->AddTask(7);
        Task->SetDescription(QStringLiteral("Order gloves"));
        // Clears the mark after the setup's own edit, so that a later Changed() speaks only of
        // what the dialog did.
        Task->SetChanged(false);
        Dialog.SetDataStore(&Store);
    }
    TKaTaskEditDialog Dialog;
    // Set from what AddTask returns; the fixture never deletes it.
    TKaTask* Task = nullptr;
};

TEST_F(TaskDialogTest, CancelAfterTypingLeavesTheTaskUnchanged)
{
    QString caption;
    // The title is read before any key is sent, so it shows the stored description and not the
    // typed one. Capturing the local by reference works because Execute returns while it is still
    // in scope.
    Dialog.OnFormShow = [&caption](TTaskEditForm* F) {
        caption = F->windowTitle();
        WhenShown([F] {
            QTest::keyClicks(F->DescriptionEdit, QStringLiteral("!"));
            QTest::keyClick(F, Qt::Key_Escape);
        });
    };
    EXPECT_FALSE(Dialog.Execute(Task));
    EXPECT_EQ(caption, "Order gloves - Task");
    // The typed character reached the edit box only: the flag, the text and the journal must each
    // show that nothing was carried over to the task.
    EXPECT_FALSE(Task->Changed());
    EXPECT_EQ(Task->Description(), "Order gloves");
    EXPECT_TRUE(Store.Journal.isEmpty());
}

TEST_F(TaskDialogTest, OkWritesDueDateAndCompletionAndPosts)
{
    Dialog.OnFormShow = [](TTaskEditForm* F) {
        WhenShown([F] {
            EXPECT_EQ(F->ResourceNameLbl->text(), "Dr. Jones");
            EXPECT_EQ(F->DueDateLbl->text(), "Due Date:");
            EXPECT_FALSE(F->CompletedOnLbl->isVisible());
            // Moves the cursor behind the loaded text and drops any selection, so the words typed
            // next are appended instead of replacing it.
            QTest::keyClick(F->DescriptionEdit, Qt::Key_End);
            QTest::keyClicks(F->DescriptionEdit, QStringLiteral(" and masks"));
            F->DueDateEdit->setFocus();
            // Selects whatever the box holds, so that the typed date replaces it.
            QTest::keyClick(F->DueDateEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(F->DueDateEdit, QStringLiteral("12/20/26"));
            F->CompleteCB->setFocus();
            // Space toggles the box, so the check for Complete() below relies on the task starting
            // out incomplete.
            QTest::keyClick(F->CompleteCB, Qt::Key_Space);
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
        });
    };
    EXPECT_TRUE(Dialog.Execute(Task));
    EXPECT_EQ(Task->Description(), "Order gloves and masks");
    // The two-digit year typed as 26 has to be read as 2026.
    EXPECT_EQ(Task->DueDate(), EncodeDate(2026, 12, 20));
    EXPECT_TRUE(Task->Complete());
    // Comparing the whole list proves a single post for all three edits, with nothing else logged.
    EXPECT_EQ(Store.Journal, QStringList{"PostTasks"});
}

// Cancel closes whatever the due date box holds, by click or Escape, and
// reads nothing; OK reads it and keeps the form open while it is wrong.
TEST_F(TaskDialogTest, CancelNeverReadsTheDueDateAndOkKeepsAWrongOneOpen)
{
    // Both rounds use the same task and dialog, so the second also shows that the first refused
    // text left nothing behind.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "click");
        Dialog.OnFormShow = [escape](TTaskEditForm* F) {
            WhenShown([F, escape] {
                kamitra::test::Activate(*F);
                QTest::mouseClick(F->DueDateEdit, Qt::LeftButton);
                QTest::keyClicks(F->DueDateEdit, QStringLiteral("banana"));
                if (escape)
                    QTest::keyClick(F->DueDateEdit, Qt::Key_Escape);
                else
                    QTest::mouseClick(F->CancelBtn, Qt::LeftButton);
            });
        };
        EXPECT_FALSE(Dialog.Execute(Task));
        EXPECT_TRUE(Dialogs.Asked().empty());
        EXPECT_TRUE(Store.Journal.isEmpty());
    }

    Dialog.OnFormShow = [this](TTaskEditForm* F) {
        WhenShown([this, F] {
            // A widget has focus in Qt's sense only while its window is active, so the hasFocus()
            // checks below depend on this.
            kamitra::test::Activate(*F);
            QTest::mouseClick(F->DueDateEdit, Qt::LeftButton);
            // Has the form of a date but names no real day, as February never has 30, so the error
            // has to come from checking the calendar.
            QTest::keyClicks(F->DueDateEdit, QStringLiteral("2/30/2027"));
            // Tab tries to leave the box; the wrong date brings up the message and the focus stays
            // where it was.
            QTest::keyClick(F->DueDateEdit, Qt::Key_Tab);
            // Guards the indexing on the next line. A failed ASSERT returns from this lambda only,
            // not from the test.
            ASSERT_EQ(Dialogs.Asked().size(), 1u);
            EXPECT_EQ(Dialogs.Asked()[0].Text, "Error: Invalid Date. \"2/30/2027\"");
            EXPECT_TRUE(F->DueDateEdit->hasFocus());
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
            EXPECT_TRUE(F->isVisible());
            // The list keeps growing: one message from Tab and one from OK make two.
            EXPECT_EQ(Dialogs.Asked().size(), 2u);
            EXPECT_TRUE(F->DueDateEdit->hasFocus());
            QTest::keyClick(F->DueDateEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(F->DueDateEdit, QStringLiteral("3/2/2027"));
            // Return in the box both reads the corrected date and accepts the form, so OK needs no
            // click.
            QTest::keyClick(F->DueDateEdit, Qt::Key_Return);
        });
    };
    EXPECT_TRUE(Dialog.Execute(Task));
    EXPECT_EQ(Task->DueDate(), EncodeDate(2027, 3, 2));
    // Still the two messages from the wrong date; the corrected one added none.
    EXPECT_EQ(Dialogs.Asked().size(), 2u);
}

TEST_F(TaskDialogTest, CompletionLabelFollowsTheTaskAsLoaded)
{
    // The flag alone decides whether the label shows, and the date only fills in its text. A
    // completed task with date 0 gets the bare "Completed on:", while an incomplete one hides the
    // label even though it has a date.
    const struct {
        bool Complete;
        TDateTime CompletedOn;
        bool Visible;
        const char* Text;
    } cases[] = {
        {true, At(2026, 12, 14), true, "Completed on 12/14/26"},
        {true, 0, true, "Completed on:"},
        {false, At(2026, 12, 14), false, nullptr},
    };
    for (const auto& c : cases) {
        // A new form for each case, so nothing loaded for the previous one can linger. It is used
        // directly here, without the dialog and its modal loop.
        TTaskEditForm form(nullptr, &Clock);
        Task->SetComplete(c.Complete);
        Task->SetCompletedOn(c.CompletedOn);
        // The context goes first, because LoadFromTask takes no argument and finds its task there.
        form.SetContext(Task, Store.Resource());
        form.LoadFromTask();
        // isVisible() holds only when the parents are shown too, so without this the label would
        // count as hidden in all three cases.
        form.show();
        EXPECT_EQ(form.CompletedOnLbl->isVisible(), c.Visible);
        // A null text marks the case with a hidden label, where the wording is not checked.
        if (c.Text) {
            EXPECT_EQ(form.CompletedOnLbl->text().toStdString(), c.Text);
        }
    }
}

TEST_F(TaskDialogTest, AddNewTaskIsDroppedUnlessAcceptedAndUntitledMeanwhile)
{
    QString caption;
    Dialog.OnFormShow = [&caption](TTaskEditForm* F) {
        caption = F->windowTitle();
        WhenShown([F] { QTest::mouseClick(F->CancelBtn, Qt::LeftButton); });
    };
    EXPECT_FALSE(Dialog.AddNewTask());
    EXPECT_EQ(caption, "Untitled - Task");
    // The one left is the task from SetUp; the cancelled new one is no longer in the list.
    EXPECT_EQ(Store.Resource()->Tasks()->Count(), 1);

    // A dialog that was given no data store refuses both calls with false, even when Execute gets
    // a valid task.
    TKaTaskEditDialog without;
    EXPECT_FALSE(without.AddNewTask());
    EXPECT_FALSE(without.Execute(Task));
}

// ---- Resource

class ResourceDialogTest : public RecordDialogTest {
protected:
    TKaResourceEditDialog Dialog;
    void SetUp() override
    {
        RecordDialogTest::SetUp();
        // Handed over once for the whole test; EditResource and AddNewResource take no arguments
        // and work on this store.
        Dialog.SetDataStore(&Store);
    }
};

TEST_F(ResourceDialogTest, OkWithoutAnEditWritesNothingAndNeedsADescription)
{
    Dialog.OnFormShow = [](TResEditForm* F) {
        WhenShown([F] {
            EXPECT_TRUE(F->OKBtn->isEnabled());
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
        });
    };
    // False although OK was clicked: with no edit made, nothing is posted. The contact dialog
    // differs, as it posts on OK even when nothing changed.
    EXPECT_FALSE(Dialog.EditResource());
    EXPECT_TRUE(Store.Journal.isEmpty());

    Dialog.OnFormShow = [](TResEditForm* F) {
        WhenShown([F] {
            QTest::keyClick(F->DescriptionEdit, Qt::Key_A, Qt::ControlModifier);
            // Emptying the description disables OK at once, and the first text typed afterwards
            // enables it again, so an empty description cannot be accepted by clicking.
            QTest::keyClick(F->DescriptionEdit, Qt::Key_Delete);
            EXPECT_FALSE(F->OKBtn->isEnabled());
            QTest::keyClicks(F->DescriptionEdit, QStringLiteral("Dr. Smith"));
            EXPECT_TRUE(F->OKBtn->isEnabled());
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
        });
    };
    EXPECT_TRUE(Dialog.EditResource());
    EXPECT_EQ(Store.Resource()->Description(), "Dr. Smith");
    EXPECT_EQ(Store.Journal, QStringList{"PostResources"});
}

TEST_F(ResourceDialogTest, AddNewResourceBecomesCurrentOrIsFreed)
{
    Dialog.OnFormShow = [](TResEditForm* F) { WhenShown([F] { QTest::keyClick(F, Qt::Key_Escape); }); };
    EXPECT_FALSE(Dialog.AddNewResource());
    // Only the resource from SetUp remains after the cancelled add.
    EXPECT_EQ(Store.Resources()->Count(), 1);

    Dialog.OnFormShow = [](TResEditForm* F) {
        WhenShown([F] {
            // A new resource starts without a description, so OK waits for the first typed text.
            EXPECT_FALSE(F->OKBtn->isEnabled());
            EXPECT_EQ(F->windowTitle(), "Resource Edit");
            QTest::keyClicks(F->DescriptionEdit, QStringLiteral("Room 2"));
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
        });
    };
    EXPECT_TRUE(Dialog.AddNewResource());
    EXPECT_EQ(Store.Resources()->Count(), 2);
    // Looks for the two entries separately, so other journal entries and their order do not matter
    // here.
    EXPECT_TRUE(Store.Journal.contains("PostResources"));
    EXPECT_TRUE(Store.Journal.contains("SetResourceByName Room 2"));

    // Without a data store both calls give false, and no form has to be closed.
    TKaResourceEditDialog without;
    EXPECT_FALSE(without.AddNewResource());
    EXPECT_FALSE(without.EditResource());
}

// A control over an empty folder database offers to add a resource; the
// resource form adds it, it is stored and becomes current.
TEST(CheckResourceTest, EmptyFolderStoreAddsAResourceThroughTheForm)
{
    const QString folder = kamitra::test::PrivateDir() + "/checkresource";
    QDir().mkpath(folder);
    TScriptedDialogService dialogs;
    TScopedService<TDialogService> dialogScope{dialogs};
    TKaDialogServices services;
    // The view below is given only a store, so the forms come to it through this service, which
    // must be in place before CheckResource runs.
    TScopedService<TKaServices> servicesScope{services};
    {
        // Lives in the inner block so that it is gone before the second store opens the same
        // folder; what that one reads has to come from the files.
        TKaDBISAMDataStore store;
        store.SetDirectory(folder);
        // Set before connecting, because the folder holds no tables yet. The second store does
        // without it, as the files exist by then.
        store.SetAutoCreate(true);
        store.SetConnected(true);
        // Declared after the store, so the view is destroyed first and never outlives the store it
        // points to.
        TKaDayView view;
        view.SetDataStore(&store);
        // The answer has to be ready beforehand, since CheckResource asks its question and runs
        // the form within a single call.
        dialogs.Answer(TModalResult::mrYes);
        // Queued before the form exists: CheckResource creates it, and the lambda finds it as the
        // active modal widget.
        WhenShown([] {
            TResEditForm* form = ModalForm<TResEditForm>();
            ASSERT_NE(form, nullptr);
            QTest::keyClicks(form->DescriptionEdit, QStringLiteral("Front desk"));
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(view.CheckResource());
        // One question in all, which shows that adding the resource caused no further message.
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        EXPECT_EQ(dialogs.Asked()[0].Text, "No resources have been defined. Would you like to add one now?");
        ASSERT_NE(store.Resource(), nullptr);
        EXPECT_EQ(store.Resource()->Description(), "Front desk");
    }
    TKaDBISAMDataStore again;
    again.SetDirectory(folder);
    // Connects without auto-create, so the resource counted below was written by the first store.
    again.SetConnected(true);
    ASSERT_EQ(again.Resources()->Count(), 1);
    EXPECT_EQ(again.Resources()->Items(0)->Description(), "Front desk");
}

TEST_F(ResourceDialogTest, SelectionFormMakesTheChosenResourceCurrent)
{
    Store.AddResource(2, QStringLiteral("Room 2"));
    Store.AddResource(3, QStringLiteral("Room 3"));
    EXPECT_TRUE(SelectResource(&Store, [](TfrmSelectResource* F) {
        WhenShown([F] {
            // Dr. Jones from SetUp and the two rooms added above.
            EXPECT_EQ(F->KaResourceCombo1->count(), 3);
            F->KaResourceCombo1->setFocus();
            // End jumps to the last entry, which is Room 3 whether the list follows the order of
            // adding or the names.
            QTest::keyClick(F->KaResourceCombo1, Qt::Key_End);
            QTest::mouseClick(F->btnOK, Qt::LeftButton);
        });
    }));
    ASSERT_NE(Store.Resource(), nullptr);
    EXPECT_EQ(Store.Resource()->Description(), "Room 3");
    // Cancelling gives false, so callers can tell it from a choice made with OK.
    EXPECT_FALSE(SelectResource(
        &Store, [](TfrmSelectResource* F) { WhenShown([F] { QTest::mouseClick(F->btnCancel, Qt::LeftButton); }); }));
}

// ---- Contact

const char* const TestCountries = R"(<?xml version="1.0" encoding="UTF-8"?>
<AddressDefinition><Countries>
  <Country Name="Testland">
    <Address1 Caption="" Visible="yes"/><City Caption="" Visible="yes"/>
    <State Caption="" Visible="yes"><LegalValue Name="North Province" Value="N"/><LegalValue Name="South" Value="S"/></State>
    <Zipcode Caption="" Visible="yes"/>
  </Country>
  <Country Name="Plainland">
    <Address1 Caption="Street" Visible="yes"/><City Caption="Town" Visible="yes"/>
    <State Caption="County" Visible="yes"/><Zipcode Caption="Postcode" Visible="no"/>
  </Country>
  <Country Name="Nostateland">
    <Address1 Caption="Street" Visible="yes"/><City Caption="Town" Visible="no"/>
    <State Caption="Region" Visible="no"/><Zipcode Caption="Post" Visible="yes"/>
  </Country>
</Countries></AddressDefinition>
)";

// Sets up a localization file with three countries and a contact whose state and country appear in
// none of them. Tests either work on a bare form from Open(), which is not modal and needs no
// closing events, or run the whole dialog with Link as its control link.
class ContactDialogTest : public RecordDialogTest {
protected:
    void SetUp() override
    {
        RecordDialogTest::SetUp();
        const QString file = kamitra::test::PrivateDir() + "/countries.xml";
        QFile f(file);
        // After a fatal failure in SetUp, GoogleTest does not run the test body, so no test goes
        // on with Contact still null.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TestCountries);
        // Flushes the text to disk before the link is given the file name.
        f.close();
        Link.SetLocalizationFile(file);
        Contact = Store.Resource()->Contacts()->AddContact(5);
        Contact->SetFirstName(QStringLiteral("Ann"));
        Contact->SetLastName(QStringLiteral("Lee"));
        Contact->SetAddress(QStringLiteral("1 High St"));
        Contact->SetCity(QStringLiteral("Lowtown"));
        // Matches no state in the file, just as the country below matches no country, so the forms
        // must cope with values outside their lists.
        Contact->SetState(QStringLiteral("Nowhere"));
        Contact->SetZip(QStringLiteral("12345"));
        Contact->SetCountry(QStringLiteral("Atlantis"));
        // Clears the mark left by the setters above, so that a test can tell when typing sets it
        // again.
        Contact->SetChanged(false);
    }
    // The parameter hides the member of the same name, so passing null really means a form without
    // localization. The country controls are prepared before the contact is loaded into them, and
    // the caller owns the returned form.
    std::unique_ptr<TContactEditForm> Open(TKaControlLink* Link)
    {
        auto form = std::make_unique<TContactEditForm>();
        form->SetContext(Contact, Store.Resource(), Link);
        form->PrepareCountryControls();
        form->LoadFromContact();
        kamitra::test::Activate(*form);
        return form;
    }
    // Replaces the whole content through key events rather than setText(), so the form reacts to
    // each character as it would to a user.
    static void Type(QWidget* Edit, const QString& Text)
    {
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Edit, Text);
    }
    // Captions of the visible main-page labels, top to bottom.
    static QStringList Stack(const TContactEditForm& Form)
    {
        std::vector<QLabel*> shown;
        for (QLabel* label : Form.MainLabels())
            if (label->isVisible())
                shown.push_back(label);
        // Sorting by position makes the result describe what is seen, whatever order MainLabels()
        // uses.
        std::sort(shown.begin(), shown.end(), [](QLabel* A, QLabel* B) { return A->y() < B->y(); });
        QStringList texts;
        for (QLabel* label : shown)
            texts << label->text();
        return texts;
    }

    TKaControlLink Link;
    TKaContact* Contact = nullptr;
};

TEST_F(ContactDialogTest, WithoutLocalizationTheAddressShowsAsStoredAndWritesBackUnchanged)
{
    // The cast gives both elements one type; a bare nullptr beside &Link would leave the list's
    // type undeducible. The second round loads what the first wrote back, so a change made by
    // either would show.
    for (TKaControlLink* link : {static_cast<TKaControlLink*>(nullptr), &Link}) {
        auto form = Open(link);
        // "Atlantis" is in no list: plain edits without a link, the lists'
        // layout kept with one.
        EXPECT_EQ(form->edtCountry->isVisible(), link == nullptr);
        EXPECT_EQ(form->cboxCountry->isVisible(), link != nullptr);
        EXPECT_EQ(form->NameEdit->text(), "Lee, Ann");
        EXPECT_EQ(form->AddressEdit->text(), "1 High St");
        EXPECT_EQ(link ? form->cboxState->currentText() : form->StateEdit->text(), "Nowhere");
        EXPECT_EQ(link ? form->cboxCountry->currentText() : form->edtCountry->text(), "Atlantis");
        // With no matching country there are no legal values to offer, yet the stored state still
        // shows as text.
        EXPECT_EQ(form->cboxState->count(), 0);
        // Applied right after loading, with no edit between: "Lee, Ann" has to split back into the
        // same first and last name, and the unknown state and country must survive.
        form->ApplyToContact();
        EXPECT_EQ(Contact->FirstName(), "Ann");
        EXPECT_EQ(Contact->LastName(), "Lee");
        EXPECT_EQ(Contact->Address(), "1 High St");
        EXPECT_EQ(Contact->City(), "Lowtown");
        EXPECT_EQ(Contact->State(), "Nowhere");
        EXPECT_EQ(Contact->Zip(), "12345");
        EXPECT_EQ(Contact->Country(), "Atlantis");
    }
}

TEST_F(ContactDialogTest, CountryChoiceCaptionsHidesAndStacksTheAddress)
{
    auto form = Open(&Link);
    // Testland's empty captions fall back to the defaults, while the others bring their own.
    // Plainland hides the zip code, and Nostateland hides city and state. Only Testland has legal
    // values, so only there does the state become a list.
    const struct {
        const char* Country;
        QStringList Stack;
        bool StateList;
    } cases[] = {
        {"Testland",
         {"Name:", "Title:", "Address: ", "City: ", "State: ", "Zip Code: ", "Country:", "Company:", "Position:",
          "Category:"},
         true},
        {"Plainland",
         {"Name:", "Title:", "Street", "Town", "County", "Country:", "Company:", "Position:", "Category:"},
         false},
        {"Nostateland", {"Name:", "Title:", "Street", "Post", "Country:", "Company:", "Position:", "Category:"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Country);
        // All cases run in one form, so each also has to undo the rows hidden and the captions set
        // by the country before it.
        Type(form->cboxCountry, QString::fromLatin1(c.Country));
        EXPECT_EQ(Stack(*form), c.Stack);
        // The stored "Nowhere" must not be carried over into the country just chosen.
        EXPECT_TRUE(form->StateEdit->text().isEmpty());
        // Nostateland hides the state row altogether, so neither the list nor the plain edit shows
        // there.
        if (QString(c.Country) != "Nostateland") {
            EXPECT_EQ(form->cboxState->isVisible(), c.StateList);
            EXPECT_EQ(form->StateEdit->isVisible(), !c.StateList);
        }
        // Labels are as wide as the widest caption; controls stand after them.
        const int width = form->NameLbl->width();
        for (QLabel* label : form->MainLabels()) {
            EXPECT_EQ(label->width(), width);
            if (label->isVisible() && label->buddy()) {
                // Controls start four pixels after the label column: with labels at x 8 and 60
                // wide, that would be 72.
                EXPECT_EQ(label->buddy()->x(), width + form->NameLbl->x() + 4);
            }
        }
        // 25 pixels a row, the label two below its control.
        EXPECT_EQ(form->TitleLbl->buddy()->y(), 29);
        // Title is the second row: the first control starts at 29 - 25 = 4, and this label sits at
        // 29 + 2 = 31. Both stay put for all three countries, since the address rows come below.
        EXPECT_EQ(form->TitleLbl->y(), 31);
    }
    EXPECT_GE(form->height(), 250);

    // A name that matches no country empties the state list, layout kept.
    Type(form->cboxCountry, QStringLiteral("Testland"));
    // Testland's two legal values, North Province and South.
    EXPECT_EQ(form->cboxState->count(), 2);
    const QStringList before = Stack(*form);
    Type(form->cboxCountry, QStringLiteral("Zzz"));
    EXPECT_EQ(form->cboxState->count(), 0);
    EXPECT_EQ(Stack(*form), before);
}

TEST_F(ContactDialogTest, NameMayHoldOneHundredCharactersOrTwoMoreWithAComma)
{
    auto form = Open(nullptr);
    Type(form->NameEdit, QString(120, QLatin1Char('a')));
    // 120 letters without a comma are cut at 100.
    EXPECT_EQ(form->NameEdit->text().size(), 100);
    // The limit rises once the text holds a comma. Of these 124 characters 102 stay, "Lee," and 98
    // of the letters.
    Type(form->NameEdit, QStringLiteral("Lee,") + QString(120, QLatin1Char('b')));
    EXPECT_EQ(form->NameEdit->text().size(), 102);
    Type(form->PhoneEdit[0], QString(40, QLatin1Char('5')));
    EXPECT_EQ(form->PhoneEdit[0]->text().size(), 25);
    // Typing alone marks the contact, as ApplyToContact is never called in this test.
    EXPECT_TRUE(Contact->Changed());
}

TEST_F(ContactDialogTest, EmptyNameKeepsTheFormOpenAndOkAlwaysPosts)
{
    TKaContactEditDialog dialog;
    dialog.SetDataStore(&Store);
    dialog.SetControlLink(&Link);
    QString caption;
    dialog.OnFormShow = [&caption](TContactEditForm* F) {
        caption = F->windowTitle();
        WhenShown([F] {
            QTest::keyClick(F->NameEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(F->NameEdit, Qt::Key_Delete);
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
            // The empty name is refused with a message and the form stays open, so the same form
            // can be corrected and accepted below.
            EXPECT_TRUE(F->isVisible());
            QTest::keyClicks(F->NameEdit, QStringLiteral("Lee, Ann"));
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
        });
    };
    EXPECT_TRUE(dialog.Execute(Contact));
    // The title puts the first name first, unlike the name box, which shows "Lee, Ann".
    EXPECT_EQ(caption, "Ann Lee - Contact");
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, "Error: Name cannot be empty.");
    EXPECT_EQ(Store.Journal, QStringList{"PostContacts"});  // posted though nothing changed

    dialog.OnFormShow = [](TContactEditForm* F) {
        WhenShown([F] {
            QTest::keyClicks(F->NameEdit, QStringLiteral("x"));
            QTest::keyClick(F, Qt::Key_Escape);
        });
    };
    EXPECT_FALSE(dialog.Execute(Contact));
    // The typed letter was dropped with the form, so the name accepted in the first run stands.
    EXPECT_EQ(Contact->LastName(), "Lee");
}

TEST_F(ContactDialogTest, PagesFocusTheirFirstField)
{
    auto form = Open(&Link);
    // The main page comes last, when another page is showing, so that selecting it is a real
    // change of page.
    const std::pair<QWidget*, QWidget*> pages[] = {{form->tabContact, form->PhoneEdit[0]},
                                                   {form->tabCustom, form->CustomEdit[0]},
                                                   {form->tabNotes, form->NoteEdit},
                                                   {form->tabMain, form->NameEdit}};
    for (const auto& [page, first] : pages) {
        form->tsContacts->setCurrentWidget(page);
        EXPECT_EQ(QApplication::focusWidget(), first);
    }
}

// Typed key by key as a keyboard would send them, each key carrying its
// character, whatever the script.
void TypeKeys(QWidget* Edit, const QString& Text)
{
    // Goes by UTF-16 unit, so texts passed here should keep to characters that fit in one, as the
    // names below do. The key code says nothing about the letter; the text sent along carries it.
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, Edit, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

TEST_F(ContactDialogTest, NamesTypedInAnyLanguageAreSavedWhole)
{
    struct Case {
        const char* typed;
        const char* first;
        const char* last;
    };
    // Without a comma the last word becomes the last name; with one, the part before the comma
    // does, so "Jiménez, José" gives José as the first name.
    for (const Case c : {Case{"Zoë Müller", "Zoë", "Müller"},
                         {"Łukasz Ørsted", "Łukasz", "Ørsted"},
                         {"Jiménez, José", "José", "Jiménez"},
                         {"Ann Lee", "Ann", "Lee"}}) {
        SCOPED_TRACE(c.typed);
        // Each round expects exactly one post, so the entry from the previous round has to go.
        Store.Journal.clear();
        TKaContactEditDialog dialog;
        dialog.SetDataStore(&Store);
        dialog.SetControlLink(&Link);
        dialog.OnFormShow = [&c](TContactEditForm* F) {
            // Capturing the loop variable by reference holds because Execute returns within the
            // same round.
            WhenShown([F, &c] {
                F->NameEdit->setFocus();
                QTest::keyClick(F->NameEdit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(F->NameEdit, Qt::Key_Delete);
                TypeKeys(F->NameEdit, QString::fromUtf8(c.typed));
                QTest::mouseClick(F->OKBtn, Qt::LeftButton);
            });
        };
        EXPECT_TRUE(dialog.Execute(Contact));
        EXPECT_EQ(Contact->FirstName(), QString::fromUtf8(c.first));
        EXPECT_EQ(Contact->LastName(), QString::fromUtf8(c.last));
        EXPECT_EQ(Store.Journal, QStringList{"PostContacts"});
    }
}

}  // namespace
