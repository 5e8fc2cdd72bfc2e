#include "DateTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr qint64 MSecsPerDay = 24 * 60 * 60 * 1000;
// QDate's Julian day of 30 December 1899, day 0.
constexpr qint64 JulianDayOfZero = 2415019;
// 1 January 0001 and 31 December 9999.
constexpr qint64 FirstDay = -693593;
constexpr qint64 LastDay = 2958465;

// A value split into its calendar fields, after rounding to the millisecond.
struct TDecoded {
    bool Valid = false;
    qint64 Day = 0;  // days since 30 December 1899, after the carry
    int Year = 0;
    int Month = 0;
    int DayOfMonth = 0;
    int Hour = 0;
    int Min = 0;
    int Sec = 0;
    int MSec = 0;
    int DayOfWeek = 0;  // 1 = Sunday
};

TDecoded Decode(TDateTime DateTime)
{
    TDecoded result;
    if (!std::isfinite(DateTime))
        return result;
    const double whole = std::trunc(DateTime);
    // Checked before the conversion to an integer, which would overflow.
    if (whole < FirstDay - 1 || whole > LastDay)
        return result;
    qint64 day = static_cast<qint64>(whole);
    qint64 msec = std::llround(std::fabs(DateTime - whole) * MSecsPerDay);
    // A fraction that rounds to a whole day is the next day's midnight: the
    // "next" day is the following calendar day also for negative values,
    // whose time counts forward from the start of their day.
    if (msec >= MSecsPerDay) {
        ++day;
        msec -= MSecsPerDay;
    }
    if (day < FirstDay || day > LastDay)
        return result;

    const QDate date = QDate::fromJulianDay(day + JulianDayOfZero);
    result.Valid = true;
    result.Day = day;
    result.Year = date.year();
    result.Month = date.month();
    result.DayOfMonth = date.day();
    result.DayOfWeek = date.dayOfWeek() % 7 + 1;  // Qt: 1 = Monday ... 7 = Sunday
    result.Hour = static_cast<int>(msec / 3600000);
    result.Min = static_cast<int>(msec / 60000 % 60);
    result.Sec = static_cast<int>(msec / 1000 % 60);
    result.MSec = static_cast<int>(msec % 1000);
    return result;
}

// The time goes away from zero, so that a day before 30 December 1899 keeps
// its time as the absolute fraction.
TDateTime Compose(TDateTime Date, TDateTime Time) { return Date < 0 ? Date - Time : Date + Time; }

// ---- FormatDateTime ------------------------------------------------------

// The top-level format and one level of named formats inside it (c, ddddd,
// dddddd, t, tt); anything deeper expands to nothing, so a locale format
// that names itself cannot recurse.
constexpr int MaxFormatLevel = 2;

enum class TTokenKind {
    Text,
    Year,
    EraYear,
    EraName,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    MSec,
    NamedTime,      // t, tt
    AmPmAsWritten,  // am/pm, a/p: Text holds the specifier as written
    AmPmLocale,     // ampm
    DateAndTime,    // c
    DateSep,
    TimeSep,
};

struct TToken {
    TTokenKind Kind;
    int Count = 0;
    QString Text;
};

bool IsAsciiLetter(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

char16_t AsciiUpper(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= 'a' && u <= 'z') ? char16_t(u - 'a' + 'A') : u;
}

void AddText(std::vector<TToken>& Tokens, const QString& Text)
{
    if (Text.isEmpty())
        return;
    if (!Tokens.empty() && Tokens.back().Kind == TTokenKind::Text)
        Tokens.back().Text += Text;
    else
        Tokens.push_back({TTokenKind::Text, 0, Text});
}

bool MatchesAt(const QString& Format, int Pos, QLatin1String What)
{
    return QStringView(Format).mid(Pos, What.size()).compare(What, Qt::CaseInsensitive) == 0;
}

std::optional<TTokenKind> LetterKind(char16_t Letter)
{
    switch (Letter) {
    case u'Y': return TTokenKind::Year;
    case u'E': return TTokenKind::EraYear;
    case u'G': return TTokenKind::EraName;
    case u'M': return TTokenKind::Month;
    case u'D': return TTokenKind::Day;
    case u'H': return TTokenKind::Hour;
    case u'N': return TTokenKind::Minute;
    case u'S': return TTokenKind::Second;
    case u'Z': return TTokenKind::MSec;
    case u'T': return TTokenKind::NamedTime;
    case u'C': return TTokenKind::DateAndTime;
    default: return std::nullopt;
    }
}

