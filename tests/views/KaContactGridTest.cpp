// The contact grid as the user drives it: clicks and keys select cards,
// fields are edited in place through real key events, double clicks and
// the menu add and edit through the dialog services, Delete asks first,
// bars are dragged, the grid scrolls by columns, finds by name, imposes its
// sort order and prints page by page without touching the screen's layout.
#include "KaContactGrid.h"

#include "ContactScene.h"
#include "Dialogs.h"
#include "KaCanvasUtils.h"
#include "KaMisc.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

using namespace kamitra::test;

namespace {

// Puts a shown, focused and painted grid over the sample contacts. Clicks are resolved against the
// layout of the last screen paint, so a test that changes what is shown has to call Paint before
// it looks up cards again.
class ContactGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddPeople(Store);
        Grid.resize(600, 300);
        Grid.SetDataStore(&Store);
        // The handler records reported selections, so a test can tell a click, which reports, from
        // a selection set by code or by keys, which does not.
        Grid.OnContactChange = [this](TObject*, TKaContact* Contact) { Changes.push_back(Contact); };
        Grid.show();
        // Qt gives keyboard focus only within the active window, and the tests check hasFocus and
        // focusWidget.
        QApplication::setActiveWindow(&Grid);
        Grid.setFocus();
        Paint();
    }
    void TearDown() override
    {
        // A test may end with the menu still open, as the one for the owner's menu does; the popup
        // is closed before the grid goes.
        if (QMenu* menu = Grid.BuiltInMenu())
            menu->hide();
    }
    // A screen paint, which records the layout hit tests read.
    void Paint() { (void)Grid.grab(); }
    // Takes the contact's index, which differs from the position in Cards once the grid is
    // scrolled. The reference points into the recorded layout, so fetch the card again after a
    // paint instead of keeping it. A card that is not laid out throws, since there is nothing to
    // refer to.
    const TKaCGCard& CardOf(int Index) const
    {
        for (const TKaCGCard& card : Grid.ScreenLayout().Cards)
            if (card.Index == Index)
                return card;
        throw std::runtime_error("card not laid out");
    }
    void Click(QPoint P, Qt::MouseButton Button = Qt::LeftButton) { QTest::mouseClick(&Grid, Button, {}, P); }
    void Move(QPoint P)
    {
        // The event is built by hand so that it carries the left button as held, which is what
        // makes the move a drag. A move has no button of its own, hence NoButton before it.
        QMouseEvent move(QEvent::MouseMove, P, Grid.mapToGlobal(P), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Grid, &move);
    }
    // Opens the editor on the field under P as the edit timer would.
    TKaCGInPlaceEdit* EditAt(QPoint P)
    {
        // The click selects the card and starts the edit timer, even where editing is then
        // refused. Stopping the timer and calling StartEdit directly spares the wait and keeps the
        // timer from firing a second time. The result is null when no editor was opened.
        Click(P);
        EXPECT_TRUE(Grid.EditTimer()->isActive());
        Grid.EditTimer()->stop();
        Grid.StartEdit();
        return Grid.InPlaceEditor();
    }

    // Members are destroyed from the bottom up, so the grid goes before the store it shows and
    // before the service objects. Keep Grid below them.
    TTestServices Services;
    TScopedService<TKaServices> ServiceScope{Services};
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogScope{Dialogs};
    TContactStore Store;
    TKaContactGrid Grid;
    std::vector<TKaContact*> Changes;
    // Left of the first column, above no card and no bar.
    const QPoint Empty{4, 4};
};

TEST_F(ContactGridTest, ClickSelectsACardAndReportsIt)
{
    // Position 3 is used as well as Index because the contact is looked up through the card, not
    // assumed from its place.
    const TKaCGCard& card = Grid.ScreenLayout().Cards.at(3);
    Click(card.Card.center());
    EXPECT_EQ(Grid.ActiveContact(), Store.At(card.Index));
    EXPECT_EQ(Grid.ActiveContactIndex(), card.Index);
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0], Store.At(card.Index));
    // Space beside the cards selects nothing and reports nothing.
    Click(Empty);
    EXPECT_EQ(Grid.ActiveContact(), nullptr);
    EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(ContactGridTest, CardsShowTheStoresContactsInOrder)
{
    const auto& cards = Grid.ScreenLayout().Cards;
    ASSERT_GT(cards.size(), 10u);
    EXPECT_EQ(cards[0].Index, 0);
    EXPECT_EQ(Store.At(0)->LastName(), QStringLiteral("Abernethy"));
    // Barros has nothing but a name; Abernethy has company, address, city line and phone.
    EXPECT_EQ(cards[3].Has, (std::array<bool, KaCGFieldCount>{}));
    EXPECT_TRUE(cards[0].Has[cgCompany] && cards[0].Has[cgAddress] && cards[0].Has[cgCSZ] && cards[0].Has[cgPhone1]);
    EXPECT_FALSE(cards[0].Has[cgEMail]);
    EXPECT_GT(Grid.FirstColumnCount(), 0);
    EXPECT_GT(Grid.RemainingCount(), 0);
    // The sum holds only while the grid starts at its first contact; contacts scrolled off to the
    // left are in neither count.
    EXPECT_EQ(Grid.VisibleCount() + Grid.RemainingCount(), Store.Count());

    // The name band is filled with its colour, the background with the grid's.
    QImage image(600, 300, QImage::Format_RGB32);
    {
        // The canvas lives in its own block so that it has finished painting when the pixels of
        // the image are read.
        TCanvas canvas(&image);
        Grid.RenderToCanvas(&canvas, Grid.ClientArea(), ra0, 1.0, 0, -1, -1, gr30Min, false);
    }
    const QRect band = cards[0].Name;
    // One pixel in from the corner steps over the border of the band. The background is then
    // sampled at x 4, left of the first column, where no card can cover it.
    EXPECT_EQ(image.pixelColor(band.left() + 1, band.top() + 1), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(4, RectBottom(Grid.ClientArea()) - 20), QColor(Qt::white));
}

