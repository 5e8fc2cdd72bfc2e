// The contact grid's and the letter bar's pure layout: column widths, the
// width a dragged bar gives, how cards stack and break into columns, where
// a printed page stops, and the letter buttons with their captions.
#include "KaContactButtons.h"
#include "KaContactGridLayout.h"

#include "KaCanvasUtils.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// ---- Column widths

struct ColumnWidthCase {
    // The last field is the width asserted; the three before it are copied into the layout input.
    bool printMode;
    int printColumns;
    int viewportWidth;
    int expected;
};

class ContactColumnWidths : public ::testing::TestWithParam<ColumnWidthCase> {};

TEST_P(ContactColumnWidths, SharePageOrKeepSetting)
{
    TKaCGLayoutInput input;
    // None of the shared page widths in the table comes to 145, so getting 145 back means the
    // setting was kept.
    input.ColumnWidth = 145;
    input.PrintMode = GetParam().printMode;
    input.PrintNumColumns = GetParam().printColumns;
    input.Viewport = QRect(0, 0, GetParam().viewportWidth, 400);
    EXPECT_EQ(ContactColumnWidth(input), GetParam().expected);
}

// In print mode n columns share the page width W as (W - 4n + 4) / n, rounded down: 608 with 3
// columns gives 600 / 3 = 200, and 604 gives 596 / 3 = 198. With 0 or -2 columns, or with print
// mode off, the set width stays.
INSTANTIATE_TEST_SUITE_P(Cases, ContactColumnWidths,
                         ::testing::Values(ColumnWidthCase{true, 3, 608, 200}, ColumnWidthCase{true, 3, 604, 198},
                                           ColumnWidthCase{true, 1, 500, 500}, ColumnWidthCase{true, 0, 608, 145},
                                           ColumnWidthCase{true, -2, 608, 145}, ColumnWidthCase{false, 3, 608, 145}));

struct DragCase {
    int x;
    int bar;
    int controlWidth;
    int expected;
};

class ContactBarDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(ContactBarDrag, NewColumnWidth)
{
    EXPECT_EQ(NewColumnWidthFor(GetParam().x, GetParam().bar, 3, GetParam().controlWidth), GetParam().expected);
}

// The x is shared by the columns left of the dragged bar, less the bar width of 3: 300 gives 297
// for bar 0 and (300 - 6) / 2 = 147 for bar 1. The result is held between 50 and the control width
// less 50, so 590 gives 550. In a control 80 wide that ceiling is only 30, and the floor of 50
// wins.
INSTANTIATE_TEST_SUITE_P(Cases, ContactBarDrag,
                         ::testing::Values(DragCase{300, 0, 600, 297}, DragCase{300, 1, 600, 147},
                                           DragCase{40, 0, 600, 50}, DragCase{-30, 0, 600, 50},
                                           DragCase{590, 0, 600, 550}, DragCase{90, 0, 80, 50}));

// ---- Card flow

// Each content is a card with a name and the given number of lines.
TKaCGLayoutInput Flow(std::vector<TKaCGCardContent> Cards, QRect Viewport = QRect(0, 0, 600, 200))
{
    TKaCGLayoutInput input;
    input.Viewport = Viewport;
    input.ColumnWidth = 145;
    input.BarWidth = 3;
    input.HeadHeight = 14;
    input.LineHeight = 12;
    input.LabelWidth = 60;
    // Count has to match what CardAt can answer. Tests that start from an empty list and set their
    // own Count must replace CardAt too.
    input.Count = static_cast<int>(Cards.size());
    // The lambda keeps its own copy of the list, because the parameter is gone once the function
    // returns and the layout calls CardAt later. An index outside the list throws instead of
    // reading past the end.
    input.CardAt = [Cards](int Index) { return Cards.at(static_cast<size_t>(Index)); };
    return input;
}

