// The print format designer through real events: formats and elements
// added, renamed, deleted and moved with clicks and typing on the real
// widgets, the small dialogs answered as they show, the file saved and read
// back; the printer's watchers (a format combo box among them) told of each
// change.
#include "Canvas.h"
#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaDlg.h"
#include "KaEdElem.h"
#include "KaEdFmt.h"
#include "KaEdFmtLst.h"
#include "KaEdShape.h"
#include "KaException.h"
#include "KaPrtFmt.h"
#include "KaPrtFmtCBox.h"
#include "KaPrtFmtDlg.h"
#include "KaPrtPrv.h"
#include "MemoryDataStore.h"
#include "Messages.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <deque>
#include <functional>

using namespace kamitra::test;

namespace {

// Counts the printer's format-changed messages.
class TWatcher : public QObject {
public:
    // Tests note the count before an action and compare afterwards, so it is never reset.
    int Count = 0;
    bool event(QEvent* Event) override
    {
        if (TPostedMessage::Is(Event, CM_KAPRINTFORMATSCHANGED)) {
            ++Count;
            return true;
        }
        return QObject::event(Event);
    }
};

// Answers a small dialog each time one shows, in order; a dialog beyond the
// script fails the test and is cancelled.
template <typename Form>
class TAnswers {
public:
    // Steps are used up in the order they are added, one for each dialog shown.
    void Then(std::function<void(Form*)> Step) { FSteps.push_back(std::move(Step)); }
    // The returned function refers to this object, so it must outlive the forms that hold the
    // hook. The hook itself does not touch the dialog's widgets but hands the step to WhenShown.
    std::function<void(Form*)> Hook()
    {
        return [this](Form* F) {
            // Counts unexpected dialogs too, so a test can check how many were opened so far.
            ++Shown;
            if (FSteps.empty()) {
                ADD_FAILURE() << "an unexpected dialog";
                WhenShown([F] { F->reject(); });
                return;
            }
            // Taken off the queue before it runs: if the step's click leads to another dialog,
            // that one must find its own step at the front.
            auto step = std::move(FSteps.front());
            FSteps.pop_front();
            WhenShown([F, step] { step(F); });
        };
    }
    // Asked at the end of a test, because a dialog that never opened leaves its step behind
    // without any other failure.
    bool Done() const { return FSteps.empty(); }
    int Shown = 0;

private:
    std::deque<std::function<void(Form*)>> FSteps;
};

// Replaces an edit's text as a user does: select all, type.
void Type(QLineEdit* Edit, const QString& Text)
{
    // Moving the focus here also makes the previous field lose it, which is the moment the element
    // dialog checks a typed number.
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    // Typing nothing sends no key at all, so the selected old text would stay. Delete removes it.
    if (Text.isEmpty())
        QTest::keyClick(Edit, Qt::Key_Delete);
    else
        QTest::keyClicks(Edit, Text);
}

// Check boxes and radio buttons take a click on their indicator (a wide one
// does not react beyond its text).
void Click(QAbstractButton* Button)
{
    const bool indicator = qobject_cast<QCheckBox*>(Button) || qobject_cast<QRadioButton*>(Button);
    QTest::mouseClick(Button, Qt::LeftButton, {},
                      indicator ? QPoint(6, Button->height() / 2) : Button->rect().center());
}

// Needs exactly one row with this text. A failed ASSERT leaves this helper only, and the calling
// test carries on after it.
void ClickRow(QListWidget* List, const QString& Text)
{
    const QList<QListWidgetItem*> rows = List->findItems(Text, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << Text.toStdString();
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    const QRect r = List->visualItemRect(rows.front());
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(List->currentItem(), rows.front());
}

QStringList Rows(const QListWidget* List)
{
    QStringList rows;
    for (int i = 0; i < List->count(); ++i)
        rows << List->item(i)->text();
    return rows;
}

QStringList ComboRows(const QComboBox& Combo)
{
    QStringList rows;
    for (int i = 0; i < Combo.count(); ++i)
        rows << Combo.itemText(i);
    return rows;
}

// Returns a step for TAnswers that fills in the format dialog and presses OK. Everything is
// captured by value because the step runs long after the arguments are gone.
std::function<void(TfrmEditFormat*)> FormatAnswer(const QString& Name, int Increment, TKaDayUnits Unit)
{
    return [=](TfrmEditFormat* F) {
        Type(F->edName, Name);
        Type(F->edIncrement, QString::number(Increment));
        // The ids in the button group are the enum values, so the unit finds its own radio button.
        Click(F->DayIncrementButtons->button(Unit));
        Click(F->btnOk);
    };
}

// The counterpart for the element dialog. The underscore in Type_ matters: a parameter called Type
// would hide the helper of that name that the body calls.
std::function<void(TfrmEditElement*)> ElementAnswer(const QString& Name, TKaItemType Type_, double Top, double Height)
{
    return [=](TfrmEditElement* F) {
        Type(F->edName, Name);
        Click(F->ItemTypeButtons->button(Type_));
        Type(F->edTop, QString::number(Top));
        Type(F->edHeight, QString::number(Height));
        Click(F->btnOk);
    };
}

// Wires a link, an in-memory store, a watcher, a combo box and the designer together. A test
// queues its answers, sets Steps and calls dialog.Execute(). The show hook then runs Steps on the
// live form while Execute is still waiting, so checks on the form belong in Steps and checks on
// the result after Execute. The smaller dialogs draw on formats, elements and shapes, and message
// boxes on boxes.
class DesignerFixture : public ::testing::Test {
protected:
    DesignerFixture()
    {
        link.SetDataStore(&store);
        store.AddResource(1, QStringLiteral("Pat"), true);
        printer = dynamic_cast<TKaPrinter*>(link.Printer());
        printer->AddWatcher(&watcher);
        combo.SetControlLink(&link);
        dialog.SetControlLink(&link);
        // Runs when the designer shows its form, the first moment the test can reach the form to
        // attach its own hooks.
        dialog.OnFormShow = [this](TfrmPrnFormat* F) {
            F->OnFormatDialogShow = formats.Hook();
            F->OnElementDialogShow = elements.Hook();
            F->OnShapeDialogShow = shapes.Hook();
            // Takes the place of the file dialog: notes the suggested name for the test to check
            // and returns saveAs as it stands at the time of the click.
            F->OnSaveFileDialog = [this](QWidget*, const QString&, const QString& Proposed) {
                proposed = Proposed;
                return saveAs;
            };
            // Counts its calls, so a test can prove that loading stopped before a file was asked
            // for.
            F->OnOpenFileDialog = [this](QWidget*, const QString&) {
                ++opened;
                return openName;
            };
            // Acts as a user who picks a bold font and confirms, with true meaning that a font was
            // chosen.
            F->OnChooseFont = [](QWidget*, TFont& Font) {
                Font.SetName(QStringLiteral("DejaVu Sans"));
                Font.SetStyle(fsBold);
                return true;
            };
            // Closes a form that the steps left open, also when an ASSERT ended them early.
            // Otherwise Execute would go on waiting for it.
            WhenShown([this, F] {
                Steps(F);
                if (F->isVisible() && closeAtEnd)
                    F->reject();
            });
        };
    }
    // Delivers the posted format-changed messages.
    static void Deliver() { QCoreApplication::processEvents(); }

    // Members are built from the top down and destroyed in reverse, so the service scopes are in
    // place before the link and the widgets and outlast them.
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TScriptedDialogService boxes;
    TScopedService<TDialogService> boxScope{boxes};
    TMemoryDataStore store;
    TKaControlLink link;
    TKaPrinter* printer = nullptr;
    TWatcher watcher;
    TKaPrintFormatComboBox combo;
    TKaPrintFormatEditDialog dialog;
    TAnswers<TfrmEditFormat> formats;
    TAnswers<TfrmEditElement> elements;
    TAnswers<TfrmEditShape> shapes;
    // Must be set before Execute, because calling an empty std::function throws.
    std::function<void(TfrmPrnFormat*)> Steps;
    bool closeAtEnd = true;
    QString saveAs, openName, proposed;
    int opened = 0;
};

TEST_F(DesignerFixture, WithoutAControlLinkTheDesignerRefuses)
{
    // The missing link is refused in two places: by the component when it is executed, and by the
    // form when it is handed a null link.
    TKaPrintFormatEditDialog lonely;
    EXPECT_THROW(lonely.Execute(), EKaPrintFormatEditorError);
    TfrmPrnFormat form;
    EXPECT_THROW(form.SetControlLink(nullptr), EKaPrintFormatEditorError);
}

TEST_F(DesignerFixture, FindControlLinkSearchesOwnedComponentsDepthFirst)
{
    TKaControlLink owner;  // any component that owns others
    // Created without an owner, so that it joins the tree only through InsertComponent below.
    auto* inner = new TKaControlLink(nullptr);
    TKaPrintFormatComboBox box(nullptr);
    // The box has no link and owns nothing, so the search ends with null.
    EXPECT_EQ(FindControlLink(&box), nullptr);
    owner.InsertComponent(inner);
    // The owner is a TKaControlLink itself, yet the result is the inner one: the search looks at
    // what a component owns, not at the component it starts from.
    EXPECT_EQ(FindControlLink(&owner), inner);
    // A combo box made by that owner adopts the link.
    TKaPrintFormatComboBox owned(&owner);
    EXPECT_EQ(owned.ControlLink(), inner);
    delete inner;  // the combo drops the link
    EXPECT_EQ(owned.ControlLink(), nullptr);
    // A link added to the owner later is adopted by the combo box and the
    // designer's dialog component.
    TKaPrintFormatEditDialog designer(&owner);
    // The first link is already deleted, so the designer starts with none.
    EXPECT_EQ(designer.ControlLink(), nullptr);
    auto* later = new TKaControlLink(nullptr);
    owner.InsertComponent(later);
    EXPECT_EQ(owned.ControlLink(), later);
    EXPECT_EQ(designer.ControlLink(), later);
    delete later;
    EXPECT_EQ(designer.ControlLink(), nullptr);
    EXPECT_EQ(owned.ControlLink(), nullptr);
    // One made with the owner is known once it is constructed.
    auto* made = new TKaControlLink(&owner);
    // An object is not yet a complete link while its base constructors run, so adoption is checked
    // only after pending events were processed. The links inserted ready-made above needed no such
    // turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(owned.ControlLink(), made);
    delete made;
}

// The answers are queued first, then Steps clicks through the designer. The order of the queues
// must match the order of the clicks, and a refused duplicate name uses up two answers: the
// refused one and one for the dialog that opens again. Five format answers therefore serve four
// clicks, and five element answers serve four more.
TEST_F(DesignerFixture, BuildsFormatsAndElementsWithClicksAndSavesAFileThatLoadsBackEqual)
{
    saveAs = PrivateDir() + QStringLiteral("/designed.xml");
    formats.Then(FormatAnswer(QStringLiteral("Week"), 1, duWeek));
    formats.Then(FormatAnswer(QStringLiteral("Day"), 0, duDay));
    // The same name again: refused, and the dialog opens on a fresh format.
    formats.Then(FormatAnswer(QStringLiteral("Day"), 2, duMonth));
    formats.Then([](TfrmEditFormat* F) {
        // The refused name, increment and unit are not carried over; the dialog shows a new
        // format's defaults.
        EXPECT_EQ(F->edName->text(), QStringLiteral("Unknown"));
        EXPECT_EQ(F->edDescription->text(), QString());
        EXPECT_EQ(F->edIncrement->text(), QStringLiteral("0"));
        Click(F->btnCancel);
    });
    // Rename "Day" to "Daily".
    formats.Then([](TfrmEditFormat* F) {
        // Editing, unlike adding, starts from the stored values.
        EXPECT_EQ(F->edName->text(), QStringLiteral("Day"));
        Type(F->edName, QStringLiteral("Daily"));
        Type(F->edDescription, QStringLiteral("One day a page"));
        Click(F->btnOk);
    });
    elements.Then(ElementAnswer(QStringLiteral("Body"), itDayView, 10, 90));
    elements.Then([](TfrmEditElement* F) {
        Type(F->edName, QStringLiteral("Title"));
        Click(F->ItemTypeButtons->button(itCaption));
        // The item type decides which controls can be used: a caption has text but no shape, and
        // "Scratch" further down shows the reverse.
        EXPECT_TRUE(F->edCaptionText->isEnabled());
        EXPECT_FALSE(F->btnShape->isEnabled());
        Type(F->edCaptionText, QStringLiteral("$LongDate"));
        // Answered by the fixture's OnChooseFont, so the caption should end up bold.
        Click(F->btnCaptionFont);
        Type(F->edHeight, QStringLiteral("10"));
        Click(F->btnOk);
    });
    elements.Then(ElementAnswer(QStringLiteral("Title"), itShape, 0, 5));  // a duplicate
    elements.Then([](TfrmEditElement* F) { Click(F->btnCancel); });
    elements.Then([](TfrmEditElement* F) {
        Type(F->edName, QStringLiteral("Scratch"));
        Click(F->ItemTypeButtons->button(itShape));
        EXPECT_TRUE(F->btnShape->isEnabled());
        EXPECT_FALSE(F->edCaptionText->isEnabled());
        Click(F->btnShape);
        Click(F->btnOk);
    });
    // Opens from within the element dialog for "Scratch", between that step's click on the shape
    // button and its click on OK.
    shapes.Then([](TfrmEditShape* F) {
        Click(F->ShapeTypeButtons->button(ustEllipse));
        Type(F->edPenWidth, QStringLiteral("3"));
        Click(F->btnOk);
    });

    // Shows after Execute that the steps ran; if they had not, none of the checks inside them
    // would have failed.
    bool ran = false;
    Steps = [&](TfrmPrnFormat* F) {
        ran = true;
        // A printer without formats: a new, unnamed file.
        EXPECT_EQ(F->windowTitle(), QStringLiteral("Print Format Designer - <Unnamed>"));
        // With no format to select, adding one is the only way on.
        EXPECT_TRUE(F->btnNewFormat->isEnabled());
        EXPECT_FALSE(F->btnEditFormat->isEnabled());
        EXPECT_FALSE(F->btnNewElement->isEnabled());

        // The count is compared with GT because one click may post more than one message.
        int told = watcher.Count;
        Click(F->btnNewFormat);
        Deliver();
        EXPECT_GT(watcher.Count, told);
        EXPECT_EQ(Rows(F->lbFormats), QStringList{QStringLiteral("Week")});
        EXPECT_TRUE(F->Modified());
        ASSERT_EQ(printer->PrintFormats()->Count(), 1);
        EXPECT_EQ(printer->PrintFormats()->Items(0)->DayInc(), 1);
        EXPECT_EQ(printer->PrintFormats()->Items(0)->DayIncUnits(), duWeek);
        EXPECT_EQ(ComboRows(combo), QStringList{QStringLiteral("Week")});
        EXPECT_EQ(combo.currentText(), QStringLiteral("Week"));

        Click(F->btnNewFormat);
        Deliver();
        // The list is sorted by name, so a row number is not an index into PrintFormats. The
        // checks below go through FindFormat for that reason.
        EXPECT_EQ(Rows(F->lbFormats), (QStringList{QStringLiteral("Day"), QStringLiteral("Week")}));  // sorted
        EXPECT_EQ(combo.currentText(), QStringLiteral("Day"));

        // Queued before the click, since the box is asked and answered while the click is being
        // handled.
        boxes.Answer(TModalResult::mrOk);
        Click(F->btnNewFormat);
        // Week, Day, the refused second Day and the reopened dialog make four.
        EXPECT_EQ(formats.Shown, 4);
        // back() on an empty container is undefined, so this has to stop the test first.
        ASSERT_FALSE(boxes.Asked().empty());
        EXPECT_EQ(boxes.Asked().back().Text,
                  QStringLiteral("A format named Day already exists.\nPlease use another name."));
        // Neither the refused format nor the cancelled one stays behind in the printer.
        EXPECT_EQ(printer->PrintFormats()->Count(), 2);

        ClickRow(F->lbFormats, QStringLiteral("Day"));
        told = watcher.Count;
        Click(F->btnEditFormat);
        Deliver();
        EXPECT_GT(watcher.Count, told);
        EXPECT_EQ(Rows(F->lbFormats), (QStringList{QStringLiteral("Daily"), QStringLiteral("Week")}));
        EXPECT_EQ(ComboRows(combo), (QStringList{QStringLiteral("Daily"), QStringLiteral("Week")}));
        EXPECT_EQ(combo.currentText(), QStringLiteral("Daily"));
        // Selecting the renamed format again still works.
        ClickRow(F->lbFormats, QStringLiteral("Week"));
        ClickRow(F->lbFormats, QStringLiteral("Daily"));
        // The row clicked must lead to the right format under its new name, not to one remembered
        // under the old.
        EXPECT_EQ(printer->ActiveFormat(), printer->FindFormat(QStringLiteral("Daily")));
        EXPECT_TRUE(F->btnNewElement->isEnabled());
        // A selected format is enough to add an element, but editing also needs a selected
        // element.
        EXPECT_FALSE(F->btnEditElement->isEnabled());

        Click(F->btnNewElement);
        Click(F->btnNewElement);
        Deliver();
        EXPECT_EQ(Rows(F->lbElements), (QStringList{QStringLiteral("Body"), QStringLiteral("Title")}));
        TKaPrintFormatItem* daily = printer->PrintFormats()->Items(printer->FindFormat(QStringLiteral("Daily")));
        ASSERT_EQ(daily->Elements()->Count(), 2);
        // The caption is stored as typed, with $LongDate not replaced by a date at this point.
        EXPECT_EQ(daily->Elements()->Items(1)->Caption()->Caption(), QStringLiteral("$LongDate"));
        EXPECT_TRUE(daily->Elements()->Items(1)->Caption()->Font().Style() & fsBold);
        EXPECT_EQ(daily->Elements()->Items(0)->Top(), 10);
        EXPECT_EQ(daily->Elements()->Items(0)->Height(), 90);

        boxes.Answer(TModalResult::mrOk);
        Click(F->btnNewElement);  // "Title" again, then cancelled
        EXPECT_EQ(boxes.Asked().back().Text,
                  QStringLiteral("An Element named Title already exists.\nPlease use another name."));
        EXPECT_EQ(daily->Elements()->Count(), 2);

        // "Title" to the front: it prints first.
        ClickRow(F->lbElements, QStringLiteral("Title"));
        // "Title" is the last of two rows, so it can go up but not down.
        EXPECT_TRUE(F->btnMoveElementUp->isEnabled());
        EXPECT_FALSE(F->btnMoveElementDn->isEnabled());
        told = watcher.Count;
        Click(F->btnMoveElementUp);
        Deliver();
        EXPECT_GT(watcher.Count, told);
        // Unlike the formats, elements are listed in their stored order, which is also the order
        // they print in.
        EXPECT_EQ(Rows(F->lbElements), (QStringList{QStringLiteral("Title"), QStringLiteral("Body")}));
        EXPECT_EQ(daily->Elements()->Items(0)->ElementName(), QStringLiteral("Title"));
        // The selection moved with the element, so the buttons now fit the first row.
        EXPECT_FALSE(F->btnMoveElementUp->isEnabled());
        EXPECT_TRUE(F->btnMoveElementDn->isEnabled());

        Click(F->btnNewElement);  // "Scratch", an ellipse
        ASSERT_EQ(daily->Elements()->Count(), 3);
        // The shape dialog's choices reach the stored element once both dialogs were confirmed.
        EXPECT_EQ(daily->Elements()->Items(2)->Shape()->Shape(), ustEllipse);
        EXPECT_EQ(daily->Elements()->Items(2)->Shape()->Pen().Width(), 3);
        ClickRow(F->lbElements, QStringLiteral("Scratch"));
        Click(F->btnDeleteElement);
        EXPECT_EQ(daily->Elements()->Count(), 2);
        EXPECT_EQ(Rows(F->lbElements), (QStringList{QStringLiteral("Title"), QStringLiteral("Body")}));

        // Deleting a format empties the element list.
        ClickRow(F->lbFormats, QStringLiteral("Week"));
        Click(F->btnDeleteFormat);
        Deliver();
        EXPECT_EQ(Rows(F->lbFormats), QStringList{QStringLiteral("Daily")});
        EXPECT_EQ(F->lbElements->count(), 0);
        EXPECT_FALSE(F->btnEditElement->isEnabled());
        EXPECT_EQ(ComboRows(combo), QStringList{QStringLiteral("Daily")});

        Click(F->btnSaveFile);
        // A file that was never saved has no name to suggest, hence the placeholder with its
        // extension.
        EXPECT_EQ(proposed, QStringLiteral("Unnamed.xml"));
        // Saving clears the flag, so OK can close the form without a question. The check for
        // unexpected boxes after Execute would catch one.
        EXPECT_FALSE(F->Modified());
        EXPECT_EQ(F->windowTitle(), QStringLiteral("Print Format Designer - ") + saveAs);
        EXPECT_EQ(printer->DefaultFileName(), saveAs);
        Click(F->btnOk);
        EXPECT_FALSE(F->isVisible());
    };
    // True because the designer was left through OK; tests that close it another way expect false.
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(formats.Done());
    EXPECT_TRUE(elements.Done());
    EXPECT_TRUE(shapes.Done());
    EXPECT_EQ(boxes.Unexpected(), 0);

    // The file reads back into another printer equal to what was designed.
    TMemoryDataStore otherStore;
    // A link and printer of their own, so the file is all that the two sides share.
    TKaControlLink otherLink;
    otherLink.SetDataStore(&otherStore);
    auto* other = dynamic_cast<TKaPrinter*>(otherLink.Printer());
    other->LoadFormats(saveAs, false);
    ASSERT_EQ(other->PrintFormats()->Count(), 1);
    const TKaPrintFormatItem* f = other->PrintFormats()->Items(0);
    EXPECT_EQ(f->FormatName(), QStringLiteral("Daily"));
    EXPECT_EQ(f->Description(), QStringLiteral("One day a page"));
    ASSERT_EQ(f->Elements()->Count(), 2);
    EXPECT_EQ(f->Elements()->Items(0)->ElementName(), QStringLiteral("Title"));
    EXPECT_EQ(f->Elements()->Items(0)->ItemType(), itCaption);
    EXPECT_EQ(f->Elements()->Items(1)->ItemType(), itDayView);
    EXPECT_EQ(f->Elements()->Items(1)->Top(), 10);
    // Saving what was loaded and comparing the bytes also covers values that the checks above do
    // not name one by one.
    const QString again = PrivateDir() + QStringLiteral("/designed-again.xml");
    other->SaveFormats(again);
    QFile a(saveAs), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

// Two full-page rectangles, red then blue: the blue one is drawn last.
void AddShapes(TKaPrinter* Printer)
{
    // Position and size keep their defaults, so both rectangles cover the same area and the later
    // one hides the other. Pen and brush share a color to leave no differing border.
    TKaPrintFormatItem* f = Printer->PrintFormats()->Add();
    f->SetFormatName(QStringLiteral("Shapes"));
    for (const auto& [name, color] : {std::pair{"Red", clRed}, std::pair{"Blue", clBlue}}) {
        TKaPrintFormatElementItem* e = f->Elements()->Add();
        e->SetElementName(QString::fromLatin1(name));
        e->SetItemType(itShape);
        e->Shape()->Brush().SetColor(color);
        e->Shape()->Pen().SetColor(color);
    }
}

// Tells which element was drawn last: both shapes cover the middle of the page, so the pixel at
// (100, 100) has the color of the top one.
QColor CenterOf(TKaPrinter* Printer)
{
    QImage image(200, 200, QImage::Format_RGB32);
    TCanvas canvas(&image);
    // A fixed date keeps the page independent of the day the test runs.
    Printer->RenderPage(&canvas, image.rect(), EncodeDate(2026, 6, 1));
    // The canvas lets go of the image before its pixels are read.
    canvas.Release();
    return image.pixelColor(100, 100);
}

TEST_F(DesignerFixture, MovingAnElementToTheFrontMakesItPrintFirst)
{
    AddShapes(printer);
    // The starting point must be blue, or the red at the end would prove nothing.
    ASSERT_EQ(CenterOf(printer), QColor(Qt::blue));
    Steps = [&](TfrmPrnFormat* F) {
        EXPECT_EQ(Rows(F->lbFormats), QStringList{QStringLiteral("Shapes")});  // filled from the printer
        ClickRow(F->lbFormats, QStringLiteral("Shapes"));
        // The preview is brought up to date by pending events, so they are run before its bitmap
        // is looked at.
        Deliver();
        const QImage& page = F->PrintPreview->PageBitmap();
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::blue));
        ClickRow(F->lbElements, QStringLiteral("Blue"));
        Click(F->btnMoveElementUp);
        Deliver();
        // The live preview follows: blue is under red now.
        EXPECT_EQ(F->PrintPreview->PageBitmap().pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::red));
        // Needed because moving the element counts as a change, and OK asks about unsaved changes
        // before it closes.
        boxes.Answer(TModalResult::mrNo);  // discard on closing
        Click(F->btnOk);
    };
    EXPECT_TRUE(dialog.Execute());
    // Answering No skips the file but does not undo the move: the printer keeps the new order, and
    // Execute still reports true.
    EXPECT_EQ(CenterOf(printer), QColor(Qt::red));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Caption, QStringLiteral("Inquiry"));
    EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("Save changes to <Unnamed>?"));
}