struct KeyCase {
    // The name becomes the suffix of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    int start;  // -1 none, -2 the last contact
    int key;
    // The index expected, from the first column's card count and the count.
    int (*expected)(int FirstColumn, int Count);
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ContactGridKeys : public ContactGridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ContactGridKeys, MoveTheSelection)
{
    const KeyCase& c = GetParam();
    const int count = Store.Count();
    // Selecting by index reports nothing either, which is why Changes can be checked for emptiness
    // after the key. An index of -1 clears the selection.
    Grid.SetActiveContactIndex(c.start == -2 ? count - 1 : c.start);
    QTest::keyClick(&Grid, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(Grid.ActiveContactIndex(), c.expected(Grid.FirstColumnCount(), count));
    // Keyboard moves neither report nor scroll.
    EXPECT_TRUE(Changes.empty());
    EXPECT_EQ(Grid.TopIndex(), 0);
}

// Home and End move one card, just as Up and Down do. Left and Right move by the number of cards
// in the first column, f, and the result is held inside the list: from 1, Left gives 0. With
// nothing selected the count starts at -1, so Down gives 0 and Right gives f - 1.
INSTANTIATE_TEST_SUITE_P(Keys, ContactGridKeys,
                         ::testing::Values(KeyCase{"Up", 5, Qt::Key_Up, [](int, int) { return 4; }},
                                           KeyCase{"UpAtFirst", 0, Qt::Key_Up, [](int, int) { return 0; }},
                                           KeyCase{"Home", 5, Qt::Key_Home, [](int, int) { return 4; }},
                                           KeyCase{"Down", 5, Qt::Key_Down, [](int, int) { return 6; }},
                                           KeyCase{"DownFromNone", -1, Qt::Key_Down, [](int, int) { return 0; }},
                                           KeyCase{"DownAtLast", -2, Qt::Key_Down, [](int, int n) { return n - 1; }},
                                           KeyCase{"End", 5, Qt::Key_End, [](int, int) { return 6; }},
                                           KeyCase{"Left", 20, Qt::Key_Left, [](int f, int) { return 20 - f; }},
                                           KeyCase{"LeftNearStart", 1, Qt::Key_Left, [](int, int) { return 0; }},
                                           KeyCase{"Right", 1, Qt::Key_Right, [](int f, int) { return 1 + f; }},
                                           KeyCase{"RightNearEnd", -2, Qt::Key_Right, [](int, int n) { return n - 1; }},
                                           KeyCase{"RightFromNone", -1, Qt::Key_Right,
                                                   [](int f, int) { return f - 1; }}),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST(ContactGridMends, MovesNeverLeaveTheList)
{
    TContactStore store;
    TKaContactGrid grid;
    grid.resize(600, 300);
    grid.SetDataStore(&store);
    grid.show();
    (void)grid.grab();
    // Left on an empty list selects nothing.
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.ActiveContact(), nullptr);
    EXPECT_EQ(grid.ActiveContactIndex(), -1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.ActiveContactIndex(), -1);
    // Two cards, no column break: Right with nothing selected lands on a card.
    store.Add(QStringLiteral("Ames"));
    store.Add(QStringLiteral("Bode"));
    (void)grid.grab();
    // Both cards fit in one column, so the step for Right is 0 and -1 + 0 would still select
    // nothing. The move is raised to the first card instead.
    ASSERT_EQ(grid.FirstColumnCount(), 0);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.ActiveContactIndex(), 0);
    // With two contacts, index 7 is out of range. It clears the selection; it is neither cut down
    // to the last contact nor ignored.
    grid.SetActiveContactIndex(7);
    EXPECT_EQ(grid.ActiveContact(), nullptr);
    EXPECT_EQ(grid.ActiveContactIndex(), -1);
    grid.SetDataStore(nullptr);
}

struct CityLineCase {
    const char* city;
    const char* state;
    const char* zip;
    const char* shown;
};

class ContactCityLine : public ::testing::TestWithParam<CityLineCase> {};

