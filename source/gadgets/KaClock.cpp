/*
 * Draws a clock, stopwatch or countdown as an analog face or an LED display. Timer ticks reach
 * ClockTick, which works out a time for the current mode and passes it to SetDisplayTime; that
 * stores it, fires the change events, updates the LED caption and asks for a repaint. In analog
 * mode Paint copies a cached face and draws the hands over it, so whatever alters the face must
 * clear FFaceValid. The two option objects report their changes to the clock through
 * OptionsChanged. While the control is loading, SetActive only notes the wish, and Loaded carries
 * it out.
 */
#include "KaClock.h"

#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// TDateTime values count in days, so 0.5 stands for 43,200,000 ms.
constexpr double MsPerDay = 86400000.0;
constexpr int MinutesPerDay = 24 * 60;
// The size of a new clock, and the one LeaveDigital falls back to.
constexpr QSize InitialSize(136, 136);

// A time of day to the second. Its comparison decides whether a new time is worth showing.
struct THms {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    bool operator==(const THms&) const = default;
};

// Drops the milliseconds and the whole days of T.
THms Hms(TDateTime T)
{
    THms r;
    int ms;
    DecodeTime(T, r.Hour, r.Minute, r.Second, ms);
    return r;
}

// The point P turned about C by the angle whose cosine and sine are given,
// clockwise on the screen.
QPointF Turn(QPointF P, QPointF C, double Cos, double Sin)
{
    // With y growing downwards this matrix turns clockwise: the offset (0, -10), straight up,
    // turned by 90 degrees becomes (10, 0), which points to three o'clock.
    const QPointF d = P - C;
    return C + QPointF(d.x() * Cos - d.y() * Sin, d.x() * Sin + d.y() * Cos);
}

// Which two of a hand's four triangles stay white without solid hands.
enum THandHalf { hhLeft, hhRight, hhBase, hhTip };

// Takes hours on a 12 or 24 hour scale: 16 becomes 4 and gives hhBase, while 12 becomes 0 and,
// like 1 to 3, falls through to hhLeft.
THandHalf HourHandHalf(int Hour)
{
    const int h = Hour % 12;
    if (h == 4 || h == 5)
        return hhBase;
    if (h >= 6 && h <= 9)
        return hhRight;
    if (h == 10 || h == 11)
        return hhTip;
    return hhLeft;
}

// Serves the second hand too. The ranges are 0 to 15, 16 to 25, 26 to 50 and 51 to 59.
THandHalf MinuteHandHalf(int Value)
{
    if (Value < 16)
        return hhLeft;
    if (Value <= 25)
        return hhBase;
    if (Value <= 50)
        return hhRight;
    return hhTip;
}

}  // namespace

// ---- Options

void TKaHandOptions::SetClockFace(const TBitmap* Value)
{
    // The options keep a bitmap object of their own; a null or empty Value removes it, and
    // BuildFace then leaves the plain background.
    if (Value && !Value->Empty()) {
        if (!FClockFace)
            FClockFace = std::make_unique<TBitmap>();
        FClockFace->Assign(*Value);
    } else {
        FClockFace.reset();
    }
    Invalidate();
}

// Out of range values move to the nearest limit: 130 is stored as 100 and -5 as 0.
void TKaHandOptions::SetPercent(TKaPercent& Field, TKaPercent Value) { Set(Field, std::clamp(Value, 0, 100)); }

void TKaHandOptions::SetWidth(int& Field, int Value)
{
    // Unlike a percentage, a width of zero or less is ignored and the old one stays.
    if (Value > 0)
        Set(Field, Value);
}

bool TKaHandOptions::Assign(const TPersistent& Source)
{
    const auto* from = dynamic_cast<const TKaHandOptions*>(&Source);
    if (!from)
        return TKaPersistent::Assign(Source);
    // The fields are written directly, not through their setters, so the clock is told once at the
    // end instead of once for each field.
    FHourHandColor = from->FHourHandColor;
    FHourHandLength = from->FHourHandLength;
    FHourHandWidth = from->FHourHandWidth;
    FMinuteHandColor = from->FMinuteHandColor;
    FMinuteHandLength = from->FMinuteHandLength;
    FMinuteHandWidth = from->FMinuteHandWidth;
    FSecondHandColor = from->FSecondHandColor;
    FSecondHandLength = from->FSecondHandLength;
    FSecondHandWidth = from->FSecondHandWidth;
    FShowSecondHand = from->FShowSecondHand;
    FSolidHands = from->FSolidHands;
    Invalidate();
    return true;
}

