#pragma once

// An analogue or digital clock that also counts elapsed time or counts
// down. It ticks through a timer pool of its own and reads the time from a
// TClock, so tests set the time and drive the pool's Tick() themselves.
// The analogue face keeps its marks and picture in a cached image and only
// draws the hands on each tick; the digital face is an LED label child.

#include "KaLEDLabel.h"
#include "KaTimerPool.h"

#include <memory>

enum TKaClockMode : int { cmClock, cmTimer, cmCountdownTimer };
enum TKaClockDisplayMode : int { dmAnalog, dmDigital };
// 0 … 100.
using TKaPercent = int;

class TKaCustomClock;

// The analogue face's hands and picture. Every change repaints the clock
// when it shows the analogue face.
class TKaHandOptions : public TKaPersistent {
public:
    explicit TKaHandOptions(TKaCustomClock* AOwner = nullptr) : FOwner(AOwner) {}

    TBitmap* ClockFace() const { return FClockFace.get(); }
    // Copies the picture; null empties it.
    void SetClockFace(const TBitmap* Value);
    bool DrawMarks() const { return FDrawMarks; }
    void SetDrawMarks(bool Value) { Set(FDrawMarks, Value); }
    TColor HourHandColor() const { return FHourHandColor; }
    void SetHourHandColor(TColor Value) { Set(FHourHandColor, Value); }
    TKaPercent HourHandLength() const { return FHourHandLength; }
    void SetHourHandLength(TKaPercent Value) { SetPercent(FHourHandLength, Value); }
    int HourHandWidth() const { return FHourHandWidth; }
    void SetHourHandWidth(int Value) { SetWidth(FHourHandWidth, Value); }
    TColor MinuteHandColor() const { return FMinuteHandColor; }
    void SetMinuteHandColor(TColor Value) { Set(FMinuteHandColor, Value); }
    TKaPercent MinuteHandLength() const { return FMinuteHandLength; }
    void SetMinuteHandLength(TKaPercent Value) { SetPercent(FMinuteHandLength, Value); }
    int MinuteHandWidth() const { return FMinuteHandWidth; }
    void SetMinuteHandWidth(int Value) { SetWidth(FMinuteHandWidth, Value); }
    TColor SecondHandColor() const { return FSecondHandColor; }
    void SetSecondHandColor(TColor Value) { Set(FSecondHandColor, Value); }
    TKaPercent SecondHandLength() const { return FSecondHandLength; }
    void SetSecondHandLength(TKaPercent Value) { SetPercent(FSecondHandLength, Value); }
    int SecondHandWidth() const { return FSecondHandWidth; }
    void SetSecondHandWidth(int Value) { SetWidth(FSecondHandWidth, Value); }
    bool ShowSecondHand() const { return FShowSecondHand; }
    void SetShowSecondHand(bool Value) { Set(FShowSecondHand, Value); }
    bool SolidHands() const { return FSolidHands; }
    void SetSolidHands(bool Value) { Set(FSolidHands, Value); }

    // Copies the hands and SolidHands and ShowSecondHand (not the picture
    // nor DrawMarks); the copy keeps repainting its own clock.
    bool Assign(const TPersistent& Source) override;
    void Invalidate() override;

private:
    template <typename T>
    void Set(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }
    void SetPercent(TKaPercent& Field, TKaPercent Value);
    void SetWidth(int& Field, int Value);

    TKaCustomClock* FOwner;
    std::unique_ptr<TBitmap> FClockFace;
    bool FDrawMarks = true;
    TColor FHourHandColor = clBlack;
    TKaPercent FHourHandLength = 60;
    int FHourHandWidth = 4;
    TColor FMinuteHandColor = clBlack;
    TKaPercent FMinuteHandLength = 80;
    int FMinuteHandWidth = 3;
    TColor FSecondHandColor = clRed;
    TKaPercent FSecondHandLength = 90;
    int FSecondHandWidth = 1;
    bool FShowSecondHand = true;
    bool FSolidHands = true;
};

// The digital face's settings, applied at once when the clock shows it.
class TKaDigitalOptions : public TKaPersistent {
public:
    explicit TKaDigitalOptions(TKaCustomClock* AOwner = nullptr) : FOwner(AOwner) {}

    bool MilitaryTime() const { return FMilitaryTime; }
    void SetMilitaryTime(bool Value) { Set(FMilitaryTime, Value); }
    TColor OnColor() const { return FOnColor; }
    void SetOnColor(TColor Value) { Set(FOnColor, Value); }
    TColor OffColor() const { return FOffColor; }
    void SetOffColor(TColor Value) { Set(FOffColor, Value); }
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor Value) { Set(FBgColor, Value); }
    TSegmentSize Size() const { return FSize; }
    void SetSize(TSegmentSize Value) { Set(FSize, Value); }
    bool ShowSeconds() const { return FShowSeconds; }
    void SetShowSeconds(bool Value) { Set(FShowSeconds, Value); }

    bool Assign(const TPersistent& Source) override;
    void Invalidate() override;

