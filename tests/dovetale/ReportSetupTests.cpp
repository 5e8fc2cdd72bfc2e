// Dovetale's report setup: the dates and the format it keeps in ReportData
// when confirmed, and leaves alone when cancelled.
#include "ExKaRptSetup.h"

#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "DovetaleFormats.h"
#include "KaDateEdit.h"
#include "KaPrtFmt.h"
#include "KaPrtFmtCBox.h"
#include "MemoryDataStore.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using kamitra::test::WhenShown;

namespace {

// The constructor body runs after the members below are built, so the link, the store and the
// scoped services are already in place when it loads the formats. ReportData is shared by the
// whole program, hence cleared before and after each test: a test that confirms the form would
// otherwise leave its dates to the next one.
class ReportSetup : public ::testing::Test {
protected:
    ReportSetup()
    {
        ReportData = {};
        Link.SetDataStore(&Store);
        // The tests need the concrete TKaPrinter for ActiveFormat, PrintFormats and FindFormat, so
        // the link's printer is cast down to it.
        Printer = dynamic_cast<TKaPrinter*>(Link.Printer());
        // Expected numbers further down rest on what these two calls add: 32 names in the list,
        // format 9 for the shape test and format 3 for the week view. Adding or reordering formats
        // means revisiting those tests.
        AddStoredFormats(*Printer);
        AddSampleFormats(*Printer);
    }
    ~ReportSetup() override { ReportData = {}; }

    // Runs the form modally; Step acts on it once it shows.
    bool Run(TfrmReportSetup& Form, std::function<void(TfrmReportSetup&)> Step)
    {
        // The handler has to be in place before ExecuteReportSetup, which returns when the form
        // closes. Step is captured by value because the inner lambda is handed to WhenShown and
        // may run after this handler has returned.
        Form.OnFormShow = [&Form, Step](QWidget* Shown) {
            EXPECT_EQ(Shown, &Form);
            WhenShown([&Form, Step] {
                Step(Form);
                // A step that left the form open closes it, so a failure cannot hang the test.
                if (Form.isVisible())
                    Form.reject();
            });
        };
        // True means the form was confirmed and false that it was cancelled, including the reject
        // above.
        return Form.ExecuteReportSetup();
    }
    static void Click(QPushButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }
    // Finds the row by its text, so tests do not depend on sort positions. The link must be set
    // first, as the list is empty until then. ASSERT_GE leaves just this helper on failure; the
    // calling test carries on.
    static void Choose(TfrmReportSetup& Form, const QString& Name)
    {
        const int row = Form.KaPrintFormatComboBox1->findText(Name);
        ASSERT_GE(row, 0) << Name.toStdString();
        Form.KaPrintFormatComboBox1->setCurrentIndex(row);
    }
    // Selecting everything first makes the typed characters replace the old date instead of being
    // added to it. The keys go through the edit one by one, as a user's would, unlike
    // SetReportDate.
    static void Retype(TKaDateEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    }

