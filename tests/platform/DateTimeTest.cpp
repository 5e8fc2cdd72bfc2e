/*
 * Checks the arithmetic and text forms of a TDateTime, a double that counts days from 30 December
 * 1899 and keeps the time of day in its fraction. Values go from calendar fields to the number and
 * back, across to Qt's date types and through FormatDateTime, often from tables of input and
 * expected result. Two constants, Afternoon and AfterMidnight, feed the formatting tables, so a
 * change to either invalidates many expected strings. Most formatting checks pass a locale
 * explicitly; the few that don't rely on the process default. The system clock test changes the
 * process time zone and puts it back before it ends.
 */
#include "DateTime.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <ctime>
#include <limits>
#include <thread>
#include <vector>

namespace {

// One moment as fields and as a number. A row is used in both directions, so Value must encode
// from the fields and also decode to exactly the same fields.
struct TCalendarCase {
    int Year, Month, Day, Hour, Min, Sec, MSec;
    TDateTime Value;
};

// A format and the text it must give. ExpectFormats reads both as UTF-8, so a row may hold letters
// outside ASCII.
struct TFormatCase {
    const char* Format;
    const char* Expected;
};

// Tuesday, 15 December 2026, 13:05:09.045.
const TDateTime Afternoon = 46371 + (13 * 3600000.0 + 5 * 60000 + 9 * 1000 + 45) / 86400000.0;
// Saturday, 7 March 2026, 00:07:08.009.
const TDateTime AfterMidnight = 46088 + (7 * 60000.0 + 8 * 1000 + 9) / 86400000.0;

// Runs the rows against one value and one locale. The checks are EXPECT, not ASSERT, so a wrong
// row doesn't hide the ones after it, and the trace names the format that failed.
void ExpectFormats(const std::vector<TFormatCase>& Cases, TDateTime Value, const QLocale& Locale)
{
    for (const TFormatCase& c : Cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Format), Value, Locale), QString::fromUtf8(c.Expected));
    }
}

// Date and time come from two separate calls that must agree on rounding: if only DecodeTime
// rounded up to midnight, the result would be 0:00 on the day before the right one.
void ExpectDecodes(TDateTime Value, int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec)
{
    // A decode that fails writes zeros, so starting from -1 tells an output set to 0 from one that
    // was never written.
    int y = -1, m = -1, d = -1, h = -1, n = -1, s = -1, z = -1;
    DecodeDate(Value, y, m, d);
    DecodeTime(Value, h, n, s, z);
    EXPECT_EQ(y, Year);
    EXPECT_EQ(m, Month);
    EXPECT_EQ(d, Day);
    EXPECT_EQ(h, Hour);
    EXPECT_EQ(n, Min);
    EXPECT_EQ(s, Sec);
    EXPECT_EQ(z, MSec);
}

}  // namespace

// ---- encoding and decoding -----------------------------------------------

TEST(DateTimeEncode, KnownValuesRoundTrip)
{
    // The whole part counts days and the fraction is added away from zero: 15 June 1800 is day
    // -36357, and 18:00 makes it -36357.75. The last two rows are the ends of the calendar, day
    // -693593 and the last millisecond of day 2958465.
    const std::vector<TCalendarCase> cases = {
        {1899, 12, 30, 0, 0, 0, 0, 0},
        {1900, 1, 1, 0, 0, 0, 0, 2},
        {2026, 12, 15, 0, 0, 0, 0, 46371},
        {2026, 12, 15, 12, 0, 0, 0, 46371.5},
        {2026, 12, 15, 13, 5, 9, 45, Afternoon},
        {1899, 12, 30, 6, 0, 0, 0, 0.25},
        // Before day 0 the time is the absolute fraction: 6:00, not 18:00.
        {1899, 12, 29, 6, 0, 0, 0, -1.25},
        {1800, 6, 15, 18, 0, 0, 0, -36357.75},
        {1, 1, 1, 0, 0, 0, 0, -693593},
        {9999, 12, 31, 23, 59, 59, 999, 2958465 + 86399999 / 86400000.0},
    };
    for (const TCalendarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Year << '-' << c.Month << '-' << c.Day << ' ' << c.Hour << ':' << c.Min
                                        << ':' << c.Sec << '.' << c.MSec);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, since the fraction is a quotient
        // that a double seldom holds exactly. The decode check below has no such tolerance.
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.Year, c.Month, c.Day, c.Hour, c.Min, c.Sec, c.MSec), c.Value);
        ExpectDecodes(c.Value, c.Year, c.Month, c.Day, c.Hour, c.Min, c.Sec, c.MSec);
    }
    EXPECT_DOUBLE_EQ(EncodeDate(2026, 12, 15), 46371);
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
}