TKaCGCardContent Card(std::initializer_list<TKaCGField> Lines, bool Named = true)
{
    TKaCGCardContent c;
    c.HasName = Named;
    // The order in the list does not matter, since a line is only marked as present; the layout
    // decides where it goes.
    for (TKaCGField f : Lines)
        c.Lines[f] = true;
    return c;
}

TEST(ContactGridLayout, CardStacksItsLinesBelowTheNameBand)
{
    const TKaContactGridLayout layout = LayoutContactGrid(Flow({Card({cgCompany, cgPhone2, cgEMail})}));
    ASSERT_EQ(layout.Cards.size(), 1u);
    const TKaCGCard& card = layout.Cards[0];
    // The column of 145 less 20 leaves 125 for the card, which therefore runs from x 12 to 137.
    EXPECT_EQ(layout.CardWidth, 125);
    // Name band (5, 0, W, h + 2) at the card origin (12, 12).
    EXPECT_EQ(card.Name, Rect(17, 12, 137, 28));
    // Each line: two pixels below the previous bottom, h' + 2 high.
    EXPECT_EQ(card.Lines[cgCompany], Rect(17, 30, 137, 44));
    EXPECT_EQ(card.Values[cgCompany], card.Lines[cgCompany]);
    EXPECT_EQ(card.Lines[cgPhone2], Rect(17, 46, 137, 60));
    // A phone's value starts after the label column and two pixels down.
    EXPECT_EQ(card.Values[cgPhone2], Rect(17 + 60, 48, 137, 60));
    EXPECT_EQ(card.Lines[cgEMail], Rect(17, 62, 137, 76));
    EXPECT_FALSE(card.Has[cgAddress]);
    // The whole card: up to the last line plus ten.
    EXPECT_EQ(card.Card, Rect(12, 12, 137, 12 + 64 + 10));
    // One card that fits leaves nothing over. FirstColumnCount stays 0 because no column was
    // broken, not because the column is empty, and LastPrintLine is -2 where otherwise it holds
    // the index of the next contact to place.
    EXPECT_EQ(layout.VisibleCount, 1);
    EXPECT_EQ(layout.RemainingCount, 0);
    EXPECT_EQ(layout.FirstColumnCount, 0);
    EXPECT_EQ(layout.LastPrintLine, -2);
}

TEST(ContactGridLayout, NamelessContactGetsNoCard)
{
    const TKaContactGridLayout layout = LayoutContactGrid(Flow({Card({}), Card({cgCompany}, false), Card({})}));
    // Index is the contact's number in the list, so it parts from the position in Cards as soon as
    // a contact is passed over: position 1 holds contact 2.
    ASSERT_EQ(layout.Cards.size(), 2u);
    EXPECT_EQ(layout.Cards[0].Index, 0);
    EXPECT_EQ(layout.Cards[1].Index, 2);
    // The second card follows the first directly: nothing was kept for index 1.
    EXPECT_EQ(layout.Cards[1].Card.top(), RectBottom(layout.Cards[0].Card));
}

TEST(ContactGridLayout, CardNearTheBottomStartsTheNextColumn)
{
    // Name-only cards: 16 high, 26 with the foot. The bottom is at 200, so a
    // card whose bottom comes to 185 or lower starts a new column.
    std::vector<TKaCGCardContent> cards(12, Card({}));
    const TKaContactGridLayout layout = LayoutContactGrid(Flow(cards));
    // y: 12, 38, 64, 90, 116, 142 fit (142 + 16 = 158 < 185); 168 + 16 = 184 < 185 fits;
    // 194 + 16 = 210 >= 185 breaks.
    EXPECT_EQ(layout.FirstColumnCount, 7);
    EXPECT_EQ(layout.Cards[6].Card.left(), 12);
    // The columns repeat every 148 pixels, the width of 145 plus the bar of 3, so the second
    // starts at 160. The remaining five cards fit there, which makes all twelve visible.
    EXPECT_EQ(layout.Cards[7].Card.topLeft(), QPoint(12 + 125 + 3 + 4 + 16, 12));
    EXPECT_EQ(layout.VisibleCount, 12);
}