private:
    template <typename T>
    void Set(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }

    TKaCustomClock* FOwner;
    bool FMilitaryTime = true;
    TColor FOnColor = clLime;
    TColor FOffColor = RGBColor(50, 52, 14);
    TColor FBgColor = clBlack;
    TSegmentSize FSize = 2;
    bool FShowSeconds = true;
};

// The digital face: a plain LED label, child of the clock.
class TKaLEDClockDisplay : public TKaCustomLEDLabel {
    Q_OBJECT
public:
    using TKaCustomLEDLabel::TKaCustomLEDLabel;
};

// The polygon of a hand pointing up from Centre, turned by Degrees
// clockwise and stretched to the face's ellipse (HalfWidth by HalfHeight).
QPolygon ClockHandPolygon(QPoint Centre, int Length, int Width, double Degrees, int HalfWidth, int HalfHeight);
// Where mark I (0 at twelve, clockwise) of 60 sits on a face of this half size.
QPoint ClockMarkPosition(int I, int HalfWidth, int HalfHeight);
// The text of the digital face for a time.
QString ClockDigitalText(TDateTime Time, bool Military, bool ShowSeconds);
// The LED cells the digital face needs for that text.
int ClockDigitalColumns(bool Military, bool ShowSeconds);

class TKaCustomClock : public TKaCustomControl {
    Q_OBJECT
public:
    static constexpr int TickInterval = 500;

    // Clock: where the time comes from; the system clock when null.
    explicit TKaCustomClock(TComponent* AOwner = nullptr, QWidget* Parent = nullptr, const TClock* AClock = nullptr);
    ~TKaCustomClock() override;

    void SetClock(const TClock* AClock);
    TDateTime Now() const;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TKaClockMode ClockMode() const { return FClockMode; }
    void SetClockMode(TKaClockMode Value);
    TKaClockDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TKaClockDisplayMode Value);
    TKaHandOptions* AnalogOptions() const { return FAnalogOptions.get(); }
    void SetAnalogOptions(const TKaHandOptions* Value);
    TKaDigitalOptions* DigitalOptions() const { return FDigitalOptions.get(); }
    void SetDigitalOptions(const TKaDigitalOptions* Value);
    // Clock mode: added to the time; countdown: the start. A countdown start
    // that is not a valid time raises EConvertError (the value stays).
    int HourOffset() const { return FHourOffset; }
    void SetHourOffset(int Value);
    int MinuteOffset() const { return FMinuteOffset; }
    void SetMinuteOffset(int Value);
    int SecondOffset() const { return FSecondOffset; }
    void SetSecondOffset(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    TDateTime DisplayTime() const { return FDisplayTime; }
    // Shows T when its hour, minute or second differ from what is shown,
    // raising the change events for the parts that changed.
    void SetDisplayTime(TDateTime T);
    // Applies the digital options to the digital face.
    void ApplyDigitalOptions();

    // The clock's own pool, for tests that drive its ticks.
    TKaTimerPool* Pool() const { return FPool.get(); }
    int TimerHandle() const { return FTimerHandle; }
    // The digital face; null while analogue.
    TKaLEDClockDisplay* DigitalDisplay() const { return FDisplay; }

    // The pool calls this with the timer's total elapsed milliseconds.
    void ClockTick(int ElapsedTime);

    void Loaded() override;

    TNotifyEvent OnHourChange;
    TNotifyEvent OnMinuteChange;
    TNotifyEvent OnSecondChange;
    TNotifyEvent OnCountdownDone;

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ApplyActive(bool Value);
    void OffsetChanged();
    TDateTime StartTime() const;
    void ShowCountdown(int ElapsedTime);
    void OptionsChanged(bool Analog);
    void EnterDigital();
    void LeaveDigital();
    void BuildFace();
    void DrawHands(TCanvas& Canvas);

    friend class TKaHandOptions;
    friend class TKaDigitalOptions;

    const TClock* FClock;
    std::unique_ptr<TKaTimerPool> FPool;
    std::unique_ptr<TKaHandOptions> FAnalogOptions;
    std::unique_ptr<TKaDigitalOptions> FDigitalOptions;
    TKaLEDClockDisplay* FDisplay = nullptr;  // child widget
    bool FActive = false;
    bool FActiveAfterLoad = false;
    TKaClockMode FClockMode = cmClock;
    TKaClockDisplayMode FDisplayMode = dmAnalog;
    int FHourOffset = 0;
    int FMinuteOffset = 0;
    int FSecondOffset = 0;
    TColor FColor = clBtnFace;
    TDateTime FDisplayTime = 0;
    TDateTime FStartTime = 0;
    int FLastHour = 0;
    int FLastMinute = 0;
    int FLastSecond = 0;
    int FTimerHandle = -1;
    QSize FAnalogSize;
    // The face without hands, made again when the size or the face changes.
    std::unique_ptr<TBitmap> FFace;
    bool FFaceValid = false;
};

class TKaClock : public TKaCustomClock {
    Q_OBJECT
public:
    using TKaCustomClock::TKaCustomClock;
};
