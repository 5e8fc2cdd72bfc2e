#pragma once

// The contact grid's geometry as plain values: which lines a card has in,
// the cards flowed down columns and the column bars out. The grid draws
// from the result and keeps its screen copy for hit tests and editing; a
// printout lays out its own page. Coordinates are logical (upright inside
// the rotated viewport), so one layout serves every rotation.

#include <QRect>

#include <array>
#include <functional>
#include <vector>

// The lines a card can show below its name band, in the order they stack.
enum TKaCGField : int {
    cgCompany,
    cgAddress,
    cgCSZ,
    cgPhone1,
    cgPhone2,
    cgPhone3,
    cgPhone4,
    cgPhone5,
    cgEMail,
};
inline constexpr int KaCGFieldCount = 9;

// The phone and e-mail lines carry a label before their value.
inline bool FieldHasLabel(TKaCGField Field) { return Field >= cgPhone1; }

// What the layout needs of one contact.
struct TKaCGCardContent {
    bool HasName = false;                      // a contact without a display name gets no card
    std::array<bool, KaCGFieldCount> Lines{};  // the line has text
};

// Which lines a card shows and where, in the layout's coordinates.
struct TKaCGCard {
    int Index = -1;  // position in the contact list
    QRect Card;      // the whole card, its 10-pixel foot included
    QRect Name;      // the name band
    std::array<bool, KaCGFieldCount> Has{};
    std::array<QRect, KaCGFieldCount> Lines{};   // a whole line
    std::array<QRect, KaCGFieldCount> Values{};  // where the value's text starts (edits and hits)
    bool operator==(const TKaCGCard&) const = default;
};

struct TKaCGBar {
    QRect Rect;  // the grab area: two pixels either side of the drawn lines
    int Bar = 0;
    int X = 0;  // the first of BarWidth drawn lines
    bool operator==(const TKaCGBar&) const = default;
};

inline constexpr int KaCGMaxBars = 100;
inline constexpr int KaCGMinColumnWidth = 50;

struct TKaCGLayoutInput {
    QRect Viewport;  // logical: ViewportLeft/Top and the logical width and height
    int ColumnWidth = 145;
    int BarWidth = 3;
    int PrintNumColumns = 3;
    bool PrintMode = false;
    bool DrawCards = true;  // false: background, bars and border only
    int Start = 0;          // the first contact laid out
    int Count = 0;          // contacts in the list
    // Called for Start, Start + 1, ... only as far as the page reaches.
    std::function<TKaCGCardContent(int Index)> CardAt;
    // Measures taken from the fonts.
    int HeadHeight = 0;  // the name band's font
    int LineHeight = 0;  // the grid's font
    int LabelWidth = 0;  // the widest phone or e-mail label
    // Dragging a bar: the dashed bars at NewColumnWidth up to DragLimit.
    bool Resizing = false;
    int NewColumnWidth = 0;
    int DragLimit = 0;
};

struct TKaContactGridLayout {
    QRect Viewport;
    int ColumnWidth = 0;  // CW
    int CardWidth = 0;    // W, the card's length along its lines
    std::vector<TKaCGCard> Cards;
    std::vector<TKaCGBar> Bars;
    std::vector<TKaCGBar> DragBars;
    int BarTop = 0, BarBottom = 0;  // the bars' lines run from BarTop to BarBottom
    int VisibleCount = 0;
    int RemainingCount = 0;
    int FirstColumnCount = 0;  // cards of the first column when a column broke, else 0
    int LastPrintLine = -2;    // the first contact not drawn or shown; -2 when all were
    bool Stopped = false;      // the flow ended before the list did
};

// Column width of a layout: a printed page with PrintNumColumns > 0 shares
// its width out, four pixels between columns; otherwise ColumnWidth.
int ContactColumnWidth(const TKaCGLayoutInput& Input);
// Where a dragged bar puts the column width: X over the bar's column count,
// less half the bar, kept between 50 and ControlWidth - 50.
int NewColumnWidthFor(int X, int BarNumber, int BarWidth, int ControlWidth);
// The card flow and the bars for one rendering.
TKaContactGridLayout LayoutContactGrid(const TKaCGLayoutInput& Input);

// The index of the first card whose whole rectangle holds P (edges
// included), or -1.
int CardAtPoint(const TKaContactGridLayout& Layout, QPoint P);
// The bar number under P in Bars, or -1.
int BarAtPoint(const std::vector<TKaCGBar>& Bars, QPoint P);
// The field of Card whose value rectangle holds P, tried in the order the
// in-place editor prefers (address, company, e-mail, city line, phones);
// -1 when none.
int FieldAtPoint(const TKaCGCard& Card, QPoint P);
