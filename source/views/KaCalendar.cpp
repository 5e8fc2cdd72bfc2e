/*
 * Keeps one selected date for a month calendar and turns keys, clicks, wheel turns, menu choices
 * and link notifications into moves of it. A move usually looks for an enabled date first and then
 * goes through SetDate, which updates the date and its cached year, month and day, repaints and
 * tells the control link. SetDate does not raise OnChange; the key, click and month menu handlers
 * do that themselves. Mouse hit tests depend on FScreenLayout, which ClickAt renews when it
 * belongs to another month. The searches throw when they find no enabled date, so input handlers
 * run them under Guarded.
 */
#include "KaCalendar.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaCanvasUtils.h"
#include "KaException.h"
#include "KaMisc.h"
#include "KaViewParts.h"

#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopedValueRollback>

#include <cmath>

// ---- Colours

std::array<TColor, KaCalColorCount> CalSchemeColors(TKaCalColorScheme Scheme)
{
    switch (Scheme) {
    case cscalClassic: return {clHighlight, clWindow, clWindow, clWindow, clWindow, clWindow, clBlack};
    case cscalGold: return {clBlack, clBlack, clYellow, clGray, clBlack, clTeal, clBlack};
    case cscalOcean: return {clBlack, clBlack, clAqua, clGray, clBlack, clNavy, clBlack};
    case cscalRose: return {clRed, clRed, clFuchsia, clGray, clBlue, clTeal, clBlack};
    case cscalWindows:
    case cscalCustom: break;
    }
    return {clRed, clMaroon, clBlack, clGray, clBlue, clRed, clBlack};
}

// Loading a scheme here fills the colours before anyone reads them. The owner may be null, in
// which case changes cause no repaint.
TKaCalColors::TKaCalColors(QWidget* AOwner) : FOwner(AOwner) { SetColorScheme(cscalWindows); }

void TKaCalColors::SetColor(int Index, TColor Value)
{
    // A bad index is ignored here, whereas reading one through Color() throws, because it uses
    // at().
    if (Index < 0 || Index >= KaCalColorCount)
        return;
    FColors[static_cast<size_t>(Index)] = Value;
    // SetColorScheme raises FApplying while it sets its colours one by one; without the flag, the
    // first of them would turn the scheme just chosen into cscalCustom.
    if (!FApplying)
        FScheme = cscalCustom;
    Invalidate();
}

void TKaCalColors::SetColorScheme(TKaCalColorScheme Value)
{
    FScheme = Value;
    // Custom has no palette to copy: the present colours stay and only the scheme's name changes.
    if (Value == cscalCustom)
        return;
    const QScopedValueRollback applying(FApplying, true);
    const auto colors = CalSchemeColors(Value);
    for (int i = 0; i < KaCalColorCount; ++i)
        SetColor(i, colors[static_cast<size_t>(i)]);
}

bool TKaCalColors::Assign(const TPersistent& Source)
{
    // The fields are copied directly, since going through SetColor would mark the copy as custom.
    // FOwner is left alone, so the repaint goes to this object's own widget.
    const auto* other = dynamic_cast<const TKaCalColors*>(&Source);
    if (!other)
        return TKaPersistent::Assign(Source);
    FColors = other->FColors;
    FScheme = other->FScheme;
    Invalidate();
    return true;
}

void TKaCalColors::Invalidate()
{
    if (FOwner)
        FOwner->update();
}

// ---- The control

TKaCustomCalendar::TKaCustomCalendar(TComponent* AOwner, QWidget* Parent, const TClock* AClock)
    : TKaLinkableControl(AOwner, Parent),
      FClock(AClock ? AClock : &SystemClock()),
      FColors(std::make_unique<TKaCalColors>(this)),
      FFont(std::make_unique<TKaFont>(this))
{
    FFont->SetName(QStringLiteral("MS Sans Serif"));
    FFont->SetSize(8);
    FFont->SetColor(clWindowText);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 140);
    CreateButtons();
    CreateMenus();
}

TKaCustomCalendar::~TKaCustomCalendar() = default;

