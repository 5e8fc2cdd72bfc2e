#pragma once

// The month calendar: a title with the month between navigation buttons,
// the day names, six week rows and the Revert and Today buttons. Days with
// events of the current resource are bold and underlined; a hook may
// disable dates, and every move then skips to the nearest enabled one. It
// draws through RenderToCanvas, which printing calls too: the layout is a
// value (KaCalendarLayout), the painter draws from it, and the control keeps
// the layout of its last screen rendering for hit tests.

#include "KaBaseDS.h"
#include "KaCalendarLayout.h"
#include "KaException.h"

#include <QToolButton>

#include <array>
#include <memory>

class QMenu;
class TKaCustomCalendar;

enum TKaCalDisplayOption : unsigned {
    cdoShortNames = 1u << 0,
    cdoShowYear = 1u << 1,
    cdoShowInactive = 1u << 2,
    cdoShowRevert = 1u << 3,
    cdoShowToday = 1u << 4,
    cdoShowNavBtns = 1u << 5,
    cdoHideActive = 1u << 6,
    cdoHighlightSat = 1u << 7,
    cdoHighlightSun = 1u << 8,
};
Q_DECLARE_FLAGS(TKaCalDisplayOptions, TKaCalDisplayOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKaCalDisplayOptions)

// A single line round the control, or none.
enum TBorderStyle : int { bsNone, bsSingle };

enum TKaCalColorScheme : int { cscalCustom, cscalClassic, cscalWindows, cscalGold, cscalOcean, cscalRose };

enum TKaCalColorIndex : int { ccActiveDay, ccDayNames, ccDays, ccInactiveDays, ccMonthAndYear, ccWeekend, ccEventDays };
inline constexpr int KaCalColorCount = 7;

using TDateChangeEvent = std::function<void(TObject* Sender, TDateTime Date)>;
using TCalendarDateEvent = std::function<void(TObject* Sender, TDateTime ADate, QRect Rect)>;
using TGetDateEnabledEvent = std::function<void(TObject* Sender, TDateTime ADate, bool& Enabled)>;
using TGetHighlightEvent = std::function<void(TObject* Sender, TDateTime ADate, TColor& Color)>;
using TKaKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
using TKaMouseEvent = std::function<void(TObject* Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y)>;

// The seven drawing colours and the scheme they came from.
class TKaCalColors : public TKaPersistent {
public:
    explicit TKaCalColors(QWidget* AOwner = nullptr);
    TColor Color(int Index) const { return FColors.at(static_cast<size_t>(Index)); }
    // Any change makes the scheme custom.
    void SetColor(int Index, TColor Value);
    TColor ActiveDay() const { return Color(ccActiveDay); }
    void SetActiveDay(TColor Value) { SetColor(ccActiveDay, Value); }
    TColor DayNames() const { return Color(ccDayNames); }
    void SetDayNames(TColor Value) { SetColor(ccDayNames, Value); }
    TColor Days() const { return Color(ccDays); }
    void SetDays(TColor Value) { SetColor(ccDays, Value); }
    TColor InactiveDays() const { return Color(ccInactiveDays); }
    void SetInactiveDays(TColor Value) { SetColor(ccInactiveDays, Value); }
    TColor MonthAndYear() const { return Color(ccMonthAndYear); }
    void SetMonthAndYear(TColor Value) { SetColor(ccMonthAndYear, Value); }
    TColor Weekend() const { return Color(ccWeekend); }
    void SetWeekend(TColor Value) { SetColor(ccWeekend, Value); }
    TColor EventDays() const { return Color(ccEventDays); }
    void SetEventDays(TColor Value) { SetColor(ccEventDays, Value); }

    TKaCalColorScheme ColorScheme() const { return FScheme; }
    // A scheme other than custom copies its colours.
    void SetColorScheme(TKaCalColorScheme Value);

    // Copies the colours and the scheme, and repaints the owner.
    bool Assign(const TPersistent& Source) override;
    void Invalidate() override;

private:
    QWidget* FOwner;
    std::array<TColor, KaCalColorCount> FColors{};
    TKaCalColorScheme FScheme = cscalCustom;
    bool FApplying = false;
};

// The colours of a scheme (cscalCustom gives the Windows ones).
std::array<TColor, KaCalColorCount> CalSchemeColors(TKaCalColorScheme Scheme);

class TKaCustomCalendar : public TKaLinkableControl {
    Q_OBJECT
public:
    // Clock: where "today" comes from; the system clock when null.
    explicit TKaCustomCalendar(TComponent* AOwner = nullptr, QWidget* Parent = nullptr, const TClock* AClock = nullptr);
    ~TKaCustomCalendar() override;

    void SetClock(const TClock* AClock);
    TDateTime Today() const;