void TKaHandOptions::Invalidate()
{
    // Options may exist without a clock; then there is nothing to redraw. The argument true marks
    // the change as one to the analog face.
    if (FOwner)
        FOwner->OptionsChanged(true);
}

bool TKaDigitalOptions::Assign(const TPersistent& Source)
{
    const auto* from = dynamic_cast<const TKaDigitalOptions*>(&Source);
    if (!from)
        return TKaPersistent::Assign(Source);
    FMilitaryTime = from->FMilitaryTime;
    FOnColor = from->FOnColor;
    FOffColor = from->FOffColor;
    FBgColor = from->FBgColor;
    FSize = from->FSize;
    FShowSeconds = from->FShowSeconds;
    Invalidate();
    return true;
}

void TKaDigitalOptions::Invalidate()
{
    // The argument false sends the change to ApplyDigitalOptions.
    if (FOwner)
        FOwner->OptionsChanged(false);
}

// ---- Pure helpers

QPolygon ClockHandPolygon(QPoint Centre, int Length, int Width, double Degrees, int HalfWidth, int HalfHeight)
{
    const int cx = Centre.x();
    const int cy = Centre.y();
    // Distance from the centre to the hand's two widest corners. A length of 40 and a width of 3
    // put them 10 up and 3 to either side; a width below 2 puts them level with the centre.
    const int d = Width >= 2 ? Length / 4 : 0;
    const QPointF c(cx, cy);
    // The hand as it points to twelve, before turning. DrawHands picks its triangles out of the
    // result by index, so the order of these points must not change.
    const QPointF points[] = {c, QPointF(cx, cy - d),         QPointF(cx, cy - Length), QPointF(cx - Width, cy - d),
                              c, QPointF(cx + Width, cy - d), QPointF(cx, cy - Length)};
    const double radians = Degrees * std::numbers::pi / 180.0;
    const double cosA = std::cos(radians);
    const double sinA = std::sin(radians);
    // The halves are divided by each other below, so neither may be 0.
    const int hw = std::max(HalfWidth, 1);
    const int hh = std::max(HalfHeight, 1);
    QPolygon result;
    for (const QPointF& p : points) {
        // Length is measured against the shorter half. On a face with halves of 100 and 50, a hand
        // reaching 20 to the right is stretched to 40, while its vertical part stays as it is.
        QPointF off = Turn(p, c, cosA, sinA) - c;
        // Stretch the circle of the shorter half to the face's ellipse.
        if (hh < hw)
            off.setX(off.x() * hw / hh);
        else
            off.setY(off.y() * hh / hw);
        result << QPoint(cx + static_cast<int>(std::lround(off.x())), cy + static_cast<int>(std::lround(off.y())));
    }
    return result;
}

QPoint ClockMarkPosition(int I, int HalfWidth, int HalfHeight)
{
    // Mark 0 lies at the top and the count runs clockwise. With both halves 68, mark 0 lands on
    // (68, 1) and mark 15 on (135, 68); the factor 0.98 keeps the marks just inside the edge.
    const double a = ((6 * I + 90) % 360) * std::numbers::pi / 180.0;
    return QPoint(static_cast<int>(std::lround((1 - std::cos(a) * 0.98) * HalfWidth)),
                  static_cast<int>(std::lround((1 - std::sin(a) * 0.98) * HalfHeight)));
}

QString ClockDigitalText(TDateTime Time, bool Military, bool ShowSeconds)
{
    QString format = ShowSeconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
    if (!Military)
        format += QStringLiteral(" am/pm");
    // The C locale keeps the text the same whatever the user's language, so its length fits
    // ClockDigitalColumns.
    return FormatDateTime(format, Time, QLocale::c());
}

// Must match the formats in ClockDigitalText: hh:mm takes 5 cells, the seconds add 3, and the
// space with am or pm adds 3 more.
int ClockDigitalColumns(bool Military, bool ShowSeconds)
{
    if (ShowSeconds)
        return Military ? 8 : 11;
    return Military ? 5 : 8;
}

// ---- The clock

