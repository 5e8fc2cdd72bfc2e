/*
 * Turns typed text into a date and runs the edit box and drop-down calendar around it.
 * ParseDateText does the reading without a widget, taking the fields one by one from a token list.
 * Leaving the edit, stepping a day and opening the calendar all go through ExitStep and ParseText,
 * which store FDate and rewrite the text; Date() takes the same path but leaves the text alone.
 * FShownText ties the two together: while the text still equals it, FDate stands and nothing is
 * parsed. Opening the calendar grabs the mouse and closing releases it, and a picked date comes
 * back through SetDate.
 */
#include "KaDateEdit.h"

#include "Dialogs.h"
#include "KaException.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <limits>

// ---- Reading a typed date

namespace {

[[noreturn]] void Fail(const QString& Message) { throw EKaDateEditError(Message); }

// By the library's leap-year rule, which the platform's calendar does not
// know (it has a 29 February 4000); no error for years below 100.
int LibraryMonthDays(int Year, int Month)
{
    if (Month == 2)
        return KaMisc::IsLeapYear(Year) ? 29 : 28;
    return MonthDays(Year, Month);
}

// One day on or back, rolling over the ends of months and years as the
// library's calendar has them.
TDateTime StepDay(TDateTime From, int Delta)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(From, year, month, day);
    // The limit matters for a 29 February that only the platform's calendar has: it counts as the
    // 28th before stepping. Otherwise 31 January plus one gives 32, which rolls to 1 February, and
    // 1 March 2023 less one gives 0, which rolls to 28 February.
    day = std::min(day, LibraryMonthDays(year, month)) + Delta;
    if (day > LibraryMonthDays(year, month)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    } else if (day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = LibraryMonthDays(year, month);
    }
    TDateTime to = 0;
    if (!TryEncodeDate(year, month, day, to))
        return From;  // past the calendar's first or last day
    // Only the whole days are exchanged, so a time of day in From survives the step.
    return From + (to - DateOf(From));
}

QString Quoted(const QString& Message, const QString& Token, const QString& Text)
{
    return Message + QStringLiteral(" \"") + (Token.isEmpty() ? Text : Token) + QLatin1Char('"');
}

// QChar::isDigit would also accept digits of other scripts, whose codes do not give a value when
// '0' is subtracted, as TokenValue does.
bool IsAsciiDigit(QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); }

