#pragma once

// Small parts the views share: the base of the week and month views and of
// their attribute objects, the memo of how event lines were shortened, the
// placing of their up-down control; the views' fonts, their built-in menus'
// items and the look-up of a shown event in the current schedule.

#include "KaBaseDS.h"
#include "KaDayViewLayout.h"

#include <QHash>
#include <QPair>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// A view's font: Name at Points, in the window text colour.
std::unique_ptr<TKaFont> MakeFont(TObject* Owner, const char* Name, int Points);

// Adds an item to a control's built-in menu that runs Action guarded (an
// error is shown, never thrown into the event loop), Tag as its data; an
// empty caption leaves the item out and gives null.
QAction* AddMenuItem(TKaLinkableControl* Control, QMenu* Menu, const QString& Caption, std::function<void()> Action,
                     const QVariant& Tag = {});

// Whether Event is still one of the store's current resource's: a post or a
// reload may have freed what a rendering showed.
bool EventInSchedule(const TKaCustomDataStore* Store, const TKaEvent* Event);

// A date view's answer to its control link: a date sent is set with
// InLinkHandler true (so the view does not send it back); 2 and 3 repaint.
void TakeLinkNotification(TKaLinkableControl& View, int NotificationType, const QVariant& Value, bool& InLinkHandler,
                          const std::function<void(TDateTime Date)>& SetDate);

// The first event entry Point falls strictly inside, in drawing order (an
// entry without an event ends the list); null when none.
const TKaEventRec* EventRecAt(const TKaEventArray& Hits, QPoint Point);

// The date moves of the week and month views' built-in menus (an empty
// caption leaves its item out).
struct TKaDateMenuCaptions {
    QString Today = QStringLiteral("Today");
    QString NextMonth = QStringLiteral("Next Month");
    QString PreviousMonth = QStringLiteral("Previous Month");
    QString NextYear = QStringLiteral("Next Year");
    QString PreviousYear = QStringLiteral("Previous Year");
};

// What the week and month views' painters share: the canvas, the area the
// viewport is turned in, and filled rectangles in the viewport's coordinates.
class TKaViewPainter {
protected:
    TKaViewPainter(TCanvas& Canvas, const QRect& Viewport, TKaRotationAngle Rotation)
        : C(&Canvas), Area(Viewport), Rot(Rotation)
    {}
    struct TKaFrameColors {
        TColor Shadow, Highlight, DkShadow, Face;
    };

    // Black on paper; the system's button colours on screen.
    void ChooseFrameColors(bool PrintMode);
    // A solid one-pixel pen and a solid brush, clipped to the area.
    void Begin();
    void Fill(const QRect& R, TColor Color);
    // R's outermost pixels: top and left in one colour, bottom and right in
    // the other.
    void Bevel(const QRect& R, TColor TopLeft, TColor BottomRight);
    void Text(int X, int Y, const QString& S);

    // NOLINTBEGIN(readability-identifier-naming)
    TCanvas* C;
    QRect Area;
    TKaRotationAngle Rot;
    TKaFrameColors Frame{};
    // NOLINTEND(readability-identifier-naming)
};

// Base of the views' attribute objects: a change repaints the owner.
class TKaViewAttributes : public TKaPersistent {
public:
    explicit TKaViewAttributes(QWidget* AOwner) : FOwner(AOwner) {}
    void Invalidate() override;

protected:
    template <typename T>
    void Set(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }

private:
    QWidget* FOwner;
};

// Remembers what GetDisplayString made of a text for a room in a font, so
// a repaint of the same texts measures none of them again. One cache serves
// one font at a time; another font, resolution or too many texts empty it.
class TKaFitCache {
public:
    // Text as it is when no wider than Limit, else shortened with "..." to Room.
    QString Fit(TCanvas& Canvas, const QString& Text, int Limit, int Room);

private:
    TFontData FFont;
    int FPixelsPerInch = 0;
    QHash<QPair<QString, QPair<int, int>>, QString> FFitted;
};