// Nine lines of 16 below the name band bring the card's bottom to 28 + 144 = 172, far past a strip
// 100 high. Moving such a card on would not help, as it is just as tall in the next column, so the
// first card of a column is placed regardless and the second card breaks instead.
TEST(ContactGridLayout, FirstCardOfAColumnStaysEvenWhenTooTall)
{
    const std::vector<TKaCGCardContent> tall(
        2, Card({cgCompany, cgAddress, cgCSZ, cgPhone1, cgPhone2, cgPhone3, cgPhone4, cgPhone5, cgEMail}));
    const TKaContactGridLayout layout = LayoutContactGrid(Flow(tall, QRect(0, 0, 600, 100)));
    ASSERT_EQ(layout.Cards.size(), 2u);
    EXPECT_EQ(layout.Cards[0].Card.topLeft(), QPoint(12, 12));
    EXPECT_EQ(layout.Cards[1].Card.topLeft(), QPoint(12 + 148, 12));
    EXPECT_EQ(layout.FirstColumnCount, 1);
}

TEST(ContactGridLayout, ScreenStopsAtTheFirstCardPastTheRightEdge)
{
    std::vector<TKaCGCardContent> cards(40, Card({}));
    TKaCGLayoutInput input = Flow(cards, QRect(0, 0, 300, 100));
    input.Start = 3;
    const TKaContactGridLayout layout = LayoutContactGrid(input);
    // Three cards a column (12, 38, 64); columns at 12, 160 and 308 > 300.
    EXPECT_EQ(layout.FirstColumnCount, 3);
    // Two columns of three cards are placed from contact 3 on. RemainingCount covers only the
    // contacts after them, 40 - 9 = 31, not the three skipped before Start, while LastPrintLine is
    // an index into the whole list.
    EXPECT_EQ(layout.VisibleCount, 6);
    EXPECT_EQ(layout.RemainingCount, 40 - 9);
    EXPECT_EQ(layout.LastPrintLine, 9);
    EXPECT_EQ(layout.Cards.front().Index, 3);
}

TEST(ContactGridLayout, ReadsOnlyTheContactsThePageReaches)
{
    TKaCGLayoutInput input = Flow({}, QRect(0, 0, 300, 100));
    input.Count = 10000;
    input.Start = 5000;
    std::vector<int> asked;
    // This replaces the reader made for the empty list, which would throw, and records which
    // contacts the layout asks for.
    input.CardAt = [&](int Index) {
        asked.push_back(Index);
        return Card({});
    };
    const TKaContactGridLayout layout = LayoutContactGrid(input);
    EXPECT_EQ(layout.VisibleCount, 6);
    // Six cards are placed and a seventh contact, 5006, is read before the layout finds that its
    // column lies past the right edge. No contact before Start is touched and none is read twice,
    // so the cost does not grow with the list.
    EXPECT_EQ(asked, (std::vector<int>{5000, 5001, 5002, 5003, 5004, 5005, 5006}));
}

TEST(ContactGridLayout, PrintedPageEndsAtTheFirstCardThatDoesNotFit)
{
    std::vector<TKaCGCardContent> cards(40, Card({}));
    // A page with a left margin: the columns must stop at its own right edge.
    TKaCGLayoutInput input = Flow(cards, QRect(100, 50, 308, 100));
    input.PrintMode = true;
    input.PrintNumColumns = 2;
    input.Start = 5;
    const TKaContactGridLayout layout = LayoutContactGrid(input);
    // Columns (308 - 8 + 4) / 2 = 152 wide, cards 132; three cards a column.
    EXPECT_EQ(layout.ColumnWidth, 152);
    ASSERT_EQ(layout.Cards.size(), 6u);
    // Five contacts before the page plus the six on it give 11, the index to pass as Start for the
    // next page.
    EXPECT_EQ(layout.LastPrintLine, 11);
    for (const TKaCGCard& card : layout.Cards)
        EXPECT_LE(RectRight(card.Card), 408) << card.Index;
}

