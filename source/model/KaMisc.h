#pragma once

// Free functions the views, the data model, the data store and printing
// share: calendar arithmetic with the library's leap-year rule, time slots,
// the reminder advance, text fitting, small rectangle helpers, contact
// names and address lines. None keeps state.

#include "KaBase.h"

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TKaContact;

enum TKaDayType : int { dtSunday, dtMonday, dtTuesday, dtWednesday, dtThursday, dtFriday, dtSaturday };
enum TKaDateFormat : int { dfShort, dfLong };

// ---- Calendar

namespace KaMisc {
// The library's rule: like the Gregorian one, except that multiples of 4000
// are not leap years. Qualified because the platform's IsLeapYear is the
// plain Gregorian rule.
bool IsLeapYear(int Year);
}  // namespace KaMisc

// 28..31 by the library's leap-year rule, 0 for a month outside 1..12.
// A year below 100 raises EKaDateException.
int DaysInMonth(int Year, int Month);
// 1..366; passes DaysInMonth's error on.
int DayOfYear(TDateTime Date);
// The current year rounded down to a multiple of 100.
int GetCurrentCentury(const TClock& Clock = SystemClock());
// The latest WeekStart day on or before Date, with Date's time of day;
// Date itself for a WeekStart outside dtSunday..dtSaturday.
TDateTime GetStartOfWeek(TDateTime Date, TKaDayType WeekStart);
// Date moved by whole months (days past the month's end become its last
// day), at midnight.
TDateTime IncDateByMonths(TDateTime Date, int Months);
TDateTime IncDateByYears(TDateTime Date, int Years);

// ---- Time slots and reminders (a granularity outside the list counts as gr30Min)

int SlotMinutes(TKaGranularity Granularity);
int SlotsPerHour(TKaGranularity Granularity);
// The line at which Hour (taken modulo 128) begins.
int HourToLine(int Hour, TKaGranularity Granularity);
// A minute is added to the start and taken from the end, so an event that
// starts or ends on a line boundary covers only the lines inside it.
int GetStartLine(TDateTime StartTime, TKaGranularity Granularity);
int GetEndLine(TDateTime EndTime, TKaGranularity Granularity);
// The time of day at which Line begins.
TDateTime LineToStartTime(int Line, TKaGranularity Granularity);
TDateTime GranularityToTime(TKaGranularity Granularity);
// AdvanceType 0 minutes, 1 hours, 2 days; any other gives 0.
TDateTime GetAlarmAdvanceTime(int Advance, int AdvanceType);
bool TimeInRange(TDateTime Time, TDateTime StartTime, TDateTime EndTime, bool Inclusive);

// ---- Text and drawing

// Cuts everything but ASCII letters and digits from both ends.
void StripString(QString& Text);
QString StrippedString(QString Text);

// Where Text may be cut without changing how its pieces look: the end of
// each grapheme cluster (a letter with its marks, a surrogate pair, a
// syllable's parts), in order; the last is Text's size.
std::vector<qsizetype> ClusterEnds(const QString& Text);
// Pos, or the start of the cluster it falls inside.
qsizetype ClusterStart(const QString& Text, qsizetype Pos);
// Text's first Count clusters.
QString LeftClusters(const QString& Text, qsizetype Count);

// Text cut with "..." to fit MaxWidth pixels, keeping at least MinChars
// clusters before the dots where it can, and never cutting inside one.
// TextWidth measures a text; every candidate is measured whole, dots and
// all, as shaped text need not add up from its pieces.
QString GetDisplayString(const std::function<int(const QString&)>& TextWidth, const QString& Text, int MinChars,
                         int MaxWidth);
// The same measured with the canvas's current font.
QString GetDisplayString(TCanvas& Canvas, const QString& Text, int MinChars, int MaxWidth);

// Frames R (right/bottom exclusive, the edges drawn at its Right and Bottom
// values) with TopLeftColor on the left and top edges and BottomRightColor
// on the right and bottom ones; the pen colour stays BottomRightColor.
void DrawBevelRect(TCanvas& Canvas, const QRect& R, TColor TopLeftColor, TColor BottomRightColor);

// All four edges count as inside; Right and Bottom are the exclusive values.
bool PointInRect(const QPoint& P, const QRect& R);
int RectWidth(const QRect& R);
int RectHeight(const QRect& R);
int IntMin(int A, int B);
int IntMax(int A, int B);

// One of the library's own bitmaps by name ("KATODAY", "KALEFTARROW" ...),
// or null when the library has no bitmap of that name.
std::unique_ptr<TBitmap> LoadBaseBitmap(const QString& Name);

// A button's glyph from the library's bitmaps, the colour of its bottom-left
// pixel transparent as button glyphs have it; a null icon when there is no
// such bitmap.
QIcon LoadGlyphIcon(const QString& Name);

// ---- Contacts

// "Last, First" (or "First Last" when the contact's list sorts csFirstLast);
// the last name alone without a first name.
QString GetDisplayName(const TKaContact* Contact);
// Splits a typed name ("Ann Lee", "Lee, Ann") into the contact's LastName
// and FirstName, set in that order through their setters.
void ParseName(TKaContact* Contact, const QString& Text);
// Splits "City, State Zip". City is left alone without a comma and Zip
// unless the last word starts with a digit; all three come back stripped.
void ParseCityStateZip(const QString& Text, QString& City, QString& State, QString& Zip);