TEST_F(DesignerFixture, ClosingWithUnsavedChangesAndCancelKeepsTheDesignerOpen)
{
    AddShapes(printer);
    // The designer takes its file name from here, and the question later quotes it in place of
    // <Unnamed>.
    printer->SetDefaultFileName(QStringLiteral("shapes.xml"));
    // The steps close the form themselves, so the fixture need not reject it.
    closeAtEnd = false;
    Steps = [&](TfrmPrnFormat* F) {
        EXPECT_EQ(F->FormatFileName(), QStringLiteral("shapes.xml"));
        ClickRow(F->lbFormats, QStringLiteral("Shapes"));
        ClickRow(F->lbElements, QStringLiteral("Red"));
        Click(F->btnDeleteElement);
        ASSERT_TRUE(F->Modified());
        // Escape counts as closing, so it asks first, and Cancel leaves the form open with its
        // changes.
        boxes.Answer(TModalResult::mrCancel);
        QTest::keyClick(F, Qt::Key_Escape);
        EXPECT_TRUE(F->isVisible());
        // Loading another file asks as well; Cancel stops before the open dialog.
        boxes.Answer(TModalResult::mrCancel);
        Click(F->btnLoadFile);
        EXPECT_EQ(opened, 0);
        // No is the answer that lets the form close without saving.
        boxes.Answer(TModalResult::mrNo);
        F->close();
        EXPECT_FALSE(F->isVisible());
    };
    EXPECT_FALSE(dialog.Execute());
    // One question each for Escape, loading and closing.
    ASSERT_EQ(boxes.Asked().size(), 3u);
    EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("Save changes to shapes.xml?"));
    EXPECT_EQ(boxes.Asked()[0].Buttons, TMsgDlgButtons::mbYesNoCancel);
}