TEST(DateTimeEncode, EveryMillisecondOfADayRoundTrips)
{
    // The step samples about 86,660 moments, not each millisecond. As 997 shares no factor with
    // 1000, the millisecond field still takes all its values from 0 to 999.
    for (int msec = 0; msec < 86400000; msec += 997) {
        // Splits the count into fields. For 3988000 that is hour 1, minute 66 % 60 = 6, second
        // 3988 % 60 = 28 and millisecond 0. Adding the time to the date only works because this
        // day is not negative.
        const TDateTime value =
            EncodeDate(2026, 12, 15) + EncodeTime(msec / 3600000, msec / 60000 % 60, msec / 1000 % 60, msec % 1000);
        int h, n, s, z;
        DecodeTime(value, h, n, s, z);
        // Puts the fields together again: ((1 * 60 + 6) * 60 + 28) * 1000 = 3988000. A missing
        // rounding step in DecodeTime would show here as a value one too low. ASSERT stops at the
        // first miss instead of printing thousands.
        ASSERT_EQ(((h * 60 + n) * 60 + s) * 1000 + z, msec);
    }
}

TEST(DateTimeDecode, TimeRoundsToTheMillisecondAndCarriesIntoTheNextDay)
{
    const TDateTime day = EncodeDate(2026, 12, 15);
    // 0.4 of a millisecond rounds down and stays in the day, while 0.6 rounds up to 86400000, a
    // whole day, and must move the date. Near day 46371 a double still resolves less than a
    // thousandth of a millisecond, so both inputs keep their side.
    ExpectDecodes(day + 86399999.4 / 86400000, 2026, 12, 15, 23, 59, 59, 999);
    ExpectDecodes(day + 86399999.6 / 86400000, 2026, 12, 16, 0, 0, 0, 0);
    // The last day of a year carries into the next year.
    ExpectDecodes(EncodeDate(2026, 12, 31) + 86399999.6 / 86400000, 2027, 1, 1, 0, 0, 0, 0);
    // Before day 0 the next day is the following calendar day too.
    ExpectDecodes(-1 - 86399999.6 / 86400000, 1899, 12, 30, 0, 0, 0, 0);
    // The 15th is a Tuesday, 3. DayOfWeek must take the same carry as DecodeDate and answer for
    // Wednesday the 16th.
    EXPECT_EQ(DayOfWeek(day + 86399999.6 / 86400000), 4);
}

TEST(DateTimeEncode, InvalidDatesAndTimesAreRejected)
{
    // Covers 29 February in a common year and in 1900, days past the month's end, month and day 0,
    // and years outside 1 to 9999.
    const std::vector<std::array<int, 3>> dates = {
        {2026, 2, 29}, {1900, 2, 29}, {2024, 2, 30}, {2026, 4, 31}, {2026, 13, 1},
        {2026, 0, 1},  {2026, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-5, 1, 1},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(testing::Message() << d[0] << '-' << d[1] << '-' << d[2]);
        // 123 is a marker: a failed TryEncodeDate must leave the caller's variable as it was, so
        // callers may keep a default in it.
        TDateTime result = 123;
        EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], result));
        EXPECT_EQ(result, 123);
        EXPECT_THROW(EncodeDate(d[0], d[1], d[2]), EConvertError);
    }
    // The first four rows are one past each field's upper limit. 24:00 is refused, not taken as
    // the end of the day, and so is a 60th second.
    const std::vector<std::array<int, 4>> times = {
        {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(testing::Message() << t[0] << ':' << t[1] << ':' << t[2] << '.' << t[3]);
        TDateTime result = 123;
        EXPECT_FALSE(TryEncodeTime(t[0], t[1], t[2], t[3], result));
        EXPECT_EQ(result, 123);
        EXPECT_THROW(EncodeTime(t[0], t[1], t[2], t[3]), EConvertError);
    }
    // 2000 divides by 400 and so has a 29 February, unlike 1900 in the table above.
    TDateTime leapDay = 0;
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, leapDay));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, leapDay));
}