TKaCustomClock::TKaCustomClock(TComponent* AOwner, QWidget* Parent, const TClock* AClock)
    : TKaCustomControl(AOwner, Parent),
      FClock(AClock),
      FPool(std::make_unique<TKaTimerPool>(nullptr, AClock)),
      FAnalogOptions(std::make_unique<TKaHandOptions>(this)),
      FDigitalOptions(std::make_unique<TKaDigitalOptions>(this)),
      FFace(std::make_unique<TBitmap>())
{
    // The face covers every pixel; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetTabStop(false);
    resize(InitialSize);
}

TKaCustomClock::~TKaCustomClock()
{
    // Called directly because SetActive would only store the value while loading. The timer's
    // callback holds this, so the timer has to go first.
    ApplyActive(false);
    // The options must not reach back into a clock being torn down.
    FAnalogOptions.reset();
    FDigitalOptions.reset();
}

void TKaCustomClock::SetClock(const TClock* AClock)
{
    // The clock is not owned and must outlive this control; null means the system clock in Now().
    // The timer pool gets the same one so that ticks and displayed time agree.
    FClock = AClock;
    FPool->SetClock(AClock);
}

TDateTime TKaCustomClock::Now() const { return (FClock ? *FClock : SystemClock()).Now(); }

void TKaCustomClock::SetActive(bool Value)
{
    if (IsLoading()) {
        FActiveAfterLoad = Value;
        return;
    }
    if (Value == FActive)
        return;
    ApplyActive(Value);
}

void TKaCustomClock::ApplyActive(bool Value)
{
    // A countdown whose start is no valid time fails before anything changes.
    if (Value && FClockMode == cmCountdownTimer)
        FStartTime = StartTime();
    FActive = Value;
    if (Value) {
        // A negative handle means no timer is registered, so activating twice does not add a
        // second one.
        if (FTimerHandle < 0)
            FTimerHandle =
                FPool->AddTimer(TickInterval, [this](TKaTimerPool*, int, int, int Elapsed) { ClockTick(Elapsed); });
        // Shows the current time or zero at once instead of waiting for the first tick. A
        // countdown changes with its first tick.
        switch (FClockMode) {
        case cmClock: ClockTick(0); break;
        case cmCountdownTimer: break;
        case cmTimer: SetDisplayTime(0); break;
        }
    } else if (FTimerHandle >= 0) {
        FPool->RemoveTimer(FTimerHandle);
        FTimerHandle = -1;
    }
    Invalidate();
}

void TKaCustomClock::SetClockMode(TKaClockMode Value)
{
    if (Value == FClockMode)
        return;
    // Stopped first, so that no tick is handled under a mode it was not started for.
    if (FActive)
        SetActive(false);
    FClockMode = Value;
    // Replaces whatever was set before. Elapsed and remaining times need the 24 hour form, or zero
    // would read as 12 am.
    FDigitalOptions->SetMilitaryTime(Value != cmClock);
    if (Value == cmCountdownTimer)
        SetDisplayTime(StartTime());
    else
        SetDisplayTime(0);
    Invalidate();
}

void TKaCustomClock::SetDisplayMode(TKaClockDisplayMode Value)
{
    if (Value == FDisplayMode)
        return;
    // Set before EnterDigital, because ApplyDigitalOptions does nothing in any mode but dmDigital.
    FDisplayMode = Value;
    if (Value == dmDigital)
        EnterDigital();
    else
        LeaveDigital();
    Invalidate();
}

void TKaCustomClock::SetAnalogOptions(const TKaHandOptions* Value)
{
    // Copies into the existing object, which keeps its link to this clock; null is ignored.
    if (Value)
        FAnalogOptions->Assign(*Value);
}

void TKaCustomClock::SetDigitalOptions(const TKaDigitalOptions* Value)
{
    if (Value)
        FDigitalOptions->Assign(*Value);
}

// The offsets have two uses: they shift the time of day in cmClock, and they give the starting
// length in cmCountdownTimer. A value beyond the limit is ignored, so 24 is taken and 25 leaves
// the old offset.
void TKaCustomClock::SetHourOffset(int Value)
{
    if (Value == FHourOffset || std::abs(Value) > 24)
        return;
    FHourOffset = Value;
    OffsetChanged();
}

void TKaCustomClock::SetMinuteOffset(int Value)
{
    if (Value == FMinuteOffset || std::abs(Value) > 60)
        return;
    FMinuteOffset = Value;
    OffsetChanged();
}

// Used by StartTime only; ClockTick shifts the time of day by hours and minutes alone.
void TKaCustomClock::SetSecondOffset(int Value)
{
    if (Value == FSecondOffset || std::abs(Value) >= 60)
        return;
    FSecondOffset = Value;
    OffsetChanged();
}