// A comma and a space follow the city when anything comes after it, even if the state is missing,
// as in "Lille, 59000". State and zip are parted by a space alone. The field text of cgCSZ must
// agree with the direct call.
TEST_P(ContactCityLine, SeparatorsOnlyBetweenParts)
{
    TKaContact contact;
    contact.SetCity(QString::fromLatin1(GetParam().city));
    contact.SetState(QString::fromLatin1(GetParam().state));
    contact.SetZip(QString::fromLatin1(GetParam().zip));
    EXPECT_EQ(ContactCityStateZip(&contact), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(ContactFieldText(&contact, cgCSZ), QString::fromLatin1(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactCityLine,
                         ::testing::Values(CityLineCase{"Pune", "MH", "411001", "Pune, MH 411001"},
                                           CityLineCase{"Beirut", "", "", "Beirut"},
                                           CityLineCase{"Lille", "", "59000", "Lille, 59000"},
                                           CityLineCase{"", "NA", "", "NA"}, CityLineCase{"", "", "7600", "7600"},
                                           CityLineCase{"", "", "", ""}));

// ---- In-place editing

TEST_F(ContactGridTest, EnterAppliesTheTypedText)
{
    TKaContact* edited = nullptr;
    Grid.AfterEdit = [&](TObject*, TKaContact* Contact) { edited = Contact; };
    const TKaCGCard& card = CardOf(0);
    TKaCGInPlaceEdit* editor = EditAt(card.Values[cgCompany].center());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FieldName(), QStringLiteral("Company"));
    EXPECT_EQ(editor->text(), QStringLiteral("Harbour Supply"));
    // The whole text is selected on opening, so the keys typed below replace it without being
    // preceded by a delete.
    EXPECT_EQ(editor->selectedText(), editor->text());
    // The editor starts ten pixels inside the value and is ten narrower, which keeps its right
    // edge on the value's. It sits two pixels lower and keeps the height. Phone fields have no
    // such inset.
    EXPECT_EQ(editor->geometry(), QRect(card.Values[cgCompany].left() + 10, card.Values[cgCompany].top() + 2,
                                        RectWidth(card.Values[cgCompany]) - 10, RectHeight(card.Values[cgCompany])));
    QTest::keyClicks(editor, QStringLiteral("Harbour & Sons"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor is closed by now; from here on only the store and the grid are looked at, not the
    // editor pointer.
    EXPECT_EQ(Grid.InPlaceEditor(), nullptr);
    EXPECT_EQ(Store.At(0)->Company(), QStringLiteral("Harbour & Sons"));
    // Applying an edit saves the store once, and AfterEdit is told which contact it was.
    EXPECT_EQ(Store.Posts, 1);
    EXPECT_EQ(edited, Store.At(0));
    EXPECT_TRUE(Grid.hasFocus());
}

// A click selects the field's whole text; Escape then undoes whatever was
// typed over it, in every field, and the grid takes the focus back.
TEST_F(ContactGridTest, EscapeRestoresTheFieldAndPostsNothing)
{
    struct Case {
        int card;
        TKaCGField field;
        const char* typed;  // after Delete cleared the selected text
    };
    // The cases run on one grid and one store, so a case that left a trace would show up in those
    // after it. An empty typed text leaves the field cleared when Escape comes.
    for (const Case c :
         {Case{0, cgCompany, ""}, Case{0, cgCompany, "Pier Nine"}, Case{0, cgAddress, ""}, Case{0, cgCSZ, ""},
          Case{0, cgCSZ, "Springfield, IL 62704"}, Case{0, cgPhone1, ""}, Case{2, cgEMail, "x@y.z"}}) {
        SCOPED_TRACE(testing::Message() << c.card << " " << c.field << " " << c.typed);
        // All the fields are compared, not just the edited one, because the city line alone covers
        // three of them.
        const auto fields = [](const TKaContact* C) {
            return QStringList{C->Company(), C->Address(), C->City(), C->State(), C->Zip(), C->Phone1(), C->EMail()};
        };
        const QStringList before = fields(Store.At(c.card));
        TKaCGInPlaceEdit* editor = EditAt(CardOf(c.card).Values[c.field].center());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        // A field that was empty from the start would make the check after Delete meaningless.
        EXPECT_FALSE(editor->text().isEmpty());
        EXPECT_EQ(editor->selectedText(), editor->text());
        // The key goes to the editor, so it clears the text and does not ask to delete the
        // contact.
        QTest::keyClick(editor, Qt::Key_Delete);
        EXPECT_EQ(editor->text(), QString());
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Escape);

        EXPECT_EQ(Grid.InPlaceEditor(), nullptr);
        EXPECT_EQ(fields(Store.At(c.card)), before);
        // Restoring the text is not enough: the contact must not be left marked as changed either,
        // or a later post could save an edit that was called off.
        EXPECT_FALSE(Store.At(c.card)->Changed());
        EXPECT_EQ(Store.Posts, 0);
        EXPECT_TRUE(Grid.hasFocus());
    }
}

TEST_F(ContactGridTest, UnchangedTextPostsNothing)
{
    TKaCGInPlaceEdit* editor = EditAt(CardOf(0).Values[cgAddress].center());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FieldName(), QStringLiteral("Address"));
    // Key_Enter is the key on the number pad; the other tests use Key_Return. Both close the
    // editor, and unchanged text is not posted.
    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_EQ(Grid.InPlaceEditor(), nullptr);
    EXPECT_EQ(Store.Posts, 0);
}

TEST_F(ContactGridTest, CityLineIsSplitIntoItsThreeFields)
{
    TKaCGInPlaceEdit* editor = EditAt(CardOf(0).Values[cgCSZ].center());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FieldName(), QStringLiteral("CSZ"));
    // The editor keeps the place of the empty state between its two separators, hence the two
    // spaces. The card itself shows only one there.
    EXPECT_EQ(editor->text(), QStringLiteral("Portree,  IV51 9DE"));
    // Enter on the untouched text changes nothing (read back, "IV51" would
    // become the state).
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Store.At(0)->State(), QString());
    EXPECT_EQ(Store.At(0)->Zip(), QStringLiteral("IV51 9DE"));
    EXPECT_EQ(Store.Posts, 0);
    editor = EditAt(CardOf(0).Values[cgCSZ].center());
    ASSERT_NE(editor, nullptr);
    // The typed line is read back as the city before the comma, then the state, then the zip, and
    // each part goes to its own field of the contact.
    QTest::keyClicks(editor, QStringLiteral("Springfield, IL 62704"));
    QTest::keyClick(editor, Qt::Key_Return);
    TKaContact* c = Store.At(0);
    EXPECT_EQ(c->City(), QStringLiteral("Springfield"));
    EXPECT_EQ(c->State(), QStringLiteral("IL"));
    EXPECT_EQ(c->Zip(), QStringLiteral("62704"));
}