// Runs of digits and letters; everything else separates.
QStringList Tokens(const QString& Upper)
{
    // Digits and letters are not split from each other: "12/MAR.2024" gives three tokens, but
    // "12MAR2024" gives one. A minus sign is a separator like the rest, so no token is ever
    // negative.
    QStringList tokens;
    QString current;
    for (QChar c : Upper) {
        if (IsAsciiDigit(c) || c.isLetter()) {
            current += c;
        } else if (!current.isEmpty()) {
            tokens << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        tokens << current;
    return tokens;
}

// The token's whole value; an empty token reads 0, and values too long
// for an int read as the largest one, so limits still apply to them.
bool TokenValue(const QString& Token, qint64& Value)
{
    Value = 0;
    for (QChar c : Token) {
        if (!IsAsciiDigit(c))
            return false;
        // Limiting at each digit, not at the end, keeps even a very long token from overflowing
        // the 64-bit value.
        Value = std::min<qint64>(Value * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return true;
}

// Reads fields from the front of the token list, so Day, Month and Year must be called once each
// in the order the user types them. A field that cannot use a number leaves it for the next one
// and takes today's part instead. In month-day-year order with the day not required, "3/2024"
// reads month 3, finds 2024 unfit as a day, uses today's day, and then reads 2024 as the year.
class TFieldReader {
public:
    TFieldReader(const QString& Upper, const TKaDateParseRules& Rules) : FText(Upper), FTokens(Tokens(Upper)), R(Rules)
    {
        DecodeDate(Rules.Today, FTodayYear, FTodayMonth, FTodayDay);
    }

    int Day()
    {
        const QString token = Next();
        qint64 value = 0;
        const bool number = TokenValue(token, value);
        const bool usable = number && value >= 1 && value <= 31;
        // An empty token counts as the number 0, so a missing day that is not required becomes
        // today's. Letters are an error in either case; only the message differs.
        if (!usable) {
            if (R.Required & rfDay)
                Fail(QStringLiteral("Error: Day is required."));
            if (!number)
                Fail(Quoted(QStringLiteral("Error: Invalid Day."), token, FText));
            return FTodayDay;
        }
        Take();
        return static_cast<int>(value);
    }

    int Month()
    {
        const QString token = Next();
        if (!token.isEmpty() && !IsAsciiDigit(token.at(0))) {
            const QString name = token.left(3);
            for (int m = 0; m < 12; ++m) {
                // The typed name is cut to three letters and compared with the same length of each
                // month, so "SEPT" matches as "SEP". Shorter input takes the first month that
                // fits: "MA" is March, not May, with English names. The caller has already put the
                // text in upper case.
                if (R.ShortMonthNames[static_cast<size_t>(m)].toUpper().left(name.size()) == name) {
                    Take();
                    return m + 1;
                }
            }
            if (R.Required & rfMonth)
                Fail(QStringLiteral("Error: Month Is Required."));
            Fail(Quoted(QStringLiteral("Error: Invalid Month Name."), name, FText));
        }
        qint64 value = 0;
        const bool number = TokenValue(token, value);
        // A number outside 1 to 12 is not taken: in month-day-year order with no field required,
        // "25/2024" means day 25 of the current month in 2024.
        if (!number || value < 1 || value > 12) {
            if (R.Required & rfMonth)
                Fail(QStringLiteral("Error: Month Is Required."));
            if (!number)
                Fail(Quoted(QStringLiteral("Error: Invalid Month."), token, FText));
            return FTodayMonth;
        }
        Take();
        return static_cast<int>(value);
    }

    int Year()
    {
        const QString token = Next();
        qint64 value = 0;
        const bool number = TokenValue(token, value);
        // Widening goes by value, not by digit count, so "0024" is widened as well. With an Epoch
        // of 1950, 50 becomes 1950, while 49 first becomes 1949 and then, being below 50, 2049.
        // With Epoch 0 and today in 2024, 99 becomes 2099. An empty token is left at 0 so that it
        // falls through to today's year below.
        if (number && !token.isEmpty() && value < 100) {
            if (R.Epoch <= 0) {
                value += FTodayYear / 100 * 100;
            } else {
                value += R.Epoch / 100 * 100;
                if (value % 100 < R.Epoch % 100)
                    value += 100;
            }
        }
        if (!number || value == 0) {
            if (R.Required & rfYear)
                Fail(QStringLiteral("Error: Year is required."));
            if (!number)
                Fail(Quoted(QStringLiteral("Error: Invalid Year."), token, FText));
            return FTodayYear;
        }
        Take();
        // Past the calendar's last year: the date cannot be formed.
        return static_cast<int>(std::min<qint64>(value, 10000));
    }

private:
    QString Next() const { return FTokens.isEmpty() ? QString() : FTokens.first(); }
    void Take()
    {
        if (!FTokens.isEmpty())
            FTokens.removeFirst();
    }

    QString FText;
    QStringList FTokens;
    // A reference, not a copy: the rules must outlive the reader, as they do in ParseDateText.
    const TKaDateParseRules& R;  // NOLINT(readability-identifier-naming)
    int FTodayYear = 0, FTodayMonth = 0, FTodayDay = 0;
};

}  // namespace

TKaParsedDate ParseDateText(const QString& Text, const TKaDateParseRules& Rules)
{
    // Empty text means "no date" only while at least one field is required. With none required it
    // is parsed like any other text, and each missing field takes today's part.
    if (Text.isEmpty() && Rules.Required)
        return {TKaParsedKind::Empty, 0};
    // Checked before the text is split, because the today string may be a mere separator (the
    // edit's default is the locale's date separator) and would leave no tokens.
    if (!Rules.TodayString.isEmpty() && Text.compare(Rules.TodayString, Qt::CaseInsensitive) == 0)
        return {TKaParsedKind::Today, DateOf(Rules.Today)};
    const QString upper = Text.toUpper();
    TFieldReader reader(upper, Rules);
    int year = 0, month = 0, day = 0;
    switch (Rules.Order) {
    case doMDY:
        month = reader.Month();
        day = reader.Day();
        year = reader.Year();
        break;
    case doDMY:
        day = reader.Day();
        month = reader.Month();
        year = reader.Year();
        break;
    case doYMD:
        year = reader.Year();
        month = reader.Month();
        day = reader.Day();
        break;
    }
    TDateTime date = 0;
    // The library's month length is tested first, so a day that only the platform's calendar knows
    // is refused too. 30 February 2024 fails here, as 30 is more than 29.
    if (day > LibraryMonthDays(year, month) || !TryEncodeDate(year, month, day, date))
        Fail(Quoted(QStringLiteral("Error: Invalid Date."), QString(), upper));
    return {TKaParsedKind::Date, date};
}

std::array<QString, 12> ShortMonthNamesOf(const QLocale& Locale)
{
    std::array<QString, 12> names;
    for (int m = 1; m <= 12; ++m)
        names[static_cast<size_t>(m - 1)] = Locale.monthName(m, QLocale::ShortFormat);
    return names;
}

QString DateEditFormat(const QLocale& Locale, bool ForceCentury)
{
    QString format = ShortDateFormat(Locale);
    if (ForceCentury && !format.contains(QLatin1String("yyyy"), Qt::CaseInsensitive)) {
        // Two more letters go in at the first "yy": "M/d/yy" becomes "M/d/yyyy". A format without
        // a two-letter year is left as it is.
        const int at = format.indexOf(QLatin1String("yy"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            format.insert(at, QLatin1String("yy"));
    }
    return format;
}

// ---- The edit

TKaCustomDateEdit::TKaCustomDateEdit(TComponent* AOwner, QWidget* Parent, const TClock* AClock)
    : TKaEdPopup(AOwner, Parent),
      FClock(AClock ? AClock : &SystemClock()),
      FEpoch(GetCurrentCentury(*FClock)),
      FPopupCalColors(std::make_unique<TKaCalColors>()),
      FPopupCalFont(std::make_unique<TFont>()),
      FTodayString(DateSeparator(locale())),
      FFieldOrder(DateOrder(locale()))
{
    FPopupCalFont->SetName(font().family());
    // Fonts sized in pixels report no point size.
    const QFontInfo info(font());
    FPopupCalFont->SetSize(std::max(1, info.pointSize()));
    // Once the user edits, the text is read by the rules alone.
    connect(this, &QLineEdit::textEdited, this, [this] { FShownText.clear(); });
}

// The calendar may hang under another widget at this point, so the edit's own child cleanup might
// not reach it. If that widget has already destroyed it, the QPointer is null and the delete does
// nothing.
TKaCustomDateEdit::~TKaCustomDateEdit() { delete FCalendar.data(); }

TKaDateParseRules TKaCustomDateEdit::Rules() const
{
    TKaDateParseRules rules;
    rules.Order = FFieldOrder;
    rules.Epoch = FEpoch;
    rules.Required = FRequiredFields;
    rules.TodayString = FTodayString;
    rules.Today = DateOf(FClock->Now());
    rules.ShortMonthNames = ShortMonthNamesOf(locale());
    return rules;
}

QString TKaCustomDateEdit::FormatDate(TDateTime Value) const
{
    return FormatDateTime(DateEditFormat(locale(), FForceCentury), Value, locale());
}

void TKaCustomDateEdit::ShowText(const QString& Text)
{
    // QLineEdit emits textEdited for user input only, so setting the text here does not clear
    // FShownText.
    setText(Text);
    FShownText = Text;
}

void TKaCustomDateEdit::SetDate(TDateTime Value)
{
    FDate = Value;
    ShowText(Value == 0 ? QString() : FormatDate(Value));
    // setText resets the modified flag, so it has to be set after ShowText.
    setModified(true);
    if (OnSetDate)
        OnSetDate(this);
}

void TKaCustomDateEdit::ParseText(const QString& Text)
{
    QString value = Text;
    // The handler may replace the text, and both the comparison with FShownText and the parsing
    // use its version. It also runs for a plain Date() call.
    if (OnGetDate)
        OnGetDate(this, value);
    // The text still shows the date as set: keep it whole, century included.
    if (FDate != 0 && !FShownText.isEmpty() && value == FShownText)
        return;
    // A parse error leaves here before the assignment, so FDate keeps its earlier value.
    const TKaParsedDate parsed = ParseDateText(value, Rules());
    FDate = parsed.Date;
    if (FSilent)
        return;
    switch (parsed.Kind) {
    case TKaParsedKind::Empty: ShowText(QString()); break;
    case TKaParsedKind::Today:
        ShowText(FormatDate(FDate));
        setModified(true);
        break;
    case TKaParsedKind::Date: ShowText(FormatDate(FDate)); break;
    }
}

TDateTime TKaCustomDateEdit::Date()
{
    // FSilent makes ParseText store the date without touching the text. It must be cleared on the
    // error path too, or later exit steps would stop reformatting the edit.
    FSilent = true;
    try {
        ParseText(text());
    } catch (...) {
        FSilent = false;
        throw;
    }
    FSilent = false;
    return FDate;
}

void TKaCustomDateEdit::SetForceCentury(bool Value)
{
    if (Value == FForceCentury)
        return;
    // Read what the edit shows before the format changes.
    TDateTime shown = 0;
    bool readable = true;
    try {
        shown = Date();
    } catch (const EKaDateEditError&) {
        readable = false;
    }
    // The new format applies even when the text could not be read or holds no date; the text then
    // stays as it was. Otherwise SetDate shows the date again, which also fires OnSetDate.
    FForceCentury = Value;
    if (readable && shown != 0)
        SetDate(shown);
}

void TKaCustomDateEdit::SetPopupCalFont(const TFont* Value)
{
    if (Value)
        FPopupCalFont->Assign(*Value);
}

void TKaCustomDateEdit::SetReadOnly(bool Value)
{
    setReadOnly(Value);
    Button()->setEnabled(!Value);
}

void TKaCustomDateEdit::ReportError(const Exception& Error) { KaServices().Dialogs().Error(Error.Message(), {}, this); }

void TKaCustomDateEdit::ExitStep()
{
    try {
        ParseText(text());
    } catch (const EKaDateEditError&) {
        // Taking the focus back marks the edit as entered again, so the next attempt to leave
        // repeats the check.
        setFocus(Qt::OtherFocusReason);
        throw;
    }
    if (!FPopupOpen && OnExit)
        OnExit(this);
}

void TKaCustomDateEdit::focusInEvent(QFocusEvent* Event)
{
    TKaEdPopup::focusInEvent(Event);
    FEntered = true;
}

void TKaCustomDateEdit::focusOutEvent(QFocusEvent* Event)
{
    TKaEdPopup::focusOutEvent(Event);
    // A menu of the edit's own, or the window losing activation, is no exit.
    if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Only a box that was entered is left: another edit's exit step may pass
    // the focus through this one before it ever arrives.
    if (!FEntered)
        return;
    // Cleared before the FInExit test, so a focus that merely passes through during an exit is
    // used up as well.
    FEntered = false;
    // A rule set off by this exit (another box's exit rule, OnExit) may move
    // the focus back here and away again: that is no new exit, and running
    // the step again would ping-pong the focus until the stack runs out.
    if (FInExit)
        return;
    // The rollback restores the flag even if an exception other than a date error gets out.
    const QScopedValueRollback inExit(FInExit, true);
    // Qt does not support exceptions leaving an event handler, so the parse error ends here as a
    // message.
    try {
        ExitStep();
    } catch (const EKaDateEditError& e) {
        ReportError(e);
    }
}

void TKaCustomDateEdit::keyPressEvent(QKeyEvent* Event)
{
    try {
        // A read-only edit neither drops down nor steps: either would change it.
        if (Event->key() == Qt::Key_Down && (Event->modifiers() & Qt::AltModifier)) {
            if (!isReadOnly())
                OpenPopup();
            return;
        }
        const QString typed = Event->text();
        // While stepping is allowed, these two characters are never inserted by typing, so "-"
        // cannot serve as a typed separator then.
        if (FAllowIncDec && (typed == QLatin1String("+") || typed == QLatin1String("-"))) {
            if (isReadOnly())
                return;
            // Reads what has been typed so far, so the step starts from that date; unreadable text
            // raises and no step happens. From an empty edit with no date, "+" gives tomorrow.
            ExitStep();
            const TDateTime from = FDate == 0 ? DateOf(FClock->Now()) : FDate;
            SetDate(StepDay(from, typed == QLatin1String("+") ? 1 : -1));
            setModified(true);
            return;
        }
    } catch (const EKaDateEditError& e) {
        ReportError(e);
        return;
    }
    TKaEdPopup::keyPressEvent(Event);
}

// ---- The drop-down calendar

void TKaCustomDateEdit::CreateCalendar()
{
    // Runs only when no calendar exists. Size, week start and font are taken over here once,
    // whereas OpenPopup passes the colours at each opening.
    FCalendar = new TKaCalendar(nullptr, this, FClock);
    FCalendar->setObjectName(QStringLiteral("DropDownCalendar"));
    FCalendar->hide();
    FCalendar->SetDropDown(true);
    FCalendar->resize(FPopupCalWidth, FPopupCalHeight);
    FCalendar->SetWeekStarts(FWeekStarts);
    FCalendar->Font()->Assign(*FPopupCalFont);
    FCalendar->OnChange = [this](TObject*, TDateTime Value) { CalendarChanged(Value); };
    // ClosePopup moves the focus and so can set off this handler itself; the flag, already cleared
    // by then, stops a second round.
    FCalendar->OnExit = [this](TObject*) {
        if (FPopupOpen)
            ClosePopup();
    };
    FCalendar->OnKeyDown = [this](TObject*, int& Key, TShiftState Shift) { CalendarKeyDown(Key, Shift); };
    FCalendar->OnMouseDown = [this](TObject*, Qt::MouseButton, TShiftState, int X, int Y) { CalendarMouseDown(X, Y); };
}

void TKaCustomDateEdit::OpenPopup()
{
    if (FPopupOpen)
        return;
    // Set before ExitStep so that OnExit does not fire for a mere drop-down. If the text is
    // unreadable the flag must be reset, or every later opening would stop at the check above.
    FPopupOpen = true;
    try {
        ExitStep();
    } catch (...) {
        FPopupOpen = false;
        throw;
    }
    if (!FCalendar)
        CreateCalendar();
    // Qt clips a child to its parent, so the calendar goes one level above the edit's parent where
    // there is one, to get more room. An edit without a parent is its own window and becomes the
    // calendar's parent.
    QWidget* parent =
        parentWidget() ? (parentWidget()->parentWidget() ? parentWidget()->parentWidget() : parentWidget()) : window();
    FCalendar->setParent(parent);
    FCalendar->SetColors(FPopupCalColors.get());
    // Right below the edit, wherever the parent lies.
    const QPoint at = parent == this ? QPoint(0, height() + 2) : mapTo(parent, QPoint(0, height() + 2));
    FCalendar->move(at);
    FCalendar->SetDate(text().isEmpty() ? DateOf(FClock->Now()) : FDate);
    FSavedCursorPosition = cursorPosition();
    FSavedCursor = cursor();
    setCursor(Qt::ArrowCursor);
    // Reparenting hides a widget, so it is shown only now, and it must be visible before
    // grabMouse. The grab brings clicks outside the calendar to CalendarMouseDown. The popup focus
    // reason keeps the edit's focusOutEvent from running an exit step.
    FCalendar->show();
    FCalendar->raise();
    FCalendar->setFocus(Qt::PopupFocusReason);
    FCalendar->grabMouse();
}

void TKaCustomDateEdit::ClosePopup()
{
    if (!FPopupOpen)
        return;
    // Cleared first, because the focus change below can call back into this method through the
    // calendar's OnExit.
    FPopupOpen = false;
    if (FCalendar && QWidget::mouseGrabber() == FCalendar)
        FCalendar->releaseMouse();
    // The focus moves before the calendar is hidden; hiding a focused widget would let Qt choose
    // the next one itself.
    setFocus(Qt::OtherFocusReason);
    if (FCalendar) {
        FCalendar->hide();
        // Between openings the calendar belongs to the edit again, so it does not depend on the
        // life of the form around it.
        FCalendar->setParent(this);
        FCalendar->hide();
    }
    setCursor(FSavedCursor);
}

void TKaCustomDateEdit::RefocusEdit(int CursorPosition)
{
    setFocus(Qt::OtherFocusReason);
    deselect();
    setCursorPosition(CursorPosition);
}

void TKaCustomDateEdit::CalendarChanged(TDateTime Value)
{
    SetDate(Value);
    setModified(true);
    // Moving about in the calendar updates the edit but keeps it open; only a real choice closes
    // it and puts the caret at the end of the text.
    if (FCalendar->Navigated())
        return;
    ClosePopup();
    RefocusEdit(static_cast<int>(text().size()));
}

void TKaCustomDateEdit::CalendarKeyDown(int& Key, TShiftState Shift)
{
    // Alt must be the only modifier. Both keys close without setting a date, so one already taken
    // over while navigating stays.
    const bool altUp = Key == Qt::Key_Up && Shift == TShiftState(ssAlt);
    if (!altUp && Key != Qt::Key_Escape)
        return;
    ClosePopup();
    RefocusEdit(FSavedCursorPosition);
    Key = 0;
}

void TKaCustomDateEdit::CalendarMouseDown(int X, int Y)
{
    if (FCalendar->rect().contains(X, Y))
        return;
    // Converted before closing, because ClosePopup reparents the calendar and its coordinates
    // would then map elsewhere. A click inside the edit also gets the old caret position back.
    const QPoint inEdit = mapFromGlobal(FCalendar->mapToGlobal(QPoint(X, Y)));
    ClosePopup();
    if (rect().contains(inEdit))
        RefocusEdit(FSavedCursorPosition);
}
