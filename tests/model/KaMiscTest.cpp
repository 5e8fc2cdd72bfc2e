/*
 * Checks the KaMisc helpers with GoogleTest: calendar arithmetic, mapping of times to grid lines,
 * text trimming and shortening, simple drawing, and the splitting of names and addresses. Many
 * tests walk a local table of cases, name the current row with SCOPED_TRACE so that a failure
 * shows its input, and compare the result with the expected column. Each test builds its own
 * images, canvases and contacts, and shares only constants and small pure helpers, so the order of
 * running does not matter. Some expected values record rules that differ from the platform's, such
 * as the leap years and the edges of a rectangle, so they must not be "corrected" from general
 * knowledge.
 */
#include "KaMisc.h"

#include "KaData.h"
#include "KaException.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A TDateTime counts days, with the time of day as the fraction, so one minute is 1/1440.
constexpr TDateTime Minute = 1.0 / 1440.0;

TDateTime Date(int y, int m, int d) { return EncodeDate(y, m, d); }

// Gives a bare time of day, a fraction below 1, which can be added to a Date() result to make a
// full moment.
TDateTime At(int h, int n) { return EncodeTime(h, n, 0, 0); }

// ---- Calendar

TEST(KaMiscCalendar, LeapYearsFollowTheLibraryRule)
{
    struct Case {
        int year;
        bool leap;
    };
    for (const Case c : {Case{1900, false},
                         {2000, true},
                         {2023, false},
                         {2024, true},
                         {2100, false},
                         {2400, true},
                         {4000, false},
                         {8000, false},
                         {12000, false},
                         {4004, true}}) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(KaMisc::IsLeapYear(c.year), c.leap);
    }
}

// A month outside 1 to 12 gives 0 days and does not raise. February of 4000 has 28 days, in line
// with the library's own leap rule, and year 100 is accepted, right above the limit the next test
// checks.
TEST(KaMiscCalendar, DaysInMonth)
{
    struct Case {
        int year, month, days;
    };
    for (const Case c : {Case{2024, 2, 29},
                         {2023, 2, 28},
                         {4000, 2, 28},
                         {2023, 13, 0},
                         {2023, 0, 0},
                         {2023, 1, 31},
                         {2023, 4, 30},
                         {2023, 6, 30},
                         {2023, 9, 30},
                         {2023, 11, 30},
                         {2023, 12, 31},
                         {100, 3, 31}}) {
        SCOPED_TRACE(QString("%1-%2").arg(c.year).arg(c.month).toStdString());
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
    }
}

TEST(KaMiscCalendar, YearsBelowOneHundredRaiseWithTheYearQuoted)
{
    // EXPECT_THROW would confirm the type only; catching by hand gives access to the message.
    // FAIL() is reached when the call returns normally, and it also leaves the test.
    try {
        DaysInMonth(99, 1);
        FAIL() << "no exception";
    } catch (const EKaDateException& e) {
        EXPECT_EQ(e.Message(), "Error: Invalid Year. \"99\"");
    }
    // DayOfYear adds up the months before the date's month: January needs none.
    EXPECT_EQ(DayOfYear(Date(50, 1, 20)), 20);
    // 1 March needs the lengths of January and February, so the month lookup for year 50 raises,
    // while the January date above never reaches it.
    EXPECT_THROW(DayOfYear(Date(50, 3, 1)), EKaDateException);
}

TEST(KaMiscCalendar, DayOfYear)
{
    // 31 days of January plus 28 of February plus 1 gives 60; the leap year on the next line gives
    // 61.
    EXPECT_EQ(DayOfYear(Date(2023, 3, 1)), 60);
    EXPECT_EQ(DayOfYear(Date(2024, 3, 1)), 61);
    EXPECT_EQ(DayOfYear(Date(2024, 12, 31)), 366);
    // The time of day must not push the count on: 18:00 on the last day is still day 365.
    EXPECT_EQ(DayOfYear(Date(2023, 12, 31) + At(18, 0)), 365);
    EXPECT_EQ(DayOfYear(Date(2024, 1, 1)), 1);
    // The platform calendar has 29 February 4000; the library's count skips it.
    EXPECT_EQ(DayOfYear(Date(4000, 3, 1)), 60);
}