// Only the pointer is kept: the clock must outlive the calendar or be replaced before it goes.
// Null returns to the system clock.
void TKaCustomCalendar::SetClock(const TClock* AClock) { FClock = AClock ? AClock : &SystemClock(); }

TDateTime TKaCustomCalendar::Today() const { return DateOf(FClock->Now()); }

void TKaCustomCalendar::SetOptions(TKaCalDisplayOptions Value) { SetAndRepaint(FOptions, Value); }
void TKaCustomCalendar::SetDateFormat(TKaDateFormat Value) { SetAndRepaint(FDateFormat, Value); }
void TKaCustomCalendar::SetDayNameWidth(int Value) { SetAndRepaint(FDayNameWidth, std::max(0, Value)); }
void TKaCustomCalendar::SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
void TKaCustomCalendar::SetBorderStyle(TBorderStyle Value) { SetAndRepaint(FBorderStyle, Value); }

void TKaCustomCalendar::SetColors(const TKaCalColors* Value)
{
    if (Value)
        FColors->Assign(*Value);
}

void TKaCustomCalendar::SetWeekStarts(TKaDayType Value)
{
    // A number cast to the enum may lie outside the week; clamping keeps the first weekday within
    // 0..6.
    SetAndRepaint(FWeekStarts, static_cast<TKaDayType>(std::clamp(static_cast<int>(Value), 0, 6)));
}

void TKaCustomCalendar::SetCtl3D(bool Value)
{
    SetAndRepaint(FCtl3D, Value);
    // Buttons are flat only while both Ctl3D and DropDown are off, so each of the two setters
    // works this out again from the pair.
    for (QToolButton* button : FButtons)
        button->setAutoRaise(!FCtl3D && !FDropDown);
}

void TKaCustomCalendar::SetDropDown(bool Value)
{
    FDropDown = Value;
    // Turning drop-down on forces the single border; turning it off leaves whatever border is set.
    if (Value)
        FBorderStyle = bsSingle;
    for (QToolButton* button : FButtons)
        button->setAutoRaise(!FCtl3D && !FDropDown);
    Changed();
}

void TKaCustomCalendar::SetDate(TDateTime Value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Value, year, month, day);
    // A value outside the calendar's years (or no number) is not a date.
    if (Value == FDate || year == 0)
        return;
    // The date and its three parts must change together: month and year moves, the menus and the
    // hit test read the parts without decoding FDate again.
    FDate = Value;
    FYear = year;
    FMonth = month;
    FDay = day;
    Changed();
    // A date that arrived through the link is not sent back, which would make linked controls echo
    // each other.
    if (!FInLinkHandler && ControlLink())
        ControlLink()->Notify(this, KA_NOTIFY_DATE_CHANGED, QVariant(FDate));
}

void TKaCustomCalendar::LinkHandler(TObject*, int NotificationType, const QVariant& Value)
{
    if (NotificationType == KA_NOTIFY_DATE_CHANGED) {
        const QScopedValueRollback fromLink(FInLinkHandler, true);
        SetDate(Value.toDouble());
    } else if (NotificationType == KA_NOTIFY_REPAINT_ALL) {
        Changed();
    }
}

// ---- Enabled dates

bool TKaCustomCalendar::DateEnabled(TDateTime Value) const
{
    bool enabled = true;
    // The hook starts from true, so it only has to act on dates it wants to disable. The
    // const_cast is there because Sender is a non-const pointer.
    if (OnGetDateEnabled)
        OnGetDateEnabled(const_cast<TKaCustomCalendar*>(this), Value, enabled);
    return enabled;
}

namespace {
// A hook may disable every date, so the searches need an end: they look at most 999 steps to a
// side.
constexpr int KaCalSearchLimit = 999;
[[noreturn]] void RaiseInvalidDate() { throw EKaCalendarError(QStringLiteral("Error: Invalid Date.")); }
}  // namespace

// Tries both sides in turn, moving outwards, with the side of Step first at each distance. From
// day 100 with Step 1 the order is 101, 99, 102, 98. D itself is not tried, and running out of
// steps throws EKaCalendarError.
TDateTime TKaCustomCalendar::NearestEnabledDate(int Step, TDateTime D) const
{
    for (int k = 1; k <= KaCalSearchLimit; ++k) {
        if (DateEnabled(D + k * Step))
            return D + k * Step;
        if (DateEnabled(D - k * Step))
            return D - k * Step;
    }
    RaiseInvalidDate();
}

