/*
 * Does the planner's shared calculations: calendar steps, the rows of a time grid, reminder lead
 * times, shortening and trimming text, loading bitmaps, and turning contact names and address
 * lines into fields and back. Dates and times are day counts with the time of day as fraction, so
 * a minute is 1/1440. The slot functions all rest on SlotMinutes, the contact parsers on
 * StripString, and text shortening on ClusterEnds, so a change in one of these reaches all its
 * callers.
 */
#include "KaMisc.h"

#include "KaConst.h"
#include "KaData.h"
#include "KaException.h"

#include <QFile>
#include <QPixmap>
#include <QPolygon>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitBaseBitmaps()
{
    // A static library's resources are only registered when asked for.
    Q_INIT_RESOURCE(KaBitmaps);
}

// ---- Calendar

bool KaMisc::IsLeapYear(int Year) { return Year % 4 == 0 && Year % 4000 != 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInMonth(int Year, int Month)
{
    // Checked before the month, so IncDateByMonths also raises when its result falls in a year
    // below 100.
    if (Year < 100)
        throw EKaDateException(SInvalidYear() + QStringLiteral(" \"%1\"").arg(Year));
    switch (Month) {
    case 2: return KaMisc::IsLeapYear(Year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    // A month outside 1..12 raises nothing and gives 0 days.
    default: return 0;
    }
}

int DayOfYear(TDateTime Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    // Adds the full months before this one: 1 March of a leap year is 1 + 31 + 29 = 61. In January
    // the loop does not run, so DaysInMonth never checks the year.
    int result = day;
    for (int m = 1; m < month; ++m)
        result += DaysInMonth(year, m);
    return result;
}

int GetCurrentCentury(const TClock& Clock)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Clock.Now(), year, month, day);
    // Integer division drops the last two digits: 1999 gives 1900 and 2000 gives 2000.
    return year / 100 * 100;
}

TDateTime GetStartOfWeek(TDateTime Date, TKaDayType WeekStart)
{
    if (WeekStart < dtSunday || WeekStart > dtSaturday)
        return Date;
    const int weekday = DayOfWeek(Date);  // 1 = Sunday
    if (weekday == 0)
        return Date;
    // Adding 7 keeps the remainder from going negative. For a Sunday (1) and a WeekStart of value
    // 1, (1 - 2 + 7) % 7 steps back 6 days; a day that already starts the week steps back 0.
    const int back = (weekday - (int(WeekStart) + 1) + 7) % 7;
    return Date - back;
}

TDateTime IncDateByMonths(TDateTime Date, int Months)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    // Division and remainder truncate towards zero, so both carry N's sign.
    year += Months / 12;
    month += Months % 12;
    // The month is now between -10 and 23, so one correction by a year is enough. November plus 3
    // months gives 14, which becomes February of the next year; February minus 3 gives -1, which
    // becomes November of the year before.
    if (month < 1 || month > 12) {
        const int sign = Months < 0 ? -1 : 1;
        year += sign;
        month -= 12 * sign;
    }
    // A day the target month lacks becomes its last day: 31 January plus one month is 28 or 29
    // February. Going back a month then does not return to the 31st. The time of day is dropped,
    // as only year, month and day are encoded.
    day = std::min(day, DaysInMonth(year, month));
    return EncodeDate(year, month, day);
}

TDateTime IncDateByYears(TDateTime Date, int Years) { return IncDateByMonths(Date, 12 * Years); }

// ---- Time slots and reminders

int SlotMinutes(TKaGranularity Granularity)
{
    // Each length divides 60 evenly, which SlotsPerHour needs for its integer division to be
    // exact. An unknown granularity counts as 30 minutes.
    switch (Granularity) {
    case gr05Min: return 5;
    case gr06Min: return 6;
    case gr10Min: return 10;
    case gr15Min: return 15;
    case gr20Min: return 20;
    case gr60Min: return 60;
    case gr30Min:
    default: return 30;
    }
}