// The month moves and the year carries in both directions; a day that the target month lacks is
// pulled back to its last day.
TEST(KaMiscCalendar, IncDateByMonths)
{
    struct Case {
        TDateTime from;
        int months;
        TDateTime expected;
    };
    // Going back 14 months from February 2025 crosses two year ends: 12 months lead to February
    // 2024, two more to December 2023. Stepping 31 March back by one month lands on 29 February,
    // not in early March. A step of 0 returns the same date.
    for (const Case c : {
             Case{Date(2024, 1, 31), 1, Date(2024, 2, 29)},
             {Date(2024, 3, 31), -1, Date(2024, 2, 29)},
             {Date(2024, 11, 15), 3, Date(2025, 2, 15)},
             {Date(2025, 2, 15), -14, Date(2023, 12, 15)},
             {Date(2024, 5, 10), 0, Date(2024, 5, 10)},
             {Date(2024, 5, 10), 12, Date(2025, 5, 10)},
             {Date(2024, 5, 10), -12, Date(2023, 5, 10)},
             {Date(2024, 1, 15), -1, Date(2023, 12, 15)},
             {Date(2024, 12, 15), 1, Date(2025, 1, 15)},
             {Date(3999, 2, 28), 12, Date(4000, 2, 28)},
             // The time of day is dropped.
             {Date(2024, 5, 10) + At(13, 30), 1, Date(2024, 6, 10)},
         }) {
        SCOPED_TRACE(FormatDateTime("yyyy-mm-dd", c.from).toStdString() + " + " + std::to_string(c.months));
        EXPECT_EQ(IncDateByMonths(c.from, c.months), c.expected);
    }
    // Whole years follow the same clamping: 29 February 2024 plus one year becomes 28 February
    // 2025, while four years back is a leap year again and keeps the 29th.
    EXPECT_EQ(IncDateByYears(Date(2024, 2, 29), 1), Date(2025, 2, 28));
    EXPECT_EQ(IncDateByYears(Date(2024, 2, 29), -4), Date(2020, 2, 29));
}

// The result is the latest day of the wanted kind that is not after the date, so the step back is
// 0 to 6 days. Wednesday 6 March with a Thursday start goes back six days to 29 February; a date
// already on the start day stays put.
TEST(KaMiscCalendar, StartOfWeek)
{
    const TDateTime saturday = Date(2024, 3, 9);
    const TDateTime sunday = Date(2024, 3, 3);
    const TDateTime wednesday = Date(2024, 3, 6);
    struct Case {
        TDateTime date;
        TKaDayType start;
        TDateTime expected;
    };
    for (const Case c : {
             Case{wednesday, dtSunday, Date(2024, 3, 3)},
             {sunday, dtMonday, Date(2024, 2, 26)},
             {Date(2024, 3, 4), dtMonday, Date(2024, 3, 4)},
             {saturday, dtSaturday, saturday},
             {saturday, dtSunday, saturday - 6},
             {sunday, dtSunday, sunday},
             {wednesday, dtThursday, Date(2024, 2, 29)},
             // The time of day stays.
             {wednesday + At(15, 0), dtMonday, Date(2024, 3, 4) + At(15, 0)},
             // Outside the days of the week: unchanged.
             {wednesday, static_cast<TKaDayType>(7), wednesday},
             {wednesday, static_cast<TKaDayType>(-1), wednesday},
         }) {
        SCOPED_TRACE(FormatDateTime("yyyy-mm-dd hh:nn", c.date).toStdString() + " start " + std::to_string(c.start));
        // Compared with a small tolerance because one row carries a time of day, and a fraction
        // such as 15/24 has no exact binary form.
        EXPECT_DOUBLE_EQ(GetStartOfWeek(c.date, c.start), c.expected);
    }
}

// The clock is passed in, so fixed dates can stand on either side of a century change. The result
// is the year rounded down to a hundred: 2099 gives 2000, 2100 gives 2100.
TEST(KaMiscCalendar, CurrentCenturyComesFromTheClock)
{
    EXPECT_EQ(GetCurrentCentury(TFixedClock(Date(2099, 12, 31))), 2000);
    EXPECT_EQ(GetCurrentCentury(TFixedClock(Date(2100, 1, 1))), 2100);
    EXPECT_EQ(GetCurrentCentury(TFixedClock(Date(1999, 6, 1))), 1900);
}

// ---- Time slots