void TKaCustomClock::OffsetChanged()
{
    // Shows the new start. A running countdown still counts from FStartTime, which is taken when
    // it is activated.
    if (FClockMode == cmCountdownTimer)
        SetDisplayTime(StartTime());
    Invalidate();
}

TDateTime TKaCustomClock::StartTime() const { return EncodeTime(FHourOffset, FMinuteOffset, FSecondOffset, 0); }

void TKaCustomClock::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    // The background colour is part of the cached face, so the face must be built again.
    FColor = Value;
    FFaceValid = false;
    Invalidate();
}

void TKaCustomClock::SetDisplayTime(TDateTime T)
{
    // Ticks within the same second end here, with no event and no repaint.
    const THms shown = Hms(FDisplayTime);
    const THms next = Hms(T);
    if (shown == next)
        return;
    // Stored before the events, so their handlers already find the new time. Going from 10:59:59
    // to 11:00:00 fires all three.
    FDisplayTime = T;
    // The events go in this order, each after its part is stored.
    const auto report = [this](int& Last, int Value, const TNotifyEvent& Event) {
        const bool changed = Value != Last;
        Last = Value;
        if (changed && Event)
            Event(this);
    };
    report(FLastHour, next.Hour, OnHourChange);
    report(FLastMinute, next.Minute, OnMinuteChange);
    report(FLastSecond, next.Second, OnSecondChange);
    // Uses FDisplayTime rather than T, so a time set by an event handler in the meantime is the
    // one shown.
    if (FDisplay)
        FDisplay->SetCaption(
            ClockDigitalText(FDisplayTime, FDigitalOptions->MilitaryTime(), FDigitalOptions->ShowSeconds()));
    Invalidate();
}

void TKaCustomClock::ClockTick(int ElapsedTime)
{
    switch (FClockMode) {
    case cmClock: {
        int h, m, s, ms;
        DecodeTime(Now(), h, m, s, ms);
        // Shift by whole hours and minutes, wrapping within the day.
        const int minutes =
            (((h * 60 + m + FHourOffset * 60 + FMinuteOffset) % MinutesPerDay) + MinutesPerDay) % MinutesPerDay;
        // At 23:30 with an hour offset of 1, 1470 wraps to 30 and gives 00:30. At 00:15 with -1,
        // the remainder is -45, since % keeps the sign; adding a day makes 1395, which is 23:15.
        SetDisplayTime(EncodeTime(minutes / 60, minutes % 60, s, ms));
        break;
    }
    case cmTimer: {
        // Whole seconds; the days stay in the value's whole part.
        const std::int64_t seconds = ElapsedTime / 1000;
        // An elapsed time of 90,500 ms counts as 90 seconds and shows as 00:01:30.
        SetDisplayTime(static_cast<double>(seconds) * 1000.0 / MsPerDay);
        break;
    }
    case cmCountdownTimer: ShowCountdown(ElapsedTime); break;
    }
}

void TKaCustomClock::ShowCountdown(int ElapsedTime)
{
    // In whole milliseconds, so a countdown of a minute ends after exactly
    // 60,000 ms and not a rounding error later.
    const std::int64_t remaining = std::llround(FStartTime * MsPerDay) - ElapsedTime;
    if (remaining > 0) {
        SetDisplayTime(static_cast<double>(remaining) / MsPerDay);
        return;
    }
    // Zero is shown and the timer stopped before the event fires, so a handler finds the clock
    // inactive and can start it again.
    SetDisplayTime(0);
    SetActive(false);
    if (OnCountdownDone)
        OnCountdownDone(this);
}

void TKaCustomClock::Loaded()
{
    TKaCustomControl::Loaded();
    FFaceValid = false;
    Invalidate();
    ApplyDigitalOptions();
    // SetActive comes last and needs loading to be over; otherwise it would just store the value
    // in FActiveAfterLoad again.
    const bool active = FActiveAfterLoad;
    FActiveAfterLoad = false;
    SetActive(active);
}

void TKaCustomClock::OptionsChanged(bool Analog)
{
    if (Analog) {
        // In digital mode an analog change needs no action, since LeaveDigital discards the face
        // anyway.
        if (FDisplayMode == dmAnalog) {
            FFaceValid = false;
            Invalidate();
        }
    } else {
        ApplyDigitalOptions();
    }
}

