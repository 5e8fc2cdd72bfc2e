#pragma once

// The day view: day columns of time-slot lines with an hour column, day
// headers, an all-day band and the current resource's events as boxes,
// overlapping ones side by side. It draws through RenderToCanvas, which
// printing calls too: collect what the store shows, lay it out as a value
// (KaDayViewLayout), draw from that value (KaDayViewPaint.cpp). The view
// keeps the layout of its last screen rendering for hit tests; a print
// rendering lays itself out and leaves that alone.

#include "KaBaseDS.h"
#include "KaDayViewLayout.h"
#include "KaViewParts.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>

class QMenu;
class QScrollBar;
class QTimer;
class TKaDayView;

// The Change Date menu's moves: the same day Months later, limited to that
// month's last day; the 1st of the month Years later. The time of day is
// kept; a move past the years 1 to 9999 leaves Date as it is.
TDateTime SameDayMonthsAfter(TDateTime Date, int Months);
TDateTime FirstOfMonthYearsAfter(TDateTime Date, int Years);
// A date-time of the years 1 to 9999, the dates the view can show and store.
bool IsRepresentableDateTime(TDateTime Value);

// What a dragged event carries between the views of this program: the
// event and the date and time of the cell its drag began on. Drops that do
// not carry one (from other programs) are refused.
class TKaEventDragObject : public QMimeData {
    Q_OBJECT
public:
    TKaEventDragObject(TKaEvent* Event, TDateTime DragStartTime);
    TKaEvent* Event() const { return FEvent; }
    TDateTime DragStartTime() const { return FDragStartTime; }
    static QString MimeType();

private:
    TKaEvent* FEvent;
    TDateTime FDragStartTime;
};

// The borderless editor of an event's description, opened over its box.
// Enter and the loss of the focus end the edit with the text typed; Escape
// puts back the text the edit began with, then ends it; Up and Down move
// the view's row.
class TKaDvInPlaceEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    TKaDvInPlaceEdit(TKaDayView* View, std::function<void()> OnExit);
    // Fills the editor with the text Escape returns to, all of it selected.
    void Begin(const QString& Text);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TKaDayView* FView;
    std::function<void()> FOnExit;
    QString FStartText;
};

using TKaOnDVBeforeDrawEvent = std::function<void(TObject* Sender, TKaEvent* Event, bool Active, TCanvas* Canvas,
                                                  QRect EventRect, QRect IconRect)>;
using TKaOnDVAfterDrawEvent = TKaOnDVBeforeDrawEvent;
using TKaOnDVDrawIcons = std::function<void(TObject* Sender, TKaEvent* Event, TKaDVIcons& Icons)>;

// Base of the attribute objects: a change repaints the view.
class TKaDvAttributes : public TKaPersistent {
public:
    explicit TKaDvAttributes(TKaDayView* AOwner) : FOwner(AOwner) {}
    TKaDayView* Owner() const { return FOwner; }
    void Invalidate() override;

protected:
    void SetColor(TColor& Field, TColor Value);

private:
    TKaDayView* FOwner;
};