TEST_F(ContactGridTest, PhoneEditMovesOnWithUpAndDown)
{
    const TKaCGCard& card = CardOf(0);
    TKaCGInPlaceEdit* editor = EditAt(card.Values[cgPhone1].center());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FieldName(), QStringLiteral("Phone1"));
    // The label column already sets the value apart, so the editor starts exactly at the value's
    // left edge, unlike the ten pixels for a company.
    EXPECT_EQ(editor->geometry().left(), card.Values[cgPhone1].left());
    QTest::keyClicks(editor, QStringLiteral("01478 600600"));
    // Up on the first card applies the text and keeps the first card.
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(Grid.InPlaceEditor(), nullptr);
    EXPECT_EQ(Store.At(0)->Phone1(), QStringLiteral("01478 600600"));
    // Up applies the text first and then moves the selection, which stops at the first contact.
    EXPECT_EQ(Grid.ActiveContactIndex(), 0);
    EXPECT_TRUE(Grid.hasFocus());

    editor = EditAt(CardOf(0).Values[cgPhone1].center());
    ASSERT_NE(editor, nullptr);
    // The text was not touched this time, yet Down still closes the editor and moves on. It
    // selects the next contact without opening an editor there.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(Grid.InPlaceEditor(), nullptr);
    EXPECT_EQ(Grid.ActiveContactIndex(), 1);
}

TEST_F(ContactGridTest, EditingIsRefusedByBeforeEditAndReadOnly)
{
    Grid.BeforeEdit = [](TObject*, TKaContact*, TKaResource*, bool& AllowIt) { AllowIt = false; };
    EXPECT_EQ(EditAt(CardOf(0).Values[cgCompany].center()), nullptr);
    // Each refusal is lifted before the next is tried, so that every null result has a single
    // cause.
    Grid.BeforeEdit = nullptr;
    Grid.SetReadOnly(true);
    EXPECT_EQ(EditAt(CardOf(0).Values[cgCompany].center()), nullptr);
    Grid.SetReadOnly(false);
    // The name band is no field.
    EXPECT_EQ(EditAt(CardOf(0).Name.center()), nullptr);
}

TEST_F(ContactGridTest, ClickingElsewhereAppliesTheEdit)
{
    TKaCGInPlaceEdit* editor = EditAt(CardOf(0).Values[cgCompany].center());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Pier Nine"));
    // The text is applied before the selection moves, so it lands in contact 0, where the editor
    // was opened, and not in the contact just clicked.
    Click(CardOf(2).Card.center());
    EXPECT_EQ(Grid.InPlaceEditor(), nullptr);
    EXPECT_EQ(Store.At(0)->Company(), QStringLiteral("Pier Nine"));
    EXPECT_EQ(Grid.ActiveContactIndex(), 2);
}

// ---- Adding, editing, deleting

TEST_F(ContactGridTest, DoubleClickOnEmptySpaceAddsThroughTheDialog)
{
    TKaContact* shown = nullptr;
    // The handler plays the dialog: it receives the new contact, fills it in, and returns true for
    // OK.
    Services.OnEditContact = [&](TKaCustomDataStore* S, TKaControlLink*, TKaContact* Contact) {
        EXPECT_EQ(S, &Store);
        shown = Contact;
        Contact->SetLastName(QStringLiteral("Aalto"));
        return true;
    };
    const int before = Store.Count();
    QTest::mouseDClick(&Grid, Qt::LeftButton, {}, Empty);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Store.Count(), before + 1);
    EXPECT_EQ(Grid.ActiveContact(), shown);
    // "Aalto" sorts before "Abernethy", so the contact ends up first. The selection is on the
    // contact itself, wherever sorting puts it.
    EXPECT_EQ(Grid.ActiveContactIndex(), 0);
    // Adding and filling in are saved with a single post, after which the contact no longer counts
    // as changed.
    EXPECT_EQ(Store.Posts, 1);
    EXPECT_FALSE(shown->Changed());
}

TEST_F(ContactGridTest, NewContactThatIsNotAcceptedIsRemoved)
{
    // Returning false stands for a cancelled dialog. The contact created for it is taken out
    // again, the selection ends up empty, and the store has been posted once.
    Services.OnEditContact = [](TKaCustomDataStore*, TKaControlLink*, TKaContact*) { return false; };
    const int before = Store.Count();
    QTest::mouseDClick(&Grid, Qt::LeftButton, {}, Empty);
    EXPECT_EQ(Store.Count(), before);
    EXPECT_EQ(Grid.ActiveContact(), nullptr);
    EXPECT_EQ(Store.Posts, 1);
}

