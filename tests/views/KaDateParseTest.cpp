// Reading typed dates: one table of text to date or error message under a
// few locales, epochs and required fields, with today fixed at 15 March 2026.
#include "KaDateEdit.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Runs ParseDateText without a widget, so that each rule of reading can be checked as plain text
// in, and a date, an empty result or an exception out. A case names a locale, an epoch and the
// required fields; the test body turns these into parse rules and compares the outcome. Two
// smaller tests check the locale's field order and the display format separately. The three sets
// of required fields here are shared by the cases in the table.
const TKaRequiredFields MonthDay = TKaRequiredFields(rfMonth) | rfDay;
const TKaRequiredFields All = MonthDay | rfYear;
// With nothing required, each missing field is filled from today, so even empty text gives a date.
const TKaRequiredFields None = {};

// Holds plain pointers to its strings, so they must outlive the cases; literals do, and a built
// string needs static storage.
struct ParseCase {
    const char* locale;
    // Start of the hundred years for two-digit years: with 1950, "49" gives 2049 and "50" gives
    // 1950. With 0 and today in 2026, "99" gives 2099.
    int epoch;
    // Also decides which error appears: "XYZ 5" is a missing month when the month is required, but
    // an invalid month name when only the day is.
    TKaRequiredFields required;
    const char* text;
    // 0/0/0 with no error: no date (an empty text).
    int year, month, day;
    const char* error;  // null when a date is expected
};

// The expected date is always given as year, month, day, whatever order the locale uses in the
// text.
ParseCase Ok(const char* Locale, int Epoch, TKaRequiredFields Required, const char* Text, int Y, int M, int D)
{
    return {Locale, Epoch, Required, Text, Y, M, D, nullptr};
}

ParseCase Err(const char* Locale, int Epoch, TKaRequiredFields Required, const char* Text, const char* Error)
{
    return {Locale, Epoch, Required, Text, 0, 0, 0, Error};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. It makes a failing case show its locale, text and epoch.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.locale << " \"" << c.text << "\" epoch " << c.epoch; }

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCases, GiveTheDateOrTheError)
{
    const ParseCase& c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    TKaDateParseRules rules;
    rules.Order = DateOrder(locale);
    rules.Epoch = c.epoch;
    rules.Required = c.required;
    // The same today string is used for every locale, so "/" alone means today while "7/4/26"
    // still uses it as a separator.
    rules.TodayString = QStringLiteral("/");
    rules.Today = EncodeDate(2026, 3, 15);
    rules.ShortMonthNames = ShortMonthNamesOf(locale);
    // Month names such as "mär" and "déc." are not ASCII, so the text must be decoded as UTF-8.
    const QString text = QString::fromUtf8(c.text);
    // Checked before the year, because error cases also carry 0/0/0 and would otherwise look like
    // empty ones.
    if (c.error) {
        // Catches by hand instead of using EXPECT_THROW, so that the exact message can be
        // compared.
        try {
            ParseDateText(text, rules);
            ADD_FAILURE() << "no error";
        } catch (const EKaDateEditError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.error));
        }
        return;
    }
    const TKaParsedDate parsed = ParseDateText(text, rules);
    if (c.year == 0) {
        EXPECT_EQ(parsed.Kind, TKaParsedKind::Empty);
        EXPECT_EQ(parsed.Date, 0);
        return;
    }
    EXPECT_EQ(parsed.Date, EncodeDate(c.year, c.month, c.day));
}

// A number far too long for any integer type must end in the ordinary error, not in an overflow.
// It is a namespace constant because the case keeps only its c_str() pointer.
const std::string Digits200(200, '7');

