/*
 * Flows contacts into cards stacked down columns, places the bars between the columns and answers
 * hit tests on the result. LayoutContactGrid settles the column width first, because the card flow
 * and the bars both step by it and must stay aligned. Nothing is kept between calls: the input
 * goes in, contacts are fetched one at a time through CardAt, and the returned layout holds it
 * all. The hit tests read only the stored rectangles, so their answers fit whichever layout they
 * are given.
 */
#include "KaContactGridLayout.h"

#include "KaCanvasUtils.h"
#include "KaMisc.h"

#include <algorithm>

namespace {

// Cards start this far in from the viewport's top-left corner.
constexpr int CardMargin = 12;
// A card coming this close to the bottom starts the next column.
constexpr int BottomGap = 15;
// Space added below every card.
constexpr int CardFoot = 10;

QRect Offset(const QRect& R, int DX, int DY) { return R.translated(DX, DY); }

}  // namespace

int ContactColumnWidth(const TKaCGLayoutInput& Input)
{
    // N columns need N - 1 gaps of 4, hence the + 4: a width of 700 with 3 columns gives 692 / 3 =
    // 230.
    if (Input.PrintMode && Input.PrintNumColumns > 0)
        return (Input.Viewport.width() - Input.PrintNumColumns * 4 + 4) / Input.PrintNumColumns;
    return Input.ColumnWidth;
}

int NewColumnWidthFor(int X, int BarNumber, int BarWidth, int ControlWidth)
{
    // Bar numbers start at 0, so bar n has n + 1 columns to its left and the divisor is never 0
    // for a real bar. X = 300 on bar 1 with BarWidth 3 gives 150 - 3 = 147.
    const int width = X / (BarNumber + 1) - (BarWidth + 4) / 2;
    // The minimum is applied last, so it wins when the control is narrower than twice the minimum.
    return std::max(KaCGMinColumnWidth, std::min(width, ControlWidth - KaCGMinColumnWidth));
}