TDateTime TKaCustomCalendar::NearestEnabledTo(TDateTime Target) const
{
    // The search below begins one day away, so the target has to be tested here. With equal
    // distances the later day wins.
    if (DateEnabled(Target))
        return Target;
    return NearestEnabledDate(1, Target);
}

// Looks in one direction only, then falls back to a search on both sides. Pressing Right on the
// last enabled date can therefore move to an earlier one; with no enabled date in reach the
// fallback throws.
TDateTime TKaCustomCalendar::NextEnabledDate(int Step, TDateTime D) const
{
    for (int k = 1; k <= KaCalSearchLimit; ++k)
        if (DateEnabled(D + k * Step))
            return D + k * Step;
    return NearestEnabledDate(1, D);
}

namespace {
TDateTime SameDayIn(int Year, int Month, int Day)
{
    // A day the target month lacks becomes its last day: 31 January moved to April gives 30 April.
    // The original day is not remembered, so a move back gives 30, not 31.
    return EncodeDate(Year, Month, std::min(Day, MonthDays(Year, Month)));
}
}  // namespace

// A month or year move looks for the nearest enabled date around the
// target, the target first, so the day before it is not passed over.
void TKaCustomCalendar::IncMonths(int Months)
{
    // Counting months from year 0 lets the division carry the year. January 2024 less one month is
    // 2024 * 12 + 0 - 1 = 24287, which gives year 2023 and remainder 11, hence December.
    const int index = FYear * 12 + (FMonth - 1) + Months;
    // Past the calendar's first or last year the date stays.
    if (index / 12 < 1 || index / 12 > 9999)
        return;
    SetDate(NearestEnabledTo(SameDayIn(index / 12, index % 12 + 1, FDay)));
}

void TKaCustomCalendar::IncYears(int Years)
{
    // Checked before the date is built, so that no year outside 1..9999 reaches the encoding.
    if (FYear + Years < 1 || FYear + Years > 9999)
        return;
    SetDate(NearestEnabledTo(SameDayIn(FYear + Years, FMonth, FDay)));
}

void TKaCustomCalendar::EnsureDate()
{
    // Zero means that no date has been set, so one given before the first showing is kept.
    // Starting from yesterday with Step 1 makes today the first date tried.
    if (FDate == 0)
        SetDate(NearestEnabledDate(1, Today() - 1));
}

void TKaCustomCalendar::showEvent(QShowEvent* Event)
{
    TKaLinkableControl::showEvent(Event);
    // The first date is chosen on showing, not in the constructor, so a clock or OnGetDateEnabled
    // hook set in between is respected.
    Guarded([&] { EnsureDate(); }, this);
}

void TKaCustomCalendar::Paint()
{
    QRect area = rect();
    // Leaves one pixel on each side for the frame. ClickAt has to use the same inset, or its cells
    // would be off from those painted.
    if (FBorderStyle == bsSingle)
        area.adjust(1, 1, -1, -1);
    RenderToCanvas(&Canvas(), area, ra0, 1.0, FDate, -1, -1, gr30Min, false);
    if (FBorderStyle == bsSingle) {
        TCanvas& canvas = Canvas();
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(FDropDown ? clBtnShadow : clWindowFrame);
        canvas.FrameRect(rect());
    }
}

// ---- Buttons and menus

int TKaCustomCalendar::GlyphWidth() const
{
    auto glyph = LoadBaseBitmap(QStringLiteral("KALEFTARROWS"));
    // A missing bitmap counts as width 0.
    return glyph ? glyph->Width() : 0;
}