TEST_F(ContactGridTest, DoubleClickOnACardEditsItOrHandsItToTheOwner)
{
    std::vector<TKaContact*> dialog;
    Services.OnEditContact = [&](TKaCustomDataStore*, TKaControlLink*, TKaContact* Contact) {
        dialog.push_back(Contact);
        return true;
    };
    QTest::mouseDClick(&Grid, Qt::LeftButton, {}, CardOf(2).Card.center());
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0], Store.At(2));
    EXPECT_EQ(Store.Count(), 42);

    std::vector<TKaContact*> owner;
    // With this handler set, the dialog is not shown. AllowIt arrives as false, so an owner that
    // does nothing reports no edit; setting it to true says that the contact was edited.
    Grid.OnOwnerEditContact = [&](TObject*, TKaContact* Contact, TKaResource* Resource, bool& AllowIt) {
        EXPECT_FALSE(AllowIt);
        EXPECT_EQ(Resource, Store.Resource());
        owner.push_back(Contact);
        Contact->SetCompany(QStringLiteral("Seaside"));
        AllowIt = true;
    };
    QTest::mouseDClick(&Grid, Qt::LeftButton, {}, CardOf(3).Card.center());
    EXPECT_EQ(dialog.size(), 1u);
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0], Store.At(3));
    // SetCompany altered the contact inside the handler, so the cleared flag shows that the grid
    // saved it once the handler had said yes.
    EXPECT_FALSE(Store.At(3)->Changed());
    EXPECT_EQ(Store.At(3)->Company(), QStringLiteral("Seaside"));
}

TEST_F(ContactGridTest, DeleteAsksAndOnlyYesDeletes)
{
    Grid.SetActiveContactIndex(1);
    // The question is asked while the key is being handled, so its answer has to be queued
    // beforehand.
    Dialogs.Answer(TModalResult::mrNo);
    QTest::keyClick(&Grid, Qt::Key_Delete);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(
        Dialogs.Asked()[0].Text,
        QStringLiteral("Delete Wim Achterberg from your list of contacts?\r\n\nThis operation cannot be undone!"));
    EXPECT_EQ(Store.Count(), 42);
    EXPECT_EQ(Grid.ActiveContactIndex(), 1);

    Dialogs.Answer(TModalResult::mrYes);
    QTest::keyClick(&Grid, Qt::Key_Delete);
    EXPECT_EQ(Store.Count(), 41);
    // The next contact moves up into index 1. The selection does not pass to it but is cleared, so
    // pressing Delete again cannot remove a second contact.
    EXPECT_EQ(Store.At(1)->LastName(), QStringLiteral("Baptiste"));
    EXPECT_EQ(Grid.ActiveContact(), nullptr);
    EXPECT_EQ(Dialogs.Unexpected(), 0);
    // Nothing selected: nothing asked.
    QTest::keyClick(&Grid, Qt::Key_Delete);
    // The count stays at the two questions asked above, one answered no and one yes.
    EXPECT_EQ(Dialogs.Asked().size(), 2u);
}

TEST_F(ContactGridTest, MenuOffersEditAndDeleteOnlyForASelectedCard)
{
    Click(Empty, Qt::RightButton);
    QMenu* menu = Grid.BuiltInMenu();
    ASSERT_TRUE(menu->isVisible());
    // The same three actions are checked again after the second click; the menu is updated in
    // place and not rebuilt.
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Add Contact..."));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_FALSE(actions[2]->isEnabled());
    menu->hide();

    // The right click selects the card before the menu opens, and that is what enables Edit and
    // Delete.
    Click(CardOf(1).Card.center(), Qt::RightButton);
    EXPECT_EQ(Grid.ActiveContactIndex(), 1);
    EXPECT_TRUE(actions[1]->isEnabled());
    EXPECT_TRUE(actions[2]->isEnabled());
    menu->hide();
    Dialogs.Answer(TModalResult::mrYes);
    // The menu's Delete goes through the same question as the key, hence the answer queued just
    // before.
    actions[2]->trigger();
    EXPECT_EQ(Store.Count(), 41);
}

// ---- Column bars and scrolling

struct DragCase {
    int bar;
    int x;
    int width;
};

class ContactGridDrag : public ContactGridTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ContactGridDrag, DraggingABarSetsTheColumnWidth)
{
    std::vector<int> widths;
    Grid.OnColWidthChange = [&](TObject*, int Width) { widths.push_back(Width); };
    const TKaCGBar& bar = Grid.ScreenLayout().Bars.at(static_cast<size_t>(GetParam().bar));
    // One pixel right of X lies well inside the bar's mouse area. The point is copied here, before
    // the Paint below records a new layout with other bars.
    const QPoint grab(bar.X + 1, 100);
    QTest::mousePress(&Grid, Qt::LeftButton, {}, grab);
    ASSERT_TRUE(Grid.Resizing());
    Move(QPoint(GetParam().x, 100));
    // The width follows the pointer during the move, and the paint then shows the drag bars. The
    // release takes it over as the column width and reports it once.
    EXPECT_EQ(Grid.NewColumnWidth(), GetParam().width);
    Paint();
    EXPECT_FALSE(Grid.ScreenLayout().DragBars.empty());
    QTest::mouseRelease(&Grid, Qt::LeftButton, {}, QPoint(GetParam().x, 100));
    EXPECT_FALSE(Grid.Resizing());
    EXPECT_EQ(Grid.ColumnWidth(), GetParam().width);
    EXPECT_EQ(widths, std::vector<int>{GetParam().width});
}