// Some results need tracing. "2/32" with only the month required: 32 cannot be a day, so the day
// comes from today (15) and 32 is read as the year 2032. "/5" with nothing required skips the
// separator, takes 5 as the month and fills in day 15 and year 2026. "ju" fits June and July, and
// the earlier month wins. "0079" counts as the two-digit year 79, which epoch 1980 puts in 2079.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseCases,
    ::testing::Values(
        // Month-day-year.
        Ok("en_US", 2000, MonthDay, "7/4/26", 2026, 7, 4), Ok("en_US", 2000, MonthDay, "jul 4", 2026, 7, 4),
        Ok("en_US", 2000, MonthDay, "07-04-2026", 2026, 7, 4),
        Ok("en_US", 2000, MonthDay, "  7 ... 4 ;; 26 x", 2026, 7, 4),
        Err("en_US", 2000, MonthDay, "4", "Error: Day is required."),
        Err("en_US", 2000, MonthDay, "13/5/2026", "Error: Month Is Required."),
        // Two-digit years around the epoch.
        Ok("en_US", 1950, MonthDay, "1/2/49", 2049, 1, 2), Ok("en_US", 1950, MonthDay, "1/2/50", 1950, 1, 2),
        Ok("en_US", 2000, MonthDay, "1/2/99", 2099, 1, 2), Ok("en_US", 0, MonthDay, "1/2/99", 2099, 1, 2),
        Ok("en_US", 1980, MonthDay, "1/2/0079", 2079, 1, 2),
        // Empty texts and today.
        Ok("en_US", 2000, MonthDay, "", 0, 0, 0), Ok("en_US", 2000, None, "", 2026, 3, 15),
        Ok("en_US", 2000, MonthDay, "/", 2026, 3, 15), Err("en_US", 2000, All, "1/2", "Error: Year is required."),
        // Month names and their prefixes.
        Ok("en_US", 2000, MonthDay, "JA 5", 2026, 1, 5), Ok("en_US", 2000, MonthDay, "JUN 5 2027", 2027, 6, 5),
        Ok("en_US", 2000, MonthDay, "ju 5", 2026, 6, 5), Ok("en_US", 2000, MonthDay, "September 3, 2026", 2026, 9, 3),
        Err("en_US", 2000, MonthDay, "XYZ 5", "Error: Month Is Required."),
        Err("en_US", 2000, TKaRequiredFields(rfDay), "XYZ 5", "Error: Invalid Month Name. \"XYZ\""),
        Err("en_US", 2000, TKaRequiredFields(rfDay), "XYZW 5", "Error: Invalid Month Name. \"XYZ\""),
        // Fields that are missing take today's; a day past 31 is missing.
        Ok("en_US", 2000, TKaRequiredFields(rfMonth), "2/32", 2032, 2, 15), Ok("en_US", 2000, None, "/5", 2026, 5, 15),
        Err("en_US", 2000, MonthDay, "2/32/2026", "Error: Day is required."),
        Err("en_US", 2000, MonthDay, "2/0/2026", "Error: Day is required."),
        Err("en_US", 2000, MonthDay, "0/0/2026", "Error: Month Is Required."),
        // Tokens that are no numbers.
        Err("en_US", 2000, TKaRequiredFields(rfDay), "1A/2/2026", "Error: Invalid Month. \"1A\""),
        Err("en_US", 2000, TKaRequiredFields(rfMonth), "1/X/2026", "Error: Invalid Day. \"X\""),
        Err("en_US", 2000, MonthDay, "1/2/20X6", "Error: Invalid Year. \"20X6\""),
        // Dates that do not exist.
        Err("en_US", 2000, MonthDay, "2/29/2027", "Error: Invalid Date. \"2/29/2027\""),
        Ok("en_US", 2000, MonthDay, "2/29/2028", 2028, 2, 29),
        // The library's leap years: not 4000 nor its multiples.
        Err("en_US", 2000, MonthDay, "2/29/4000", "Error: Invalid Date. \"2/29/4000\""),
        Err("en_US", 2000, MonthDay, "2/29/8000", "Error: Invalid Date. \"2/29/8000\""),
        Ok("en_US", 2000, MonthDay, "2/29/2400", 2400, 2, 29), Ok("en_US", 2000, MonthDay, "2/28/4000", 4000, 2, 28),
        Err("en_US", 2000, MonthDay, "4/31/2026", "Error: Invalid Date. \"4/31/2026\""),
        Err("en_US", 2000, MonthDay, "1/1/99999", "Error: Invalid Date. \"1/1/99999\""),
        Err("en_US", 2000, MonthDay, "2026", "Error: Month Is Required."),
        Err("en_US", 2000, MonthDay, Digits200.c_str(), "Error: Month Is Required."),
        // Tokens left over are ignored.
        Ok("en_US", 2000, MonthDay, "1/2/3/4/5/6/7/8", 2003, 1, 2),
        // Day-month-year and year-month-day locales.
        Ok("de_DE", 2000, MonthDay, "31.12.2026", 2026, 12, 31),
        Ok("de_DE", 2000, MonthDay, "31. Dez. 2026", 2026, 12, 31), Ok("de_DE", 2000, MonthDay, "3 mär 26", 2026, 3, 3),
        Ok("fr_FR", 2000, MonthDay, "31 déc. 2026", 2026, 12, 31), Ok("en_GB", 1950, MonthDay, "1/2/49", 2049, 2, 1),
        Ok("sv_SE", 2000, MonthDay, "2026-12-31", 2026, 12, 31), Ok("sv_SE", 2000, MonthDay, "26 12 31", 2026, 12, 31),
        Err("sv_SE", 2000, MonthDay, "2026-13-01", "Error: Month Is Required.")));

// The parse cases depend on this order: "1/2/49" is 2 January in en_US but 1 February in en_GB.
TEST(DateOrderOfLocales, FollowsTheShortFormat)
{
    EXPECT_EQ(DateOrder(QLocale(QStringLiteral("en_US"))), doMDY);
    EXPECT_EQ(DateOrder(QLocale(QStringLiteral("de_DE"))), doDMY);
    EXPECT_EQ(DateOrder(QLocale(QStringLiteral("en_GB"))), doDMY);
    EXPECT_EQ(DateOrder(QLocale(QStringLiteral("sv_SE"))), doYMD);
}

// Only the year part of the format changes; month and day stay without leading zeros.
TEST(DateEditFormat, ForceCenturyMakesTwoDigitYearsFour)
{
    const QLocale us(QStringLiteral("en_US"));
    EXPECT_EQ(FormatDateTime(DateEditFormat(us, true), EncodeDate(2026, 7, 4), us), QStringLiteral("7/4/2026"));
    EXPECT_EQ(FormatDateTime(DateEditFormat(us, false), EncodeDate(2026, 7, 4), us), QStringLiteral("7/4/26"));
}

}  // namespace