    TKaItemType GetControlType() const override { return itCalendar; }
    // Shows the month of Day (of Date when Day is 0). A screen rendering
    // keeps its layout and places the buttons.
    void RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                        int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode) override;
    // The layout RenderToCanvas draws for these arguments, without drawing.
    TKaCalendarLayout LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day,
                                bool PrintMode) const;
    void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) override;

    // ---- Settings (a change repaints)
    TKaCalDisplayOptions Options() const { return FOptions; }
    void SetOptions(TKaCalDisplayOptions Value);
    TKaCalColors* Colors() const { return FColors.get(); }
    void SetColors(const TKaCalColors* Value);
    TKaDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TKaDateFormat Value);
    int DayNameWidth() const { return FDayNameWidth; }
    void SetDayNameWidth(int Value);
    TKaDayType WeekStarts() const { return FWeekStarts; }
    void SetWeekStarts(TKaDayType Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TKaFont* Font() const { return FFont.get(); }
    bool WantDblClicks() const { return FWantDblClicks; }
    void SetWantDblClicks(bool Value) { FWantDblClicks = Value; }
    // A menu of the program's own replaces the built-in one.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
    // The captions of the built-in menu (an empty one leaves its item out).
    struct TMenuCaptions {
        QString Today = QStringLiteral("Today");
        QString NextMonth = QStringLiteral("Next Month");
        QString PreviousMonth = QStringLiteral("Previous Month");
        QString NextYear = QStringLiteral("Next Year");
        QString PreviousYear = QStringLiteral("Previous Year");
    };
    TMenuCaptions MenuCaptions;

    TDateChangeEvent OnChange;
    // The owner-draw handlers draw on DrawCanvas(), in its coordinates.
    TCalendarDateEvent OnDrawDate;
    TCalendarDateEvent OnDrawItem;
    TGetDateEnabledEvent OnGetDateEnabled;
    TGetHighlightEvent OnGetHighlight;
    TKaKeyEvent OnKeyDown;
    TKaMouseEvent OnMouseDown;
    TNotifyEvent OnExit;

    // ---- State
    TDateTime Date() const { return FDate; }
    int Year() const { return FYear; }
    int Month() const { return FMonth; }
    int Day() const { return FDay; }
    // Moves to Value and tells the control link (unless the date came from
    // it); neither the store's date nor OnChange.
    void SetDate(TDateTime Value);
    TDateTime EnterDate() const { return FEnterDate; }
    bool DateEnabled(TDateTime Value) const;
    // d + k*Step or else d - k*Step for k = 1..999, the first enabled.
    TDateTime NearestEnabledDate(int Step, TDateTime D) const;
    // Target itself when enabled, else the nearest on either side.
    TDateTime NearestEnabledTo(TDateTime Target) const;
    // The next enabled date in the direction of Step (1 or -1), falling back
    // to the other side when none lies within reach.
    TDateTime NextEnabledDate(int Step, TDateTime D) const;
    void IncMonths(int Months);
    void IncYears(int Years);
    // Set by the last key or click that moved the date by navigation.
    bool Navigated() const { return FNavigated; }
    bool DropDown() const { return FDropDown; }
    void SetDropDown(bool Value);
    bool MonthMenuOpen() const { return FMonthMenuOpen; }

    // The layout of the last screen rendering; empty before the first.
    const TKaCalendarLayout& ScreenLayout() const { return FScreenLayout; }
    // The canvas being rendered on; null outside RenderToCanvas.
    TCanvas* DrawCanvas() const { return FDrawCanvas; }
    QToolButton* Button(TKaCalButton Which) const { return FButtons[static_cast<size_t>(Which)]; }
    // The built-in menu and the month menu, for keyboard access and tests.
    QMenu* BuiltInMenu() const { return FBuiltInMenu; }
    QMenu* MonthMenu() const { return FMonthMenu; }
    void ShowBuiltInMenu(QPoint Global);
    void ShowMonthMenu(QPoint Global);
    // What a month chosen from the month menu (Index 0..6, 3 is the current
    // month) moves to.
    TDateTime MonthMenuDate(int Index) const;

protected:
    void Paint() override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos) override;
    bool event(QEvent* Event) override;

private:
    void Changed() { Invalidate(); }
    bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text);
    void MoveTo(TDateTime Value, bool Navigated);
    void ClickAt(QPoint Point, Qt::MouseButton Button);
    void CreateButtons();
    void CreateMenus();
    void LayoutButtons(const TKaCalendarLayout& Layout);
    int GlyphWidth() const;
    void EnsureDate();

    const TClock* FClock;
    TKaCalDisplayOptions FOptions = TKaCalDisplayOptions(cdoShortNames | cdoShowYear | cdoShowRevert | cdoShowToday |
                                                         cdoShowNavBtns | cdoHighlightSat | cdoHighlightSun);
    std::unique_ptr<TKaCalColors> FColors;
    TKaDateFormat FDateFormat = dfLong;
    int FDayNameWidth = 3;
    TKaDayType FWeekStarts = dtSunday;
    TBorderStyle FBorderStyle = bsNone;
    bool FCtl3D = false;
    TColor FColor = clWindow;
    std::unique_ptr<TKaFont> FFont;
    bool FWantDblClicks = true;
    QMenu* FPopupMenu = nullptr;

    TDateTime FDate = 0;
    int FYear = 0;
    int FMonth = 0;
    int FDay = 0;
    TDateTime FEnterDate = 0;
    bool FInLinkHandler = false;
    bool FNavigated = false;
    bool FMonthMenuOpen = false;
    bool FDropDown = false;

    TKaCalendarLayout FScreenLayout;
    TCanvas* FDrawCanvas = nullptr;
    // Children of the widget; Qt frees them with it.
    std::array<QToolButton*, KaCalButtonCount> FButtons{};
    QMenu* FBuiltInMenu = nullptr;
    QMenu* FMonthMenu = nullptr;
};

class TKaCalendar : public TKaCustomCalendar {
    Q_OBJECT
public:
    using TKaCustomCalendar::TKaCustomCalendar;
};