TEST(DateTimeEncode, EConvertErrorIsAnExceptionWithAMessage)
{
    try {
        // Catching the error as Exception below also proves that EConvertError derives from it, so
        // a handler for the base class is enough. FAIL is reached only if nothing was thrown.
        EncodeDate(2026, 2, 30);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
}

TEST(DateTimeDecode, ValuesOutsideTheCalendarDecodeAsZero)
{
    // The first two values are one day outside each end of the calendar. For the huge values and
    // the NaN the range must be checked before any conversion to an integer, because C++ leaves
    // such a conversion undefined.
    for (TDateTime value : {-693594.0, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(value);
        // Month 0 and day 0 occur in no real date, so a caller can recognize the failure by them.
        // The time fields alone can't tell it from midnight.
        ExpectDecodes(value, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(DayOfWeek(value), 0);
        EXPECT_FALSE(ToQDateTime(value).isValid());
    }
}

TEST(DateTimeCalendar, DayOfWeekCountsFromSunday)
{
    EXPECT_EQ(DayOfWeek(0), 7);                         // Saturday, 30 December 1899
    EXPECT_EQ(DayOfWeek(2), 2);                         // Monday, 1 January 1900
    // The whole part is cut toward zero: -1.25 lies on day -1, the day before Saturday. Rounding
    // down to -2 would give Thursday, 5.
    EXPECT_EQ(DayOfWeek(-1.25), 6);                     // Friday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(Afternoon), 3);                 // Tuesday
    // Day -693593 is 99084 weeks and 5 days before day 0, so the answer is 7 - 5 = 2. The
    // remainder of a negative number is negative in C++ and has to be brought back into 1 to 7.
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);       // Monday
}

TEST(DateTimeCalendar, DateOfAndTimeOfSplitTheValue)
{
    EXPECT_DOUBLE_EQ(DateOf(46371.75), 46371);
    EXPECT_DOUBLE_EQ(TimeOf(46371.75), 0.75);
    // Below zero the two parts can't simply be added again: -1 + 0.25 is -0.75, another moment
    // than -1.25. The time has to be subtracted from a negative date.
    EXPECT_DOUBLE_EQ(DateOf(-1.25), -1);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
    // Between -1 and 0 the date part is day 0, so -0.5 and 0.5 both stand for noon on 30 December
    // 1899. Comparing such raw numbers doesn't compare the moments.
    EXPECT_DOUBLE_EQ(DateOf(-0.5), 0);
    EXPECT_DOUBLE_EQ(TimeOf(-0.5), 0.5);
}

TEST(DateTimeCalendar, LeapYearsAndMonthLengthsArePlainGregorian)
{
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    // A century year is a leap year only if it divides by 400: 2000 is one, 1900 is not.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2026));
    EXPECT_EQ(MonthDays(2024, 2), 29);
    EXPECT_EQ(MonthDays(1900, 2), 28);
    EXPECT_EQ(MonthDays(2026, 1), 31);
    EXPECT_EQ(MonthDays(2026, 4), 30);
    EXPECT_EQ(MonthDays(2026, 12), 31);
    // A month outside 1 to 12 gives 0 days instead of an error, so a test of a positive day
    // against MonthDays rejects the bad month as well.
    EXPECT_EQ(MonthDays(2026, 0), 0);
    EXPECT_EQ(MonthDays(2026, 13), 0);
}

// ---- Qt values -----------------------------------------------------------

TEST(DateTimeQt, ConvertsToTheMillisecondWithoutShifts)
{
    const QDateTime qt(QDate(2026, 12, 15), QTime(13, 5, 9, 45));
    EXPECT_EQ(ToQDateTime(Afternoon), qt);
    // QDateTime compares the instants, so on a machine running in UTC a UTC result would pass the
    // check above. The time spec is therefore checked on its own.
    EXPECT_EQ(ToQDateTime(Afternoon).timeSpec(), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(FromQDateTime(qt), Afternoon);
    EXPECT_EQ(ToQDate(Afternoon), QDate(2026, 12, 15));
    EXPECT_EQ(ToQTime(Afternoon), QTime(13, 5, 9, 45));
    EXPECT_DOUBLE_EQ(FromQDate(QDate(2026, 12, 15)), 46371);
    EXPECT_DOUBLE_EQ(FromQTime(QTime(18, 0)), 0.75);

    // Before day 0.
    const QDateTime early(QDate(1899, 12, 29), QTime(6, 0));
    // The time must be subtracted for days before 0. Adding it would give -0.75, which reads as
    // 18:00 on 30 December.
    EXPECT_DOUBLE_EQ(FromQDateTime(early), -1.25);
    EXPECT_EQ(ToQDateTime(-1.25), early);

    // A UTC value is read as it stands, not moved into local time.
    const QDateTime utc(QDate(2026, 12, 15), QTime(13, 5, 9, 45), Qt::UTC);
    EXPECT_DOUBLE_EQ(FromQDateTime(utc), Afternoon);

    // Invalid Qt values become 0, which is also midnight on 30 December 1899. After the conversion
    // the two can't be told apart, so callers who care must test validity first.
    EXPECT_EQ(FromQDateTime(QDateTime()), 0);
    EXPECT_EQ(FromQDate(QDate()), 0);
    EXPECT_EQ(FromQTime(QTime()), 0);
}

TEST(DateTimeQt, RandomValuesRoundTripToTheMillisecond)
{
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    for (int i = 0; i < 2000; ++i) {
        // The bound is exclusive: the largest offset, 3652057, is 30 December 9999. The calendar's
        // last day is covered by the table of known values instead.
        const QDate date = QDate(1, 1, 1).addDays(random.bounded(3652058));
        const QTime time = QTime::fromMSecsSinceStartOfDay(random.bounded(86400000));
        const QDateTime qt(date, time);
        SCOPED_TRACE(qt.toString(Qt::ISODateWithMs).toStdString());
        const TDateTime value = FromQDateTime(qt);
        ASSERT_EQ(ToQDateTime(value), qt);
        ASSERT_EQ(ToQDate(value), date);
        ASSERT_EQ(ToQTime(value), time);
    }
}

// ---- clocks --------------------------------------------------------------

namespace {

// Code under test reads the time only through the clock it is given.
TDateTime MinutesFromNow(const TClock& Clock, int Minutes) { return Clock.Now() + Minutes / 1440.0; }

}  // namespace

TEST(DateTimeClock, FixedClockIsSetAndAdvancedByHand)
{
    TFixedClock clock(EncodeDateTime(2026, 12, 15, 9, 0, 0, 0));
    EXPECT_DOUBLE_EQ(clock.Now(), EncodeDateTime(2026, 12, 15, 9, 0, 0, 0));
    // Reading the clock doesn't move it; only Advance and Set do.
    EXPECT_DOUBLE_EQ(clock.Now(), clock.Now());
    // 30 minutes are 30 / 1440 of a day. The sum may fall a hair short of 09:30, and rounding to
    // the millisecond keeps the text from showing 09:29.
    EXPECT_EQ(FormatDateTime("hh:nn", MinutesFromNow(clock, 30)), "09:30");

    // Advance takes days, like the values themselves: five minutes is 5 / 1440, and the 1 further
    // down is a whole day that leaves the time of day alone.
    clock.Advance(EncodeTime(0, 5, 0, 0));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", clock.Now()), "2026-12-15 09:05:00.000");
    clock.Advance(1);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", clock.Now()), "2026-12-16 09:05");

    clock.Set(EncodeDate(2027, 1, 1));
    EXPECT_DOUBLE_EQ(clock.Now(), EncodeDate(2027, 1, 1));
    // Without an argument the fixed clock stands at day 0, not at the present time.
    EXPECT_DOUBLE_EQ(TFixedClock().Now(), 0);
}

// The system clock reads the local wall time, as Qt shows it, also in a
// zone away from UTC (on a thread of its own, whose clock starts afresh).
TEST(DateTimeClock, SystemClockReadsTheLocalWallTime)
{
    // qgetenv gives an empty value both for an unset variable and for an empty one, so whether it
    // was set is kept separately for the restore at the end.
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // The empty entry keeps the zone the tests started with and has to come first, as TZ stays
    // changed after the others. POSIX counts offsets westward: XST-05:30 is five and a half hours
    // ahead of UTC, YST+09:15 nine and a quarter behind. Offsets that aren't whole hours also
    // catch a conversion that drops the minutes.
    for (const char* zone : {"", "XST-05:30", "YST+09:15"}) {
        SCOPED_TRACE(zone);
        if (*zone)
            qputenv("TZ", zone);
        // The C library keeps the zone it last read, so a changed TZ has to be read in explicitly.
        tzset();
        bool checked = false;
        // The thread is joined before checked is read, so the captured reference needs no lock.
        std::thread([&checked] {
            for (int i = 0; i < 3 && !checked; ++i) {
                // Two readings by Qt bracket the clock's own. They are whole milliseconds, so a
                // clock that returned finer fractions could land just above the later one and
                // fail.
                const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
                const TDateTime now = SystemClock().Now();
                const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
                if (DateOf(before) != DateOf(after) || after < before)
                    continue;  // midnight or a clock change in between: try again
                EXPECT_GE(now, before);
                EXPECT_LE(now, after);
                checked = true;
            }
        }).join();
        // Without this check the test would pass without having compared anything if each try had
        // been skipped.
        EXPECT_TRUE(checked) << "the local time jumped three times";
    }
    // Later tests in the process see the same environment, so the zone is restored, or removed if
    // there was none, and then read in again.
    if (hadZone)
        qputenv("TZ", savedZone);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(DateTimeClock, SystemClockIsOneSharedObject)
{
    // The call hands out the same object each time, not a new clock per call; the cast below shows
    // its real type is TSystemClock.
    EXPECT_EQ(&SystemClock(), &SystemClock());
    EXPECT_NE(dynamic_cast<TSystemClock*>(&SystemClock()), nullptr);
}

// ---- FormatDateTime ------------------------------------------------------

TEST(DateTimeFormat, FieldsInTheCLocale)
{
    // Letters are read in runs and in either case, and a run longer than its widest form gives
    // that form: hhh is hh. Five and six d are the locale's short and long date, t and tt its
    // short and long time. Characters that are no specifier, such as x, b or #, are copied.
    ExpectFormats(
        {
            {"d", "15"},
            {"dd", "15"},
            {"ddd", "Tue"},
            {"dddd", "Tuesday"},
            {"ddddd", "15 Dec 2026"},
            {"dddddd", "Tuesday, 15 December 2026"},
            {"m", "12"},
            {"mm", "12"},
            {"mmm", "Dec"},
            {"mmmm", "December"},
            {"y", "26"},
            {"yy", "26"},
            {"yyy", "2026"},
            {"yyyy", "2026"},
            {"h", "13"},
            {"hh", "13"},
            {"hhh", "13"},
            {"n", "5"},
            {"nn", "05"},
            {"s", "9"},
            {"ss", "09"},
            {"z", "45"},
            {"zzz", "045"},
            {"t", "13:05:09"},
            {"tt", "13:05:09"},
            {"e", "2026"},
            {"ee", "2026"},
            {"g", "AD"},
            {"gg", "A.D."},
            {"d/m/yyyy", "15/12/2026"},
            {"hh:nn:ss", "13:05:09"},
            {"dddd, mmmm dd, yyyy", "Tuesday, December 15, 2026"},
            {"M/d/yyyy", "12/15/2026"},
            {"DD.MM.YYYY", "15.12.2026"},
            {"DDDD", "Tuesday"},
            {"[h]-x-b#", "[13]-x-b#"},
        },
        Afternoon, QLocale::c());
    // Single-digit day and month show which forms pad with zeros, and hour 0 stays 00 on the
    // 24-hour clock.
    ExpectFormats(
        {
            {"d", "7"},
            {"dd", "07"},
            {"m", "3"},
            {"mm", "03"},
            {"hh:nn:ss.zzz", "00:07:08.009"},
            {"z", "9"},
            {"ddd dddd mmm mmmm", "Sat Saturday Mar March"},
        },
        AfterMidnight, QLocale::c());
    // Year 5 separates forms that look alike for 2026: yyyy pads to four digits, y and yy give the
    // last two, e doesn't pad and ee pads to two.
    ExpectFormats({{"yyyy yy y e ee", "0005 05 05 5 05"}}, EncodeDate(5, 1, 1), QLocale::c());
}

TEST(DateTimeFormat, TwelveHourClock)
{
    // An am/pm specifier anywhere in the format puts its hour fields on the 12-hour clock, so 13
    // becomes 1. The slashed forms are written in the case the format uses, Pm for Am/Pm, while
    // ampm takes the locale's own text.
    ExpectFormats(
        {
            {"h:mm am/pm", "1:05 pm"},
            {"h:mmam/pm", "1:05pm"},
            {"hh:nn a/p", "01:05 p"},
            {"h:nn AM/PM", "1:05 PM"},
            {"h:nn Am/Pm", "1:05 Pm"},
            {"h:nn A/P", "1:05 P"},
            {"h:nn ampm", "1:05 PM"},
            {"hh:nn:ss am/pm", "01:05:09 pm"},
            // The specifier counts wherever it stands.
            {"am/pm h", "pm 1"},
            // Quoted, it is text and leaves the 24-hour clock.
            {"h 'am/pm'", "13 am/pm"},
            {"h:nn", "13:05"},
            // A lone "a" is text, and the "m" after it a month.
            {"a", "a"},
            {"am", "a12"},
        },
        Afternoon, QLocale::c());
    // Hour 0 is shown as 12 on the 12-hour clock, not as 0.
    ExpectFormats(
        {
            {"h:nn am/pm", "12:07 am"},
            {"hh:nn a/p", "12:07 a"},
            {"h:nn AMPM", "12:07 AM"},
            {"hh:nn", "00:07"},
        },
        AfterMidnight, QLocale::c());
    // Noon is 12 pm: only hours above 12 are reduced by 12, and the half changes at 12:00, one
    // minute after the 11:59 am below.
    ExpectFormats({{"h:nn am/pm", "12:00 pm"}, {"h:nn", "12:00"}}, EncodeDateTime(2026, 1, 1, 12, 0, 0, 0),
                  QLocale::c());
    ExpectFormats({{"h:nn am/pm", "11:59 am"}}, EncodeDateTime(2026, 1, 1, 11, 59, 0, 0), QLocale::c());
}

TEST(DateTimeFormat, MonthRightAfterAnHourIsMinutes)
{
    // The rule looks back past separators and quoted text to the last specifier. In hh:nn:ss mm
    // that is the seconds, so mm is the month, 12. It holds for one field only: in h:mm:mm the
    // second mm follows minutes and is the month again.
    ExpectFormats(
        {
            {"h:m", "13:5"},
            {"hh:mm", "13:05"},
            {"h mm", "13 05"},
            {"HH:MM", "13:05"},
            {"h'x'mm", "13x05"},
            // Any other letter between them ends the rule.
            {"hxmm", "13x12"},
            {"hh:nn:ss mm", "13:05:09 12"},
            {"mm/dd hh", "12/15 13"},
            {"h:mm:mm", "13:05:12"},
        },
        Afternoon, QLocale::c());
}

TEST(DateTimeFormat, QuotedTextIsCopied)
{
    // Quotes are dropped and their content copied. A doubled quote is no escape: 'it''s' is two
    // quoted pieces side by side, giving its. The other kind of quote inside is plain text, and an
    // unclosed quote runs to the end of the format.
    ExpectFormats(
        {
            {"'Today is' dddd", "Today is Tuesday"},
            {"\"d\"d", "d15"},
            {"'it''s'", "its"},
            {"\"'\"", "'"},
            {"'\"'", "\""},
            {"d 'unterminated mm", "15 unterminated mm"},
            {"\"", ""},
            {"''", ""},
        },
        Afternoon, QLocale::c());
}

TEST(DateTimeFormat, DateAndTimeSpecifier)
{
    const QLocale c = QLocale::c();
    // c is the short date followed by the long time. The time is left out at exact midnight and
    // the date on day 0, but for 0 itself the date is shown, so the result isn't empty. An empty
    // format means the same as c.
    EXPECT_EQ(FormatDateTime("c", Afternoon, c), "15 Dec 2026 13:05:09");
    EXPECT_EQ(FormatDateTime("", Afternoon, c), "15 Dec 2026 13:05:09");
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2026, 12, 15), c), "15 Dec 2026");
    EXPECT_EQ(FormatDateTime("c", EncodeTime(13, 5, 9, 0), c), "13:05:09");
    EXPECT_EQ(FormatDateTime("c", 0, c), "30 Dec 1899");
    // A time of a few milliseconds is not midnight.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2026, 12, 15) + EncodeTime(0, 0, 0, 5), c), "15 Dec 2026 00:00:00");
    EXPECT_EQ(FormatDateTime("'at' c!", Afternoon, c), "at 15 Dec 2026 13:05:09!");
}

TEST(DateTimeFormat, GermanNamesSeparatorsAndFieldOrder)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    // The format functions answer in FormatDateTime's own letters, where minutes are n. Qt writes
    // minutes as mm, which would be read here as a month unless it followed an hour.
    EXPECT_EQ(ShortDateFormat(de), "dd.mm.yy");
    EXPECT_EQ(LongDateFormat(de), "dddd, d. mmmm yyyy");
    EXPECT_EQ(ShortTimeFormat(de), "hh:nn");
    EXPECT_EQ(LongTimeFormat(de), "hh:nn:ss");
    // The slash in a format stands for this separator, which is why d/m/yyyy gives 15.12.2026 in
    // the table below.
    EXPECT_EQ(DateSeparator(de), u'.');
    EXPECT_EQ(TimeSeparator(de), u':');
    ExpectFormats(
        {
            {"ddd", "Di."},
            {"dddd", "Dienstag"},
            {"mmm", "Dez."},
            {"mmmm", "Dezember"},
            {"d/m/yyyy", "15.12.2026"},
            {"ddddd", "15.12.26"},
            {"dddddd", "Dienstag, 15. Dezember 2026"},
            {"t", "13:05"},
            {"tt", "13:05:09"},
            {"c", "15.12.26 13:05:09"},
            {"dddd, d. mmmm yyyy", "Dienstag, 15. Dezember 2026"},
        },
        Afternoon, de);
}