void TKaCustomCalendar::CreateButtons()
{
    struct TButtonPlace {
        const char* Name;
        const char* Glyph;
        const char* Hint;
    };
    // This table and the keys below run in parallel, in the order of TKaCalButton, which indexes
    // FButtons and the layout's rectangles. An entry moved in one place only would give a button
    // another's place or action.
    static constexpr std::array<TButtonPlace, KaCalButtonCount> places{{
        {"PrevMonthButton", "KALEFTARROW", "Previous Month"},
        {"NextMonthButton", "KARIGHTARROW", "Next Month"},
        {"PrevYearButton", "KALEFTARROWS", "Previous Year"},
        {"NextYearButton", "KARIGHTARROWS", "Next Year"},
        {"RevertButton", "KAREVERT", "Revert"},
        {"TodayButton", "KATODAY", "Today"},
    }};
    // Each does what its key does, after focusing the calendar.
    static constexpr std::array<std::pair<int, int>, KaCalButtonCount> keys{{
        {Qt::Key_PageUp, 0},
        {Qt::Key_PageDown, 0},
        {Qt::Key_PageUp, Qt::ControlModifier},
        {Qt::Key_PageDown, Qt::ControlModifier},
        {Qt::Key_Escape, 0},
        {Qt::Key_Backspace, Qt::AltModifier},
    }};
    for (size_t i = 0; i < places.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(places[i].Name));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromLatin1(places[i].Hint));
        // A button that took the focus would pull it from the calendar, raising OnExit and making
        // FEnterDate start afresh on return.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(LoadGlyphIcon(QString::fromLatin1(places[i].Glyph)));
        // Stays hidden until LayoutButtons gives it a rectangle.
        button->hide();
        const auto key = keys[i];
        connect(button, &QToolButton::clicked, this, [this, key] {
            // Focusing comes first because focusInEvent records FEnterDate: in an active window,
            // Revert can then return to the date held before this click.
            setFocus(Qt::OtherFocusReason);
            Guarded([&] { HandleKey(key.first, Qt::KeyboardModifiers(key.second), {}); }, this);
        });
        FButtons[i] = button;
    }
}

void TKaCustomCalendar::LayoutButtons(const TKaCalendarLayout& Layout)
{
    for (size_t i = 0; i < FButtons.size(); ++i) {
        const QRect& r = Layout.Buttons[i];
        // An empty rectangle is the layout's way of leaving a button out.
        FButtons[i]->setVisible(!r.isEmpty());
        if (r.isEmpty())
            continue;
        FButtons[i]->setGeometry(r);
        // The icon keeps two pixels free on each side, so a button 16 wide gets an icon 12 wide;
        // tiny buttons still get at least one pixel.
        FButtons[i]->setIconSize(QSize(std::max(1, r.width() - 4), std::max(1, r.height() - 4)));
    }
}

void TKaCustomCalendar::CreateMenus()
{
    FBuiltInMenu = new QMenu(this);
    FBuiltInMenu->setObjectName(QStringLiteral("CalendarMenu"));
    FMonthMenu = new QMenu(this);
    FMonthMenu->setObjectName(QStringLiteral("MonthMenu"));
    connect(FMonthMenu, &QMenu::aboutToHide, this, [this] { FMonthMenuOpen = false; });
}

void TKaCustomCalendar::ShowBuiltInMenu(QPoint Global)
{
    // Filled again at each showing, so changes to MenuCaptions appear the next time it opens.
    FBuiltInMenu->clear();
    const auto add = [this](const QString& Caption, std::function<void()> Action) {
        AddMenuItem(this, FBuiltInMenu, Caption, std::move(Action));
    };
    add(MenuCaptions.Today, [this] { SetDate(Today()); });
    add(MenuCaptions.NextMonth, [this] { IncMonths(1); });
    add(MenuCaptions.PreviousMonth, [this] { IncMonths(-1); });
    add(MenuCaptions.NextYear, [this] { IncYears(1); });
    add(MenuCaptions.PreviousYear, [this] { IncYears(-1); });
    FBuiltInMenu->popup(Global);
}

TDateTime TKaCustomCalendar::MonthMenuDate(int Index) const
{
    // Index 3 is the current month, and adding 12 keeps the remainder from going negative. In
    // February, index 0 gives (1 + 0 - 3) = -2, then 10, hence November.
    const int month = ((FMonth - 1 + Index - 3) % 12 + 12) % 12 + 1;
    int year = FYear;
    // An earlier entry with a higher month number lies in the previous year, as November does seen
    // from February; a later entry with a lower number lies in the next.
    if (Index < 3 && month > FMonth)
        --year;
    else if (Index > 3 && month < FMonth)
        ++year;
    return NearestEnabledTo(SameDayIn(year, month, FDay));
}