// Day headers.
class TKaCHAttributes : public TKaDvAttributes {
public:
    explicit TKaCHAttributes(TKaDayView* AOwner);
    TKaFont* Font() const { return FFont.get(); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { TKaDvAttributes::SetColor(FColor, Value); }

private:
    std::unique_ptr<TKaFont> FFont;
    TColor FColor = clBtnFace;
};

// The hour column.
class TKaRHAttributes : public TKaDvAttributes {
public:
    explicit TKaRHAttributes(TKaDayView* AOwner);
    TKaFont* HourFont() const { return FHourFont.get(); }
    TKaFont* MinuteFont() const { return FMinuteFont.get(); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { TKaDvAttributes::SetColor(FColor, Value); }

private:
    std::unique_ptr<TKaFont> FHourFont;
    std::unique_ptr<TKaFont> FMinuteFont;
    TColor FColor = clBtnFace;
};

class TKaAllDayEventAttributes : public TKaDvAttributes {
public:
    explicit TKaAllDayEventAttributes(TKaDayView* AOwner);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value) { SetColor(FBackgroundColor, Value); }
    TColor EventBackgroundColor() const { return FEventBackgroundColor; }
    void SetEventBackgroundColor(TColor Value) { SetColor(FEventBackgroundColor, Value); }
    TColor EventBorderColor() const { return FEventBorderColor; }
    void SetEventBorderColor(TColor Value) { SetColor(FEventBorderColor, Value); }
    TKaFont* Font() const { return FFont.get(); }

private:
    TColor FBackgroundColor = clBtnShadow;
    TColor FEventBackgroundColor = clBtnFace;
    TColor FEventBorderColor = cl3DDkShadow;
    std::unique_ptr<TKaFont> FFont;
};

class TKaDayViewIconAttributes : public TKaDvAttributes {
public:
    explicit TKaDayViewIconAttributes(TKaDayView* AOwner);
    ~TKaDayViewIconAttributes() override;
    bool ShowAlarmBitmap() const { return FShowAlarmBitmap; }
    void SetShowAlarmBitmap(bool Value);
    bool ShowCategoryBitmap() const { return FShowCategoryBitmap; }
    void SetShowCategoryBitmap(bool Value);
    bool ShowRecurringBitmap() const { return FShowRecurringBitmap; }
    void SetShowRecurringBitmap(bool Value);
    // Owned; setting copies the picture.
    TBitmap* AlarmBitmap() const { return FAlarmBitmap.get(); }
    void SetAlarmBitmap(const TBitmap* Value);
    TBitmap* RecurringBitmap() const { return FRecurringBitmap.get(); }
    void SetRecurringBitmap(const TBitmap* Value);

private:
    void SetFlag(bool& Field, bool Value);
    bool FShowAlarmBitmap = true;
    bool FShowCategoryBitmap = true;
    bool FShowRecurringBitmap = true;
    std::unique_ptr<TBitmap> FAlarmBitmap;
    std::unique_ptr<TBitmap> FRecurringBitmap;
};

class TKaDayView : public TKaLinkableControl {
    Q_OBJECT
public:
    explicit TKaDayView(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaDayView() override;

    TKaItemType GetControlType() const override { return itDayView; }
    // Collect, lay out, draw. A rendering that is not in print mode is the
    // screen's: the view keeps its layout and places the navigation buttons.
    void RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                        int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode) override;
    // The layout RenderToCanvas draws for these arguments, without drawing;
    // text is measured on Canvas, which is left as it was. Calls
    // OnDrawIcons but changes nothing of the view.
    TKaDayViewLayout LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                               int FirstLine, int LastLine, bool PrintMode);
    // Notification 0 moves to the date given (not sent back); 2 and 3 repaint.
    void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) override;
    void Loaded() override;

    // ---- Published settings (a change repaints)
    int NumDays() const { return FNumDays; }
    void SetNumDays(int Value);
    bool IncludeWeekends() const { return FIncludeWeekends; }
    void SetIncludeWeekends(bool Value);
    TKaGranularity Granularity() const { return FGranularity; }
    void SetGranularity(TKaGranularity Value);
    TKaHours DefaultTopHour() const { return FDefaultTopHour; }
    void SetDefaultTopHour(TKaHours Value) { FDefaultTopHour = Value; }
    TKaTimeFormat TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TKaTimeFormat Value);
    const QString& DateLabelFormat() const { return FDateLabelFormat; }
    void SetDateLabelFormat(const QString& Value);
    bool ShowResourceName() const { return FShowResourceName; }
    void SetShowResourceName(bool Value);
    bool ShowEventTimes() const { return FShowEventTimes; }
    void SetShowEventTimes(bool Value);
    TKaDVWrapStyle WrapStyle() const { return FWrapStyle; }
    void SetWrapStyle(TKaDVWrapStyle Value);
    TKaDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TKaDrawingStyle Value);
    int GutterWidth() const { return FGutterWidth; }
    // Taken only when 0 <= Value < Width div 10.
    void SetGutterWidth(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value);
    TColor DotDotDotColor() const { return FDotDotDotColor; }
    void SetDotDotDotColor(TColor Value);
    TKaFont* Font() const { return FFont.get(); }

    TKaTimeSlotColor* TimeSlotColors() const { return FTimeSlotColors.get(); }
    TKaCHAttributes* HeadAttributes() const { return FHeadAttributes.get(); }
    TKaRHAttributes* RowHeadAttributes() const { return FRowHeadAttributes.get(); }
    TKaAllDayEventAttributes* AllDayEventAttributes() const { return FAllDayEventAttributes.get(); }
    TKaDayViewIconAttributes* IconAttributes() const { return FIconAttributes.get(); }

    TKaOwnerDrawRowEvent OwnerDrawRowHeader;
    TKaOwnerDrawEvent OwnerDrawColHeader;
    TKaOwnerDrawRowEvent OwnerDrawCells;
    TKaOnDVBeforeDrawEvent OnBeforeDrawEvent;
    TKaOnDVAfterDrawEvent OnAfterDrawEvent;
    // Asked, on screen only, for each timed event of the days shown while
    // they are collected, before anything is laid out or drawn.
    TKaOnDVDrawIcons OnDrawIcons;

    // ---- Editing events
    // Before the in-place editor opens; AllowIt starts true.
    TKaBeforeEditEvent BeforeEdit;
    // After the in-place editor changed a description.
    TKaAfterEditEvent AfterEdit;
    // Replaces the event edit dialog; AllowIt starts false.
    TKaEditEvent OnOwnerEditEvent;
    // After every accepted edit in the dialog or the owner's handler.
    TKaOnAddNewEvent OnAddEvent;
    // After each left button press has been handled.
    TNotifyEvent OnClick;

    // A menu of the program's own replaces the built-in one.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
    // The captions of the built-in menu (an empty one leaves its item out).
    struct TMenuCaptions {
        QString AddEvent = QStringLiteral("Add Event...");
        QString EditEvent = QStringLiteral("Edit Event...");
        QString DeleteEvent = QStringLiteral("Delete Event...");
        QString ChangeDate = QStringLiteral("Change Date");
        QString Today = QStringLiteral("Today");
        QString Yesterday = QStringLiteral("Yesterday");
        QString Tomorrow = QStringLiteral("Tomorrow");
        QString NextDay = QStringLiteral("Next Day");
        QString PreviousDay = QStringLiteral("Previous Day");
        QString NextWeek = QStringLiteral("Next Week");
        QString PreviousWeek = QStringLiteral("Previous Week");
        QString NextMonth = QStringLiteral("Next Month");
        QString PreviousMonth = QStringLiteral("Previous Month");
        QString NextYear = QStringLiteral("Next Year");
        QString PreviousYear = QStringLiteral("Previous Year");
    };
    TMenuCaptions MenuCaptions;
    // The built-in menu, rebuilt each time it is shown.
    QMenu* BuiltInMenu() const { return FBuiltInMenu; }
    void ShowBuiltInMenu(QPoint Global);

    // Where "now" comes from (Today, Yesterday, Tomorrow); the system clock
    // when null.
    void SetClock(const TClock* AClock);

    // ---- State that rendering reads and the editing unit drives
    TDateTime Date() const { return FDate; }
    // Ends an edit in place, tells the store (once loaded) and the control
    // link (unless the date came from the link).
    void SetDate(TDateTime Value);
    TKaHours TopHour() const { return FTopHour; }
    void SetTopHour(TKaHours Value);
    int TopLine() const { return FTopLine; }
    // Clamped to 0 .. LineCount - VisibleLines + 1.
    void SetTopLine(int Value);
    void ScrollBy(int Lines);
    int ActiveRow() const { return FActiveRow; }
    // Focuses the view and scrolls the row into view.
    void SetActiveRow(int Value);
    int ActiveCol() const { return FActiveCol; }
    void SetActiveCol(int Value);
    TKaEvent* ActiveEvent() const { return FActiveEvent; }
    void SetActiveEvent(TKaEvent* Value);
    QRect ActiveEventRec() const { return FActiveEventRec; }
    QRect ActiveIconRec() const { return FActiveIconRec; }
    // The event whose description is being edited in place (no text is drawn
    // for it and its box is framed); null when none.
    TKaEvent* EditingEvent() const { return FEditingEvent; }
    void SetEditingEvent(TKaEvent* Value);

    int LineCount() const { return FLineCount; }
    TDateTime TimeIncrement() const { return FTimeIncrement; }

    // ---- Hit tests against the layout of the last screen rendering
    void SetActiveColAtPoint(QPoint P);
    void SetActiveRowAtPoint(QPoint P, bool RowOnly);
    // Selects the event under P (clearing the selection when there is none)
    // and starts the edit timer; false when nothing was hit or read-only.
    bool SelectEventAtPoint(QPoint P);
    // Selects the first event under P, if any, without the timer.
    void FindEventAtPoint(QPoint P);

    // ---- Editing (each does nothing when read-only)
    // A new event of one slot at the active cell, then the edit dialog.
    void AddEventAtActiveCell();
    // The owner's handler or the event edit dialog for the selected event;
    // cancelling a new event removes it again.
    void EditEvent(bool IsNew);
    void DeleteActiveEvent(bool Confirm);
    void StartEdit();
    void EndEdit();
    // The in-place editor while an edit is open.
    TKaDvInPlaceEdit* InPlaceEditor() const { return FEditor; }
    // The edit timer: started when an event is hit, it opens the in-place
    // editor unless the pointer moved first. EditTimerFired is what its
    // timeout runs.
    bool EditTimerActive() const;
    void EditTimerFired();
    // The date and time of the cell the last drag began on.
    TDateTime DragStartTime() const { return FDragStartTime; }

    QScrollBar* ScrollBar() const { return FScrollBar; }
    void UpdateScrollBar();

    // ---- The layout of the last screen rendering, which hit tests read.
    // Before the first one it is empty. It keeps its own line and column
    // counts, which a later setting may have changed.
    const TKaDayViewLayout& ScreenLayout() const { return FScreenLayout; }
    int ColHeadHeight() const { return FScreenLayout.ColHeadHeight; }
    int RowHeight() const { return FScreenLayout.RowHeight; }
    int RowHeadWidth() const { return FScreenLayout.RowHeadWidth; }
    int VisibleLines() const { return FScreenLayout.VisibleLines; }
    const TKaLineMatrix& LineMatrix() const { return FScreenLayout.Lines; }
    const TKaColRectArray& ColRects() const { return FScreenLayout.Columns; }
    const TKaEventArray& EventArray() const { return FScreenLayout.Hits; }
    // The level layout of each column.
    const std::vector<TKaDvEventArray>& DayLayouts() const { return FScreenLayout.DayLayouts; }