// At an 'a': "am/pm", "a/p" or "ampm", else the letter itself. Returns the
// characters used.
int AddAmPm(std::vector<TToken>& Tokens, const QString& Format, int Pos)
{
    if (MatchesAt(Format, Pos, QLatin1String("am/pm"))) {
        Tokens.push_back({TTokenKind::AmPmAsWritten, 0, Format.mid(Pos, 5)});
        return 5;
    }
    if (MatchesAt(Format, Pos, QLatin1String("a/p"))) {
        Tokens.push_back({TTokenKind::AmPmAsWritten, 0, Format.mid(Pos, 3)});
        return 3;
    }
    if (MatchesAt(Format, Pos, QLatin1String("ampm"))) {
        Tokens.push_back({TTokenKind::AmPmLocale, 0, {}});
        return 4;
    }
    AddText(Tokens, Format.mid(Pos, 1));
    return 1;
}

std::vector<TToken> Tokenize(const QString& Format)
{
    std::vector<TToken> tokens;
    // The last letter token, upper case: "m" right after an "h" is minutes.
    char16_t lastLetter = ' ';
    const int length = Format.size();
    int pos = 0;
    while (pos < length) {
        const QChar c = Format[pos];
        if (c == u'\'' || c == u'"') {
            int end = Format.indexOf(c, pos + 1);
            if (end < 0)
                end = length;  // an unterminated quote runs to the end
            AddText(tokens, Format.mid(pos + 1, end - pos - 1));
            pos = end + 1;
            continue;
        }
        if (c == u'/' || c == u':') {
            tokens.push_back({c == u'/' ? TTokenKind::DateSep : TTokenKind::TimeSep, 0, {}});
            ++pos;
            continue;
        }
        if (!IsAsciiLetter(c)) {
            AddText(tokens, QString(c));
            ++pos;
            continue;
        }

        char16_t letter = AsciiUpper(c);
        if (letter == u'M' && lastLetter == u'H')
            letter = u'N';
        lastLetter = letter;
        if (letter == u'A') {
            pos += AddAmPm(tokens, Format, pos);
        } else if (const std::optional<TTokenKind> kind = LetterKind(letter)) {
            // A run of the same letter, in any case, is one token.
            int count = 1;
            while (pos + count < length && AsciiUpper(Format[pos + count]) == AsciiUpper(c))
                ++count;
            tokens.push_back({*kind, count, {}});
            pos += count;
        } else {
            // Letters without a meaning are copied one at a time.
            AddText(tokens, QString(c));
            ++pos;
        }
    }
    return tokens;
}

struct TFormatContext {
    const QLocale& Locale;
    TDecoded Value;
};

QString Number(int Value, int MinDigits) { return QString::number(Value).rightJustified(MinDigits, u'0'); }

void AppendFormat(QString& Out, const QString& Format, const TFormatContext& Context, int Level);

void AppendNamedFormat(QString& Out, const QString& Format, const TFormatContext& Context, int Level)
{
    if (Level + 1 < MaxFormatLevel)
        AppendFormat(Out, Format, Context, Level + 1);
}

// Qt numbers days of the week from Monday.
int QtDayOfWeek(int DayOfWeek) { return DayOfWeek == 1 ? 7 : DayOfWeek - 1; }

void AppendDateAndTime(QString& Out, const TFormatContext& Context, int Level)
{
    const TDecoded& v = Context.Value;
    const bool midnight = v.Hour == 0 && v.Min == 0 && v.Sec == 0 && v.MSec == 0;
    // A bare time (day 0 with a time) shows no date.
    if (v.Day != 0 || midnight)
        AppendNamedFormat(Out, ShortDateFormat(Context.Locale), Context, Level);
    if (!midnight) {
        if (v.Day != 0)
            Out += u' ';
        AppendNamedFormat(Out, LongTimeFormat(Context.Locale), Context, Level);
    }
}

