// The clock: its modes at chosen instants with a fixed clock and ticks
// driven through its pool, the change events, the countdown ending once,
// the digital face's texts and size, and pixel probes of the hands.
#include "KaClock.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace {

// TDateTime counts in days, so a millisecond is one part in 24 * 60 * 60 * 1000 = 86400000. Half a
// second is written 500 * Ms.
constexpr TDateTime Ms = 1.0 / 86400000.0;
const TDateTime Day = EncodeDate(2026, 12, 15);

// Reads the time the clock would display, whichever face it has, in the 24-hour form with seconds,
// such as 09:40:00.
QString Shown(const TKaClock& Clock) { return ClockDigitalText(Clock.DisplayTime(), true, true); }

struct OffsetCase {
    int hour, minute;  // now
    int hourOffset, minuteOffset;
    const char* shown;
};

class ClockOffsets : public ::testing::TestWithParam<OffsetCase> {};

// The offsets are set before the clock starts, and one tick by hand takes the place of a running
// timer. The half second the clock has moved on does not show: 10:10:00.5 less 30 minutes reads
// 09:40:00.
TEST_P(ClockOffsets, ShiftTheTimeWithinTheDay)
{
    const OffsetCase& c = GetParam();
    TFixedClock now(Day + EncodeTime(c.hour, c.minute, 0, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.SetHourOffset(c.hourOffset);
    clock.SetMinuteOffset(c.minuteOffset);
    clock.SetActive(true);
    now.Advance(500 * Ms);
    clock.Pool()->Tick();
    EXPECT_EQ(Shown(clock), QString::fromLatin1(c.shown));
}

// Two cases cross midnight: 22:00 plus 3 hours wraps forward to 01:00, and 00:10 less 30 minutes
// wraps back to 23:40. The last has no offset at all.
INSTANTIATE_TEST_SUITE_P(Cases, ClockOffsets,
                         ::testing::Values(OffsetCase{10, 10, 0, -30, "09:40:00"}, OffsetCase{22, 0, 3, 0, "01:00:00"},
                                           OffsetCase{0, 10, 0, -30, "23:40:00"}, OffsetCase{12, 0, 0, 0, "12:00:00"}));

// A refused value leaves the old one in place, here 0, and raises nothing. The hour limit itself
// is allowed: -24 is taken, 25 is not.
TEST(Clock, OffsetsOutOfRangeAreIgnored)
{
    TKaClock clock;
    clock.SetHourOffset(25);
    clock.SetMinuteOffset(-61);
    clock.SetSecondOffset(60);
    EXPECT_EQ(clock.HourOffset(), 0);
    EXPECT_EQ(clock.MinuteOffset(), 0);
    EXPECT_EQ(clock.SecondOffset(), 0);
    clock.SetHourOffset(-24);
    EXPECT_EQ(clock.HourOffset(), -24);
}

// Changing the mode overwrites MilitaryTime, so code that wants its own setting has to make it
// after choosing the mode.
TEST(Clock, ModeSetsMilitaryTime)
{
    TKaClock clock;
    clock.SetClockMode(cmTimer);
    EXPECT_TRUE(clock.DigitalOptions()->MilitaryTime());
    clock.SetClockMode(cmClock);
    EXPECT_FALSE(clock.DigitalOptions()->MilitaryTime());
}

TEST(Clock, TimerCountsElapsedSecondsAndRaisesChangeEvents)
{
    TFixedClock now(Day + EncodeTime(9, 0, 0, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.SetClockMode(cmTimer);
    QStringList events;
    clock.OnHourChange = [&](TObject*) { events << QStringLiteral("h"); };
    clock.OnMinuteChange = [&](TObject*) { events << QStringLiteral("m"); };
    clock.OnSecondChange = [&](TObject*) { events << QStringLiteral("s"); };
    clock.SetActive(true);
    // Three ticks bring the timer to 1.5 seconds. The shown second changes at the second tick and
    // not at the first or third, which is why a single event is expected.
    for (int i = 0; i < 3; ++i) {
        now.Advance(500 * Ms);
        clock.Pool()->Tick();
    }
    EXPECT_EQ(Shown(clock), QStringLiteral("00:00:01"));
    EXPECT_EQ(events, QStringList{QStringLiteral("s")});
    // Takes the total to exactly 3660 seconds: 3660000 ms less the 1500 already gone. That single
    // tick jumps over an hour, yet each event comes once, in the order hour, minute, second. The
    // second counts as changed because it goes from 1 back to 0.
    now.Advance((3660 * 1000 - 1500) * Ms);
    clock.Pool()->Tick();
    EXPECT_EQ(Shown(clock), QStringLiteral("01:01:00"));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("s"), QStringLiteral("h"), QStringLiteral("m"), QStringLiteral("s")}));
}

TEST(Clock, CountdownReachesZeroOnce)
{
    TFixedClock now(Day + EncodeTime(9, 0, 0, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.SetClockMode(cmCountdownTimer);
    // In countdown mode the offsets are the time to count from, and the clock shows it before it
    // is started.
    clock.SetMinuteOffset(1);
    EXPECT_EQ(Shown(clock), QStringLiteral("00:01:00"));
    int done = 0;
    clock.OnCountdownDone = [&](TObject*) { ++done; };
    clock.SetActive(true);
    // 119 ticks of half a second make 59.5 seconds. The half second that is left already shows as
    // 00:00:00, but the countdown is not done and the clock still runs.
    for (int tick = 1; tick <= 119; ++tick) {
        now.Advance(500 * Ms);
        clock.Pool()->Tick();
    }
    EXPECT_EQ(Shown(clock), QStringLiteral("00:00:00"));
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(clock.Active());
    // The first of these ticks reaches the full minute. The others go on to 61.5 seconds to show
    // that the event is not raised again once the clock has stopped itself.
    for (int tick = 0; tick < 4; ++tick) {
        now.Advance(500 * Ms);
        clock.Pool()->Tick();
    }
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(clock.Active());
    EXPECT_EQ(clock.TimerHandle(), -1);
    EXPECT_EQ(Shown(clock), QStringLiteral("00:00:00"));
}

TEST(Clock, CountdownStartThatIsNoTimeRaises)
{
    TKaClock clock;
    clock.SetClockMode(cmCountdownTimer);
    // 24 is within the range allowed for an hour offset but is no hour of a day, so it cannot be a
    // countdown's start. The offset is stored before the exception is raised, as the next check
    // shows.
    EXPECT_THROW(clock.SetHourOffset(24), EConvertError);
    EXPECT_EQ(clock.HourOffset(), 24);
}

TEST(Clock, PoolTimerExistsExactlyWhileActive)
{
    TFixedClock now(Day);
    TKaClock clock(nullptr, nullptr, &now);
    EXPECT_EQ(clock.Pool()->TimerCount(), 0);
    clock.SetActive(true);
    EXPECT_EQ(clock.Pool()->TimerCount(), 1);
    // The pool's resolution is why the tests advance the fixed clock by 500 ms for each tick.
    EXPECT_EQ(clock.Pool()->Resolution(), 500);
    clock.SetClockMode(cmTimer);  // deactivates
    EXPECT_FALSE(clock.Active());
    EXPECT_EQ(clock.Pool()->TimerCount(), 0);
}

TEST(Clock, ActiveSetWhileLoadingAppliesAfterLoading)
{
    TFixedClock now(Day);
    TKaClock clock(nullptr, nullptr, &now);
    // While loading, SetActive is merely remembered, and Loaded then applies it. Active therefore
    // stays false between the two.
    clock.BeginLoading();
    clock.SetActive(true);
    EXPECT_FALSE(clock.Active());
    clock.Loaded();
    EXPECT_TRUE(clock.Active());
}

// The columns are the characters of the text: 8 for 13:05:09, and 11 once a space and pm follow
// the seconds.
struct DigitalCase {
    bool military, seconds;
    int columns;
    const char* text;  // at 13:05:09
};

class ClockDigital : public ::testing::TestWithParam<DigitalCase> {};

TEST_P(ClockDigital, TextAndWidth)
{
    const DigitalCase& c = GetParam();
    TFixedClock now(Day + EncodeTime(13, 5, 9, 0));
    TKaClock clock(nullptr, nullptr, &now);
    // Qt holds back a hidden widget's resize events until it is shown, so the clock is shown
    // before its size is put to the test.
    clock.show();
    clock.SetDisplayMode(dmDigital);
    clock.DigitalOptions()->SetShowSeconds(c.seconds);
    clock.DigitalOptions()->SetMilitaryTime(c.military);
    clock.SetActive(true);
    ASSERT_NE(clock.DigitalDisplay(), nullptr);
    EXPECT_EQ(clock.DigitalDisplay()->Caption(), QString::fromLatin1(c.text));
    EXPECT_EQ(clock.DigitalDisplay()->Columns(), c.columns);
    // Each column is 17 pixels wide and the height stays 30, so 5, 8 and 11 columns give widths of
    // 85, 136 and 187.
    EXPECT_EQ(clock.size(), QSize(c.columns * 17, 30));
    clock.resize(300, 300);  // undone while digital
    EXPECT_EQ(clock.size(), QSize(c.columns * 17, 30));
}

INSTANTIATE_TEST_SUITE_P(Formats, ClockDigital,
                         ::testing::Values(DigitalCase{true, true, 8, "13:05:09"},
                                           DigitalCase{false, true, 11, "01:05:09 pm"},
                                           DigitalCase{true, false, 5, "13:05"},
                                           DigitalCase{false, false, 8, "01:05 pm"}));

// The size before the digital face comes back when the clock was higher than wide, as with 100 x
// 150. A wide one, 200 x 100, returns as the square instead.
TEST(Clock, BackToAnalogRestoresTheSize)
{
    TKaClock clock;
    clock.resize(100, 150);
    clock.SetDisplayMode(dmDigital);
    EXPECT_EQ(clock.size(), QSize(8 * 17, 30));
    clock.SetDisplayMode(dmAnalog);
    EXPECT_EQ(clock.DigitalDisplay(), nullptr);
    EXPECT_EQ(clock.size(), QSize(100, 150));
    clock.resize(200, 100);
    clock.SetDisplayMode(dmDigital);
    clock.SetDisplayMode(dmAnalog);
    EXPECT_EQ(clock.size(), QSize(136, 136));  // wider than high: back to the initial square
}

// The colour a hand leaves at a fraction of its length along an angle.
TColor HandPixel(const QImage& Image, double Degrees, double Along, int Length)
{
    // Angles run clockwise from twelve, so the sine gives x and the cosine y, which is subtracted
    // because image rows count downwards. For 90 degrees, 0.6 and a length of 40 the probe is at
    // (92, 68).
    const double a = Degrees * 3.14159265358979 / 180.0;
    const int x = 68 + static_cast<int>(std::lround(std::sin(a) * Along * Length));
    const int y = 68 - static_cast<int>(std::lround(std::cos(a) * Along * Length));
    return FromQColor(Image.pixelColor(x, y));
}

// Angles are in degrees clockwise from twelve. The hour hand moves in whole steps of 6 degrees, so
// half past nine is 47 * 6 = 282 and not the exact 285.
struct HandCase {
    int hour, minute;
    double hourDegrees, minuteDegrees;
    double emptyDegrees;  // where no hand lies
};

class ClockHands : public ::testing::TestWithParam<HandCase> {};

TEST_P(ClockHands, PointAtTheTime)
{
    const HandCase& c = GetParam();
    TFixedClock now(Day + EncodeTime(c.hour, c.minute, 0, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.SetColor(clWhite);
    // At zero seconds a second hand would lie at twelve, over the minute hand in two of the cases.
    clock.AnalogOptions()->SetShowSecondHand(false);
    clock.SetActive(true);
    const QImage image = clock.grab().toImage();
    // 136 x 136: centre (68, 68); hour hand 40 px, minute hand 54 px.
    EXPECT_EQ(HandPixel(image, c.hourDegrees, 0.6, 40), clBlack);
    EXPECT_EQ(HandPixel(image, c.minuteDegrees, 0.6, 54), clBlack);
    EXPECT_EQ(HandPixel(image, c.emptyDegrees, 0.6, 54), clWhite);
}

// 9:30: the hour hand halfway between 9 and 10 (position 47, 282 degrees).
INSTANTIATE_TEST_SUITE_P(Times, ClockHands,
                         ::testing::Values(HandCase{3, 0, 90, 0, 180}, HandCase{9, 30, 282, 180, 90},
                                           HandCase{15, 0, 90, 0, 270}));

// Positions count the 60 minutes clockwise from the top. With half sizes of 68 the marks sit 67
// pixels from the centre, which gives 1 and 135 on each axis.
TEST(ClockFace, MarksSitOnTheRim)
{
    EXPECT_EQ(ClockMarkPosition(0, 68, 68), QPoint(68, 1));
    EXPECT_EQ(ClockMarkPosition(15, 68, 68), QPoint(135, 68));
    EXPECT_EQ(ClockMarkPosition(30, 68, 68), QPoint(68, 135));
    EXPECT_EQ(ClockMarkPosition(45, 68, 68), QPoint(1, 68));
    TKaClock clock;
    const QImage image = clock.grab().toImage();
    // The twelve o'clock mark: grey centre, blue to its left, black to its right.
    EXPECT_EQ(FromQColor(image.pixelColor(68, 1)), clGray);
    EXPECT_EQ(FromQColor(image.pixelColor(67, 1)), clBlue);
    EXPECT_EQ(FromQColor(image.pixelColor(69, 1)), clBlack);
}

TEST(ClockFace, PictureFillsTheInscribedEllipse)
{
    TKaClock clock;  // inactive: every hand points at twelve
    clock.SetColor(clWhite);
    TBitmap face(40, 40);
    face.Canvas().Brush().SetColor(clBlue);
    face.Canvas().FillRect(QRect(0, 0, 40, 40));
    clock.AnalogOptions()->SetClockFace(&face);
    QImage image = clock.grab().toImage();
    // This point is 42 pixels below the centre, within the ellipse and away from the hands, which
    // point up.
    EXPECT_EQ(FromQColor(image.pixelColor(68, 110)), clBlue);
    EXPECT_EQ(FromQColor(image.pixelColor(8, 8)), clWhite);  // outside the ellipse
    clock.AnalogOptions()->SetClockFace(nullptr);
    image = clock.grab().toImage();
    EXPECT_EQ(FromQColor(image.pixelColor(68, 110)), clWhite);
}

TEST(ClockFace, HollowHandsShowWhiteHalves)
{
    TFixedClock now(Day + EncodeTime(3, 0, 0, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.SetColor(clSilver);
    clock.AnalogOptions()->SetShowSecondHand(false);
    // A hand this wide has halves broad enough to be probed 3 pixels to either side of its middle
    // line. The silver face keeps the filled half apart from the white one.
    clock.AnalogOptions()->SetHourHandWidth(8);
    clock.AnalogOptions()->SetSolidHands(false);
    clock.SetActive(true);
    const QImage image = clock.grab().toImage();
    // At three the hour hand points right; its left half (turned, the upper
    // one) is white, the other filled with the face's colour.
    EXPECT_EQ(FromQColor(image.pixelColor(68 + 20, 68 - 3)), clWhite);
    EXPECT_EQ(FromQColor(image.pixelColor(68 + 20, 68 + 3)), clSilver);
}

TEST(ClockFace, HandOnAWideFaceStretchesToTheEllipse)
{
    // Half size 100 x 50: a hand of 40 pointing at three o'clock reaches x + 80.
    const QPolygon hand = ClockHandPolygon(QPoint(100, 50), 40, 1, 90, 100, 50);
    // Point 2 is the tip. Across the face lengths are multiplied by 100 / 50 = 2, giving 100 + 80;
    // upwards they stay as they are, so the second hand's tip is at 50 - 40 = 10.
    EXPECT_EQ(hand[2], QPoint(180, 50));
    const QPolygon up = ClockHandPolygon(QPoint(100, 50), 40, 4, 0, 100, 50);
    EXPECT_EQ(up[2], QPoint(100, 10));
    EXPECT_EQ(up[3], QPoint(92, 40));  // left corner: width 4 stretched twice, d = 10
}

}  // namespace