protected:
    void Paint() override;
    void MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void Changed() { Invalidate(); }
    // Editing and navigation (KaDayViewEdit.cpp).
    void CreateEditParts();
    bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers);
    void StartDrag();
    // Accepts a drag over P when it carries an event and P lies on a cell.
    bool AcceptDragAt(const QMimeData* Data, QPoint P);
    // Moves the dragged event to the active cell; false when refused.
    bool DropEvent(const TKaEventDragObject& Dragged);
    void ScrollBarAction(int Action);
    void LayoutScrollBar(const TKaDayViewLayout& Layout);
    // Lays out the screen again without drawing, for hit tests that follow
    // a change before the next paint.
    void RefreshScreenLayout();
    // Event is one of the current resource's: records a post or a reload
    // freed are never touched.
    bool EventInSchedule(const TKaEvent* Event) const { return ::EventInSchedule(DataStore(), Event); }
    // The selected event when it still exists; a stale one is dropped.
    TKaEvent* CurrentEvent();
    void ClearSelection();
    // The active cell's day and time; false when it is not laid out.
    bool ActiveCellTime(TDateTime& Result) const;
    QRect ActiveCellRect() const;
    TDateTime Today() const;
    // The stages before drawing (KaDayViewPaint.cpp).
    TKaDvSettings LayoutSettings() const;
    TKaDvContent Collect(TDateTime Day, bool PrintMode);
    TKaDVIcons ChooseIcons(TKaEvent* Event);
    TKaDvMetrics Measure(TCanvas& Canvas, bool AllDay) const;
    TKaDayViewLayout BuildLayout(TCanvas& Canvas, const TKaDvFrame& Frame, TDateTime Day);
    int ResolveFirstLine(int FirstLine) const;

    void CreateNavButtons();
    void LayoutNavButtons(const TKaDayViewLayout& Layout);

    int FNumDays = 1;
    bool FIncludeWeekends = true;
    TKaGranularity FGranularity = gr30Min;
    TKaHours FDefaultTopHour = h_07;
    TKaTimeFormat FTimeFormat = tf12Hour;
    QString FDateLabelFormat = QStringLiteral("dddd, mmmm dd, yyyy");
    bool FShowResourceName = true;
    bool FShowEventTimes = false;
    TKaDVWrapStyle FWrapStyle = wsIconFlow;
    TKaDrawingStyle FDrawingStyle = ds3d;
    int FGutterWidth = 7;
    TColor FColor = clWindow;
    TColor FLineColor = clGray;
    TColor FDotDotDotColor = clBlack;
    std::unique_ptr<TKaFont> FFont;
    std::unique_ptr<TKaTimeSlotColor> FTimeSlotColors;
    std::unique_ptr<TKaCHAttributes> FHeadAttributes;
    std::unique_ptr<TKaRHAttributes> FRowHeadAttributes;
    std::unique_ptr<TKaAllDayEventAttributes> FAllDayEventAttributes;
    std::unique_ptr<TKaDayViewIconAttributes> FIconAttributes;

    TDateTime FDate = 0;
    TKaHours FTopHour = h_00;
    int FTopLine = 0;
    int FActiveRow = -1;
    int FActiveCol = 0;
    TKaEvent* FActiveEvent = nullptr;
    QRect FActiveEventRec = Rect(-1, -1, -1, -1);
    QRect FActiveIconRec = Rect(-1, -1, -1, -1);
    TKaEvent* FEditingEvent = nullptr;

    int FLineCount = 48;
    TDateTime FTimeIncrement = 30.0 / 1440.0;

    TKaDayViewLayout FScreenLayout;

    // Children of the widget; Qt frees them with it.
    std::array<QToolButton*, 5> FNavButtons{};
    QScrollBar* FScrollBar = nullptr;
    QMenu* FBuiltInMenu = nullptr;
    QTimer* FEditTimer = nullptr;
    TKaDvInPlaceEdit* FEditor = nullptr;
    QMenu* FPopupMenu = nullptr;

    const TClock* FClock = nullptr;
    bool FLoaded = false;
    bool FInLinkHandler = false;
    bool FEndingEdit = false;
    // The left button's press point while it is down, and whether a drag
    // started from it.
    QPoint FMouseDownPoint;
    bool FMouseDown = false;
    bool FDragging = false;
    TDateTime FDragStartTime = 0;
};