void TKaCustomCalendar::ShowMonthMenu(QPoint Global)
{
    FMonthMenu->clear();
    for (int i = 0; i < 7; ++i) {
        // Must stay the same formula as in MonthMenuDate, or the caption would name a month other
        // than the one the item moves to.
        const int month = ((FMonth - 1 + i - 3) % 12 + 12) % 12 + 1;
        QAction* action = FMonthMenu->addAction(locale().monthName(month, QLocale::LongFormat));
        connect(action, &QAction::triggered, this, [this, i] {
            Guarded(
                [&] {
                    SetDate(MonthMenuDate(i));
                    // Raised for a choice of the current month too, even though the date may not
                    // have changed.
                    if (OnChange)
                        OnChange(this, FDate);
                },
                this);
        });
    }
    FMonthMenuOpen = true;
    // The current month lies under the pointer.
    const int itemHeight = FMonthMenu->actionGeometry(FMonthMenu->actions().at(0)).height();
    // Three and a half items up puts the middle of the fourth item, index 3, at the pointer: with
    // items 20 high the shift is 70, and that item spans 60 to 80.
    FMonthMenu->popup(Global - QPoint(20, static_cast<int>(3.5 * itemHeight)));
}

// ---- Keyboard

void TKaCustomCalendar::MoveTo(TDateTime Value, bool Navigated)
{
    const TDateTime old = FDate;
    SetDate(Value);
    FNavigated = Navigated;
    if (FDate != old && OnChange)
        OnChange(this, FDate);
}

// Returns true when the key is taken; false lets keyPressEvent hand it to the base class. The
// navigation buttons call this as well, with empty Text.
bool TKaCustomCalendar::HandleKey(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text)
{
    const bool ctrl = Modifiers & Qt::ControlModifier;
    const bool shift = Modifiers & Qt::ShiftModifier;
    const bool alt = Modifiers & Qt::AltModifier;
    if ((Key == Qt::Key_F10 && shift) || Key == Qt::Key_Menu) {
        if (!PopupMenu())
            ShowBuiltInMenu(mapToGlobal(QPoint(10, 10)));
        return true;
    }
    if (ReadOnly())
        return false;
    const TDateTime old = FDate;
    // For Left and Right: Ctrl moves a month, Shift a year, neither goes to the next enabled day.
    // Ctrl wins when both are held.
    const auto step = [&](int Sign) {
        if (ctrl)
            IncMonths(Sign);
        else if (shift)
            IncYears(Sign);
        else
            SetDate(NextEnabledDate(Sign, FDate));
    };
    switch (Key) {
    case Qt::Key_Left: step(-1); break;
    case Qt::Key_Right: step(1); break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int sign = Key == Qt::Key_Up ? -1 : 1;
        // Here the modifiers are the other way round from Left and Right: Ctrl moves a year and
        // Shift a month. A plain key moves a week, keeping the weekday unless that day is
        // disabled.
        if (ctrl)
            IncYears(sign);
        else if (shift)
            IncMonths(sign);
        else
            SetDate(NearestEnabledTo(FDate + 7 * sign));
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int sign = Key == Qt::Key_PageUp ? -1 : 1;
        // Shift alone with a page key moves nothing, yet the key still counts as taken.
        if (ctrl)
            IncYears(sign);
        else if (!shift)
            IncMonths(sign);
        break;
    }
    case Qt::Key_Home: {
        // From the edge inwards.
        const TDateTime first = ctrl ? EncodeDate(FYear, 1, 1) : EncodeDate(FYear, FMonth, 1);
        // With the 1st and 2nd disabled this lands on the 3rd. If the whole month or year is
        // disabled, the search runs on beyond it.
        SetDate(DateEnabled(first) ? first : NextEnabledDate(1, first));
        break;
    }
    case Qt::Key_End: {
        const TDateTime last = ctrl ? EncodeDate(FYear, 12, 31) : EncodeDate(FYear, FMonth, MonthDays(FYear, FMonth));
        SetDate(DateEnabled(last) ? last : NextEnabledDate(-1, last));
        break;
    }
    case Qt::Key_Escape:
        // Zero means the calendar held no date when it last gained the focus, or never had the
        // focus, so there is nothing to go back to.
        if (FEnterDate != 0)
            SetDate(FEnterDate);
        break;
    case Qt::Key_Backspace:
        if (!alt)
            return false;
        SetDate(NearestEnabledTo(Today()));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // These keys confirm the date rather than move it: OnChange is raised although the date is
        // the same, and Navigated() being false lets the listener tell the two apart.
        FNavigated = false;
        if (OnChange)
            OnChange(this, FDate);
        return true;
    case Qt::Key_Z:
        if (!ctrl)
            return false;
        SetDate(NearestEnabledTo(Today()));
        return true;
    default:
        // Compared by text, not key code, so plus and minus work wherever the keyboard layout puts
        // them.
        if (Text == QLatin1String("+") || Text == QLatin1String("-")) {
            SetDate(NextEnabledDate(Text == QLatin1String("+") ? 1 : -1, FDate));
            return true;
        }
        return false;
    }
    // Shared by the cases that leave the switch with break. A move that got nowhere, such as Page
    // Down in December 9999, raises no event.
    if (FDate != old) {
        FNavigated = true;
        if (OnChange)
            OnChange(this, FDate);
    }
    return true;
}