int SlotsPerHour(TKaGranularity Granularity) { return 60 / SlotMinutes(Granularity); }

int HourToLine(int Hour, TKaGranularity Granularity) { return (Hour & 0x7F) * SlotsPerHour(Granularity); }

namespace {

// Minutes since midnight, negative for a negative date's fraction.
double MinutesOfDay(TDateTime Time) { return (Time - std::trunc(Time)) * 1440.0; }

}  // namespace

int GetStartLine(TDateTime StartTime, TKaGranularity Granularity)
{
    return static_cast<int>(std::trunc((MinutesOfDay(StartTime) + 1.0) / SlotMinutes(Granularity)));
}

int GetEndLine(TDateTime EndTime, TKaGranularity Granularity)
{
    return static_cast<int>(std::trunc((MinutesOfDay(EndTime) - 1.0) / SlotMinutes(Granularity)));
}

TDateTime LineToStartTime(int Line, TKaGranularity Granularity)
{
    // Whole minutes modulo a day are exact; only the final division rounds.
    return std::fmod(double(Line) * SlotMinutes(Granularity), 1440.0) / 1440.0;
}

// The length of one slot as a fraction of a day: 30 minutes is 1/48.
TDateTime GranularityToTime(TKaGranularity Granularity) { return SlotMinutes(Granularity) / 1440.0; }

TDateTime GetAlarmAdvanceTime(int Advance, int AdvanceType)
{
    // The result is in days, ready to subtract from a date-time: 2 hours is 120 / 1440. An unknown
    // type gives no advance.
    switch (AdvanceType) {
    case 0: return Advance / 1440.0;
    case 1: return Advance * 60 / 1440.0;
    case 2: return Advance;
    default: return 0;
    }
}

bool TimeInRange(TDateTime Time, TDateTime StartTime, TDateTime EndTime, bool Inclusive)
{
    return Inclusive ? StartTime <= Time && Time <= EndTime : StartTime < Time && Time < EndTime;
}

// ---- Text and drawing

namespace {

// Letters and decimal digits of every script; code points, so that a
// letter outside the Basic Multilingual Plane counts as one.
bool IsLetterOrDigit(char32_t c) { return QChar::isLetter(c) || QChar::isDigit(c); }

bool IsMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The code point that starts at Pos, and the one that ends at Pos.
char32_t CodePointAt(QStringView Text, qsizetype Pos, qsizetype& Length)
{
    const QChar c = Text[Pos];
    // Pos must be inside Text. A surrogate without its partner is returned alone with Length 1, so
    // a scan always moves on.
    if (c.isHighSurrogate() && Pos + 1 < Text.size() && Text[Pos + 1].isLowSurrogate()) {
        Length = 2;
        return QChar::surrogateToUcs4(c, Text[Pos + 1]);
    }
    Length = 1;
    return c.unicode();
}

char32_t CodePointBefore(QStringView Text, qsizetype Pos, qsizetype& Length)
{
    // Pos must be at least 1, which the callers ensure by testing against first.
    const QChar c = Text[Pos - 1];
    if (c.isLowSurrogate() && Pos >= 2 && Text[Pos - 2].isHighSurrogate()) {
        Length = 2;
        return QChar::surrogateToUcs4(Text[Pos - 2], c);
    }
    Length = 1;
    return c.unicode();
}

bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

}  // namespace

void StripString(QString& Text)
{
    // A view into Text, valid only until Text is assigned at the end. Only the ends are trimmed: "
    // (a, b) " becomes "a, b", and a text without letters or digits becomes empty.
    const QStringView text(Text);
    qsizetype first = 0;
    qsizetype length = 0;
    while (first < text.size() && !IsLetterOrDigit(CodePointAt(text, first, length)))
        first += length;
    // From the back a run of combining marks goes with the character it
    // belongs to: kept after a letter ("José" with a combining acute),
    // dropped after anything else.
    qsizetype last = text.size();
    while (last > first) {
        qsizetype base = last;
        while (base > first && IsMark(CodePointBefore(text, base, length)))
            base -= length;
        if (base > first && IsLetterOrDigit(CodePointBefore(text, base, length)))
            break;
        // Here length still holds the size of the character just tested, so it goes together with
        // the marks that follow it.
        last = base > first ? base - length : first;
    }
    Text = Text.mid(first, last - first);
}