void AppendToken(QString& Out, const TToken& Token, bool TwelveHour, const TFormatContext& Context, int Level)
{
    const TDecoded& v = Context.Value;
    const QLocale& locale = Context.Locale;
    switch (Token.Kind) {
    case TTokenKind::Text: Out += Token.Text; break;
    case TTokenKind::Year: Out += Token.Count <= 2 ? Number(v.Year % 100, 2) : Number(v.Year, 4); break;
    case TTokenKind::EraYear:
        // Plain Gregorian: the year in the era is the year.
        Out += Number(v.Year, Token.Count >= 2 ? 2 : 1);
        break;
    case TTokenKind::EraName: Out += Token.Count == 1 ? QStringLiteral("AD") : QStringLiteral("A.D."); break;
    case TTokenKind::Month:
        if (Token.Count <= 2)
            Out += Number(v.Month, Token.Count);
        else if (v.Valid)
            Out += locale.monthName(v.Month, Token.Count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
    case TTokenKind::Day:
        if (Token.Count <= 2)
            Out += Number(v.DayOfMonth, Token.Count);
        else if (Token.Count <= 4 && v.Valid)
            Out +=
                locale.dayName(QtDayOfWeek(v.DayOfWeek), Token.Count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else if (Token.Count == 5)
            AppendNamedFormat(Out, ShortDateFormat(locale), Context, Level);
        else if (Token.Count >= 6)
            AppendNamedFormat(Out, LongDateFormat(locale), Context, Level);
        break;
    case TTokenKind::Hour: {
        int hour = v.Hour;
        if (TwelveHour)
            hour = hour % 12 == 0 ? 12 : hour % 12;
        Out += Number(hour, std::min(Token.Count, 2));
        break;
    }
    case TTokenKind::Minute: Out += Number(v.Min, std::min(Token.Count, 2)); break;
    case TTokenKind::Second: Out += Number(v.Sec, std::min(Token.Count, 2)); break;
    case TTokenKind::MSec: Out += Number(v.MSec, std::min(Token.Count, 3)); break;
    case TTokenKind::NamedTime:
        AppendNamedFormat(Out, Token.Count == 1 ? ShortTimeFormat(locale) : LongTimeFormat(locale), Context, Level);
        break;
    case TTokenKind::AmPmAsWritten:
        // "am/pm" gives "am" or "pm", "a/p" gives "a" or "p", in the case written.
        if (Token.Text.size() == 5)
            Out += v.Hour < 12 ? Token.Text.left(2) : Token.Text.mid(3, 2);
        else
            Out += v.Hour < 12 ? Token.Text.at(0) : Token.Text.at(2);
        break;
    case TTokenKind::AmPmLocale: Out += v.Hour < 12 ? locale.amText() : locale.pmText(); break;
    case TTokenKind::DateAndTime: AppendDateAndTime(Out, Context, Level); break;
    case TTokenKind::DateSep: Out += DateSeparator(locale); break;
    case TTokenKind::TimeSep: Out += TimeSeparator(locale); break;
    }
}

void AppendFormat(QString& Out, const QString& Format, const TFormatContext& Context, int Level)
{
    const std::vector<TToken> tokens = Tokenize(Format);
    // Any am/pm specifier, wherever it stands, turns every hour of this
    // format to the 12-hour clock.
    const bool twelveHour = std::any_of(tokens.begin(), tokens.end(), [](const TToken& Token) {
        return Token.Kind == TTokenKind::AmPmAsWritten || Token.Kind == TTokenKind::AmPmLocale;
    });
    for (const TToken& token : tokens)
        AppendToken(Out, token, twelveHour, Context, Level);
}

// ---- Qt's formats in the old pattern language ----------------------------

// Text as a literal of the old language: '...', with a single quote mark
// written as "'".
void AppendLiteral(QString& Out, const QString& Text)
{
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            Out += u'\'' + run + u'\'';
        run.clear();
    };
    for (const QChar c : Text) {
        if (c == u'\'') {
            flush();
            Out += QStringLiteral("\"'\"");
        } else {
            run += c;
        }
    }
    flush();
}

void ChopTrailingSpaces(QString& Out)
{
    while (!Out.isEmpty() && Out.back().isSpace())
        Out.chop(1);
}

// Reads Qt's quoted text starting at the opening quote; '' is a quote mark,
// inside quotes and out.
QString ReadQtQuoted(const QString& Format, int& Pos)
{
    ++Pos;
    if (Pos < Format.size() && Format[Pos] == u'\'') {
        ++Pos;
        return QStringLiteral("'");
    }
    QString text;
    while (Pos < Format.size()) {
        if (Format[Pos] == u'\'') {
            if (Pos + 1 < Format.size() && Format[Pos + 1] == u'\'') {
                text += u'\'';
                Pos += 2;
                continue;
            }
            ++Pos;
            break;
        }
        text += Format[Pos++];
    }
    return text;
}

QString FromQtFormat(const QString& Format, QChar DateSep, QChar TimeSep)
{
    QString out;
    // Set when a time zone was dropped from the start: the blank after it goes too.
    bool skipSpaces = false;
    const int length = Format.size();
    int pos = 0;
    while (pos < length) {
        const QChar c = Format[pos];
        if (skipSpaces && c.isSpace()) {
            ++pos;
            continue;
        }
        skipSpaces = false;
        if (c == u'\'') {
            AppendLiteral(out, ReadQtQuoted(Format, pos));
            continue;
        }
        if (!IsAsciiLetter(c)) {
            // '/' and ':' keep their meaning only where they are the locale's separators.
            const bool separator = (c == u'/' && DateSep == u'/') || (c == u':' && TimeSep == u':');
            if (c == u'"' || ((c == u'/' || c == u':') && !separator))
                AppendLiteral(out, QString(c));
            else
                out += c;
            ++pos;
            continue;
        }

        int count = 1;
        while (pos + count < length && Format[pos + count] == c)
            ++count;
        switch (c.unicode()) {
        case u'd': out += QString(std::min(count, 4), u'd'); break;
        case u'M': out += QString(std::min(count, 4), u'm'); break;
        case u'y':
            if (count >= 4)
                out += QStringLiteral("yyyy");
            else if (count >= 2)
                out += QStringLiteral("yy");
            else
                AppendLiteral(out, QStringLiteral("y"));
            break;
        case u'h':
        case u'H': out += QString(std::min(count, 2), u'h'); break;
        case u'm': out += QString(std::min(count, 2), u'n'); break;
        case u's': out += QString(std::min(count, 2), u's'); break;
        case u'z': out += count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        case u'A':
        case u'a':
            // AP, ap, A, a (and Ap, aP): the locale's AM/PM text.
            count = (pos + 1 < length && AsciiUpper(Format[pos + 1]) == u'P') ? 2 : 1;
            out += QStringLiteral("ampm");
            break;
        case u't':
            // The time zone has no place in the old language: drop it with
            // the blank (or the parentheses) around it.
            ChopTrailingSpaces(out);
            if (out.endsWith(u'(') && pos + count < length && Format[pos + count] == u')') {
                out.chop(1);
                ++count;
                ChopTrailingSpaces(out);
            }
            skipSpaces = out.isEmpty();
            break;
        default: AppendLiteral(out, QString(count, c)); break;
        }
        pos += count;
    }
    ChopTrailingSpaces(out);
    return out;
}

// The first character outside quotes that is neither a field, a blank nor
// an invisible mark (as the right-to-left marks in Arabic formats).
QChar FirstSeparator(const QString& QtFormat, QChar Fallback)
{
    bool quoted = false;
    for (const QChar c : QtFormat) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || c.isLetterOrNumber() || c.isSpace() || c.category() == QChar::Other_Format)
            continue;
        return c;
    }
    return Fallback;
}