// Bar 0 at 300 gives 297. Bar 1 has two columns to its left, which share the distance and get 147
// apiece. At 40 the width stops at the minimum of 50.
INSTANTIATE_TEST_SUITE_P(Cases, ContactGridDrag,
                         ::testing::Values(DragCase{0, 300, 297}, DragCase{1, 300, 147}, DragCase{0, 40, 50}));

TEST_F(ContactGridTest, ColumnWidthBelowFiftyIsIgnored)
{
    // A value that is too small is ignored, not raised to the minimum: after 49 the width is still
    // 145. A bar width of 0 likewise leaves the 3 in place.
    Grid.SetColumnWidth(49);
    EXPECT_EQ(Grid.ColumnWidth(), 145);
    Grid.SetColumnWidth(50);
    EXPECT_EQ(Grid.ColumnWidth(), 50);
    Grid.SetBarWidth(0);
    EXPECT_EQ(Grid.BarWidth(), 3);
}

TEST_F(ContactGridTest, ScrollsByTheFirstColumnsCards)
{
    const int first = Grid.FirstColumnCount();
    ASSERT_GT(first, 0);
    QScrollBar* bar = Grid.ScrollBar();
    EXPECT_EQ(bar->pageStep(), Grid.VisibleCount());
    // One step of the scroll bar moves by a whole column, not by one contact, so the first
    // column's card count becomes the new top index.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Grid.TopIndex(), first);
    // Scrolling only changes TopIndex; the cards and the value of the bar are read after the next
    // paint.
    Paint();
    EXPECT_EQ(Grid.ScreenLayout().Cards.front().Index, first);
    EXPECT_EQ(bar->value(), first);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Grid.TopIndex(), 0);
    Paint();
    // Scrolled to the end, a step right does nothing more.
    while (Grid.RemainingCount() > 0) {
        // RemainingCount is renewed by the paint, so leaving out Paint here would keep the loop
        // from ending.
        Grid.ScrollColumns(1);
        Paint();
    }
    const int last = Grid.TopIndex();
    Grid.ScrollColumns(1);
    EXPECT_EQ(Grid.TopIndex(), last);
    // A resize starts from the first card again.
    Grid.resize(640, 300);
    // A new size breaks the columns at other cards, so the old top index would no longer match the
    // start of a column.
    EXPECT_EQ(Grid.TopIndex(), 0);
}

TEST_F(ContactGridTest, ThumbMovesTheFirstCardUnlessAllIsShown)
{
    QScrollBar* bar = Grid.ScrollBar();
    // Moving the slider position acts like dragging the thumb. Unlike the arrow steps, it can stop
    // at any contact, even in the middle of a column.
    bar->setSliderPosition(5);
    EXPECT_EQ(Grid.TopIndex(), 5);
    Paint();
    EXPECT_EQ(Grid.ScreenLayout().Cards.front().Index, 5);
    // Scrolled to the end, dragging further right is ignored.
    while (Grid.RemainingCount() > 0) {
        Grid.ScrollColumns(1);
        Paint();
    }
    const int last = Grid.TopIndex();
    const int end = bar->maximum();
    bar->setSliderPosition(end);
    // The bar's maximum may lie beyond or before the top index reached by whole columns. Beyond
    // it, the drag is ignored because nothing remains to be shown; before it, the grid goes there.
    // Dragging back to the left works in either case.
    EXPECT_EQ(Grid.TopIndex(), end > last ? last : end);
    bar->setSliderPosition(2);
    EXPECT_EQ(Grid.TopIndex(), 2);
}

TEST_F(ContactGridTest, NameBandColourAndBorderFollowTheHeadAttributes)
{
    Grid.ContactHeadAttributes()->SetColor(RGBColor(200, 230, 250));
    // Without a border even the corner pixel has the fill colour, so the corner and the pixel
    // inside it are compared with the same value.
    Grid.ContactHeadAttributes()->SetBordered(false);
    const QImage image = Grid.grab().toImage();
    const QRect band = CardOf(0).Name;
    EXPECT_EQ(image.pixelColor(band.left(), band.top()), QColor(200, 230, 250));
    EXPECT_EQ(image.pixelColor(band.left() + 1, band.top() + 1), QColor(200, 230, 250));
}