QString StrippedString(QString Text)
{
    StripString(Text);
    return Text;
}

std::vector<qsizetype> ClusterEnds(const QString& Text)
{
    std::vector<qsizetype> ends;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, Text);
    // Offsets count UTF-16 units, and the finder returns -1 past the end, which stops the loop. An
    // "e" with a combining acute followed by "b" gives 2 and 3.
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary())
        ends.push_back(end);
    return ends;
}

qsizetype ClusterStart(const QString& Text, qsizetype Pos)
{
    // Positions at or beyond either end are clamped into the text; the finder is needed only for
    // those inside.
    if (Pos <= 0 || Pos >= Text.size())
        return std::clamp<qsizetype>(Pos, 0, Text.size());
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, Text);
    clusters.setPosition(Pos);
    return clusters.isAtBoundary() ? Pos : std::max<qsizetype>(0, clusters.toPreviousBoundary());
}

QString LeftClusters(const QString& Text, qsizetype Count)
{
    if (Count <= 0)
        return {};
    const std::vector<qsizetype> ends = ClusterEnds(Text);
    // The end of cluster number Count is at index Count - 1.
    return Count >= qsizetype(ends.size()) ? Text : Text.left(ends[size_t(Count - 1)]);
}

QString GetDisplayString(const std::function<int(const QString&)>& TextWidth, const QString& Text, int MinChars,
                         int MaxWidth)
{
    if (TextWidth(Text) <= MaxWidth)
        return Text;
    const QString dots = QStringLiteral("...");
    const std::vector<qsizetype> ends = ClusterEnds(Text);
    const auto front = [&](qsizetype clusters) {
        return clusters > 0 ? Text.left(ends[size_t(clusters - 1)]) : QString();
    };
    // The most clusters that fit with the dots, but never fewer than
    // MinChars: found by halving, as a front part grows no narrower when a
    // cluster is added (near enough: a kerned or joined end may differ by a
    // pixel, and the part found still fits).
    const qsizetype count = qsizetype(ends.size());
    const qsizetype least = std::clamp<qsizetype>(MinChars, 0, count);
    // The whole text has already proved too wide, so at most count - 1 clusters are tried. When
    // MinChars asks for all of them, low exceeds high and the search is skipped.
    qsizetype low = least, high = count - 1;
    while (low < high) {
        // Rounded up, so that low = mid always makes progress: with low 3 and high 4, rounding
        // down would try 3 forever.
        const qsizetype mid = low + (high - low + 1) / 2;
        if (TextWidth(front(mid) + dots) <= MaxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    QString result = front(std::max(low, least));
    result += dots;
    // When even the shortest part is too wide with its dots, up to three dots are dropped one at a
    // time. The MinChars clusters stay, even if they alone exceed MaxWidth.
    for (int i = 0; i < 3 && !result.isEmpty() && TextWidth(result) > MaxWidth; ++i)
        result.chop(1);
    return result;
}

QString GetDisplayString(TCanvas& Canvas, const QString& Text, int MinChars, int MaxWidth)
{
    return GetDisplayString([&Canvas](const QString& s) { return Canvas.TextWidth(s); }, Text, MinChars, MaxWidth);
}

void DrawBevelRect(TCanvas& Canvas, const QRect& R, TColor TopLeftColor, TColor BottomRightColor)
{
    const int left = R.left(), top = R.top();
    // QRect::right() is left + width - 1, so these edges lie one pixel further out: a width of 10
    // from 0 gives 10. PointInRect uses the same edges and counts them as inside.
    const int right = R.left() + R.width(), bottom = R.top() + R.height();
    Canvas.Pen().SetColor(TopLeftColor);
    Canvas.Polyline(QPolygon({QPoint(left, bottom), QPoint(left, top), QPoint(right, top)}));
    Canvas.Pen().SetColor(BottomRightColor);
    // The pen keeps BottomRightColor afterwards.
    Canvas.Polyline(QPolygon({QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)}));
}

bool PointInRect(const QPoint& P, const QRect& R)
{
    return R.left() <= P.x() && P.x() <= R.left() + R.width() && R.top() <= P.y() && P.y() <= R.top() + R.height();
}

int RectWidth(const QRect& R) { return R.width(); }

int RectHeight(const QRect& R) { return R.height(); }

int IntMin(int A, int B) { return A < B ? A : B; }

int IntMax(int A, int B) { return A > B ? A : B; }

std::unique_ptr<TBitmap> LoadBaseBitmap(const QString& Name)
{
    // Must come before the exists test, which would not find the bitmap in an unregistered
    // resource.
    InitBaseBitmaps();
    const QString path = QStringLiteral(":/kamitra/bitmaps/") + Name;
    if (Name.isEmpty() || !QFile::exists(path))
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    if (!bitmap->LoadFromFile(path, "XPM"))
        return nullptr;
    return bitmap;
}

QIcon LoadGlyphIcon(const QString& Name)
{
    std::unique_ptr<TBitmap> glyph = LoadBaseBitmap(Name);
    if (!glyph)
        return {};
    glyph->SetTransparentMode(tmAuto);
    glyph->SetTransparent(true);
    return QIcon(QPixmap::fromImage(glyph->ImageToDraw()));
}

// ---- Contacts

QString GetDisplayName(const TKaContact* Contact)
{
    if (!Contact)
        return {};
    const QString& last = Contact->LastName();
    const QString& first = Contact->FirstName();
    // Without a first name, the last name stands alone with no comma.
    if (first.isEmpty())
        return last;
    const TKaContacts* list = Contact->Owner();
    // A contact outside any list is shown as "Last, First".
    if (list && list->ContactSort() == csFirstLast)
        return first + QLatin1Char(' ') + last;
    return last + QStringLiteral(", ") + first;
}

void ParseName(TKaContact* Contact, const QString& Text)
{
    // Trimmed first so that a trailing space is not taken for the one before the last name. "John
    // Q Smith" gives Smith and "John Q"; "Smith, John" splits at the comma; a single word is the
    // last name.
    const QString text = StrippedString(Text);
    QString last, first;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        if (space < 0) {
            last = text;
        } else {
            last = text.mid(space);
            first = text.left(space);
        }
    } else {
        last = text.left(comma);
        first = text.mid(comma);
    }
    // The cut parts may still hold the comma or space, which stripping removes. Both names are
    // set, so an old first name is cleared when the text has none. Contact must not be null.
    Contact->SetLastName(StrippedString(last));
    Contact->SetFirstName(StrippedString(first));
}

void ParseCityStateZip(const QString& Text, QString& City, QString& State, QString& Zip)
{
    QString text = StrippedString(Text);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // "Denver, CO 80202" gives Denver, CO and 80202. City is assigned only when there is a comma,
    // and Zip only when one is found; otherwise the caller's string stays and is merely stripped.
    if (comma >= 0) {
        City = text.left(comma);
        text = text.mid(comma + 1);
    }
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    // The last word is a Zip only if it starts with an ASCII digit, so "New York" stays whole as
    // State. The size test keeps the index inside the text.
    if (space >= 0 && space != text.size() - 1 && IsAsciiDigit(text[space + 1])) {
        Zip = text.mid(space);
        text = text.left(space);
    }
    State = text;
    StripString(City);
    StripString(State);
    StripString(Zip);
}
