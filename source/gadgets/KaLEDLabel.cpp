/*
 * Shows a caption as lit and unlit segments on a panel of cells. The setters only store a value,
 * mark the cells stale where the text or grid changed, and ask for a repaint. Paint then has
 * LayoutLEDCells turn the caption into cells if they are stale, and DrawCell fills each cell's
 * polygons. A character is a 16-bit mask over the segment font, and the font is kept scaled to the
 * current size, so painting only moves polygons into place.
 */
#include "KaLEDLabel.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

// The segment font in design units; repeated points are left out.
const std::array<QPolygon, KaLEDSegments>& DesignSegments()
{
    // The order is fixed by the masks: entry 0 is segment 1, lit by bit 15, and entry 15 is
    // segment 16, lit by bit 0. The last two entries are the colon's dots, which no mask bit
    // reaches.
    static const std::array<QPolygon, KaLEDSegments> segments = {
        QPolygon({QPoint(2, 2), QPoint(3, 1), QPoint(11, 1), QPoint(12, 2), QPoint(11, 3), QPoint(3, 3)}),
        QPolygon({QPoint(2, 3), QPoint(3, 4), QPoint(3, 12), QPoint(2, 13), QPoint(1, 12), QPoint(1, 4)}),
        QPolygon({QPoint(3, 3), QPoint(6, 9), QPoint(6, 13), QPoint(3, 7)}),
        QPolygon({QPoint(7, 3), QPoint(8, 4), QPoint(8, 12), QPoint(7, 13), QPoint(6, 12), QPoint(6, 4)}),
        QPolygon({QPoint(11, 3), QPoint(11, 7), QPoint(8, 13), QPoint(8, 9)}),
        QPolygon({QPoint(12, 3), QPoint(13, 4), QPoint(13, 12), QPoint(12, 13), QPoint(11, 12), QPoint(11, 4)}),
        QPolygon({QPoint(2, 14), QPoint(3, 13), QPoint(6, 13), QPoint(7, 14), QPoint(6, 15), QPoint(3, 15)}),
        QPolygon({QPoint(7, 14), QPoint(8, 13), QPoint(11, 13), QPoint(12, 14), QPoint(11, 15), QPoint(8, 15)}),
        QPolygon({QPoint(2, 15), QPoint(3, 16), QPoint(3, 24), QPoint(2, 25), QPoint(1, 24), QPoint(1, 16)}),
        QPolygon({QPoint(6, 15), QPoint(6, 19), QPoint(3, 25), QPoint(3, 21)}),
        QPolygon({QPoint(7, 15), QPoint(8, 16), QPoint(8, 24), QPoint(7, 25), QPoint(6, 24), QPoint(6, 16)}),
        QPolygon({QPoint(8, 15), QPoint(11, 21), QPoint(11, 25), QPoint(8, 19)}),
        QPolygon({QPoint(12, 15), QPoint(13, 16), QPoint(13, 24), QPoint(12, 25), QPoint(11, 24), QPoint(11, 16)}),
        QPolygon({QPoint(2, 26), QPoint(3, 25), QPoint(11, 25), QPoint(12, 26), QPoint(11, 27), QPoint(3, 27)}),
        QPolygon({QPoint(14, 25), QPoint(16, 25), QPoint(16, 27), QPoint(14, 27)}),
        QPolygon({QPoint(14, 25), QPoint(16, 25), QPoint(16, 27), QPoint(13, 30), QPoint(14, 27)}),
        QPolygon({QPoint(5, 7), QPoint(9, 7), QPoint(9, 10), QPoint(5, 10)}),
        QPolygon({QPoint(5, 20), QPoint(9, 20), QPoint(9, 23), QPoint(5, 23)}),
    };
    return segments;
}

// Masks of '*' to '/', '0' to '9', and 'A' to 'Z'.
constexpr std::array<std::uint16_t, 6> PunctMasks = {0x3B70, 0x1320, 0x0001, 0x0300, 0x0002, 0x0840};
constexpr std::array<std::uint16_t, 10> DigitMasks = {0xCCCC, 0x1020, 0x8784, 0x870C, 0x4708,
                                                      0xC30C, 0xC38C, 0x8408, 0xC78C, 0xC70C};
constexpr std::array<std::uint16_t, 26> LetterMasks = {
    0xC788, 0x952C, 0xC084, 0x942C, 0xC384, 0xC380, 0xC18C, 0x4788, 0x9024, 0x048C, 0x4A90, 0x4084, 0x6C88,
    0x6498, 0xC48C, 0xC780, 0xC49E, 0xC790, 0xC214, 0x9020, 0x448C, 0x48C0, 0x44D8, 0x2850, 0x2820, 0x8844};