void TKaCustomCalendar::keyPressEvent(QKeyEvent* Event)
{
    int key = Event->key();
    if (OnKeyDown) {
        // The handler receives the key by reference: setting it to 0 swallows the key, and another
        // value replaces it, while modifiers and text still come from the event.
        OnKeyDown(this, key, ShiftStateOf(Event->modifiers(), Qt::NoButton));
        if (key == 0) {
            Event->accept();
            return;
        }
    }
    // A key whose work failed is still taken: the box said why.
    bool handled = true;
    Guarded([&] { handled = HandleKey(key, Event->modifiers(), Event->text()); }, this);
    if (handled) {
        Event->accept();
        return;
    }
    TKaLinkableControl::keyPressEvent(Event);
}

bool TKaCustomCalendar::event(QEvent* Event)
{
    // Tab leaves the control; the arrows and the rest stay with it.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            Event->accept();
            return true;
        }
    }
    return TKaLinkableControl::event(Event);
}

// ---- Mouse

void TKaCustomCalendar::MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos)
{
    // The unsigned parameter carries a signed distance: 65416 becomes -120.
    const int distance = static_cast<std::int16_t>(Delta);
    // Turned away from the user (a positive distance) goes back in time.
    const int sign = distance > 0 ? -1 : 1;
    const int size = std::abs(distance);
    Guarded(
        [&] {
            if (distance != 0 && !ReadOnly()) {
                // One standard wheel notch is 120 and moves a month; a larger turn moves a year,
                // and a smaller one, as from a fine-grained wheel, a week.
                if (size == 120)
                    IncMonths(sign);
                else if (size > 120)
                    IncYears(sign);
                else
                    SetDate(NearestEnabledTo(FDate + 7 * sign));
            }
        },
        this);
    TKaLinkableControl::MouseWheel(Shift, Delta, XPos, YPos);
}