void TKaCustomClock::ApplyDigitalOptions()
{
    if (FDisplayMode != dmDigital || !FDisplay)
        return;
    const TKaDigitalOptions& o = *FDigitalOptions;
    FDisplay->SetSize(o.Size());
    FDisplay->SetBgColor(o.BgColor());
    FDisplay->SetOnColor(o.OnColor());
    FDisplay->SetOffColor(o.OffColor());
    FDisplay->SetColumns(ClockDigitalColumns(o.MilitaryTime(), o.ShowSeconds()));
    FDisplay->SetCaption(ClockDigitalText(FDisplayTime, o.MilitaryTime(), o.ShowSeconds()));
    // Follows the settings above because the display's size depends on them, and the clock takes
    // on that size.
    resize(FDisplay->size());
    Invalidate();
}

void TKaCustomClock::EnterDigital()
{
    // Saved before ApplyDigitalOptions resizes the control, so that LeaveDigital can restore it.
    FAnalogSize = size();
    FDisplay = new TKaLEDClockDisplay(nullptr, this);
    FDisplay->setObjectName(QStringLiteral("DigitalDisplay"));
    FDisplay->move(0, 0);
    // Shows what the clock holds (the countdown's start, say) until it runs.
    ApplyDigitalOptions();
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    FDisplay->show();
    if (!FActive)
        return;
    // A running clock is refreshed at once; the stopwatch and the countdown show their starting
    // value until the next tick brings the elapsed time.
    switch (FClockMode) {
    case cmClock: ClockTick(0); break;
    case cmTimer: SetDisplayTime(0); break;
    case cmCountdownTimer: ShowCountdown(0); break;
    }
}

void TKaCustomClock::LeaveDigital()
{
    delete FDisplay;
    // Must be null before the resize below, or resizeEvent would force the size back to that of
    // the display.
    FDisplay = nullptr;
    // A saved size that is wider than high, such as 200 by 100, is not restored; the clock goes
    // back to 136 by 136.
    if (FAnalogSize.height() < FAnalogSize.width())
        resize(InitialSize);
    else
        resize(FAnalogSize);
    FFaceValid = false;
}

void TKaCustomClock::resizeEvent(QResizeEvent* Event)
{
    TKaCustomControl::resizeEvent(Event);
    // The digital face has the size of its cells, whatever the caller asks.
    if (FDisplay && Event->size() != FDisplay->size()) {
        // This leads to another resizeEvent, where the sizes agree, so it does not repeat.
        resize(FDisplay->size());
        return;
    }
    FFaceValid = false;
}

void TKaCustomClock::BuildFace()
{
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(FColor));
    const TKaHandOptions& o = *FAnalogOptions;
    const TBitmap* picture = o.ClockFace();
    if (picture && !picture->Empty()) {
        QPainter painter(&image);
        // With marks, the picture is drawn 3 pixels in from each side to leave room for them. The
        // clip cuts it to an ellipse.
        const QRect area = o.DrawMarks() ? QRect(0, 0, w, h).adjusted(3, 3, -3, -3) : QRect(0, 0, w, h);
        painter.setClipRegion(QRegion(area, QRegion::Ellipse));
        painter.drawImage(area, picture->Image());
    }
    if (o.DrawMarks()) {
        const int hw = std::max(w / 2, 1);
        const int hh = std::max(h / 2, 1);
        // Dots at the rim reach past the image: on a face 136 wide, mark 15 has its centre at x
        // 135, the last column, and its right neighbour is skipped here.
        const auto put = [&](int x, int y, TColor c) {
            if (x >= 0 && y >= 0 && x < w && y < h)
                image.setPixel(x, y, ToQColor(c).rgb());
        };
        for (int i = 0; i < 60; ++i) {
            const QPoint p = ClockMarkPosition(i, hw, hh);
            const int x = p.x();
            const int y = p.y();
            // A bevelled dot: lit from the upper left for minutes; the hours
            // are blue and black so they stand out.
            const bool hour = i % 5 == 0;
            const TColor light = hour ? clBlue : clGray;
            const TColor dark = hour ? clBlack : clWhite;
            put(x, y, hour ? clGray : clSilver);
            put(x - 1, y, light);
            put(x, y - 1, light);
            put(x - 1, y - 1, light);
            put(x + 1, y, dark);
            put(x, y + 1, dark);
            put(x + 1, y + 1, dark);
            // A minute dot has 7 pixels; these two corners complete the 3 by 3 square of an hour
            // dot.
            if (hour) {
                put(x - 1, y + 1, light);
                put(x + 1, y - 1, dark);
            }
        }
    }
    FFace->SetImage(image);
    FFaceValid = true;
}