// Segment numbers count from 1, as in LEDSegment. The colon's two lie beyond the 16 mask bits, so
// a cell's Colon flag selects them instead.
constexpr int PointSegment = 15;
constexpr int CommaSegment = 16;
constexpr int ColonUpper = 17;
constexpr int ColonLower = 18;

bool IsPoint(QChar Ch) { return Ch == QLatin1Char('.') || Ch == QLatin1Char(','); }

// Holds for segments 1 to 16 only. The point's mask 0x0002 has bit 1 set, and 16 - 15 = 1, so it
// lights segment 15.
bool SegmentLit(std::uint16_t Mask, int Segment) { return (Mask & (1u << (16 - Segment))) != 0; }

}  // namespace

std::uint16_t LEDCharMask(QChar Ch)
{
    // Upper-casing first lets both cases share one table. '-' is three places after '*', so it
    // reads 0x0300: bits 9 and 8, which are segments 7 and 8, the two halves of the middle bar.
    const char16_t c = Ch.toUpper().unicode();
    if (c >= u'*' && c <= u'/')
        return PunctMasks[c - u'*'];
    if (c >= u'0' && c <= u'9')
        return DigitMasks[c - u'0'];
    if (c >= u'A' && c <= u'Z')
        return LetterMasks[c - u'A'];
    switch (c) {
    case u'<': return 0x0810;
    case u'>': return 0x2040;
    case u'\\': return 0x2010;
    default: return 0;
    }
}

bool IsLEDDrawable(QChar Ch)
{
    // The colon counts as drawable although its mask is 0; LayoutLEDCells gives it the Colon flag
    // instead.
    const char16_t c = Ch.unicode();
    return (c >= u'*' && c <= u':') || c == u'<' || c == u'>' || (c >= u'A' && c <= u'Z') || c == u'\\' ||
           (c >= u'a' && c <= u'z');
}

// N outside 1 to 18 makes at() throw std::out_of_range; 0 wraps round to a huge index and throws
// too.
const QPolygon& LEDSegment(int N) { return DesignSegments().at(static_cast<size_t>(N - 1)); }

std::vector<TKaLEDCell> LayoutLEDCells(const QString& Caption, int Columns, int Rows)
{
    Columns = std::max(Columns, 1);
    Rows = std::max(Rows, 1);
    std::vector<TKaLEDCell> cells;
    int row = 0;
    int slot = 0;
    int counted = 0;  // cells of this row that count towards Columns
    const auto fillRow = [&] {
        for (; counted < Columns; ++counted)
            cells.push_back({row, slot++, 0, false});
    };
    // Returns false once the last row is behind; no cell may be added after that.
    const auto nextRow = [&] {
        ++row;
        slot = 0;
        counted = 0;
        return row < Rows;
    };
    // A leading point needs a cell before it to join.
    const QString text = !Caption.isEmpty() && IsPoint(Caption.front()) ? QLatin1Char(' ') + Caption : Caption;
    // Starts as the null character, which is not a point.
    QChar previous;
    bool stopped = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            continue;
        // A row that is already full gets no blanks here. The next row starts at slot 0, so a
        // point right after the return has nothing to join and takes a slot of its own.
        if (ch == QLatin1Char('\r')) {
            fillRow();
            previous = ch;
            if (!nextRow()) {
                stopped = true;
                break;
            }
            continue;
        }
        // A point that joins the cell before it takes no room, so it never
        // starts a row of its own.
        const bool joins = IsPoint(ch) && !IsPoint(previous) && slot > 0;
        // "1.5" gives two cells, the first with 0x1020 | 0x0002 = 0x1022. In "1..5" the second
        // point follows a point, so it gets its own slot: three slots, two of them counted.
        if (joins) {
            cells.back().Mask |= LEDCharMask(ch);
            previous = ch;
            continue;
        }
        // A full row is left only when another character needs room. With two columns, "AB\rC"
        // therefore puts C in the second row, with no blank row between.
        if (counted >= Columns && !nextRow()) {
            stopped = true;
            break;
        }
        // A character without a shape still takes a blank cell, so the text after it keeps its
        // column.
        const bool drawable = IsLEDDrawable(ch);
        const bool colon = ch == QLatin1Char(':');
        cells.push_back({row, slot++, drawable && !colon ? LEDCharMask(ch) : std::uint16_t{0}, colon});
        // A point of its own does not count towards the row's cells.
        if (!IsPoint(ch))
            ++counted;
        previous = ch;
    }
    // After a stop, row already equals Rows, and filling would add cells below the grid.
    if (!stopped) {
        fillRow();
        while (nextRow())
            fillRow();
    }
    return cells;
}