// A horizontal up-down control: a widget named "UpDown" holding the
// buttons "UpDownPrevious" and "UpDownNext", hidden until placed. OnStep
// gets -1 or +1; a failure it raises is shown as an error box.
QWidget* MakeUpDown(QWidget* Parent, std::function<void(int Step)> OnStep);

// Places an up-down control (a widget holding its previous and next
// buttons, in that order) on Rec, each button half of it.
void PlaceUpDown(QWidget* UpDown, const QRect& Rec);

// What the week and month views share: the settings both publish, the date
// with the store and the control link, the keys they own, the built-in
// menu's showing and the right button. Each view lays out and draws its own.
class TKaWeekMonthView : public TKaLinkableControl {
    Q_OBJECT
public:
    ~TKaWeekMonthView() override;

    TKaItemType GetControlType() const final { return FControlType; }

    // Shows the view for Day (the view's own date when Day is 0). A screen
    // rendering (print mode false) keeps its layout for hit tests and places
    // the up-down control; scale, lines and label granularity are not used.
    void RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                        int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode) final;
    // 0: the date changed (no echo to the link); 2, 3: repaint.
    void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) override;
    void Loaded() override;

    // ---- Published settings (a change repaints)
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value) { SetAndRepaint(FLineColor, Value); }
    TKaDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TKaDrawingStyle Value) { SetAndRepaint(FDrawingStyle, Value); }
    const QString& DateLabelFormat() const { return FDateLabelFormat; }
    void SetDateLabelFormat(const QString& Value) { SetAndRepaint(FDateLabelFormat, Value); }
    TKaTimeFormat TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TKaTimeFormat Value) { SetAndRepaint(FTimeFormat, Value); }
    bool ShowEventTime() const { return FShowEventTime; }
    void SetShowEventTime(bool Value) { SetAndRepaint(FShowEventTime, Value); }
    TKaFont* EventFont() const { return FEventFont.get(); }
    TKaFont* Font() const { return FFont.get(); }
    // A menu of the program's own replaces the built-in one.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    // ---- State
    TDateTime Date() const { return FDate; }
    // Tells the store and the control link (unless the date came from it).
    virtual void SetDate(TDateTime Value) = 0;

    QMenu* BuiltInMenu() const { return FBuiltInMenu; }
    virtual void ShowBuiltInMenu(QPoint Global);
    // What the painter shortens the event lines with.
    TKaFitCache& LineFit() const { return FLineFit; }

protected:
    // Date is the first date shown; the menu is empty and named MenuName.
    TKaWeekMonthView(TComponent* AOwner, QWidget* Parent, TKaItemType ControlType, TDateTime Date,
                     const char* MenuName);

    // Lays Day out on Area and draws from that layout, which a screen
    // rendering keeps; returns where the up-down control goes in it.
    virtual QRect Render(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day, bool PrintMode) = 0;
    void Paint() override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;
    // The view's keys: taken before the window's shortcuts see them.
    virtual bool OwnsKey(int Key) const = 0;
    // True when the key was used.
    virtual bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers) = 0;
    // The right button: the program's menu, else the focus, Select
    // (guarded) and the built-in menu. False for any other button.
    bool RightClick(QMouseEvent* Event, const std::function<void(QPoint Point)>& Select);
    TDateTime Today() const;

    const TKaItemType FControlType;
    TColor FColor = clWindow;
    TColor FLineColor = clGray;
    TKaDrawingStyle FDrawingStyle = ds3d;
    QString FDateLabelFormat;
    TKaTimeFormat FTimeFormat = tf12Hour;
    bool FShowEventTime = false;
    QMenu* FPopupMenu = nullptr;
    std::unique_ptr<TKaFont> FFont;
    std::unique_ptr<TKaFont> FEventFont;

    TDateTime FDate = 0;
    bool FLoaded = false;
    bool FInLinkHandler = false;
    // Children of the widget; Qt frees them with it.
    QWidget* FUpDown = nullptr;
    QMenu* FBuiltInMenu = nullptr;
    mutable TKaFitCache FLineFit;
};
