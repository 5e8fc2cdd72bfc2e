/*
 * Builds the day view, keeps its settings consistent and places its navigation buttons. The view
 * owns its attribute objects, and each of them points back to it, so a changed colour, flag or
 * picture travels through Invalidate to the view's own repaint. Setters draw nothing themselves:
 * they update fields, and a later Paint hands the current date, top line and granularity to
 * RenderToCanvas. Line count, slot length and top line all derive from the granularity and are
 * recomputed together in SetGranularity, which the constructor also runs.
 */
#include "KaDayView.h"

#include "Guard.h"
#include "KaMisc.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

// ---- Attribute objects

void TKaDvAttributes::Invalidate()
{
    // An attribute object may be built with a null owner; it then has nothing to repaint.
    if (FOwner)
        FOwner->Invalidate();
}

// Field refers to a colour member of the derived class, so the comparison, the store and the
// repaint are shared by all of them.
void TKaDvAttributes::SetColor(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

TKaCHAttributes::TKaCHAttributes(TKaDayView* AOwner) : TKaDvAttributes(AOwner), FFont(MakeFont(this, "Tahoma", 10)) {}

TKaRHAttributes::TKaRHAttributes(TKaDayView* AOwner)
    : TKaDvAttributes(AOwner), FHourFont(MakeFont(this, "Tahoma", 18)), FMinuteFont(MakeFont(this, "Tahoma", 9))
{}

TKaAllDayEventAttributes::TKaAllDayEventAttributes(TKaDayView* AOwner)
    : TKaDvAttributes(AOwner), FFont(MakeFont(this, "Tahoma", 8))
{}

TKaDayViewIconAttributes::TKaDayViewIconAttributes(TKaDayView* AOwner)
    : TKaDvAttributes(AOwner), FAlarmBitmap(std::make_unique<TBitmap>()), FRecurringBitmap(std::make_unique<TBitmap>())
{}

TKaDayViewIconAttributes::~TKaDayViewIconAttributes() = default;

void TKaDayViewIconAttributes::SetFlag(bool& Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void TKaDayViewIconAttributes::SetShowAlarmBitmap(bool Value) { SetFlag(FShowAlarmBitmap, Value); }
void TKaDayViewIconAttributes::SetShowCategoryBitmap(bool Value) { SetFlag(FShowCategoryBitmap, Value); }
void TKaDayViewIconAttributes::SetShowRecurringBitmap(bool Value) { SetFlag(FShowRecurringBitmap, Value); }

void TKaDayViewIconAttributes::SetAlarmBitmap(const TBitmap* Value)
{
    // A null Value puts an empty bitmap in place, so AlarmBitmap() never returns null. That
    // replaces the object, whereas Assign keeps it: a pointer taken from AlarmBitmap() earlier
    // does not survive a null.
    if (Value)
        FAlarmBitmap->Assign(*Value);
    else
        FAlarmBitmap = std::make_unique<TBitmap>();
    Invalidate();
}

void TKaDayViewIconAttributes::SetRecurringBitmap(const TBitmap* Value)
{
    if (Value)
        FRecurringBitmap->Assign(*Value);
    else
        FRecurringBitmap = std::make_unique<TBitmap>();
    Invalidate();
}

// ---- The view

TKaDayView::TKaDayView(TComponent* AOwner, QWidget* Parent)
    : TKaLinkableControl(AOwner, Parent),
      FFont(std::make_unique<TKaFont>(this)),
      FTimeSlotColors(std::make_unique<TKaTimeSlotColor>(this)),
      FHeadAttributes(std::make_unique<TKaCHAttributes>(this)),
      FRowHeadAttributes(std::make_unique<TKaRHAttributes>(this)),
      FAllDayEventAttributes(std::make_unique<TKaAllDayEventAttributes>(this)),
      FIconAttributes(std::make_unique<TKaDayViewIconAttributes>(this)),
      FDate(Now())
{
    FFont->SetColor(clWindowText);
    // The value equals the member's default, so no repaint is requested; the call is made for the
    // derived line count, slot length and top line.
    SetGranularity(gr30Min);
    CreateNavButtons();
    CreateEditParts();
    setFocusPolicy(Qt::StrongFocus);
}

TKaDayView::~TKaDayView()
{
    // Closed while the view is whole: freeing a focused editor later, with
    // the children, would end the edit in a view half destroyed.
    if (TKaDvInPlaceEdit* editor = FEditor) {
        // Cleared before the delete, so that an EndEdit reached while the editor is being freed
        // returns at once. Text still being typed is not stored.
        FEditor = nullptr;
        delete editor;
    }
}

void TKaDayView::Paint()
{
    RenderToCanvas(&Canvas(), rect(), ra0, 1.0, FDate, FTopLine, -1, FGranularity, false);
    UpdateScrollBar();
}

void TKaDayView::SetNumDays(int Value)
{
    // Counts outside 1 to 30 are ignored, not clamped: 31 leaves the old count in place.
    if (Value < 1 || Value > 30 || Value == FNumDays)
        return;
    FNumDays = Value;
    // Columns count from 0: going from 7 days to 3 moves active column 5 to 2.
    FActiveCol = std::min(FActiveCol, FNumDays - 1);
    Changed();
}

void TKaDayView::SetIncludeWeekends(bool Value) { SetAndRepaint(FIncludeWeekends, Value); }

void TKaDayView::SetGranularity(TKaGranularity Value)
{
    // Compared before the assignment below, and used only for the repaint; the derived fields are
    // refreshed even when the value is the same.
    const bool changed = Value != FGranularity;
    FGranularity = Value;
    FLineCount = LineCountOf(Value);
    // A TDateTime counts in days of 1440 minutes, so a 30-minute slot is 30 / 1440, or 1/48.
    FTimeIncrement = SlotMinutes(Value) / 1440.0;
    // Taken from the top hour rather than the old line number, whose time of day differs between
    // granularities.
    FTopLine = HourToLine(FTopHour, Value);
    // With 24 lines, active row 40 becomes 23; -1, no row, stays as it is.
    if (FActiveRow >= FLineCount)
        FActiveRow = FLineCount - 1;
    if (changed)
        Changed();
}

void TKaDayView::SetTimeFormat(TKaTimeFormat Value) { SetAndRepaint(FTimeFormat, Value); }
void TKaDayView::SetDateLabelFormat(const QString& Value) { SetAndRepaint(FDateLabelFormat, Value); }
void TKaDayView::SetShowResourceName(bool Value) { SetAndRepaint(FShowResourceName, Value); }
void TKaDayView::SetShowEventTimes(bool Value) { SetAndRepaint(FShowEventTimes, Value); }
void TKaDayView::SetWrapStyle(TKaDVWrapStyle Value) { SetAndRepaint(FWrapStyle, Value); }
void TKaDayView::SetDrawingStyle(TKaDrawingStyle Value) { SetAndRepaint(FDrawingStyle, Value); }
void TKaDayView::SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
void TKaDayView::SetLineColor(TColor Value) { SetAndRepaint(FLineColor, Value); }
void TKaDayView::SetDotDotDotColor(TColor Value) { SetAndRepaint(FDotDotDotColor, Value); }

void TKaDayView::SetGutterWidth(int Value)
{
    // The limit follows the width at the time of the call: at 300 pixels the largest value taken
    // is 29, and below 10 pixels every value is refused.
    if (Value < 0 || Value >= width() / 10)
        return;
    SetAndRepaint(FGutterWidth, Value);
}

// Only the pointer changes here; callers set FActiveEventRec and FActiveIconRec themselves, as
// DropEvent does. A post can free the event, so check it with EventInSchedule before using it
// afterwards.
void TKaDayView::SetActiveEvent(TKaEvent* Value) { SetAndRepaint(FActiveEvent, Value); }
void TKaDayView::SetEditingEvent(TKaEvent* Value) { SetAndRepaint(FEditingEvent, Value); }

// ---- Navigation buttons: placed in the corner cell after every screen
// rendering.

void TKaDayView::CreateNavButtons()
{
    struct TButtonPlace {
        const char* Name;
        const char* Glyph;
        const char* Hint;
        int Days;  // moved by; 0 for today
    };
    // LayoutNavButtons addresses the buttons by their index in this table, so the order here must
    // match the positions there.
    static constexpr std::array<TButtonPlace, 5> places{{
        {"TodayButton", "KATODAY", "Today", 0},
        {"PrevWeekButton", "KALEFTARROWS", "Previous Week", -7},
        {"PrevDayButton", "KALEFTARROW", "Yesterday", -1},
        {"NextDayButton", "KARIGHTARROW", "Tomorrow", 1},
        {"NextWeekButton", "KARIGHTARROWS", "Next Week", 7},
    }};
    for (size_t i = 0; i < places.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(places[i].Name));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromLatin1(places[i].Hint));
        // A click leaves the keyboard focus where it is; an open in-place edit is ended by SetDate
        // instead.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(LoadGlyphIcon(QString::fromLatin1(places[i].Glyph)));
        const int days = places[i].Days;
        // Moves count from the date shown, not from today, whatever the hint says: with the 20th
        // shown, PrevWeekButton goes to the 13th. Guarded is there because an exception must not
        // escape into Qt's event loop.
        connect(button, &QToolButton::clicked, this,
                [this, days] { Guarded([this, days] { SetDate(days == 0 ? Today() : FDate + days); }); });
        FNavButtons[i] = button;
    }
}