TEST_F(DesignerFixture, NewFileAndLoadFile)
{
    AddShapes(printer);
    const QString file = PrivateDir() + QStringLiteral("/shapes.xml");
    // Provides the file to load later; the printer keeps its formats until New empties it.
    printer->SaveFormats(file);
    openName = file;
    Steps = [&](TfrmPrnFormat* F) {
        Click(F->btnNewFile);  // nothing modified: no question
        EXPECT_EQ(printer->PrintFormats()->Count(), 0);
        EXPECT_EQ(F->lbFormats->count(), 0);
        EXPECT_EQ(F->windowTitle(), QStringLiteral("Print Format Designer - <Unnamed>"));
        // With no format left to show, the preview is cut off from the link.
        EXPECT_EQ(F->PrintPreview->ControlLink(), nullptr);
        Click(F->btnLoadFile);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(Rows(F->lbFormats), QStringList{QStringLiteral("Shapes")});
        EXPECT_EQ(F->windowTitle(), QStringLiteral("Print Format Designer - ") + file);
        Deliver();
        EXPECT_EQ(ComboRows(combo), QStringList{QStringLiteral("Shapes")});
        // A file that is not there: an error box, the formats kept and listed.
        openName = PrivateDir() + QStringLiteral("/missing.xml");
        // The hook reads openName at each click, so this second load meets the missing file.
        boxes.Answer(TModalResult::mrOk);
        Click(F->btnLoadFile);
        // The only box of the whole test: creating a file and loading the first one asked nothing.
        ASSERT_EQ(boxes.Asked().size(), 1u);
        EXPECT_EQ(boxes.Asked()[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(Rows(F->lbFormats), QStringList{QStringLiteral("Shapes")});
        EXPECT_EQ(printer->PrintFormats()->Count(), 1);
    };
    // The fixture rejects the form after the steps, hence false although the printer's formats
    // were changed.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(boxes.Unexpected(), 0);
}

// ---- The small dialogs on their own

class ElementDialogFixture : public ::testing::Test {
protected:
    // Puts a new element into the dialog. Activating the form matters because Qt hands the
    // keyboard focus only to widgets of an active window, and the number checks run when a field
    // loses it.
    ElementDialogFixture()
    {
        element = printer.PrintFormats()->Add()->Elements()->Add();
        form.SetElement(element);
        Activate(form);
    }
    TScriptedDialogService boxes;
    TScopedService<TDialogService> boxScope{boxes};
    // Owns the element being edited, so it is declared before the form and outlives it.
    TKaPrinter printer;
    TKaPrintFormatElementItem* element = nullptr;
    TfrmEditElement form;
};

TEST_F(ElementDialogFixture, APositionAboveTheMaximumBecomesTheMaximumOnLeavingTheField)
{
    EXPECT_EQ(form.edTop->text(), QStringLiteral("0.00"));
    EXPECT_EQ(form.edWidth->text(), QStringLiteral("100.00"));
    Type(form.edTop, QStringLiteral("150"));
    // The typed 150 stands until the field is left; only then is it cut to 100.
    QTest::keyClick(form.edTop, Qt::Key_Tab);
    EXPECT_EQ(form.edTop->text(), QStringLiteral("100.00"));
    Type(form.edLeft, QStringLiteral("-3"));
    // Leaves the field without a key, and the lower limit applies just the same: -3 becomes 0.
    form.edHeight->setFocus();
    EXPECT_EQ(form.edLeft->text(), QStringLiteral("0.00"));
    // Pixels allow 2000.
    Click(form.MeasurementButtons->button(imAbsolutePixel));
    Type(form.edTop, QStringLiteral("1500"));
    form.edLeft->setFocus();
    // 1500 is below the pixel limit and stays. Pixel values are also shown without decimals.
    EXPECT_EQ(form.edTop->text(), QStringLiteral("1500"));
    // Values out of range are corrected silently, whereas text that is no number brings up a box.
    EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(ElementDialogFixture, TextThatIsNoNumberIsRefused)
{
    Type(form.edWidth, QStringLiteral("wide"));
    // The check runs when the focus leaves. The box has no scripted answer here, but it is
    // recorded all the same.
    form.edName->setFocus();
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("Please Enter a Floating Point Value"));
}

TEST_F(ElementDialogFixture, TheUpDownStepsAHundredth)
{
    Type(form.edTop, QStringLiteral("4.99"));
    Click(form.udTop->UpButton());
    // 4.99 plus 0.01 carries over to the next whole number, which is what Position reports. The
    // text set by the up-down ends in a blank that has to be expected here.
    EXPECT_EQ(form.edTop->text(), QStringLiteral("5.00 "));
    EXPECT_EQ(form.udTop->Position(), 5);
}

TEST_F(ElementDialogFixture, OkNeedsAName)
{
    Click(form.btnOk);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("Please supply an Element Name"));
    // Rejected is also the result of a dialog that has not finished, so this shows only that OK
    // was not accepted.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    Type(form.edName, QStringLiteral("Named"));
    Click(form.RotationButtons->button(ra90));
    Click(form.chkVisible);
    Click(form.btnOk);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(element->ElementName(), QStringLiteral("Named"));
    EXPECT_EQ(element->Rotation(), ra90);
    // The click cleared a box that was checked at first, and the element takes the value over on
    // OK.
    EXPECT_FALSE(element->Visible());
}

TEST(FormatDialog, OkNeedsANameAndStoresTheUnit)
{
    TScriptedDialogService boxes;
    TScopedService<TDialogService> boxScope{boxes};
    TKaPrinter printer;
    TKaPrintFormatItem* format = printer.PrintFormats()->Add();
    // Set before SetFormat, because the form loads its controls from the format there.
    format->SetDayIncUnits(duMonth);
    TfrmEditFormat form;
    form.SetFormat(format);
    Activate(form);
    EXPECT_TRUE(form.DayIncrementButtons->button(duMonth)->isChecked());
    Type(form.edName, QString());
    boxes.Answer(TModalResult::mrOk);
    Click(form.btnOk);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("Please supply a Format Name"));
    EXPECT_TRUE(form.edName->hasFocus());
    // A refused OK writes nothing: the format still has its default name although the field was
    // emptied.
    EXPECT_EQ(format->FormatName(), QStringLiteral("Unknown"));
    Type(form.edName, QStringLiteral("Monthly"));
    // The arrow key steps the increment up from its default of 0.
    QTest::keyClick(form.edIncrement, Qt::Key_Up);
    EXPECT_EQ(form.edIncrement->text(), QStringLiteral("1"));
    Click(form.DayIncrementButtons->button(duYear));
    Click(form.btnOk);
    EXPECT_EQ(format->FormatName(), QStringLiteral("Monthly"));
    EXPECT_EQ(format->DayInc(), 1);
    EXPECT_EQ(format->DayIncUnits(), duYear);
}