TEST(KaMiscSlots, SlotTable)
{
    struct Case {
        TKaGranularity g;
        int minutes;
        int perHour;
    };
    for (const Case c : {Case{gr05Min, 5, 12},
                         {gr06Min, 6, 10},
                         {gr10Min, 10, 6},
                         {gr15Min, 15, 4},
                         {gr20Min, 20, 3},
                         {gr30Min, 30, 2},
                         {gr60Min, 60, 1},
                         // Out of the table: 30 minutes.
                         {static_cast<TKaGranularity>(7), 30, 2},
                         {static_cast<TKaGranularity>(-1), 30, 2}}) {
        SCOPED_TRACE(int(c.g));
        EXPECT_EQ(SlotMinutes(c.g), c.minutes);
        EXPECT_EQ(SlotsPerHour(c.g), c.perHour);
        EXPECT_DOUBLE_EQ(GranularityToTime(c.g), c.minutes / 1440.0);
        EXPECT_EQ(HourToLine(9, c.g), 9 * c.perHour);
    }
    EXPECT_DOUBLE_EQ(GranularityToTime(gr60Min), 1.0 / 24);
    // The hour is taken modulo 128.
    EXPECT_EQ(HourToLine(130, gr30Min), 4);
}

TEST(KaMiscSlots, StartAndEndLines)
{
    struct Case {
        TDateTime time;
        TKaGranularity g;
        int start, end;
    };
    for (const Case c : {
             Case{At(9, 0), gr15Min, 36, 35},
             {At(9, 0), gr30Min, 18, 17},
             {At(10, 0), gr30Min, 20, 19},
             {At(9, 10), gr30Min, 18, 18},
             {At(9, 29), gr30Min, 19, 18},
             {At(0, 0), gr30Min, 0, 0},  // -1 minute truncates towards zero
             {At(23, 59), gr60Min, 24, 23},
             {Date(2024, 3, 1) + At(9, 0), gr15Min, 36, 35},  // the day is ignored
             {At(9, 0), gr05Min, 108, 107},
             {At(9, 0), gr06Min, 90, 89},
         }) {
        SCOPED_TRACE(FormatDateTime("hh:nn", c.time).toStdString() + " g" + std::to_string(c.g));
        EXPECT_EQ(GetStartLine(c.time, c.g), c.start);
        EXPECT_EQ(GetEndLine(c.time, c.g), c.end);
    }
    // An event from 09:00 to 10:00 at 30 minutes covers lines 18 and 19.
    EXPECT_EQ(GetStartLine(At(9, 0), gr30Min), 18);
    EXPECT_EQ(GetEndLine(At(10, 0), gr30Min), 19);
}

TEST(KaMiscSlots, LineToStartTime)
{
    // The tolerance of 1e-12 day is less than a microsecond; it absorbs rounding in the fractions
    // without hiding a wrong minute.
    EXPECT_NEAR(LineToStartTime(9, gr60Min), At(9, 0), 1e-12);
    EXPECT_NEAR(LineToStartTime(19, gr30Min), At(9, 30), 1e-12);
    EXPECT_NEAR(LineToStartTime(48, gr30Min), 0, 1e-12);
    EXPECT_NEAR(LineToStartTime(49, gr30Min), At(0, 30), 1e-12);
    EXPECT_NEAR(LineToStartTime(37, gr15Min), At(9, 15), 1e-12);
    // Round trip of every line of a day at every granularity.
    for (TKaGranularity g : {gr05Min, gr06Min, gr10Min, gr15Min, gr20Min, gr30Min, gr60Min})
        for (int line = 0; line < 24 * SlotsPerHour(g); ++line)
            ASSERT_EQ(GetStartLine(LineToStartTime(line, g), g), line) << "g" << g << " line " << line;
}