void TKaCustomClock::Paint()
{
    TCanvas& canvas = Canvas();
    if (FDisplayMode == dmDigital) {
        // Only a sliver the display may not cover.
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(FDigitalOptions->BgColor());
        canvas.FillRect(rect());
        return;
    }
    // The size is compared as well as the flag, so a face of other dimensions is not drawn.
    if (!FFaceValid || FFace->Width() != width() || FFace->Height() != height())
        BuildFace();
    // The face is opaque and has to go down before the hands. A new time costs this copy and the
    // hands, not a rebuilt face.
    canvas.Draw(0, 0, *FFace);
    DrawHands(canvas);
}

void TKaCustomClock::DrawHands(TCanvas& Canvas)
{
    const TKaHandOptions& o = *FAnalogOptions;
    const int hw = std::max(width() / 2, 1);
    const int hh = std::max(height() / 2, 1);
    // Hand lengths are percentages of the shorter half; ClockHandPolygon then stretches them to
    // the ellipse.
    const int c = std::min(hw, hh);
    const QPoint centre(hw, hh);
    const THms t = Hms(FDisplayTime);

    const auto drawHand = [&](TKaPercent LengthPct, int Width, TColor Color, int Position, THandHalf White) {
        // Integer division rounds down: 80 percent of 68 gives 54.
        const int length = c * LengthPct / 100;
        // The dial has 60 positions of 6 degrees; the remainder brings hours past noon back onto
        // it.
        const double degrees = 6.0 * (Position % 60);
        const QPolygon hand = ClockHandPolygon(centre, length, Width, degrees, hw, hh);
        Canvas.Pen().SetStyle(psSolid);
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetColor(Color);
        Canvas.Brush().SetStyle(bsSolid);
        // A hollow hand is first filled with the background colour, then two of its four triangles
        // are painted white over it.
        Canvas.Brush().SetColor(o.SolidHands() ? Color : FColor);
        Canvas.Polygon(hand);
        if (o.SolidHands())
            return;
        // Points: 0 centre, 1 the base's end, 2 tip, 3 left corner, 5 right corner.
        const QPoint base = hand[1], tip = hand[2], left = hand[3], right = hand[5], mid = hand[0];
        const QPolygon baseLeft({mid, base, left}), baseRight({mid, base, right});
        const QPolygon tipLeft({base, tip, left}), tipRight({base, tip, right});
        std::array<const QPolygon*, 2> white{};
        switch (White) {
        case hhLeft: white = {&baseLeft, &tipLeft}; break;
        case hhRight: white = {&baseRight, &tipRight}; break;
        case hhBase: white = {&baseLeft, &baseRight}; break;
        case hhTip: white = {&tipLeft, &tipRight}; break;
        }
        Canvas.Brush().SetColor(clWhite);
        for (const QPolygon* triangle : white)
            Canvas.Polygon(*triangle);
    };

    // An hour spans 5 positions and moves on by one every 12 minutes. At 15:30 this is 2 + 75 =
    // 77, which becomes position 17, or 102 degrees.
    drawHand(o.HourHandLength(), o.HourHandWidth(), o.HourHandColor(), t.Minute / 12 + 5 * t.Hour,
             HourHandHalf(t.Hour));
    drawHand(o.MinuteHandLength(), o.MinuteHandWidth(), o.MinuteHandColor(), t.Minute, MinuteHandHalf(t.Minute));
    if (o.ShowSecondHand())
        drawHand(o.SecondHandLength(), o.SecondHandWidth(), o.SecondHandColor(), t.Second, MinuteHandHalf(t.Second));

    // The hub covers the point where the hands meet, so it is drawn last. A shorter half of 68
    // gives a radius of 4.
    const int r = static_cast<int>(std::lround(c * 0.04)) + 1;
    Canvas.Pen().SetColor(clBlack);
    Canvas.Brush().SetColor(o.ShowSecondHand() ? o.SecondHandColor() : o.MinuteHandColor());
    // The box is 2r + 1 wide, 9 for a radius of 4, which keeps it even around the centre pixel.
    Canvas.Ellipse(centre.x() - r, centre.y() - r, centre.x() + r + 1, centre.y() + r + 1);
}