TEST_F(ContactGridTest, AnOwnersMenuReplacesTheBuiltInOne)
{
    QMenu own;
    Grid.SetPopupMenu(&own);
    Click(CardOf(0).Card.center(), Qt::RightButton);
    EXPECT_TRUE(own.isVisible());
    EXPECT_FALSE(Grid.BuiltInMenu()->isVisible());
    own.hide();
    // Shift+F10 asks for the menu from the keyboard, and an owner's menu has to keep the built-in
    // one away on that path as well.
    QTest::keyClick(&Grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(Grid.BuiltInMenu()->isVisible());
    // Taking the menu off brings the built-in one back. It also ends the grid's use of the local
    // menu before that goes out of scope.
    Grid.SetPopupMenu(nullptr);
    QTest::keyClick(&Grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(Grid.BuiltInMenu()->isVisible());
}

// ---- Finding, sorting

TEST_F(ContactGridTest, SelectByNameScrollsTheCardIntoView)
{
    EXPECT_TRUE(Grid.SelectContactByName(QStringLiteral("f")));
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("Fairbanks"));
    EXPECT_EQ(Grid.TopIndex(), 0);  // already shown
    EXPECT_TRUE(Grid.SelectContactByName(QStringLiteral("W")));
    const int w = Grid.ActiveContactIndex();
    EXPECT_EQ(Store.At(w)->LastName(), QStringLiteral("Whitaker"));
    // The grid scrolls to one contact before the match, so the found card is not the very first
    // one shown.
    EXPECT_EQ(Grid.TopIndex(), w - 1);
    // Several letters are matched as the beginning of the name, not as a choice of initials; taken
    // singly, the "a" would have found "Abernethy".
    EXPECT_TRUE(Grid.SelectContactByName(QStringLiteral("gal")));
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("Gallagher"));
    // A search without a match returns false and leaves the earlier selection alone.
    EXPECT_FALSE(Grid.SelectContactByName(QStringLiteral("x")));
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("Gallagher"));
}

TEST_F(ContactGridTest, SelectByNameScrollsToTheFirstHiddenCard)
{
    Paint();
    // This is the first contact past the visible ones, where a bound that is off by one would take
    // it for shown and not scroll.
    const int next = Grid.TopIndex() + Grid.VisibleCount();
    ASSERT_LT(next, Store.Count());
    EXPECT_TRUE(Grid.SelectContactByName(Store.At(next)->LastName().toLower()));
    EXPECT_EQ(Grid.ActiveContactIndex(), next);
    EXPECT_EQ(Grid.TopIndex(), next - 1);
}

TEST_F(ContactGridTest, InitialsFoundInAnyCaseAndBeyondAscii)
{
    Store.Add(QStringLiteral("de Vries"), QStringLiteral("Anouk"));
    Store.Add(QStringLiteral("xu"), QStringLiteral("Bo"));
    Store.Add(QStringLiteral("\u00D6zt\u00FCrk"), QStringLiteral("Elif"));
    // The names were just added, so the list is sorted before searching for the first match in
    // order.
    Store.Resource()->Contacts()->Sort();
    // Upper case sorts first: "Dalgaard" comes before "de Vries".
    EXPECT_TRUE(Grid.SelectContactByName(QStringLiteral("d")));
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("Dalgaard"));
    // Only a lower-case name begins with x.
    EXPECT_TRUE(Grid.SelectContactByName(QStringLiteral("X")));
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("xu"));
    // The name is stored with a capital letter, so this finds it only if case is ignored outside
    // ASCII too.
    EXPECT_TRUE(Grid.SelectContactByName(QStringLiteral("\u00F6")));
    EXPECT_EQ(Grid.ActiveContact()->FirstName(), QStringLiteral("Elif"));
}

TEST_F(ContactGridTest, SortByReordersAndClearsTheSelection)
{
    // Something is selected first, so that the cleared selection below is the work of SetSortBy.
    Grid.SetActiveContactIndex(3);
    Grid.SetSortBy(csFirstLast);
    EXPECT_EQ(Store.Resource()->Contacts()->ContactSort(), csFirstLast);
    EXPECT_EQ(Grid.ActiveContact(), nullptr);
    EXPECT_EQ(Store.At(0)->FirstName(), QStringLiteral("Ana"));
    // A change of the store's data imposes the grid's order again.
    Store.Resource()->Contacts()->SetContactSort(csLastFirst);
    // The other order was set behind the grid's back; the notice is what makes it act. Events
    // queued for the grid are delivered on the next line, so the check need not wait for the event
    // loop.
    Store.NotifyWatchers();
    QApplication::sendPostedEvents(&Grid);
    EXPECT_EQ(Store.Resource()->Contacts()->ContactSort(), csFirstLast);
}

TEST_F(ContactGridTest, SelectionFollowsItsContactWhenTheListIsSorted)
{
    Grid.SetActiveContactIndex(3);
    TKaContact* barros = Grid.ActiveContact();
    // The new name moves the contact from index 3 to the end. The grid holds on to the contact and
    // not to the number, so its index changes with the sort while SetSortBy would have cleared the
    // selection.
    barros->SetLastName(QStringLiteral("Zuniga"));
    Store.Resource()->Contacts()->Sort();
    EXPECT_EQ(Grid.ActiveContact(), barros);
    EXPECT_EQ(Grid.ActiveContactIndex(), Store.Count() - 1);
}

// ---- Printing