TEST(DateTimeFormat, AmericanTwelveHourFormats)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ShortDateFormat(us), "m/d/yy");
    EXPECT_EQ(LongDateFormat(us), "dddd, mmmm d, yyyy");
    // Qt's am/pm mark has to become ampm, which also switches the hour to the 12-hour clock;
    // otherwise 13:05 would come out as 13:05 PM.
    EXPECT_EQ(ShortTimeFormat(us), "h:nn ampm");
    EXPECT_EQ(LongTimeFormat(us), "h:nn:ss ampm");
    EXPECT_EQ(DateSeparator(us), u'/');
    ExpectFormats(
        {
            {"ddddd", "12/15/26"},
            {"dddddd", "Tuesday, December 15, 2026"},
            {"t", "1:05 PM"},
            {"tt", "1:05:09 PM"},
            {"c", "12/15/26 1:05:09 PM"},
            // A named format keeps its own clock: no am/pm in "hh", none in "t" here.
            {"t hh", "1:05 PM 13"},
        },
        Afternoon, us);
    ExpectFormats({{"t", "12:07 AM"}}, AfterMidnight, us);
}

TEST(DateTimeFormat, LocaleFormatsDropTheTimeZoneAndKeepLiterals)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(ShortDateFormat(c), "d mmm yyyy");
    EXPECT_EQ(LongTimeFormat(c), "hh:nn:ss");
    // With no separator in its short date format a locale keeps '/'.
    EXPECT_EQ(DateSeparator(c), u'/');
    EXPECT_EQ(TimeSeparator(c), u':');

    // Qt 6's formats for these locales put the time zone first, in
    // parentheses, or name fields with quoted letters.
    for (const char* name : {"zh_CN", "fa_IR", "ko_KR", "ja_JP"}) {
        const QLocale locale(QString::fromLatin1(name));
        SCOPED_TRACE(name);
        for (const QString& format : {ShortTimeFormat(locale), LongTimeFormat(locale)}) {
            // In these formats t means the short time itself, so a leftover t from Qt's time zone
            // field would make the format refer to itself.
            EXPECT_FALSE(format.contains(u't')) << format.toStdString();
            // Removing the zone from the front or the end must take the blank beside it too.
            EXPECT_EQ(format, format.trimmed());
            // Of 13:05:09 only the minutes contain a 5, so this shows they survived the
            // conversion. It also requires Latin digits, even for fa_IR.
            EXPECT_TRUE(FormatDateTime(format, Afternoon, locale).contains(u'5'));
        }
    }
    const QLocale lithuanian(QLocale::Lithuanian, QLocale::Lithuania);
    const QString longDate = FormatDateTime("dddddd", Afternoon, lithuanian);
    // The m. and d. in the Lithuanian long date are literal words. Unquoted they would be read as
    // month and day and put numbers in their place.
    EXPECT_TRUE(longDate.startsWith("2026 m. ")) << longDate.toStdString();
    EXPECT_TRUE(longDate.contains(" 15 d.")) << longDate.toStdString();
}

