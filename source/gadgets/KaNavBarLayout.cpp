/*
 * Computes pixel rectangles for a bar of stacked folder buttons with one open folder between them,
 * without touching a widget or painter. LayoutNavBar is the main path: it places the buttons
 * through NavFolderRects and NavContentRect, then walks the items downwards with a running y,
 * fitting each large caption with FitTwoLines and splitting it again with WrapWords. NavHitTest
 * and NavDropPosition read the finished layout and rely on two things it sets up: a TopItem that
 * is in range, and an unbroken run of Shown items starting there. NavFolderChangeFrames stands
 * apart and needs just the old content rectangle.
 */
#include "KaNavBarLayout.h"

#include "KaMisc.h"

#include <algorithm>

namespace {

constexpr int SmallIcon = 16;
constexpr int DefaultLargeIcon = 32;
constexpr int ArrowWidth = 17;
constexpr int ArrowHeight = 15;
constexpr int ArrowFromRight = 20;

}  // namespace

// Greedy: a word joins the current line while the joined text still fits. Runs of spaces collapse
// to one, and empty text gives one empty line, so the result is never an empty list.
QStringList WrapWords(const QString& Text, int Width, const std::function<int(const QString&)>& TextWidth)
{
    QStringList lines;
    QString line;
    for (const QString& word : Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || TextWidth(longer) <= Width) {
            line = longer;
            continue;
        }
        lines << line;
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QString FitTwoLines(const QString& Text, int Width, const std::function<int(const QString&)>& TextWidth)
{
    QString text = Text.trimmed();
    const int space = text.indexOf(QLatin1Char(' '), 1);
    if (TextWidth(text) <= Width || space < 0)
        return GetDisplayString(TextWidth, text, 1, Width);
    const QString first = text.left(space);
    // A first word too wide for a line is fitted on its own and the rest after it; the space
    // between them is where WrapWords can break again.
    if (TextWidth(first) > Width)
        return GetDisplayString(TextWidth, first, 1, Width) + QLatin1Char(' ') +
               GetDisplayString(TextWidth, text.mid(space + 1).trimmed(), 1, Width);
    if (WrapWords(text, Width, TextWidth).size() <= 2)
        return text;
    // Shorten from the end until the text with its dots fits two lines; the
    // dots alone always end the search.
    QString dots = QStringLiteral("...");
    // With a width of 10 and one unit per character, "alpha beta gamma delta" needs three lines
    // and ends as "alpha beta gamma d...", whose second line is exactly 10. Trimming keeps the
    // dots attached to a word instead of wrapping as one.
    while (!text.isEmpty()) {
        text.truncate(ClusterStart(text, text.size() - 1));
        text = text.trimmed();
        if (WrapWords(text + dots, Width, TextWidth).size() <= 2)
            return text + dots;
    }
    return dots;
}

// Buttons up to the active one stack from the top, the others from the bottom. With Height 200,
// four buttons of 20 and folder 1 active, the tops are 0, 20, 160 and 180; the etched style moves
// the last two to 159 and 179.
std::vector<QRect> NavFolderRects(int Width, int Height, int FolderCount, int ActiveFolder, int ButtonHeight,
                                  TKaFolderDrawingStyle Style)
{
    std::vector<QRect> rects;
    // The etched style keeps one pixel of the frame below the last button.
    const int lowest = Height - ButtonHeight - (Style == dsEtchedButton ? 1 : 0);
    for (int i = 0; i < FolderCount; ++i) {
        const int top = i <= ActiveFolder ? i * ButtonHeight : lowest - (FolderCount - 1 - i) * ButtonHeight;
        rects.push_back(Rect(0, top, Width, top + ButtonHeight));
    }
    return rects;
}

// For the same 200-pixel bar this spans 40 to 160. The etched style's extra pixel is not taken
// off, so there the next button overlaps the last row and must be painted after the content.
QRect NavContentRect(int Width, int Height, int FolderCount, int ActiveFolder, int ButtonHeight)
{
    return Rect(0, ButtonHeight * (ActiveFolder + 1), Width, Height - ButtonHeight * (FolderCount - ActiveFolder - 1));
}

TKaNavBarLayout LayoutNavBar(const TKaNavBarInput& In)
{
    TKaNavBarLayout L;
    L.Client = Rect(0, 0, In.Width, In.Height);
    // Without a valid active folder the content is the whole client and no buttons, items or
    // arrows are set.
    if (In.FolderCount <= 0 || In.ActiveFolder < 0 || In.ActiveFolder >= In.FolderCount) {
        L.ContentRect = L.Client;
        return L;
    }
    const int bh = In.ButtonHeight;
    const int w = In.Width;
    L.FolderRects = NavFolderRects(w, In.Height, In.FolderCount, In.ActiveFolder, bh, In.DrawingStyle);
    L.ContentRect = NavContentRect(w, In.Height, In.FolderCount, In.ActiveFolder, bh);
    const int activeBottom = BottomOf(L.FolderRects[static_cast<size_t>(In.ActiveFolder)]);
    int y = activeBottom + 8;
    // The bottom lies one pixel past the content's, at 161 in the 200-pixel example, and the loop
    // below tests y against it.
    L.ItemArea = Rect(0, y, w, In.Height - (In.FolderCount - In.ActiveFolder - 1) * bh + 1);
    const int areaBottom = BottomOf(L.ItemArea);

    const int next = In.ActiveFolder + 1;
    const int arrowBase = next < In.FolderCount ? L.FolderRects[static_cast<size_t>(next)].y() : In.Height;
    L.UpButton = QRect(w - ArrowFromRight, activeBottom + 5, ArrowWidth, ArrowHeight);
    // Mirrors the up arrow: 20 up from the base less a height of 15 leaves 5 pixels clear, as
    // above the up arrow.
    L.DownButton = QRect(w - ArrowFromRight, arrowBase - ArrowFromRight, ArrowWidth, ArrowHeight);

    if (!In.ListsItems)
        return L;
    const int count = static_cast<int>(In.Items.size());
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs low <=
    // high.
    L.TopItem = std::clamp(In.TopItem, 0, std::max(count - 1, 0));
    // Items not reached sit just below the area, so the down arrow shows.
    L.Items.resize(In.Items.size());
    for (size_t i = 0; i < In.Items.size(); ++i) {
        L.Items[i].LabelRect = Rect(0, areaBottom + 1, 0, areaBottom + 1);
        L.Items[i].Clickable = In.Items[i].Clickable;
    }

    for (int i = L.TopItem; i < count; ++i) {
        const TKaNavMeasure& m = i == In.SelectedItem ? In.SelectedMeasure : In.ItemMeasure;
        TKaNavItemLayout& item = L.Items[static_cast<size_t>(i)];
        const QString& text = In.Items[static_cast<size_t>(i)].Text;
        if (In.IconSize == isSmall) {
            // The icon sits level with a tall font's text.
            const int e = std::max(m.FontHeight / 2 - 8, 0);
            if (y + e > areaBottom)
                break;
            item.Shown = true;
            // Three pixels wider than the icon, so the hit area runs up to the label without a
            // gap.
            item.IconRect = Rect(8, y + e, 8 + SmallIcon + 3, y + e + SmallIcon);
            const int left = RightOf(item.IconRect);
            if (y > areaBottom)
                break;
            item.DisplayName = GetDisplayString(m.TextWidth, text, 1, w - 7 - left);
            item.Lines = QStringList{item.DisplayName};
            item.LabelRect = Rect(left, y, left + m.TextWidth(item.DisplayName) + 1, y + m.LineHeight);
            y += m.LineHeight;
        } else {
            const bool images = In.ImageWidth > 0 && In.ImageHeight > 0;
            const int iw = images ? In.ImageWidth + 2 : DefaultLargeIcon;
            const int ih = images ? In.ImageHeight + 2 : DefaultLargeIcon;
            if (y > areaBottom)
                break;
            item.Shown = true;
            const int left = (w - iw) / 2;
            // The 4 extra pixels close the gap to the label for hit tests; DrawItems takes them
            // off again to get the button's box.
            item.IconRect = Rect(left, y, left + iw, y + ih + (In.ShowButtons ? 4 : 0));
            y += ih + 4;
            // The icon is shown but its label keeps the zero-width rectangle below the area, which
            // makes the painter skip the text and the down arrow appear.
            if (y > areaBottom)
                break;
            // Fitted to the width the label is drawn in, 5 pixels clear of each side.
            const int room = std::max(w - 10, 1);
            item.DisplayName = FitTwoLines(text, room, m.TextWidth);
            item.Lines = WrapWords(item.DisplayName, room, m.TextWidth);
            int widest = 0;
            for (const QString& line : item.Lines)
                widest = std::max(widest, m.TextWidth(line));
            const int height = static_cast<int>(item.Lines.size()) * m.LineHeight;
            const int labelLeft = (w - widest) / 2;
            item.LabelRect = Rect(labelLeft, y, labelLeft + widest + 1, y + height);
            y += height;
        }
        y += In.ItemSpacing;
    }
    L.UpVisible = L.TopItem > 0;
    // The last item is at or after TopItem, so its label is either placed by the loop or still
    // parked below the area.
    L.DownVisible = count > 0 && BottomOf(L.Items.back().LabelRect) > areaBottom;
    return L;
}

// Buttons are tested first because a label that starts inside the item area may run on beneath the
// next folder button.
TKaNavHit NavHitTest(const TKaNavBarLayout& Layout, QPoint P)
{
    TKaNavHit hit;
    for (size_t i = 0; i < Layout.FolderRects.size(); ++i)
        if (Layout.FolderRects[i].contains(P)) {
            hit.Folder = static_cast<int>(i);
            return hit;
        }
    // Items before TopItem were never placed, and the first one not shown ends the run.
    for (size_t i = static_cast<size_t>(Layout.TopItem); i < Layout.Items.size(); ++i) {
        const TKaNavItemLayout& item = Layout.Items[i];
        if (!item.Shown)
            break;
        if (item.IconRect.contains(P) || (item.Clickable && item.LabelRect.contains(P))) {
            hit.Item = static_cast<int>(i);
            return hit;
        }
    }
    return hit;
}

TKaNavDrop NavDropPosition(const TKaNavBarLayout& Layout, int ActiveFolder, QPoint P)
{
    TKaNavDrop drop;
    const int count = static_cast<int>(Layout.FolderRects.size());
    if (count == 0 || ActiveFolder < 0 || ActiveFolder >= count)
        return drop;
    const int buttonBottom = BottomOf(Layout.FolderRects[static_cast<size_t>(ActiveFolder)]);
    if (P.y() < buttonBottom || P.x() < 0 || P.x() >= Layout.Client.width())
        return drop;
    if (ActiveFolder + 1 < count && P.y() >= Layout.FolderRects[static_cast<size_t>(ActiveFolder + 1)].y())
        return drop;
    const int items = static_cast<int>(Layout.Items.size());
    if (items == 0) {
        drop = {true, 0, buttonBottom + 3};
        return drop;
    }
    int gapTop = buttonBottom + 1;
    for (int i = Layout.TopItem; i < items; ++i) {
        const TKaNavItemLayout& item = Layout.Items[static_cast<size_t>(i)];
        if (!item.Shown)
            break;
        // A drop counts only in the gaps between items, not on an icon or label. With the button
        // ending at 40 and a large icon at 48, the gap is 41 to 47 and the line goes to 44.
        const int gapBottom = item.IconRect.y() - 1;
        if (P.y() >= gapTop && P.y() <= gapBottom) {
            drop = {true, i, gapTop + (gapBottom - gapTop) / 2};
            return drop;
        }
        gapTop = BottomOf(item.LabelRect) + 1;
    }
    // If the last item was not reached, its parked label makes this range empty, so nothing can be
    // dropped after an item that is out of sight.
    const int lastBottom = BottomOf(Layout.Items.back().LabelRect);
    if (P.y() >= lastBottom + 1 && P.y() <= BottomOf(Layout.ItemArea) - 1)
        drop = {true, items, lastBottom + 4};
    return drop;
}

std::vector<TKaNavScrollFrame> NavFolderChangeFrames(const QRect& OldContent, int From, int To, int ButtonHeight,
                                                     int ScrollDelta)
{
    std::vector<TKaNavScrollFrame> frames;
    // At least one pixel a frame, or the loop below would not end.
    const int d = std::max(ScrollDelta, 1);
    const int n = std::abs(To - From);
    const bool later = To > From;
    QRect area = OldContent;
    if (later)
        area.setBottom(area.bottom() + n * ButtonHeight);
    else
        area.setTop(area.top() - n * ButtonHeight);
    int k = 0;
    // Stops before the strip would cover the whole area: a height of 80 and a step of 30 give two
    // frames, with strips of 30 and 60. Offsets count from the starting picture, not from the
    // previous frame.
    for (int left = area.height() - d; left > 0; left -= d) {
        ++k;
        const int strip = k * d;
        TKaNavScrollFrame frame;
        frame.Area = area;
        frame.Offset = later ? -strip : strip;
        frame.Strip = later ? Rect(area.x(), BottomOf(area) - strip, RightOf(area), BottomOf(area))
                            : Rect(area.x(), area.y(), RightOf(area), area.y() + strip);
        frames.push_back(frame);
    }
    return frames;
}