QString FromQtDateFormat(const QLocale& Locale, QLocale::FormatType Type)
{
    return FromQtFormat(Locale.dateFormat(Type), DateSeparator(Locale), TimeSeparator(Locale));
}

QString FromQtTimeFormat(const QLocale& Locale, QLocale::FormatType Type)
{
    return FromQtFormat(Locale.timeFormat(Type), DateSeparator(Locale), TimeSeparator(Locale));
}

}  // namespace

// ---- encoding and decoding -----------------------------------------------

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result)
{
    if (Year < 1 || Year > 9999 || !QDate::isValid(Year, Month, Day))
        return false;
    Result = static_cast<TDateTime>(QDate(Year, Month, Day).toJulianDay() - JulianDayOfZero);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(Year, Month, Day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    const qint64 msecs = ((Hour * 60LL + Min) * 60 + Sec) * 1000 + MSec;
    Result = static_cast<TDateTime>(msecs) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec)
{
    return Compose(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

void DecodeDate(TDateTime DateTime, int& Year, int& Month, int& Day)
{
    const TDecoded v = Decode(DateTime);
    Year = v.Year;
    Month = v.Month;
    Day = v.DayOfMonth;
}

void DecodeTime(TDateTime DateTime, int& Hour, int& Min, int& Sec, int& MSec)
{
    const TDecoded v = Decode(DateTime);
    Hour = v.Hour;
    Min = v.Min;
    Sec = v.Sec;
    MSec = v.MSec;
}

int DayOfWeek(TDateTime DateTime) { return Decode(DateTime).DayOfWeek; }

TDateTime DateOf(TDateTime DateTime) { return std::trunc(DateTime); }

TDateTime TimeOf(TDateTime DateTime) { return std::fabs(DateTime - std::trunc(DateTime)); }

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int MonthDays(int Year, int Month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

// ---- Qt values -----------------------------------------------------------

QDateTime ToQDateTime(TDateTime DateTime)
{
    const TDecoded v = Decode(DateTime);
    if (!v.Valid)
        return {};
    return QDateTime(QDate(v.Year, v.Month, v.DayOfMonth), QTime(v.Hour, v.Min, v.Sec, v.MSec), Qt::LocalTime);
}

TDateTime FromQDateTime(const QDateTime& DateTime)
{
    if (!DateTime.isValid())
        return 0;
    return Compose(FromQDate(DateTime.date()), FromQTime(DateTime.time()));
}

QDate ToQDate(TDateTime DateTime)
{
    const TDecoded v = Decode(DateTime);
    return v.Valid ? QDate(v.Year, v.Month, v.DayOfMonth) : QDate();
}

TDateTime FromQDate(const QDate& Date)
{
    TDateTime result = 0;
    if (Date.isValid())
        TryEncodeDate(Date.year(), Date.month(), Date.day(), result);
    return result;
}

QTime ToQTime(TDateTime DateTime)
{
    const TDecoded v = Decode(DateTime);
    return v.Valid ? QTime(v.Hour, v.Min, v.Sec, v.MSec) : QTime();
}

TDateTime FromQTime(const QTime& Time)
{
    return Time.isValid() ? static_cast<TDateTime>(Time.msecsSinceStartOfDay()) / MSecsPerDay : 0;
}

// ---- clocks --------------------------------------------------------------

TClock::~TClock() = default;

TDateTime TSystemClock::Now() const
{
    // The offset from UTC changes only from one second to the next: it is
    // worked out once a second. Working it out reads the system's time-zone
    // file again, and a store loading its tasks asks the time for each.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    thread_local qint64 offsetSecond = LLONG_MIN;
    thread_local qint64 offsetMs = 0;
    if (second != offsetSecond) {
        offsetMs = qint64(QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime).offsetFromUtc()) * 1000;
        offsetSecond = second;
    }
    // The local wall time, read off a UTC value shifted by the offset.
    return FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms + offsetMs, Qt::UTC));
}

TClock& SystemClock()
{
    static TSystemClock clock;
    return clock;
}

TDateTime Now() { return SystemClock().Now(); }

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

// ---- formatting ----------------------------------------------------------

QString FormatDateTime(const QString& Format, TDateTime DateTime, const QLocale& Locale)
{
    const TFormatContext context{Locale, Decode(DateTime)};
    QString result;
    AppendFormat(result, Format.isEmpty() ? QStringLiteral("c") : Format, context, 0);
    return result;
}

QString ShortDateFormat(const QLocale& Locale) { return FromQtDateFormat(Locale, QLocale::ShortFormat); }

QString LongDateFormat(const QLocale& Locale) { return FromQtDateFormat(Locale, QLocale::LongFormat); }

QString ShortTimeFormat(const QLocale& Locale) { return FromQtTimeFormat(Locale, QLocale::ShortFormat); }

QString LongTimeFormat(const QLocale& Locale) { return FromQtTimeFormat(Locale, QLocale::LongFormat); }

QChar DateSeparator(const QLocale& Locale) { return FirstSeparator(Locale.dateFormat(QLocale::ShortFormat), u'/'); }

QChar TimeSeparator(const QLocale& Locale) { return FirstSeparator(Locale.timeFormat(QLocale::ShortFormat), u':'); }

TDateOrder DateOrder(const QLocale& Locale)
{
    const QString format = Locale.dateFormat(QLocale::ShortFormat);
    int day = -1;
    int month = -1;
    int year = -1;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'd' && day < 0)
            day = i;
        else if (c == u'M' && month < 0)
            month = i;
        else if (c == u'y' && year < 0)
            year = i;
    }
    // A missing field sorts last.
    auto rank = [](int Pos) { return Pos < 0 ? INT_MAX : Pos; };
    if (rank(year) < rank(day) && rank(year) < rank(month))
        return doYMD;
    return rank(month) < rank(day) ? doMDY : doDMY;
}