TEST(ContactGridLayout, BarsBetweenColumnsAndWhileDragging)
{
    TKaCGLayoutInput input = Flow({}, QRect(0, 0, 600, 200));
    // Bars need no cards. While resizing, a second set of bars is laid out from NewColumnWidth,
    // beside those of the current width: 297 + 3 puts them 300 apart, up to DragLimit.
    input.Resizing = true;
    input.NewColumnWidth = 297;
    input.DragLimit = 600;
    const TKaContactGridLayout layout = LayoutContactGrid(input);
    ASSERT_EQ(layout.Bars.size(), 4u);  // 149, 297, 445, 593
    EXPECT_EQ(layout.Bars[0].X, 149);
    // The area that takes the mouse is wider than the bar, from 2 pixels left of X to 5 right of
    // it. That is why x 296 below still hits the bar at 297.
    EXPECT_EQ(layout.Bars[0].Rect, Rect(147, 0, 154, 200));
    EXPECT_EQ(layout.Bars[3].Bar, 3);
    EXPECT_EQ(layout.BarTop, 12);
    EXPECT_EQ(layout.BarBottom, 190);
    ASSERT_EQ(layout.DragBars.size(), 1u);  // 301; the next at 601 is past the control
    EXPECT_EQ(layout.DragBars[0].X, 301);
    EXPECT_EQ(BarAtPoint(layout.Bars, QPoint(296, 50)), 1);
    EXPECT_EQ(BarAtPoint(layout.Bars, QPoint(200, 50)), -1);
}

TEST(ContactGridLayout, LowStripShowsNoCardsOrBars)
{
    // The height is checked before the rule that lets a column's first card stand even when it is
    // too tall; otherwise this card would be placed.
    const TKaContactGridLayout layout = LayoutContactGrid(Flow({Card({})}, QRect(0, 0, 600, 19)));
    EXPECT_TRUE(layout.Cards.empty());
    EXPECT_TRUE(layout.Bars.empty());
}

TEST(ContactGridLayout, HitsFindCardAndField)
{
    const TKaContactGridLayout layout = LayoutContactGrid(Flow({Card({cgCompany, cgAddress}), Card({cgPhone1})}));
    const TKaCGCard& first = layout.Cards[0];
    EXPECT_EQ(CardAtPoint(layout, first.Card.topLeft()), 0);
    // This corner also lies on the top edge of the second card, which starts where the first one
    // ends. The earlier card wins.
    EXPECT_EQ(CardAtPoint(layout, QPoint(RectRight(first.Card), RectBottom(first.Card))), 0);
    EXPECT_EQ(CardAtPoint(layout, layout.Cards[1].Card.center()), 1);
    EXPECT_EQ(CardAtPoint(layout, QPoint(5, 5)), -1);
    EXPECT_EQ(FieldAtPoint(first, first.Values[cgCompany].center()), cgCompany);
    // Edges count; the two pixels between lines belong to neither.
    EXPECT_EQ(FieldAtPoint(first, QPoint(50, RectBottom(first.Values[cgCompany]))), cgCompany);
    EXPECT_EQ(FieldAtPoint(first, QPoint(50, RectBottom(first.Values[cgCompany]) + 1)), -1);
    EXPECT_EQ(FieldAtPoint(first, QPoint(50, first.Values[cgAddress].top())), cgAddress);
    EXPECT_EQ(FieldAtPoint(first, first.Name.center()), -1);
    // The phone's label is not the value.
    EXPECT_EQ(FieldAtPoint(layout.Cards[1], layout.Cards[1].Lines[cgPhone1].topLeft() + QPoint(2, 4)), -1);
}

// ---- The letter bar

struct CaptionCase {
    int count;
    const char* captions;
};

class LetterCaptionTable : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(LetterCaptionTable, SharesTheAlphabet)
{
    QStringList got;
    for (const QString& c : LetterCaptions(GetParam().count))
        got << c;
    EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromLatin1(GetParam().captions));
}