void TKaDayView::LayoutNavButtons(const TKaDayViewLayout& Layout)
{
    const bool flat = FDrawingStyle == dsFlat;
    const int left = flat ? 1 : 2;
    const int top = flat ? 1 : 2;
    const int total = flat ? Layout.RowHeadWidth + 1 : Layout.RowHeadWidth;
    const int height = Layout.ColHeadHeight / 2;
    FNavButtons[0]->setGeometry(left, top, total, height);
    // Example, not flat, with a row head 80 wide: the week button gets 20 + 2 = 22 and each day
    // button 18, so x runs 2, 24, 42, 60.
    const int weekWidth = static_cast<int>(Layout.RowHeadWidth * 0.25) + 2;
    const int dayWidth = weekWidth - 4;
    int x = left;
    const int y = top + height;
    FNavButtons[1]->setGeometry(x, y, weekWidth, height);
    x += weekWidth;
    FNavButtons[2]->setGeometry(x, y, dayWidth, height);
    x += dayWidth;
    FNavButtons[3]->setGeometry(x, y, dayWidth, height);
    x += dayWidth;
    // The last button takes what is left, which absorbs the rounding above: 2 + 80 - 60 = 22 in
    // the example, but 25 for a row head of 83.
    FNavButtons[4]->setGeometry(x, y, std::max(0, left + total - x), height);
    for (QToolButton* button : FNavButtons) {
        // Leaves 4 pixels around the icon in each direction; the lower limit of 1 keeps the size
        // positive when the corner cell is tiny.
        button->setIconSize(QSize(std::max(1, button->width() - 4), std::max(1, height - 4)));
        button->show();
    }
}