namespace {

void LayoutCards(const TKaCGLayoutInput& Input, TKaContactGridLayout& Out)
{
    const QRect& vp = Input.Viewport;
    const int left = vp.left(), top = vp.top();
    const int right = RectRight(vp), bottom = RectBottom(vp);
    const int w = Out.CardWidth;
    int x = CardMargin, y = CardMargin;
    int inColumn = 0;
    bool broke = false;
    const int start = std::max(0, Input.Start);
    for (int i = start; i < Input.Count; ++i) {
        const TKaCGCardContent content = Input.CardAt(i);
        // A skipped contact still uses up its index, so Card.Index can run ahead of the position
        // in Cards.
        if (!content.HasName)
            continue;
        TKaCGCard card;
        card.Index = i;
        // Rectangles are relative to the card's own corner until its column is known; c tracks the
        // bottom of the lowest part so far, so absent fields take no height.
        card.Name = Rect(5, 0, w, Input.HeadHeight + 2);
        int c = RectBottom(card.Name);
        for (int f = 0; f < KaCGFieldCount; ++f) {
            if (!content.Lines[f])
                continue;
            const QRect line = Rect(5, c + 2, w, c + 2 + Input.LineHeight + 2);
            card.Has[f] = true;
            card.Lines[f] = line;
            card.Values[f] = FieldHasLabel(static_cast<TKaCGField>(f))
                                 ? Rect(line.left() + Input.LabelWidth, line.top() + 2, w, RectBottom(line))
                                 : line;
            c = RectBottom(line);
        }
        // Requiring a card in the column lets one that is too tall for the page be placed anyway,
        // instead of leaving an empty column behind.
        if (top + y + c >= bottom - BottomGap && inColumn > 0) {
            // The step equals ColumnWidth + BarWidth, since w is ColumnWidth - 20; LayoutBars
            // advances by the same amount. With 145 and 3, cards start at 12, 160 and 308.
            x += w + Input.BarWidth + 4 + 16;
            y = CardMargin;
            if (!broke)
                Out.FirstColumnCount = inColumn;
            broke = true;
            inColumn = 0;
            // Measured from the viewport's own left, so a page with a margin
            // stops where its area ends.
            if (Input.PrintMode && left + x + w >= right) {
                // Card i has not been stored yet, so a following page can start with it.
                Out.LastPrintLine = i;
                Out.Stopped = true;
                return;
            }
        }
        c += CardFoot;
        const int dx = left + x, dy = top + y;
        card.Card = Rect(dx, dy, dx + w, dy + c);
        card.Name = Offset(card.Name, dx, dy);
        for (int f = 0; f < KaCGFieldCount; ++f) {
            if (!card.Has[f])
                continue;
            card.Lines[f] =
                Rect(card.Lines[f].left() + dx, card.Lines[f].top() + dy, dx + w, RectBottom(card.Lines[f]) + dy);
            card.Values[f] =
                Rect(card.Values[f].left() + dx, card.Values[f].top() + dy, dx + w, RectBottom(card.Values[f]) + dy);
        }
        Out.Cards.push_back(card);
        y += c;
        ++inColumn;
        // On screen the flow ends one card late: the first card starting past the right edge is
        // stored but counted as remaining. Start 2, Count 10 and i = 7 give 5 visible and 3
        // remaining; a card cut off by the edge counts as visible.
        if (!Input.PrintMode && left + x > right) {
            Out.RemainingCount = Input.Count - i;
            Out.VisibleCount = i - start;
            Out.LastPrintLine = i;
            Out.Stopped = true;
            return;
        }
    }
    Out.RemainingCount = 0;
    Out.VisibleCount = std::max(0, Input.Count - start);
    Out.LastPrintLine = -2;
}

void LayoutBars(const TKaCGLayoutInput& Input, TKaContactGridLayout& Out)
{
    const QRect& vp = Input.Viewport;
    const int right = RectRight(vp);
    Out.BarTop = vp.top() + 12;
    Out.BarBottom = RectBottom(vp) - 10;
    const auto place = [&](std::vector<TKaCGBar>& Bars, int Width, int Limit) {
        int x = vp.left() + Width + 4;
        // The cap ends the loop after 99 bars, however narrow the columns are.
        for (int n = 0; x < Limit && n < KaCGMaxBars - 1; ++n) {
            Bars.push_back({Rect(x - 2, vp.top(), x + Input.BarWidth + 2, RectBottom(vp)), n, x});
            x += Input.BarWidth + Width;
        }
    };
    place(Out.Bars, Out.ColumnWidth, right);
    if (Input.Resizing && Input.NewColumnWidth > 0)
        place(Out.DragBars, Input.NewColumnWidth, Input.DragLimit);
}

}  // namespace

TKaContactGridLayout LayoutContactGrid(const TKaCGLayoutInput& Input)
{
    TKaContactGridLayout out;
    out.Viewport = Input.Viewport;
    out.ColumnWidth = ContactColumnWidth(Input);
    out.CardWidth = out.ColumnWidth - 20;
    // A strip too low for a card shows the background only.
    if (Input.Viewport.height() < 20)
        return out;
    if (Input.DrawCards && Input.CardAt && Input.Start < Input.Count)
        LayoutCards(Input, out);
    if (Input.BarWidth > 0 && out.ColumnWidth > 0)
        LayoutBars(Input, out);
    return out;
}

int CardAtPoint(const TKaContactGridLayout& Layout, QPoint P)
{
    for (const TKaCGCard& card : Layout.Cards)
        if (PointInRect(P, card.Card))
            return card.Index;
    return -1;
}

int BarAtPoint(const std::vector<TKaCGBar>& Bars, QPoint P)
{
    for (const TKaCGBar& bar : Bars)
        if (PointInRect(P, bar.Rect))
            return bar.Bar;
    return -1;
}

int FieldAtPoint(const TKaCGCard& Card, QPoint P)
{
    // A labelled field's value rectangle begins after the label, so a point on the label itself
    // finds no field.
    static constexpr std::array<TKaCGField, KaCGFieldCount> order{cgAddress, cgCompany, cgEMail,  cgCSZ,   cgPhone1,
                                                                  cgPhone2,  cgPhone3,  cgPhone4, cgPhone5};
    for (TKaCGField f : order)
        if (Card.Has[f] && PointInRect(P, Card.Values[f]))
            return f;
    return -1;
}
