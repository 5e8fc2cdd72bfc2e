#pragma once

// A one-line date edit: the user types a date in free form (numbers or
// month names in the locale's field order, any separators), "+" or "-" to
// step a day, or picks one from a month calendar dropped down below the
// edit. The text is read when the edit loses the focus and whenever the
// program asks for the date; what cannot be read raises EKaDateEditError
// and keeps the focus in the edit.

#include "KaCalendar.h"
#include "KaEdPop.h"
#include "KaException.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

enum TKaRequiredField : unsigned { rfYear = 1u << 0, rfMonth = 1u << 1, rfDay = 1u << 2 };
Q_DECLARE_FLAGS(TKaRequiredFields, TKaRequiredField)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKaRequiredFields)

using TKaGetDateEvent = std::function<void(TObject* Sender, QString& Value)>;

// ---- Reading a typed date, apart from any widget

struct TKaDateParseRules {
    TDateOrder Order = doMDY;
    // Two-digit years: 0 widens by today's century; above 0 by Epoch's
    // century, and by the next one for years below Epoch mod 100.
    int Epoch = 0;
    TKaRequiredFields Required = TKaRequiredFields(rfMonth) | rfDay;
    QString TodayString;
    TDateTime Today = 0;
    // The locale's short month names, January first.
    std::array<QString, 12> ShortMonthNames;
};

enum class TKaParsedKind { Empty, Today, Date };
struct TKaParsedDate {
    TKaParsedKind Kind = TKaParsedKind::Empty;
    TDateTime Date = 0;  // 0 for Empty
};

// Raises EKaDateEditError with the message the user sees.
TKaParsedDate ParseDateText(const QString& Text, const TKaDateParseRules& Rules);
std::array<QString, 12> ShortMonthNamesOf(const QLocale& Locale);
// The locale's short date format, made four-digit with ForceCentury.
QString DateEditFormat(const QLocale& Locale, bool ForceCentury);

// ---- The edit

class TKaCustomDateEdit : public TKaEdPopup {
    Q_OBJECT
public:
    // Clock: where "today" comes from; the system clock when null. The
    // field order is the locale's at construction.
    explicit TKaCustomDateEdit(TComponent* AOwner = nullptr, QWidget* Parent = nullptr, const TClock* AClock = nullptr);
    ~TKaCustomDateEdit() override;

    // Reads the text without changing it; parse errors propagate. A text
    // that still shows the date last set or read gives that date unchanged,
    // whatever its two-digit year would read as.
    TDateTime Date();
    void SetDate(TDateTime Value);
    // Reads Text into Date, showing it in the short format; raises on error.
    void ParseText(const QString& Text);
    QString FormatDate(TDateTime Value) const;

    void OpenPopup() override;
    void ClosePopup() override;
    // Null until the first opening.
    TKaCalendar* Calendar() const { return FCalendar; }

    // ---- Settings
    bool AllowIncDec() const { return FAllowIncDec; }
    void SetAllowIncDec(bool Value) { FAllowIncDec = Value; }
    int Epoch() const { return FEpoch; }
    void SetEpoch(int Value) { FEpoch = Value; }
    bool ForceCentury() const { return FForceCentury; }
    // Shows the date now in the edit in the new format.
    void SetForceCentury(bool Value);
    TKaCalColors* PopupCalColors() const { return FPopupCalColors.get(); }
    TFont* PopupCalFont() const { return FPopupCalFont.get(); }
    void SetPopupCalFont(const TFont* Value);
    int PopupCalHeight() const { return FPopupCalHeight; }
    void SetPopupCalHeight(int Value) { FPopupCalHeight = Value; }
    int PopupCalWidth() const { return FPopupCalWidth; }
    void SetPopupCalWidth(int Value) { FPopupCalWidth = Value; }
    // Also disables the button.
    void SetReadOnly(bool Value);
    TKaRequiredFields RequiredFields() const { return FRequiredFields; }
    void SetRequiredFields(TKaRequiredFields Value) { FRequiredFields = Value; }
    const QString& TodayString() const { return FTodayString; }
    void SetTodayString(const QString& Value) { FTodayString = Value; }
    TKaDayType WeekStarts() const { return FWeekStarts; }
    void SetWeekStarts(TKaDayType Value) { FWeekStarts = Value; }
    TDateOrder FieldOrder() const { return FFieldOrder; }

    TKaGetDateEvent OnGetDate;
    TNotifyEvent OnSetDate;
    TNotifyEvent OnExit;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TKaDateParseRules Rules() const;
    // Parses the text; on error puts the focus back and raises. Then
    // OnExit, unless the popup is open.
    void ExitStep();
    void ShowText(const QString& Text);
    void ReportError(const Exception& Error);
    void CreateCalendar();
    void RefocusEdit(int CursorPosition);
    void CalendarChanged(TDateTime Value);
    void CalendarKeyDown(int& Key, TShiftState Shift);
    void CalendarMouseDown(int X, int Y);

    const TClock* FClock;
    bool FAllowIncDec = true;
    int FEpoch;
    bool FForceCentury = false;
    std::unique_ptr<TKaCalColors> FPopupCalColors;
    std::unique_ptr<TFont> FPopupCalFont;
    int FPopupCalHeight = 140;
    int FPopupCalWidth = 200;
    TKaRequiredFields FRequiredFields = TKaRequiredFields(rfMonth) | rfDay;
    QString FTodayString;
    TKaDayType FWeekStarts = dtSunday;
    TDateOrder FFieldOrder;

    TDateTime FDate = 0;
    // The text last shown for FDate; until the user edits it, FDate stands.
    QString FShownText;
    bool FSilent = false;
    bool FInExit = false;             // the focus-out's exit step is running
    bool FEntered = false;            // has the focus, and no exit step ran since
    QPointer<TKaCalendar> FCalendar;  // the edit frees it; Qt may reparent it meanwhile
    int FSavedCursorPosition = 0;
    QCursor FSavedCursor;
};

class TKaDateEdit : public TKaCustomDateEdit {
    Q_OBJECT
public:
    using TKaCustomDateEdit::TKaCustomDateEdit;
};
