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

#include <QToolButton>

#include <array>
#include <memory>

class TKaDayView;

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
    // Navigation and editing arrive with the view's editing unit.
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

    // ---- State that rendering reads and the editing unit drives
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime Value);
    TKaHours TopHour() const { return FTopHour; }
    void SetTopHour(TKaHours Value);
    int TopLine() const { return FTopLine; }
    void SetTopLine(int Value);
    int ActiveRow() const { return FActiveRow; }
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

private:
    void Changed() { Invalidate(); }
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
};