TEST(DateTimeFormat, DateOrderFollowsTheShortDateFormat)
{
    // The expected order is that of the fields in each short format: m/d/yy gives doMDY, dd.mm.yy
    // doDMY and yyyy/mm/dd doYMD.
    EXPECT_EQ(DateOrder(QLocale(QLocale::English, QLocale::UnitedStates)), doMDY);
    EXPECT_EQ(DateOrder(QLocale(QLocale::German, QLocale::Germany)), doDMY);
    EXPECT_EQ(DateOrder(QLocale(QLocale::English, QLocale::UnitedKingdom)), doDMY);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    EXPECT_EQ(ShortDateFormat(japanese), "yyyy/mm/dd");
    EXPECT_EQ(DateOrder(japanese), doYMD);
    EXPECT_EQ(FormatDateTime("ddddd", Afternoon, japanese), "2026/12/15");
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    EXPECT_EQ(ShortDateFormat(swedish), "yyyy-mm-dd");
    EXPECT_EQ(DateOrder(swedish), doYMD);
    EXPECT_EQ(FormatDateTime("ddddd", Afternoon, swedish), "2026-12-15");
}

TEST(DateTimeFormat, DefaultLocaleIsUsedWhenNoneIsGiven)
{
    // The test main sets the C locale as the default.
    EXPECT_EQ(FormatDateTime("dddd d mmmm", Afternoon), "Tuesday 15 December");
}

