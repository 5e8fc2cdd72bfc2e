#pragma once

#include "Exception.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// Days since 30 December 1899: the whole part is the day, the fraction the
// time of day. For negative values the time is the absolute fraction, so
// -1.25 is 29 December 1899, 06:00 (not 18:00).
using TDateTime = double;

// Raised for a date or a time that does not exist.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Dates of the plain Gregorian calendar, years 1 to 9999.
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
// The date and the time together, the time added away from zero for days
// before 30 December 1899.
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// The time is rounded to the millisecond; a time that rounds up to a whole
// day reads as 00:00 of the next day, never as hour 24. Values outside years
// 1 to 9999 (and NaN or infinities) decode as 0/0/0 00:00:00.000.
void DecodeDate(TDateTime DateTime, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime DateTime, int& Hour, int& Min, int& Sec, int& MSec);

// 1 = Sunday ... 7 = Saturday; 0 for a value outside years 1 to 9999.
int DayOfWeek(TDateTime DateTime);
// The day alone (truncated toward 30 December 1899).
TDateTime DateOf(TDateTime DateTime);
// The time of day alone, always in [0, 1).
TDateTime TimeOf(TDateTime DateTime);

bool IsLeapYear(int Year);
// 28 to 31; 0 for a month outside 1 to 12.
int MonthDays(int Year, int Month);

// Local wall time to the millisecond: no time-zone conversion either way.
// FromQDateTime reads the date and time as the QDateTime shows them, whatever
// its timeSpec(). Values that do not convert give an invalid Qt value, or 0.
QDateTime ToQDateTime(TDateTime DateTime);
TDateTime FromQDateTime(const QDateTime& DateTime);
QDate ToQDate(TDateTime DateTime);
TDateTime FromQDate(const QDate& Date);
QTime ToQTime(TDateTime DateTime);
TDateTime FromQTime(const QTime& Time);

// Where code reads "now" from; tests hand it a TFixedClock.
class TClock {
public:
    virtual ~TClock();
    virtual TDateTime Now() const = 0;
};

class TSystemClock : public TClock {
public:
    TDateTime Now() const override;
};

class TFixedClock : public TClock {
public:
    explicit TFixedClock(TDateTime ANow = 0) : FNow(ANow) {}
    TDateTime Now() const override { return FNow; }
    void Set(TDateTime ANow) { FNow = ANow; }
    // Moves the clock on by Days (EncodeTime(0, 5, 0, 0) is five minutes).
    void Advance(TDateTime Days) { FNow += Days; }

private:
    TDateTime FNow;
};

// The process-wide system clock.
TClock& SystemClock();

// The system clock's local date and time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Formats with the old pattern language:
//   d dd          day of month         ddd dddd   short / long day name
//   ddddd         ShortDateFormat      dddddd     LongDateFormat
//   m mm          month (minutes right after an h token)
//   mmm mmmm      short / long month name
//   yy            two-digit year       yyyy       four-digit year
//   h hh          hour, 12-hour clock when the format holds am/pm, a/p or ampm
//   n nn  s ss    minutes, seconds     z zzz      milliseconds
//   t tt          ShortTimeFormat / LongTimeFormat
//   am/pm a/p     as written in the format, in the case written
//   ampm          the locale's AM or PM text
//   c             short date, then a blank and the long time unless midnight
//   / :           the locale's date and time separators
//   e ee  g gg    year in era, era name
//   '...' "..."   literal text
// Letters are case-insensitive; anything else is copied. An empty format
// means "c". Names and formats come from Locale; digits are always ASCII.
QString FormatDateTime(const QString& Format, TDateTime DateTime, const QLocale& Locale = QLocale());

// The locale's formats written in the old pattern language.
QString ShortDateFormat(const QLocale& Locale = QLocale());
QString LongDateFormat(const QLocale& Locale = QLocale());
QString ShortTimeFormat(const QLocale& Locale = QLocale());
QString LongTimeFormat(const QLocale& Locale = QLocale());
// The first separator in the locale's short date (time) format; '/' (':')
// when it has none.
QChar DateSeparator(const QLocale& Locale = QLocale());
QChar TimeSeparator(const QLocale& Locale = QLocale());

enum TDateOrder { doMDY, doDMY, doYMD };
// The order of the fields in the locale's short date format.
TDateOrder DateOrder(const QLocale& Locale = QLocale());