TEST(KaMiscSlots, AlarmAdvanceAndTimeInRange)
{
    // The second argument picks the unit: 0 minutes, 1 hours, 2 days. With 3 or -1 the advance is
    // zero, whatever the amount.
    EXPECT_DOUBLE_EQ(GetAlarmAdvanceTime(15, 0), 15 * Minute);
    EXPECT_DOUBLE_EQ(GetAlarmAdvanceTime(2, 1), 2.0 / 24);
    EXPECT_DOUBLE_EQ(GetAlarmAdvanceTime(1, 2), 1.0);
    EXPECT_DOUBLE_EQ(GetAlarmAdvanceTime(5, 3), 0.0);
    EXPECT_DOUBLE_EQ(GetAlarmAdvanceTime(5, -1), 0.0);

    // The last argument decides about both ends at once: true counts the two limits as inside,
    // false leaves them out. Times strictly between them are inside even with false, as 10:30
    // shows.
    EXPECT_TRUE(TimeInRange(At(10, 0), At(10, 0), At(11, 0), true));
    EXPECT_FALSE(TimeInRange(At(10, 0), At(10, 0), At(11, 0), false));
    EXPECT_TRUE(TimeInRange(At(11, 0), At(10, 0), At(11, 0), true));
    EXPECT_FALSE(TimeInRange(At(11, 0), At(10, 0), At(11, 0), false));
    EXPECT_TRUE(TimeInRange(At(10, 30), At(10, 0), At(11, 0), false));
    EXPECT_FALSE(TimeInRange(At(9, 59), At(10, 0), At(11, 0), true));
}

// ---- Text

TEST(KaMiscText, StripString)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The literal with the mark before Ann is written in two pieces on purpose: a \x escape takes
    // in all hexadecimal digits that follow, and the A of Ann would be read as one of them.
    for (const Case c : {Case{"  (Ann)  ", "Ann"},
                         {"--", ""},
                         {"", ""},
                         {"Ann", "Ann"},
                         {", Lee ", "Lee"},
                         {"#12 Main St.", "12 Main St"},
                         {" a ", "a"},
                         {"\t9\n", "9"},
                         // Letters and digits of every script stay at either end.
                         {"été", "été"},
                         {"«Анна»", "Анна"},
                         {"(١٢)", "١٢"},  // Arabic-Indic digits
                         {"山田。", "山田"},
                         // A combining mark after a letter belongs to it; with no letter before it, it goes.
                         {"Jose\xcc\x81", "Jose\xcc\x81"},
                         {"Jose.\xcc\x81", "Jose"},
                         {"\xcc\x81"
                          "Ann",
                          "Ann"},
                         {"हिंदी ", "हिंदी"},
                         // Outside the Basic Multilingual Plane: a letter is kept whole, a symbol goes whole.
                         {"𐐀 ", "𐐀"},
                         {" 𠀋", "𠀋"},
                         {"😀Ann😀", "Ann"},
                         {"😀", ""}}) {
        SCOPED_TRACE(c.in);
        QString text = QString::fromUtf8(c.in);
        // The string is changed in place, so each row needs its own copy.
        StripString(text);
        EXPECT_EQ(text, QString::fromUtf8(c.out));
    }
}

// Every character 10 pixels wide.
int TenPixels(const QString& s) { return int(s.size()) * 10; }

// The minimum number of characters wins over the width. Dots are given up one at a time until the
// text fits, and when none are left the kept characters may still be wider than the limit.
TEST(KaMiscText, DisplayStringCutsWithDots)
{
    struct Case {
        const char16_t* text;
        int minChars, maxWidth;
        const char16_t* expected;
    };
    // With a limit of 70, 40 pixels remain beside the dots: four characters, "Meet". A minimum of
    // 6 makes "Meetin..." 90 wide, so two dots go and "Meetin." is exactly 70. A minimum of 10
    // leaves 100 pixels of text. In the accent row 30 pixels would hold three units, which splits
    // the second letter from its mark, so only one cluster of two units stays.
    for (const Case c : {
             Case{u"Meeting", 3, 70, u"Meeting"},  // fits exactly: unchanged, no dots
             {u"Meeting", 3, 200, u"Meeting"},
             {u"Meeting room", 3, 70, u"Meet..."},  // cut to 70 - 30 pixels, then the dots
             {u"Meeting room", 3, 75, u"Meet..."},
             {u"Meeting room", 6, 70, u"Meetin."},      // MinChars keeps 6: one dot goes again
             {u"Meeting room", 8, 70, u"Meeting "},     // 8 kept, all three dots dropped
             {u"Meeting room", 10, 70, u"Meeting ro"},  // no more than the three dots go again
             {u"Meeting room", 0, 20, u".."},
             {u"Meeting room", -5, 30, u"..."},
             // Cut between clusters only: a letter keeps its mark, a surrogate
             // pair stays whole (this measure counts UTF-16 units).
             {u"e\u0301e\u0301e\u0301e\u0301", 1, 60, u"e\u0301..."},
             {u"\U0001F600\U0001F600\U0001F600\U0001F600", 1, 60, u"\U0001F600..."},
             {u"\U0001F600\U0001F600\U0001F600\U0001F600", 2, 60, u"\U0001F600\U0001F600.."},
         }) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString() + " min " + std::to_string(c.minChars) + " max " + std::to_string(c.maxWidth));
        EXPECT_EQ(GetDisplayString(TenPixels, text, c.minChars, c.maxWidth), QString::fromUtf16(c.expected));
    }
}