TKaCustomLEDLabel::TKaCustomLEDLabel(TComponent* AOwner, QWidget* Parent) : TKaCustomControl(AOwner, Parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The scaled polygons start empty and SetSize ignores an unchanged size, so the first scaling
    // has to be done here.
    ScaleSegments();
    // The grid of the defaults: 10 columns x 17 x 1 by 1 row x 30 x 1.
    resize(170, 30);
}

TKaCustomLEDLabel::~TKaCustomLEDLabel() = default;

void TKaCustomLEDLabel::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    FCellsValid = false;
    Invalidate();
}

void TKaCustomLEDLabel::SetColumns(int Value)
{
    // Clamped before the comparison, so 0 on a one-column label changes nothing.
    Value = std::max(Value, 1);
    if (Value == FColumns)
        return;
    FColumns = Value;
    FitToGrid();
}

void TKaCustomLEDLabel::SetRows(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FRows)
        return;
    FRows = Value;
    FitToGrid();
}

void TKaCustomLEDLabel::SetSize(TSegmentSize Value)
{
    // The scale is Size - 1, so the lower limit of 2 keeps a design unit at one pixel or more; a
    // size of 1 would shrink all segments to a point.
    Value = std::clamp(Value, KaMinSegmentSize, KaMaxSegmentSize);
    if (Value == FSize)
        return;
    FSize = Value;
    ScaleSegments();
    FitToGrid();
}

QSize TKaCustomLEDLabel::GridSize() const
{
    // At size 3, ten columns and one row need 340 by 60 pixels.
    return QSize(FColumns * KaLEDCellWidth * (FSize - 1), FRows * KaLEDCellHeight * (FSize - 1));
}

void TKaCustomLEDLabel::FitToGrid()
{
    FCellsValid = false;
    resize(GridSize());
    // Needed as well as the resize, which repaints nothing when the control already has that size.
    Invalidate();
}

void TKaCustomLEDLabel::ScaleSegments()
{
    const int unit = FSize - 1;
    for (int i = 0; i < KaLEDSegments; ++i) {
        // A copy, so the shared design font stays as it is and each size is scaled from the exact
        // units.
        QPolygon scaled = DesignSegments()[static_cast<size_t>(i)];
        for (QPoint& p : scaled)
            p *= unit;
        FScaled[static_cast<size_t>(i)] = scaled;
    }
}

void TKaCustomLEDLabel::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(FBgColor);
    // The widget is declared opaque, so the whole area must be filled here, including any part
    // outside the grid.
    canvas.FillRect(rect());
    canvas.Pen().SetStyle(psClear);
    const int unit = FSize - 1;
    if (!FCellsValid) {
        FCells = LayoutLEDCells(FCaption, FColumns, FRows);
        FCellsValid = true;
    }
    // The row is inset by Size pixels on the left: at size 3, slot 2 starts at 3 + 2 x 34 = 71.
    // Points with a slot of their own push later cells right, possibly past the grid's edge.
    for (const TKaLEDCell& cell : FCells)
        DrawCell(canvas, QPoint(FSize + cell.Slot * KaLEDCellWidth * unit, cell.Row * KaLEDCellHeight * unit), cell);
}

void TKaCustomLEDLabel::DrawCell(TCanvas& Canvas, QPoint Origin, const TKaLEDCell& Cell)
{
    const auto fill = [&](int Segment, TColor Color) {
        // A segment in the background's colour would not show.
        if (Color == FBgColor)
            return;
        Canvas.Brush().SetColor(Color);
        Canvas.Polygon(FScaled[static_cast<size_t>(Segment - 1)].translated(Origin));
    };
    if (Cell.Colon) {
        fill(ColonUpper, FOnColor);
        fill(ColonLower, FOnColor);
        return;
    }
    for (int segment = 1; segment <= CommaSegment; ++segment) {
        const bool lit = SegmentLit(Cell.Mask, segment);
        // An unlit point or comma is not drawn in the off colour. The two overlap, so an unlit
        // comma drawn after a lit point would cover part of it.
        if (!lit && (segment == PointSegment || segment == CommaSegment))
            continue;
        fill(segment, lit ? FOnColor : FOffColor);
    }
}

void TKaCustomLEDLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    // A release outside the label, after the pointer was dragged off it, is no click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TKaCustomLEDLabel::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}
