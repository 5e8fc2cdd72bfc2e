#pragma once

// The week view: the seven days of one week as boxes in two columns, each
// with a header, its all-day events and one line per timed event. Events
// are added and edited through the event edit dialog (or the owner's
// handler), renamed in place and deleted. It draws through RenderToCanvas,
// which printing calls too: collect the week from the store, lay it out as
// a value (KaWeekViewLayout), draw from that value (KaWeekViewPaint.cpp).
// The view keeps the layout of its last screen rendering for hit tests.

#include "KaBaseDS.h"
#include "KaViewParts.h"
#include "KaWeekViewLayout.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <memory>

class QMenu;

// The "Week of" band.
class TKaWvHeadAttributes : public TKaViewAttributes {
public:
    explicit TKaWvHeadAttributes(QWidget* AOwner);
    TKaFont* Font() const { return FFont.get(); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Set(FColor, Value); }

private:
    std::unique_ptr<TKaFont> FFont;
    TColor FColor = clBtnFace;
};

// The day headers (each view unit has its own kind).
class TKaWvDayHeadAttr : public TKaViewAttributes {
public:
    explicit TKaWvDayHeadAttr(QWidget* AOwner);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Set(FColor, Value); }
    const QString& DateFormat() const { return FDateFormat; }
    void SetDateFormat(const QString& Value) { Set(FDateFormat, Value); }
    TKaFont* Font() const { return FFont.get(); }
    bool Bordered() const { return FBordered; }
    void SetBordered(bool Value) { Set(FBordered, Value); }

private:
    TColor FColor = clBtnFace;
    QString FDateFormat = QStringLiteral("dddd mmmm, dd");
    std::unique_ptr<TKaFont> FFont;
    bool FBordered = true;
};

// The all-day band of each day box.
class TKaWvAllDayEventAttributes : public TKaViewAttributes {
public:
    explicit TKaWvAllDayEventAttributes(QWidget* AOwner);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value) { Set(FBackgroundColor, Value); }
    TColor EventBackgroundColor() const { return FEventBackgroundColor; }
    void SetEventBackgroundColor(TColor Value) { Set(FEventBackgroundColor, Value); }
    TColor EventBorderColor() const { return FEventBorderColor; }
    void SetEventBorderColor(TColor Value) { Set(FEventBorderColor, Value); }
    TKaFont* Font() const { return FFont.get(); }

private:
    TColor FBackgroundColor = clWindow;
    TColor FEventBackgroundColor = clBtnFace;
    TColor FEventBorderColor = clGray;
    std::unique_ptr<TKaFont> FFont;
};

// The in-place editor of an event's description: Enter, Up and Down end the
// edit with the typed text applied, as does losing the focus; Escape puts
// back the text the edit began with, then ends it.
class TKaWvInPlaceEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TKaWvInPlaceEdit(QWidget* Parent);
    std::function<void()> OnExit;
    // Fills the editor with the text Escape returns to, all of it selected.
    void Begin(const QString& Text);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void Exit();
    QString FStartText;
};

class TKaWeekView : public TKaWeekMonthView {
    Q_OBJECT
public:
    explicit TKaWeekView(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);

    // The layout of the week holding Day (WeekStart when Day is 0), as
    // RenderToCanvas draws it, without drawing.
    TKaWeekViewLayout LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day) const;

    // ---- Published settings (a change repaints)
    TKaDayType WeekStartsOn() const { return FWeekStartsOn; }
    void SetWeekStartsOn(TKaDayType Value);
    TKaWvHeadAttributes* HeadAttributes() const { return FHeadAttributes.get(); }
    TKaWvDayHeadAttr* DayHeadAttributes() const { return FDayHeadAttributes.get(); }
    TKaWvAllDayEventAttributes* AllDayEventAttributes() const { return FAllDayEventAttributes.get(); }

    TKaBeforeEditEvent BeforeEdit;
    TKaAfterEditEvent AfterEdit;
    TKaOnAddNewEvent OnAddEvent;
    TKaEditEvent OnOwnerEditEvent;

    // The captions of the built-in menu (an empty one leaves its item out).
    struct TMenuCaptions : TKaDateMenuCaptions {
        QString AddEvent = QStringLiteral("Add Event...");
        QString EditEvent = QStringLiteral("Edit Event...");
        QString DeleteEvent = QStringLiteral("&Delete Event...");
        QString ChangeDate = QStringLiteral("Change Date");
        QString NextWeek = QStringLiteral("Next Week");
        QString PreviousWeek = QStringLiteral("Previous Week");
    };
    // Read when the menu is built: set before the view is first shown, or
    // call RebuildMenu.
    TMenuCaptions MenuCaptions;
    void RebuildMenu();

    // ---- State
    void SetDate(TDateTime Value) override;
    TDateTime WeekStart() const { return FWeekStart; }
    TKaEvent* ActiveEvent() const { return FActiveEvent; }
    QRect ActiveEventRec() const { return FActiveEventRec; }

    // ---- Actions (menu, keys and mouse lead here)
    // A new event 12:00-12:30 on Date's day, then the dialog.
    void AddEventOnDate();
    void EditEvent(bool IsNew);
    void DeleteActiveEvent(bool Confirm);
    void StartEdit();
    void EndEdit();
    bool SelectEventAtPoint(QPoint Point);
    void SelectDayAtPoint(QPoint Point);
    // The same day number in the month Months away, limited to its length.
    void ChangeMonth(int Months);
    // The 1st of the same month Years away.
    void ChangeYear(int Years);

    // The layout of the last screen rendering, which hit tests read; empty
    // before the first.
    const TKaWeekViewLayout& ScreenLayout() const { return FScreenLayout; }
    const TKaEventArray& EventArray() const { return FScreenLayout.Hits; }
    TKaWvInPlaceEdit* Editor() const { return FEditor; }
    const QTimer* EditTimer() const { return &FEditTimer; }
    // Items that need a selected event are enabled only with one.
    void ShowBuiltInMenu(QPoint Global) override;

protected:
    QRect Render(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day, bool PrintMode) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    bool OwnsKey(int Key) const override;
    bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers) override;

private:
    TKaWvContent Collect(TDateTime WeekStart) const;
    TKaWvMetrics Measure(TCanvas& Canvas) const;
    void RefreshScreenLayout();
    void ClearSelection();
    // The event is still one of the current resource's.
    bool Alive(const TKaEvent* Event) const { return EventInSchedule(DataStore(), Event); }

    TKaDayType FWeekStartsOn = dtMonday;
    std::unique_ptr<TKaWvHeadAttributes> FHeadAttributes;
    std::unique_ptr<TKaWvDayHeadAttr> FDayHeadAttributes;
    std::unique_ptr<TKaWvAllDayEventAttributes> FAllDayEventAttributes;

    TDateTime FWeekStart = 0;
    TKaEvent* FActiveEvent = nullptr;
    QRect FActiveEventRec = Rect(-1, -1, -1, -1);
    QPoint FActivePoint;
    bool FEnding = false;

    TKaWeekViewLayout FScreenLayout;
    QTimer FEditTimer;
    // A child of the widget; Qt frees it with it.
    QPointer<TKaWvInPlaceEdit> FEditor;
    std::vector<QAction*> FEventActions;  // need a selected event
};