TEST(ShapeDialog, LoadsAndStoresTheShape)
{
    TKaPrinter printer;
    TKaPrintShape* shape = printer.PrintFormats()->Add()->Elements()->Add()->Shape();
    // The shape gets distinct values before the form loads it, so a control left at its own
    // default would show.
    shape->SetShape(ustTLToBRLine);
    shape->Pen().SetColor(clRed);
    shape->Brush().SetStyle(bsCross);
    TfrmEditShape form;
    form.SetShape(shape);
    Activate(form);
    EXPECT_TRUE(form.ShapeTypeButtons->button(ustTLToBRLine)->isChecked());
    EXPECT_EQ(form.PenColorGrid->SelectedColor(), clRed);
    EXPECT_EQ(form.cbBrushStyle->currentText(), QStringLiteral("bsCross"));
    EXPECT_EQ(form.cbPenMode->count(), 16);
    Click(form.ShapeTypeButtons->button(ustBottomLine));
    // Cell 12 of the grid is the blue one, as the stored brush color confirms.
    QTest::mouseClick(form.BrushColorGrid, Qt::LeftButton, {}, form.BrushColorGrid->CellRect(12).center());
    Click(form.btnOk);
    EXPECT_EQ(shape->Shape(), ustBottomLine);
    EXPECT_EQ(shape->Brush().Color(), clBlue);
    // The two grids are independent: choosing a brush color leaves the pen red.
    EXPECT_EQ(shape->Pen().Color(), clRed);
}

}  // namespace