// Cluster ends are offsets in UTF-16 units, each one past the cluster's last unit, so the final
// one equals the text's length and empty text has none. The three cluster functions are checked
// against the same list, which keeps them consistent with each other.
TEST(KaMiscText, ClustersKeepMarksSurrogatesAndSyllablesTogether)
{
    struct Case {
        const char16_t* text;
        std::vector<qsizetype> ends;
    };
    for (const Case& c : {
             Case{u"", {}},
             {u"abc", {1, 2, 3}},
             {u"e\u0301x", {2, 3}},                  // e with a combining acute
             {u"\U0001F600a", {2, 3}},               // a surrogate pair
             {u"\u0E2A\u0E27\u0E31", {1, 3}},        // Thai: a vowel sign stays on its letter
             {u"\u05E9\u05B8\u05C1\u05DC", {3, 4}},  // Hebrew: a letter with two points
         }) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ClusterEnds(text), c.ends);
        // Runs up to and including the text's size. For e, accent, x with ends 2 and 3, position 1
        // lies inside the first cluster and gives 0, position 2 gives 2, and position 3, past the
        // last unit, gives 3.
        for (qsizetype pos = 0; pos <= text.size(); ++pos) {
            // The start of the cluster holding pos: the last end at or before it.
            qsizetype start = 0;
            for (const qsizetype end : c.ends)
                if (end <= pos)
                    start = end;
            EXPECT_EQ(ClusterStart(text, pos), start) << "at " << pos;
        }
        const auto count = qsizetype(c.ends.size());
        // Goes one beyond the number of clusters to show that asking for too many returns the
        // whole text.
        for (qsizetype n = 0; n <= count + 1; ++n)
            EXPECT_EQ(LeftClusters(text, n), n == 0       ? QString()
                                             : n >= count ? text
                                                          : text.left(c.ends[size_t(n - 1)]))
                << n << " clusters";
    }
}

// Real font widths vary between machines, so this test states relations between the results, not
// an exact string.
TEST(KaMiscText, DisplayStringMeasuresWithTheCanvasFont)
{
    QImage image(200, 50, QImage::Format_RGB32);
    TCanvas canvas(&image);
    const QString text = "A rather long description";
    EXPECT_EQ(GetDisplayString(canvas, text, 2, 1000), text);
    // Room for the first words and the dots, measured with the same canvas, so the limit suits
    // whichever font is in use and is too small for the full text.
    const int max = canvas.TextWidth("A rather") + canvas.TextWidth("...");
    const QString cut = GetDisplayString(canvas, text, 2, max);
    EXPECT_LE(canvas.TextWidth(cut), max);
    EXPECT_LT(cut.size(), text.size());
    // The source text contains no dots, so stripping them from the end removes just what the
    // shortening added; what remains must be an unchanged beginning of the text.
    QString kept = cut;
    while (kept.endsWith('.'))
        kept.chop(1);
    EXPECT_TRUE(text.startsWith(kept)) << cut.toStdString();
    // Two is the minimum number of characters passed in above.
    EXPECT_GE(kept.size(), 2);
}

// The first colour goes to the left and top edges, the second to the right and bottom. The probes
// stay away from the corners, where both colours meet.
TEST(KaMiscText, BevelRectDrawsTopLeftThenBottomRight)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    // The edges are drawn at left + width and top + height, one pixel beyond what QRect::right()
    // and bottom() return (11 and 10 here).
    DrawBevelRect(canvas, QRect(2, 3, 10, 8), clRed, clBlue);  // right 12, bottom 11
    canvas.Release();
    // Reads a pixel back as a library colour, so it can be compared with the cl constants
    // directly.
    auto at = [&](int x, int y) { return FromQColor(image.pixelColor(x, y)); };
    EXPECT_EQ(at(2, 5), clRed);    // left edge
    EXPECT_EQ(at(6, 3), clRed);    // top edge
    EXPECT_EQ(at(12, 6), clBlue);  // right edge, at Right
    EXPECT_EQ(at(6, 11), clBlue);  // bottom edge, at Bottom
    EXPECT_EQ(at(6, 6), clWhite);  // inside untouched
    // The pen is not put back: it keeps the second colour, and a caller that draws on with the
    // same canvas has to set its own.
    EXPECT_EQ(canvas.Pen().Color(), clBlue);
}