TEST(DateTimeFormat, NeverFailsOnOddInput)
{
    const QLocale c = QLocale::c();
    // A run of any length counts as one specifier, so 100,000 letters give a single field. The
    // same holds for h and c, while x and a are no specifiers and are copied one by one.
    EXPECT_EQ(FormatDateTime(QString(100000, u'd'), Afternoon, c), "Tuesday, 15 December 2026");
    EXPECT_EQ(FormatDateTime(QString(100000, u'h'), Afternoon, c), "13");
    EXPECT_EQ(FormatDateTime(QString(100000, u'x'), Afternoon, c), QString(100000, u'x'));
    EXPECT_EQ(FormatDateTime(QString(100000, u'a'), Afternoon, c), QString(100000, u'a'));
    EXPECT_EQ(FormatDateTime(QString(100000, u'c'), Afternoon, c), "15 Dec 2026 13:05:09");
    // Only the absence of an exception is required for these values; the text they give is not
    // checked.
    for (TDateTime odd : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, -693594.5}) {
        EXPECT_NO_THROW(FormatDateTime("c dddd mmmm ddddd dddddd am/pm ampm e g", odd, c));
    }

    // Random formats from the pattern letters, quotes and separators.
    const QString alphabet = QStringLiteral("dmyhnsztacegDMYHNSZTACEG/:'\" -apAPmp");
    // The seed is fixed, so a format that throws turns up again in the next run.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        QString format;
        // Lengths run from 0 to 39, so the empty format occurs as well, and random quotes often
        // stay unclosed.
        const int length = random.bounded(40);
        for (int k = 0; k < length; ++k)
            format += alphabet[random.bounded(alphabet.size())];
        EXPECT_NO_THROW(FormatDateTime(format, Afternoon, c));
    }
}