void TKaCustomCalendar::ClickAt(QPoint Point, Qt::MouseButton Button)
{
    // The date may have moved since the last paint: lay the month out anew.
    if (FScreenLayout.Table.Year != FYear || FScreenLayout.Table.Month != FMonth) {
        // One pixel is enough, because LayoutFor needs a canvas to lay out with but draws nothing
        // on it.
        QImage scratch(1, 1, QImage::Format_RGB32);
        TCanvas canvas(&scratch);
        const int border = FBorderStyle == bsSingle ? 1 : 0;
        FScreenLayout = LayoutFor(canvas, rect().adjusted(border, border, -border, -border), ra0, FDate, false);
    }
    const TKaCalendarLayout& layout = FScreenLayout;
    // While the calendar holds the mouse the buttons get no clicks of their own.
    if (mouseGrabber() == this) {
        for (size_t i = 0; i < FButtons.size(); ++i)
            if (FButtons[i]->isVisible() && FButtons[i]->geometry().contains(Point)) {
                FButtons[i]->click();
                return;
            }
    }
    const int position = PositionAt(layout.Grid, Point);
    // Position 0 means the point lies on no day.
    if (position == 0)
        return;
    const int current = PositionOfDay(layout.Table, FDay);
    TDateTime chosen = FDate;
    // A click on the day already selected skips these checks and can still raise OnChange below.
    // Any other day must be enabled and, outside the month, also be shown through cdoShowInactive.
    if (position != current) {
        chosen = DateAtPosition(layout.Table, position);
        if (!DateEnabled(chosen))
            return;
        if (!InMonth(layout.Table, position) && !(FOptions & cdoShowInactive))
            return;
        SetDate(chosen);
    }
    // Other buttons select the day silently. A left click on a neighbouring month's day counts as
    // navigation, while one within the month counts as a choice and clears FNavigated.
    if (Button == Qt::LeftButton) {
        FNavigated = !InMonth(layout.Table, position);
        if (OnChange)
            OnChange(this, FDate);
    }
}

void TKaCustomCalendar::mousePressEvent(QMouseEvent* Event)
{
    const QPoint point = Event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, Event->button(), ShiftStateOf(Event->modifiers(), Event->buttons()), point.x(), point.y());
    if (!isVisible())
        return;  // the handler closed a drop-down
    // Row 0 of the grid is the title; its seven cells are joined into one area.
    const QRect title = FScreenLayout.Grid.Cells[0][0].united(FScreenLayout.Grid.Cells[0][6]);
    if (Event->button() == Qt::RightButton && !PopupMenu()) {
        setFocus(Qt::MouseFocusReason);
        // Over the title the release opens the month menu instead.
        if (!title.contains(point))
            ShowBuiltInMenu(Event->globalPosition().toPoint());
        return;
    }
    // A press made while the month menu is open must not also select the day under it.
    if (FMonthMenuOpen || ReadOnly())
        return;
    setFocus(Qt::MouseFocusReason);
    Guarded([&] { ClickAt(point, Event->button()); }, this);
}

void TKaCustomCalendar::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // With WantDblClicks off, the second press of a double click goes no further.
    if (FWantDblClicks)
        TKaLinkableControl::mouseDoubleClickEvent(Event);
}

void TKaCustomCalendar::mouseReleaseEvent(QMouseEvent* Event)
{
    TKaLinkableControl::mouseReleaseEvent(Event);
    if (Event->button() != Qt::RightButton || PopupMenu() || ReadOnly())
        return;
    const QPoint point = Event->position().toPoint();
    const auto& buttons = FScreenLayout.Buttons;
    const auto& cells = FScreenLayout.Grid.Cells[0];
    // The month menu answers only to the title between the year buttons; where a button is left
    // out, that side reaches to the end of the title. With edges at 40 and 160 it takes x from 40
    // to 159.
    const int left = buttons[cbPrevYear].isEmpty() ? cells[0].left() : RectRight(buttons[cbPrevYear]);
    const int right = buttons[cbNextYear].isEmpty() ? RectRight(cells[6]) : buttons[cbNextYear].left();
    if (point.y() >= cells[0].top() && point.y() < RectBottom(cells[0]) && point.x() >= left && point.x() < right)
        ShowMonthMenu(Event->globalPosition().toPoint());
}

void TKaCustomCalendar::focusInEvent(QFocusEvent* Event)
{
    // Remembered as the date that Escape and the Revert button return to.
    FEnterDate = FDate;
    TKaLinkableControl::focusInEvent(Event);
}

void TKaCustomCalendar::focusOutEvent(QFocusEvent* Event)
{
    TKaLinkableControl::focusOutEvent(Event);
    // A menu of the calendar's own keeps it open.
    if (Event->reason() == Qt::PopupFocusReason)
        return;
    if (OnExit)
        OnExit(this);
}