    // Fixes the order of month and day for the typed dates: 12/24/2026 has to read as 24 December.
    kamitra::test::TLocaleScope Locale{"en_US"};
    // The time of day is deliberately not zero, so a stored "today" that kept its ten o'clock
    // would differ from EncodeDate(2026, 12, 16).
    TFixedClock Clock{EncodeDate(2026, 12, 16) + EncodeTime(10, 0, 0, 0)};
    TScriptedDialogService Boxes;
    // Members go in reverse order of declaration, so each scope ends before the service it refers
    // to. Keep every scope below its service.
    TScopedService<TDialogService> BoxScope{Boxes};
    TKaLibraryServices Services;
    TScopedService<TKaServices> Scope{Services};
    // Declared before Link, which is pointed at it, so the store outlives the link.
    TMemoryDataStore Store;
    TKaControlLink Link;
    TKaPrinter* Printer = nullptr;
};

TEST_F(ReportSetup, UntilConfirmedReportDataIsEmpty)
{
    // Looks at a newly made record, not at the shared ReportData. A date of 0 stands for no date.
    const TReportDataRec fresh;
    EXPECT_EQ(fresh.ReportStartDate, 0);
    EXPECT_EQ(fresh.ReportEndDate, 0);
    EXPECT_TRUE(fresh.ReportFormatName.isEmpty());
}

TEST_F(ReportSetup, TheFormAndItsControls)
{
    TfrmReportSetup form(nullptr, &Clock);
    kamitra::test::Activate(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Report Setup"));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Start Date:"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("End Date:"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Format:"));
    EXPECT_EQ(form.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_TRUE(form.OKBtn->isDefault());
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("Cancel"));
    // The controls must be reachable by object name as well as through the form's fields, and both
    // ways must lead to the same object.
    EXPECT_EQ(form.findChild<TKaDateEdit*>(QStringLiteral("KaDateEdit1")), form.KaDateEdit1);
    EXPECT_EQ(form.findChild<TKaDateEdit*>(QStringLiteral("KaDateEdit2")), form.KaDateEdit2);
    EXPECT_EQ(form.findChild<TKaPrintFormatComboBox*>(QStringLiteral("KaPrintFormatComboBox1")),
              form.KaPrintFormatComboBox1);
    // Each label stands left of its control, on its row.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {form.Label1, form.KaDateEdit1}, {form.Label2, form.KaDateEdit2}, {form.Label3, form.KaPrintFormatComboBox1}};
    for (const auto& [label, control] : rows) {
        EXPECT_LT(label->geometry().right(), control->geometry().left());
        // QRect::center works in whole pixels, so two controls centred on one row can differ by
        // one when their heights do.
        EXPECT_NEAR(label->geometry().center().y(), control->geometry().center().y(), 1);
    }
}

TEST_F(ReportSetup, DateEditSettings)
{
    TfrmReportSetup form(nullptr, &Clock);
    for (TKaDateEdit* edit : {form.KaDateEdit1, form.KaDateEdit2}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_EQ(edit->Epoch(), 2000);
        // The year is not in the set of required fields; month and day are.
        EXPECT_EQ(edit->RequiredFields(), TKaRequiredFields(rfMonth) | rfDay);
        EXPECT_EQ(edit->TodayString(), QStringLiteral("/"));
        const TKaCalColors* colors = edit->PopupCalColors();
        EXPECT_EQ(colors->ActiveDay(), clRed);
        EXPECT_EQ(colors->DayNames(), clMaroon);
        EXPECT_EQ(colors->Days(), clBlack);
        EXPECT_EQ(colors->InactiveDays(), clGray);
        EXPECT_EQ(colors->MonthAndYear(), clBlue);
        EXPECT_EQ(colors->Weekend(), clRed);
        EXPECT_EQ(colors->EventDays(), clBlack);
    }
}

// Number 1 is the start date and 2 the end date. Any other number tried here, 0, 3 and -1, leaves
// both edits empty.
TEST_F(ReportSetup, SetReportDateSetsOnlyTheEditItNames)
{
    const struct {
        int Which;
        TDateTime Start, End;  // what the two edits then hold
    } cases[] = {
        {1, EncodeDate(2027, 3, 4), 0}, {2, 0, EncodeDate(2027, 3, 4)}, {0, 0, 0}, {3, 0, 0}, {-1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Which);
        // A new form for each case, so a date set in an earlier round cannot hide a missing one.
        TfrmReportSetup form(nullptr, &Clock);
        form.SetReportDate(c.Which, EncodeDate(2027, 3, 4));
        EXPECT_EQ(form.KaDateEdit1->Date(), c.Start);
        EXPECT_EQ(form.KaDateEdit2->Date(), c.End);
    }
}

TEST_F(ReportSetup, TheListOffersThePrintersFormatsSorted)
{
    TfrmReportSetup form(nullptr, &Clock);
    EXPECT_EQ(form.KaPrintFormatComboBox1->count(), 0);
    form.SetReportControlLink(&Link);
    EXPECT_EQ(form.KaPrintFormatComboBox1->ControlLink(), &Link);
    QStringList names;
    for (int i = 0; i < form.KaPrintFormatComboBox1->count(); ++i)
        names << form.KaPrintFormatComboBox1->itemText(i);
    ASSERT_EQ(names.size(), 32);
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    // Compared with a copy sorted here, ignoring case, so the check covers the order of all 32
    // names.
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("Caption Format Test (portrait)")));
}

TEST_F(ReportSetup, ChoosingAFormatMakesTheStoredOneActive)
{
    TfrmReportSetup form(nullptr, &Clock);
    form.SetReportControlLink(&Link);
    Choose(form, QStringLiteral("Shape Format Test (landscape)"));
    // The choice reaches the printer at once, without OK. The 9 is the printer's number for the
    // format, not a row in the sorted list.
    EXPECT_EQ(Printer->ActiveFormat(), 9);
}

TEST_F(ReportSetup, OkStoresTheDatesAndTheFormat)
{
    TfrmReportSetup form(nullptr, &Clock);
    form.SetReportDate(1, EncodeDate(2026, 12, 1));
    form.SetReportDate(2, EncodeDate(2026, 12, 1));
    form.SetReportControlLink(&Link);
    const bool ok = Run(form, [this](TfrmReportSetup& F) {
        // The end date starts as 1 December and is retyped as the 24th, so the stored value has to
        // come from the text in the edit. The start date is left as SetReportDate put it.
        Retype(F.KaDateEdit2, QStringLiteral("12/24/2026"));
        Choose(F, QStringLiteral("WeekView Format Test (landscape)"));
        Click(F.OKBtn);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReportData.ReportStartDate, EncodeDate(2026, 12, 1));
    EXPECT_EQ(ReportData.ReportEndDate, EncodeDate(2026, 12, 24));
    EXPECT_EQ(ReportData.ReportFormatName, QStringLiteral("WeekView Format Test (landscape)"));
    EXPECT_EQ(Printer->ActiveFormat(), 3);
    EXPECT_TRUE(Boxes.Asked().empty());
}

TEST_F(ReportSetup, TheTodayStringStoresToday)
{
    TfrmReportSetup form(nullptr, &Clock);
    form.SetReportControlLink(&Link);
    // Neither date was set beforehand, so both edits start empty and the slash alone must supply
    // the date.
    ASSERT_TRUE(Run(form, [](TfrmReportSetup& F) {
        Retype(F.KaDateEdit1, QStringLiteral("/"));
        Retype(F.KaDateEdit2, QStringLiteral("/"));
        QTest::keyClick(F.KaDateEdit2, Qt::Key_Return);  // the default button
    }));
    EXPECT_EQ(ReportData.ReportStartDate, EncodeDate(2026, 12, 16));
    EXPECT_EQ(ReportData.ReportEndDate, EncodeDate(2026, 12, 16));
}

TEST_F(ReportSetup, CancellingLeavesReportDataUnchanged)
{
    // These values differ from all that the form is given below, so any write to ReportData on the
    // way out would show.
    const TReportDataRec before{EncodeDate(2026, 1, 5), EncodeDate(2026, 1, 9),
                                QStringLiteral("Tasks Format Test (portrait)")};
    const std::pair<const char*, std::function<void(TfrmReportSetup&)>> closers[] = {
        {"Cancel", [](TfrmReportSetup& F) { Click(F.CancelBtn); }},
        {"Escape", [](TfrmReportSetup& F) { QTest::keyClick(F.KaDateEdit1, Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        // Refilled in each round, so the Escape case does not depend on how Cancel left the
        // record.
        ReportData = before;
        TfrmReportSetup form(nullptr, &Clock);
        form.SetReportDate(1, EncodeDate(2026, 12, 1));
        form.SetReportDate(2, EncodeDate(2026, 12, 31));
        form.SetReportControlLink(&Link);
        const bool ok = Run(form, [close](TfrmReportSetup& F) {
            Choose(F, QStringLiteral("Contacts Format Test (portrait)"));
            close(F);
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(ReportData.ReportStartDate, before.ReportStartDate);
        EXPECT_EQ(ReportData.ReportEndDate, before.ReportEndDate);
        EXPECT_EQ(ReportData.ReportFormatName, before.ReportFormatName);
    }
}

TEST_F(ReportSetup, ConfirmingWithNoFormatStoresAnEmptyName)
{
    // The formats go before the link is set, so the combo box finds nothing to list.
    Printer->PrintFormats()->Clear();
    // An old name is put in first: the empty name at the end then proves that OK overwrote it, not
    // that it was never set.
    ReportData.ReportFormatName = QStringLiteral("Calendar Format Test (portrait)");
    TfrmReportSetup form(nullptr, &Clock);
    form.SetReportDate(1, EncodeDate(2026, 12, 1));
    form.SetReportDate(2, EncodeDate(2026, 12, 2));
    form.SetReportControlLink(&Link);
    ASSERT_TRUE(Run(form, [](TfrmReportSetup& F) {
        EXPECT_EQ(F.KaPrintFormatComboBox1->currentIndex(), -1);
        Click(F.OKBtn);
    }));
    EXPECT_TRUE(ReportData.ReportFormatName.isEmpty());
    EXPECT_EQ(ReportData.ReportStartDate, EncodeDate(2026, 12, 1));
    // What "Print..." then looks up finds nothing.
    EXPECT_EQ(Printer->FindFormat(ReportData.ReportFormatName), -1);
}

TEST_F(ReportSetup, AnUnreadableDateIsReportedOnceAndKeepsTheFormOpen)
{
    ReportData.ReportFormatName = QStringLiteral("earlier");
    TfrmReportSetup form(nullptr, &Clock);
    form.SetReportDate(1, EncodeDate(2026, 12, 1));
    form.SetReportDate(2, EncodeDate(2026, 12, 2));
    form.SetReportControlLink(&Link);
    bool stayedOpen = false;
    const bool ok = Run(form, [&stayedOpen](TfrmReportSetup& F) {
        // April has 30 days, so the text has the right form but names no date.
        Retype(F.KaDateEdit2, QStringLiteral("4/31/2026"));
        Click(F.OKBtn);
        // Read inside the step, because the form is closed in any case by the time Run returns.
        stayedOpen = F.isVisible();
        EXPECT_EQ(F.focusWidget(), F.KaDateEdit2);
        Click(F.CancelBtn);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(stayedOpen);
    // One box in all, although Cancel is clicked afterwards with the bad date still in the edit.
    ASSERT_EQ(Boxes.Asked().size(), 1u);
    EXPECT_TRUE(Boxes.Asked()[0].Text.startsWith(QStringLiteral("Error: Invalid Date.")))
        << Boxes.Asked()[0].Text.toStdString();
    EXPECT_EQ(ReportData.ReportFormatName, QStringLiteral("earlier"));
    // The start date was valid, yet it is not stored either: one bad date holds back the whole
    // record.
    EXPECT_EQ(ReportData.ReportStartDate, 0);
}

// Gives the picture a suite name of its own over the same fixture, so a test filter can pick it or
// leave it out.
class ReportSetupDocs : public ReportSetup {};

TEST_F(ReportSetupDocs, Picture)
{
    TfrmReportSetup form(nullptr, &Clock);
    form.SetReportDate(1, EncodeDate(2026, 12, 1));
    form.SetReportDate(2, EncodeDate(2026, 12, 31));
    form.SetReportControlLink(&Link);
    Choose(form, QStringLiteral("MonthView Format Test (portrait)"));
    // The form is shown without ExecuteReportSetup, as nothing here has to confirm it and the test
    // needs control back to grab it.
    kamitra::test::Activate(form);
    const QImage shot = form.grab().toImage();
    ASSERT_TRUE(shot.save(kamitra::test::OutputDir() + QStringLiteral("/dovetale-reportsetup.png")));
    const kamitra::test::TShownTexts texts = kamitra::test::ShownTexts(form, shot);
    EXPECT_EQ(texts.Blank, QStringList());
    EXPECT_TRUE(texts.Painted.contains(QStringLiteral("MonthView Format Test (portrait)")))
        << texts.Painted.join('|').toStdString();
}

}  // namespace