TEST(KaMiscText, RectanglesAndIntegers)
{
    const QRect r(10, 20, 30, 40);  // left 10, top 20, right 40, bottom 60
    EXPECT_EQ(RectWidth(r), 30);
    EXPECT_EQ(RectHeight(r), 40);
    struct Case {
        QPoint p;
        bool inside;
    };
    // Left + width and top + height count as inside, so (40, 60) is in. QRect::contains() would
    // refuse that point, since its right and bottom are 39 and 59; the two are not
    // interchangeable.
    for (const Case c : {Case{{10, 20}, true},
                         {{40, 60}, true},
                         {{25, 40}, true},
                         {{9, 30}, false},
                         {{41, 30}, false},
                         {{20, 19}, false},
                         {{20, 61}, false}}) {
        SCOPED_TRACE(std::to_string(c.p.x()) + "," + std::to_string(c.p.y()));
        EXPECT_EQ(PointInRect(c.p, r), c.inside);
    }
    EXPECT_EQ(IntMin(3, -2), -2);
    EXPECT_EQ(IntMax(3, -2), 3);
}

TEST(KaMiscText, BaseBitmapsAreBuiltIn)
{
    for (const char* name : {"KATODAY", "KALEFTARROW", "KALEFTARROWS", "KARIGHTARROW", "KARIGHTARROWS", "KAREVERT",
                             "KABTNCAL", "KACHECKPAD", "KAUPARROW", "KADOWNARROW"}) {
        SCOPED_TRACE(name);
        const auto bitmap = LoadBaseBitmap(name);
        // Fatal on purpose: the lines below dereference the pointer, which is null for a name that
        // is not built in.
        ASSERT_NE(bitmap, nullptr);
        EXPECT_GT(bitmap->Height(), 0);
        EXPECT_GT(bitmap->Width(), 0);
        // The bottom-left pixel is the transparent colour the callers rely on.
        EXPECT_EQ(bitmap->TransparentColor(), clOlive);
    }
    EXPECT_EQ(LoadBaseBitmap("NOSUCHBITMAP"), nullptr);
    EXPECT_EQ(LoadBaseBitmap(""), nullptr);
}

// ---- Contacts

TEST(KaMiscContacts, DisplayName)
{
    TKaContacts contacts;
    TKaContact* lee = contacts.AddContact(1);
    lee->SetLastName("Lee");
    EXPECT_EQ(GetDisplayName(lee), "Lee");
    lee->SetFirstName("Ann");
    EXPECT_EQ(GetDisplayName(lee), "Lee, Ann");
    contacts.SetContactSort(csFirstLast);
    EXPECT_EQ(GetDisplayName(lee), "Ann Lee");

    TKaContact loose;  // in no list: last name first
    loose.SetFirstName("Bob");
    // A missing last name does not drop the separator, so the result starts with the comma.
    EXPECT_EQ(GetDisplayName(&loose), ", Bob");
    loose.SetLastName("Adams");
    EXPECT_EQ(GetDisplayName(&loose), "Adams, Bob");
}

