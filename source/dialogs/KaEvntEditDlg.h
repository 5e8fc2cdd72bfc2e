#pragma once

#include "KaDlg.h"

#include <QDialog>
#include <QLineEdit>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TKaCategoryColorMap;
class TKaDateEdit;
class TKaEvent;
class TKaResource;

// The texts of the time-of-day lists: 97 items in steps of a quarter hour,
// midnight first and last.
QStringList EventTimeListItems(TKaTimeFormat Format);
// Reads a time of day typed or picked in a time box: "h:mm", "hh:mm",
// with or without seconds and " AM"/" PM" (or the locale's texts). "24:00"
// reads as midnight. False when the text is no time of day.
bool ParseTimeOfDay(const QString& Text, TDateTime& Time);

// An edit whose text stands at its right edge.
class TKaRightAlignedEdit : public QLineEdit {
public:
    explicit TKaRightAlignedEdit(QWidget* Parent = nullptr) : QLineEdit(Parent) { setAlignment(Qt::AlignRight); }
};

// The event edit form. Its controls carry the object names tests and
// programs find them by.
class TDlgEventEdit : public QDialog {
    Q_OBJECT
public:
    explicit TDlgEventEdit(TKaTimeFormat TimeFormat = tf12Hour, QWidget* Parent = nullptr,
                           const TClock* Clock = nullptr);
    ~TDlgEventEdit() override;

    // The colour map gives the category list's entries; Resource names the
    // owner in the bottom panel.
    void SetContext(TKaEvent* Event, TKaResource* Resource, TKaCategoryColorMap* Colors);
    void LoadFromEvent();
    // Writes the form into the event through its setters. Raises
    // EConvertError when a date or time box holds no valid value.
    void ApplyToEvent();
    // 0 once OK was pressed, 1 otherwise.
    int ReturnCode() const { return FReturnCode; }
    const QString& SoundPath() const { return FSoundPath; }
    TKaTimeFormat TimeFormat() const { return FTimeFormat; }

    QTabWidget* PageControl;
    QWidget* tabEvent;
    QGroupBox* AppointmentGroupBox;
    QLabel* DescriptionLbl;
    QLineEdit* DescriptionEdit;
    QLabel* CategoryLbl;
    QComboBox* Category;
    QCheckBox* CBAllDay;
    QLabel* StartTimeLbl;
    TKaDateEdit* StartDate;
    QComboBox* StartTime;
    QLabel* EndTimeLbl;
    TKaDateEdit* EndDate;
    QComboBox* EndTime;
    QLabel* RecurringLbl;
    QComboBox* RecurringType;
    QLabel* RecurrenceEndsLbl;
    TKaDateEdit* RepeatUntil;
    QLabel* IntervalLbl;
    QLineEdit* IntervalEdit;
    TKaUpDown* IntervalUpDown;
    QCheckBox* AlarmSet;
    QLineEdit* AlarmAdvance;
    TKaUpDown* AdvanceUpDown;
    QComboBox* AlarmAdvType;
    QToolButton* SpeedButton1;
    QPlainTextEdit* NotesMemo;
    QLabel* ResourceNameLbl;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Runs the sound finder; replaced by tests.
    std::function<bool(QString& Path, QWidget* Parent)> FindSound;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void BuildControls();
    void LoadCaptions();
    void FillLists();
    void StartDateChanged();
    void EndDateChanged();
    void StartTimeChanged();
    void EndTimeChanged();
    void StartTimeExit();
    void EndTimeExit();
    void AllDayClicked();
    void RecurringTypeChanged();
    void AlarmSetClicked();
    void AlarmAdvanceChanged();
    void IntervalChanged();
    void ChooseSound();
    void OkClicked();
    // Marks a time box as holding no valid time and puts the focus there.
    void MarkTime(QComboBox* Box, bool Valid);
    TDateTime StartDateValue();
    // Date and time of the start or end boxes; false when either does not read.
    bool ReadStart(TDateTime& Value);
    bool ReadEnd(TDateTime& Value);
    QString ShortTime(TDateTime Time, bool TwoDigitHour) const;

    TKaTimeFormat FTimeFormat;
    const TClock* FClock;
    TKaEvent* FEvent = nullptr;
    TKaResource* FResource = nullptr;
    TKaCategoryColorMap* FColors = nullptr;
    int FReturnCode = 1;
    QString FSoundPath;
    TDateTime FLastEndTime = 0;
    bool FLoading = false;
    // The time box that has the focus, until its exit rule runs.
    QWidget* FEnteredTimeBox = nullptr;
    bool FInAdvance = false;
    bool FInInterval = false;
};

// The event edit dialog: edits one event of the store's current resource
// in a modal form and posts it when accepted.
class TKaEventEditDialog : public TKaBaseDialog {
public:
    explicit TKaEventEditDialog(TComponent* AOwner = nullptr);

    TKaTimeFormat TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TKaTimeFormat Value) { FTimeFormat = Value; }
    TKaEvent* Event() const { return FEvent; }

    // Needs a store with a current resource. True when accepted; the event
    // is then written and the store posts its events.
    bool Execute(TKaEvent* Event);
    // A new event of the current resource from StartTime to EndTime, edited
    // at once; dropped again unless accepted. False without a store or when
    // the span is empty.
    bool AddNewEvent(TDateTime StartTime, TDateTime EndTime);

    // Called with the form before it shows (tests drive it from here).
    std::function<void(TDlgEventEdit* Form)> OnFormShow;

private:
    TKaTimeFormat FTimeFormat = tf12Hour;
    TKaEvent* FEvent = nullptr;
};