// The 26 letters are spread as evenly as the count allows: six buttons get 4, 5, 4, 4, 5 and 4
// letters. Groups of up to three letters are spelled out, and groups of four or more are written
// as a range.
INSTANTIATE_TEST_SUITE_P(Cases, LetterCaptionTable,
                         ::testing::Values(CaptionCase{2, "a-m n-z"}, CaptionCase{6, "a-d e-i j-m n-q r-v w-z"},
                                           CaptionCase{8, "abc d-g hij klm nop qrs t-w xyz"},
                                           CaptionCase{9, "abc def ghi jkl mn opq rst uvw xyz"},
                                           CaptionCase{12, "ab cd efg hi jk lm no pq rst uv wx yz"},
                                           CaptionCase{26, "a b c d e f g h i j k l m n o p q r s t u v w x y z"}));

TEST(LetterButtons, DefaultBarHoldsThirteen)
{
    TKaButtonBarLayoutInput input;
    input.Client = QSize(40, 280);
    const auto buttons = LayoutLetterButtons(input);
    // Buttons are 18 high and 20 apart, and button k fits while 2 + 20k + 18 + 2 stays below the
    // height. For 280 the last k is 12, so there are thirteen, the number button and twelve with
    // letters.
    ASSERT_EQ(buttons.size(), 13u);
    EXPECT_EQ(buttons[0].Caption, QStringLiteral("123"));
    EXPECT_EQ(buttons[0].Rect, Rect(2, 2, 38, 20));
    EXPECT_EQ(buttons[1].Caption, QStringLiteral("ab"));
    EXPECT_EQ(buttons[12].Rect, Rect(2, 242, 38, 260));
    EXPECT_EQ(buttons[12].Caption, QStringLiteral("yz"));
}

TEST(LetterButtons, TooShortBarStillLaysOutTheLeast)
{
    TKaButtonBarLayoutInput input;
    input.Client = QSize(40, 30);
    auto buttons = LayoutLetterButtons(input);
    // By height only one button would fit in 30 pixels, but the bar keeps at least two letter
    // buttons, plus the number button when it is shown. The last one ends below the client area.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[1].Caption, QStringLiteral("a-m"));
    EXPECT_EQ(buttons[2].Caption, QStringLiteral("n-z"));
    EXPECT_GT(RectBottom(buttons[2].Rect), 30);
    input.ShowNumberButton = false;
    buttons = LayoutLetterButtons(input);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].Caption, QStringLiteral("a-m"));
}

TEST(LetterButtons, HorizontalBarUsesTheWidth)
{
    TKaButtonBarLayoutInput input;
    input.Orientation = baHorizontal;
    input.Client = QSize(400, 24);
    input.ShowNumberButton = false;
    const auto buttons = LayoutLetterButtons(input);
    // 2 + 36k + 34 + 2 < 400 for k = 0..10.
    ASSERT_EQ(buttons.size(), 11u);
    EXPECT_EQ(buttons[1].Rect, Rect(38, 2, 72, 22));
}

TEST(LetterButtons, TallBarStopsAtTwentySeven)
{
    TKaButtonBarLayoutInput input;
    input.Client = QSize(40, 2000);
    // Height alone would allow 99 buttons. The cap is one per letter plus the number button,
    // beyond which there would be no letter left to caption.
    EXPECT_EQ(LayoutLetterButtons(input).size(), 27u);
}

TEST(LetterButtons, SearchStrings)
{
    EXPECT_EQ(SearchStringOf(QStringLiteral("a-d"), false), QStringLiteral("abcd"));
    EXPECT_EQ(SearchStringOf(QStringLiteral("efg"), false), QStringLiteral("efg"));
    EXPECT_EQ(SearchStringOf(QStringLiteral("m"), false), QStringLiteral("m"));
    // The flag marks the number button, whose caption shows three digits but stands for all ten.
    EXPECT_EQ(SearchStringOf(QStringLiteral("123"), true), QStringLiteral("0123456789"));
}

}  // namespace