// With a comma, the part before it is the last name and the rest the first name. Without one, the
// last word is the last name: "Mary Ann Lee" gives Lee and Mary Ann, while "van Dyke" stays
// together only because a comma follows it.
TEST(KaMiscContacts, ParseName)
{
    struct Case {
        const char* text;
        const char* last;
        const char* first;
    };
    for (const Case c : {Case{"Lee, Ann", "Lee", "Ann"},
                         {"Ann Lee", "Lee", "Ann"},
                         {"Mary Ann Lee", "Lee", "Mary Ann"},
                         {"Lee", "Lee", ""},
                         {"  Lee  ", "Lee", ""},
                         {"Lee,Ann", "Lee", "Ann"},
                         {"van Dyke, Jo Ann", "van Dyke", "Jo Ann"},
                         {"", "", ""},
                         {"(Ann Lee)", "Lee", "Ann"},
                         // Names in every language keep their letters at both ends.
                         {"Zoë Müller", "Müller", "Zoë"},
                         {"José", "José", ""},
                         {"Ana Jose\xcc\x81", "Jose\xcc\x81", "Ana"},
                         {"Łukasz Nowak", "Nowak", "Łukasz"},
                         {"Ørsted, Åse", "Ørsted", "Åse"},
                         {"Петрова, Анна", "Петрова", "Анна"},
                         {"Νίκος Παπάς", "Παπάς", "Νίκος"},
                         {"山田, 太郎", "山田", "太郎"},
                         {"𠀋山, 太𠀋", "𠀋山", "太𠀋"}}) {
        SCOPED_TRACE(c.text);
        TKaContact contact;
        // Both fields start filled, so the rows that expect an empty name prove that the parser
        // clears the field and does not merely skip it.
        contact.SetLastName("old");
        contact.SetFirstName("old");
        ParseName(&contact, c.text);
        EXPECT_EQ(contact.LastName(), c.last);
        EXPECT_EQ(contact.FirstName(), c.first);
    }
}

TEST(KaMiscContacts, ParseNameGoesThroughTheSetters)
{
    TKaResources resources;
    TKaResource* resource = resources.AddResource(1);
    TKaContact* contact = resource->Contacts()->AddContact(5);
    // The later check on Changed() means something only if the contact starts out unchanged.
    ASSERT_FALSE(contact->Changed());
    ParseName(contact, "Ann Lee");
    EXPECT_TRUE(contact->Changed());
    // The change must also reach the resource that holds the contact; writing the fields without
    // the setters would leave this flag unset.
    EXPECT_TRUE(resource->ContactsDirty());
}

// Text before a comma becomes the city. Of the rest, a last word starting with a digit becomes the
// zip and what is left the state. City and zip keep their old value when nothing matches, whereas
// the state is assigned each time, even to empty.
TEST(KaMiscContacts, ParseCityStateZip)
{
    struct Case {
        const char* text;
        const char* city;
        const char* state;
        const char* zip;
    };
    // City and Zip start as " old " to show which are assigned and that all are stripped.
    for (const Case c : {
             Case{"Springfield, IL 62704", "Springfield", "IL", "62704"},
             {"Springfield, Illinois", "Springfield", "Illinois", "old"},
             {"IL 62704", "old", "IL", "62704"},
             {"Springfield IL", "old", "Springfield IL", "old"},
             {"Springfield, IL 62704-1234", "Springfield", "IL", "62704-1234"},
             {"Springfield, IL ", "Springfield", "IL", "old"},  // stripped first: no trailing space
             {"London, W1A 1AA", "London", "W1A", "1AA"},       // any last word that starts with a digit
             {"  ", "old", "", "old"},
             // Places in every language keep their letters at both ends.
             {"Malmö, Skåne 21122", "Malmö", "Skåne", "21122"},
             {"Malmö", "old", "Malmö", "old"},
             {"Zürich, Züri 8001", "Zürich", "Züri", "8001"},
             {"Ørsted, Sjælland", "Ørsted", "Sjælland", "old"},
             {"Łódź, Łódzkie 90-001", "Łódź", "Łódzkie", "90-001"},
             {"São José, SC", "São José", "SC", "old"},
         }) {
        SCOPED_TRACE(c.text);
        QString city = " old ", state = " old ", zip = " old ";
        ParseCityStateZip(c.text, city, state, zip);
        EXPECT_EQ(city, c.city);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(zip, c.zip);
    }
}

}  // namespace

// Button glyphs: the bottom-left pixel's colour (the olive of the library's
// glyphs) is see-through, the drawing itself is not.
TEST(KaMiscGlyphTest, GlyphIconsSeeThroughTheirBackgroundColour)
{
    for (const char* name : {"KATODAY", "KALEFTARROW", "KABTNCAL"}) {
        SCOPED_TRACE(name);
        // Rendered through a pixmap and back to an image, so the check covers the transparency
        // that would actually be painted.
        const QImage image = LoadGlyphIcon(QString::fromLatin1(name)).pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
        // Counts fully opaque pixels, since an icon that is transparent everywhere would also pass
        // the corner check.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 0);
    }
    // An unknown name gives a null icon and does not raise.
    EXPECT_TRUE(LoadGlyphIcon(QStringLiteral("NOSUCHGLYPH")).isNull());
}