TEST_F(ContactGridTest, PrintSplitsAcrossPagesAndLeavesTheScreenAlone)
{
    Grid.SetActiveContactIndex(2);
    // This is a copy, since it is compared with the screen layout after printing.
    const TKaContactGridLayout screen = Grid.ScreenLayout();
    const int visible = Grid.VisibleCount();
    QImage page(500, 400, QImage::Format_RGB32);
    const QRect area(20, 30, 460, 340);
    std::vector<int> printed;
    int first = 0;
    int pages = 0;
    // LastPrintLine gives the first contact of the next page and turns to -2 when none is left.
    // The limit of 20 pages only keeps a failing test from running forever.
    while (first >= 0 && pages < 20) {
        TCanvas canvas(&page);
        Grid.RenderToCanvas(&canvas, area, ra0, 1.0, 0, first, -1, gr30Min, true);
        // LayoutFor repeats the page's layout with the same area and first contact, to learn which
        // cards the render put there.
        const TKaContactGridLayout layout = Grid.LayoutFor(canvas, area, ra0, first, true);
        // Three columns share the 460 pixels: 452 / 3 gives 150, rounded down.
        EXPECT_EQ(layout.ColumnWidth, (460 - 12 + 4) / 3);
        for (const TKaCGCard& card : layout.Cards) {
            printed.push_back(card.Index);
            EXPECT_LE(RectRight(card.Card), RectRight(area));
        }
        first = Grid.LastPrintLine();
        ++pages;
    }
    EXPECT_GT(pages, 1);
    EXPECT_EQ(Grid.LastPrintLine(), -2);
    // Together with the loop below this shows that the pages neither skip nor repeat a contact
    // where one ends and the next begins.
    ASSERT_EQ(printed.size(), 42u);
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(printed[static_cast<size_t>(i)], i);
    EXPECT_EQ(Grid.ScreenLayout().Cards, screen.Cards);
    EXPECT_EQ(Grid.VisibleCount(), visible);
}

TEST_F(ContactGridTest, FirstLineMinusTwoDrawsNoCards)
{
    QImage page(300, 200, QImage::Format_RGB32);
    TCanvas canvas(&page);
    // -2 is what LastPrintLine holds when all contacts are printed. Passed as the first contact it
    // gives a page with bars but no cards.
    const TKaContactGridLayout layout = Grid.LayoutFor(canvas, QRect(0, 0, 300, 200), ra0, -2, true);
    EXPECT_TRUE(layout.Cards.empty());
    EXPECT_FALSE(layout.Bars.empty());
    Grid.RenderToCanvas(&canvas, QRect(0, 0, 300, 200), ra0, 1.0, 0, -2, -1, gr30Min, true);
    // Painting has to be finished before the pixels are read; the other print test does the same.
    canvas.Release();
    // Where the first name band would be, the page stays white.
    EXPECT_EQ(page.pixelColor(20, 14), QColor(Qt::white));
}

TEST_F(ContactGridTest, TurnedPageKeepsItsCardsInsideTheArea)
{
    QImage page(400, 600, QImage::Format_RGB32);
    page.fill(Qt::black);
    TCanvas canvas(&page);
    const QRect area(0, 0, 400, 600);
    // A quarter turn swaps the sides for the layout: columns flow along the 600 pixels of height,
    // and the result is turned back into the area when drawn.
    const TKaContactGridLayout layout = Grid.LayoutFor(canvas, area, ra90, 0, true);
    // Logical width is the area's height.
    EXPECT_EQ(layout.Viewport.width(), 600);
    ASSERT_FALSE(layout.Cards.empty());
    Grid.RenderToCanvas(&canvas, area, ra90, 1.0, 0, 0, -1, gr30Min, true);
    canvas.Release();
    // The first name band lies along the right edge, turned.
    const QRect band = RotateRect(ra90, area, layout.Cards[0].Name);
    // The band is at the top of the logical page, which after the turn is the right side of the
    // area. Its pixel is taken one in from the far corner, clear of the border.
    EXPECT_GT(band.left(), 300);
    EXPECT_EQ(page.pixelColor(band.right() - 1, band.bottom() - 1), QColor(192, 192, 192));
}

TEST(ContactGridStore, AddingWithoutAResourceAsksFirst)
{
    TScriptedDialogService dialogs;
    TScopedService<TDialogService> scope{dialogs};
    // A plain memory store to which no resource has been added, so there is no contact list a new
    // contact could go into.
    TMemoryDataStore store;
    TKaContactGrid grid;
    grid.resize(300, 200);
    grid.SetDataStore(&store);
    grid.show();
    (void)grid.grab();
    dialogs.Answer(TModalResult::mrNo);
    // With no resource there are no cards, so any spot counts as empty space. The double click
    // leads to the question and, after No, to nothing else.
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Text,
              QStringLiteral("No resources have been defined. Would you like to add one now?"));
    EXPECT_EQ(grid.ActiveContact(), nullptr);
    grid.SetDataStore(nullptr);
}

TEST(ContactGridStore, WithoutAResourceOnlyTheBackgroundIsDrawn)
{
    TMemoryDataStore store;
    TKaContactGrid grid;
    grid.resize(300, 200);
    grid.SetDataStore(&store);
    QImage image(300, 200, QImage::Format_RGB32);
    TCanvas canvas(&image);
    // The grid is neither shown nor grabbed in this test; this render with print mode off is the
    // only drawing before the screen layout is read.
    grid.RenderToCanvas(&canvas, QRect(0, 0, 300, 200), ra0, 1.0, 0, -1, -1, gr30Min, false);
    EXPECT_TRUE(grid.ScreenLayout().Cards.empty());
    EXPECT_FALSE(grid.ScreenLayout().Bars.empty());
    // Scrolling and searching must cope with a store that has no contact list: the top index stays
    // at 0 and the search finds nothing.
    grid.ScrollColumns(1);
    EXPECT_EQ(grid.TopIndex(), 0);
    EXPECT_FALSE(grid.SelectContactByName(QStringLiteral("a")));
    grid.SetDataStore(nullptr);
}

}  // namespace
