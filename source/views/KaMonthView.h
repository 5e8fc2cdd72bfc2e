#pragma once

// The month view: one month as six weeks of seven days under a month label
// band and a row of day names, each day with its number and, optionally,
// one line per event. It is a navigation and overview control: clicking a
// day makes it the current date (passed on through the control link) and
// clicking an event reports it. It draws through RenderToCanvas, which
// printing calls too: collect the 42 days from the store, lay them out as
// a value (KaMonthViewLayout), draw from that value (KaMonthViewPaint.cpp).

#include "KaBaseDS.h"
#include "KaMonthViewLayout.h"
#include "KaViewParts.h"

#include <QToolButton>

#include <memory>

class QMenu;

enum TKaMVDayNameStyle : int { dsLong, dsShort, dsLetter };

using TKaOnEventClick = std::function<void(TObject* Sender, TKaEvent* Event)>;

// The month label band and the day-name row (each view unit has its own kind).
class TKaMvDayHeadAttr : public TKaViewAttributes {
public:
    explicit TKaMvDayHeadAttr(QWidget* AOwner);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Set(FColor, Value); }
    TKaFont* Font() const { return FFont.get(); }

private:
    TColor FColor = clBtnFace;
    std::unique_ptr<TKaFont> FFont;
};

// The day names of a style, Sunday first.
QString MonthDayName(TKaMVDayNameStyle Style, TKaDayType Day);

class TKaMonthView : public TKaWeekMonthView {
    Q_OBJECT
public:
    explicit TKaMonthView(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);

    // The layout of the month of Day (of Date when Day is 0), without drawing.
    TKaMonthViewLayout LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day) const;

    // ---- Published settings (a change repaints)
    bool KBNavigation() const { return FKBNavigation; }
    void SetKBNavigation(bool Value) { FKBNavigation = Value; }
    TColor OffDayColor() const { return FOffDayColor; }
    void SetOffDayColor(TColor Value) { SetAndRepaint(FOffDayColor, Value); }
    TColor SelectedDayColor() const { return FSelectedDayColor; }
    void SetSelectedDayColor(TColor Value) { SetAndRepaint(FSelectedDayColor, Value); }
    TKaMvDayHeadAttr* DayHeadAttributes() const { return FDayHeadAttributes.get(); }
    TKaMVDayNameStyle DayNameStyle() const { return FDayNameStyle; }
    void SetDayNameStyle(TKaMVDayNameStyle Value) { SetAndRepaint(FDayNameStyle, Value); }
    TKaFont* DayNumberFont() const { return FDayNumberFont.get(); }
    TFontStyles EventDayStyle() const { return FEventDayStyle; }
    void SetEventDayStyle(TFontStyles Value) { SetAndRepaint(FEventDayStyle, Value); }
    bool ShowEvents() const { return FShowEvents; }
    void SetShowEvents(bool Value) { SetAndRepaint(FShowEvents, Value); }
    TKaDayType WeekStartsOn() const { return FWeekStartsOn; }
    void SetWeekStartsOn(TKaDayType Value);
    bool RightClickChangeDate() const { return FRightClickChangeDate; }
    void SetRightClickChangeDate(bool Value) { FRightClickChangeDate = Value; }

    // Replaces a day cell's built-in drawing when it sets Drawn; Day is the
    // day of the month, R the cell in logical coordinates.
    TKaOwnerDrawDayEvent OwnerDrawCells;
    TKaOnEventClick OnEventClick;
    TKaOnEventClick OnEventDblClick;

    using TMenuCaptions = TKaDateMenuCaptions;
    // Read when the menu is built: set before the view is first shown, or
    // call RebuildMenu.
    TMenuCaptions MenuCaptions;
    void RebuildMenu();

    // ---- State
    // Whole days only; tells the store and the control link.
    void SetDate(TDateTime Value) override;
    void ChangeMonth(int Months);
    TKaEvent* SelectedEvent() const { return FSelectedEvent; }
    QRect SelectedEventRec() const { return FSelectedEventRec; }
    void SelectDayAtPoint(QPoint Point);

    const TKaMonthViewLayout& ScreenLayout() const { return FScreenLayout; }
    const TKaEventArray& EventArray() const { return FScreenLayout.Hits; }

protected:
    QRect Render(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day, bool PrintMode) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    bool OwnsKey(int Key) const override;
    bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers) override;

private:
    TKaMvContent Collect(TDateTime Day) const;
    TKaMvMetrics Measure(TCanvas& Canvas) const;
    void RefreshScreenLayout();
    void Click(QPoint Point, const TKaOnEventClick& Report);

    bool FKBNavigation = true;
    TColor FOffDayColor = clSilver;
    TColor FSelectedDayColor = clRed;
    std::unique_ptr<TKaMvDayHeadAttr> FDayHeadAttributes;
    TKaMVDayNameStyle FDayNameStyle = dsShort;
    std::unique_ptr<TKaFont> FDayNumberFont;
    TFontStyles FEventDayStyle;
    bool FShowEvents = true;
    TKaDayType FWeekStartsOn = dtSunday;
    bool FRightClickChangeDate = true;

    TKaEvent* FSelectedEvent = nullptr;
    QRect FSelectedEventRec = Rect(-1, -1, -1, -1);

    TKaMonthViewLayout FScreenLayout;
};
