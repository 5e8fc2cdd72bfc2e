/*
 * Edits one event in a modal form and posts the events to the store when the user accepts. Execute
 * sets the context, loads the boxes, runs the form and writes them back only if the return code is
 * 0. In between, handlers keep the boxes consistent: the end may not fall before the start, and an
 * end at midnight belongs to the next day. FLoading silences the date and time handlers while code
 * fills the boxes, FLastEndTime remembers the last valid end time, and FEnteredTimeBox the time
 * box whose exit rule is still due.
 */
#include "KaEvntEditDlg.h"

#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaConst.h"
#include "KaData.h"
#include "KaDateEdit.h"
#include "KaServices.h"
#include "KaWavDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A TDateTime counts days, so half an hour is 30 / 1440 = 1/48.
constexpr TDateTime HalfHour = 30.0 / (24 * 60);

// In a TDateTime the fraction is the time of day counted away from zero, even for negative dates.
// Day -2 at 6:00 is therefore -2 - 0.25 = -2.25; adding would give -1.75, which is 18:00 on day
// -1.
TDateTime Combine(TDateTime Date, TDateTime Time) { return Date < 0 ? Date - Time : Date + Time; }

// Compares within half a millisecond, so rounding in the fraction does not hide a midnight.
bool IsMidnight(TDateTime Time) { return std::abs(TimeOf(Time)) < 0.5 / 86400000.0; }

// The category swatch the list shows beside each description.
QIcon SwatchIcon(TColor Color)
{
    QPixmap pixmap(20, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), ToQColor(Color));
    painter.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
    // rectangle is shrunk to 19 x 11 to keep the right and bottom edges inside the 20 x 12 pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

QString DigitsOnly(const QString& Text)
{
    QString digits;
    for (QChar c : Text)
        if (c.isDigit())
            digits += c;
    return digits;
}

}  // namespace

// Gives 97 items, one each quarter of an hour with both midnights: 1440 / 15 + 1. In 12-hour form
// minute 0 reads "12:00 AM", 780 reads "1:00 PM" and 1440 "12:00 AM" again; in 24-hour form the
// last one reads "24:00", which ParseTimeOfDay takes as midnight.
QStringList EventTimeListItems(TKaTimeFormat Format)
{
    QStringList items;
    for (int minutes = 0; minutes <= 1440; minutes += 15) {
        int hour = minutes / 60;
        const int minute = minutes % 60;
        QString suffix;
        if (Format == tf12Hour) {
            suffix = minutes < 720 || minutes == 1440 ? QStringLiteral(" AM") : QStringLiteral(" PM");
            if (hour > 12)
                hour -= 12;
            if (hour == 0 || hour == 24)
                hour = 12;
        }
        items << QStringLiteral("%1:%2%3").arg(hour).arg(minute, 2, 10, QLatin1Char('0')).arg(suffix);
    }
    return items;
}

// Reads 12-hour and 24-hour text alike, whatever format the form uses. Time is written only on
// success, so a caller's value survives a failed parse.
bool ParseTimeOfDay(const QString& Text, TDateTime& Time)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})(?::(\d{1,2}))?(?::(\d{1,2}))?\s*(\S*)\s*$)"));
    const QRegularExpressionMatch m = pattern.match(Text);
    // A bare number is refused because it could be either half of the day: "9" fails, while "9:00"
    // and "9 PM" pass.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(4).isEmpty()))
        return false;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString suffix = m.captured(4);
    const QLocale locale;
    // Matches a suffix without regard to case. An empty b is skipped, so a locale without AM/PM
    // text adds no match.
    const auto is = [&suffix](const QString& a, const QString& b) {
        return suffix.compare(a, Qt::CaseInsensitive) == 0 ||
               (!b.isEmpty() && suffix.compare(b, Qt::CaseInsensitive) == 0);
    };
    if (minute > 59 || second > 59)
        return false;
    if (!suffix.isEmpty()) {
        const bool am = is(QStringLiteral("AM"), locale.amText()) || is(QStringLiteral("A"), {});
        const bool pm = is(QStringLiteral("PM"), locale.pmText()) || is(QStringLiteral("P"), {});
        // With a suffix the hour must be 1 to 12, so "14:30 PM" and "0:15 AM" both fail.
        if ((!am && !pm) || hour < 1 || hour > 12)
            return false;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12 and 9 PM gives 21.
        hour = hour % 12 + (pm ? 12 : 0);
    } else if (hour == 24 && minute == 0 && second == 0) {
        hour = 0;  // the 24-hour list's last item: midnight
    } else if (hour > 23) {
        return false;
    }
    Time = EncodeTime(hour, minute, second, 0);
    return true;
}

// ---- TDlgEventEdit

TDlgEventEdit::TDlgEventEdit(TKaTimeFormat TimeFormat, QWidget* Parent, const TClock* Clock)
    : QDialog(Parent),
      FindSound([](QString& Path, QWidget* Parent) { return ExecuteSoundFinder(Path, Parent); }),
      FTimeFormat(TimeFormat),
      FClock(Clock)
{
    setObjectName(QStringLiteral("DlgEventEdit"));
    setWindowTitle(tr("Add / Edit Events"));
    // The order matters: the lists and captions go into widgets that BuildControls creates, and
    // the index reset below needs the filled lists.
    BuildControls();
    FillLists();
    LoadCaptions();
    FLoading = true;  // empty boxes before loading are no typing errors
    StartTime->setCurrentIndex(-1);
    EndTime->setCurrentIndex(-1);
    FLoading = false;
    // The user does not type the end date; the rules between the boxes move it.
    EndDate->setEnabled(false);
}

TDlgEventEdit::~TDlgEventEdit() = default;

// Creates the widgets, lays them out and connects them to the rules. The handlers can fire as soon
// as the lists are filled, before an event is set, so those reached that way must cope without
// one.
void TDlgEventEdit::BuildControls()
{
    setMinimumSize(594, 378);
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    PageControl = named(new QTabWidget(this), "PageControl");
    tabEvent = named(new QWidget, "tabEvent");
    PageControl->addTab(tabEvent, tr("Event"));

    AppointmentGroupBox = named(new QGroupBox(tabEvent), "AppointmentGroupBox");
    DescriptionLbl = named(new QLabel(AppointmentGroupBox), "DescriptionLbl");
    DescriptionEdit = named(new QLineEdit(AppointmentGroupBox), "DescriptionEdit");
    CategoryLbl = named(new QLabel(AppointmentGroupBox), "CategoryLbl");
    Category = named(new QComboBox(AppointmentGroupBox), "Category");
    CBAllDay = named(new QCheckBox(AppointmentGroupBox), "CBAllDay");
    StartTimeLbl = named(new QLabel(AppointmentGroupBox), "StartTimeLbl");
    StartDate = named(new TKaDateEdit(nullptr, AppointmentGroupBox, FClock), "StartDate");
    StartTime = named(new QComboBox(AppointmentGroupBox), "StartTime");
    EndTimeLbl = named(new QLabel(AppointmentGroupBox), "EndTimeLbl");
    EndDate = named(new TKaDateEdit(nullptr, AppointmentGroupBox, FClock), "EndDate");
    EndTime = named(new QComboBox(AppointmentGroupBox), "EndTime");
    RecurringLbl = named(new QLabel(AppointmentGroupBox), "RecurringLbl");
    RecurringType = named(new QComboBox(AppointmentGroupBox), "RecurringType");
    RecurrenceEndsLbl = named(new QLabel(AppointmentGroupBox), "RecurrenceEndsLbl");
    RepeatUntil = named(new TKaDateEdit(nullptr, AppointmentGroupBox, FClock), "RepeatUntil");
    IntervalLbl = named(new QLabel(AppointmentGroupBox), "IntervalLbl");
    IntervalEdit = named(new TKaRightAlignedEdit(AppointmentGroupBox), "IntervalEdit");
    IntervalUpDown = named(new TKaUpDown(AppointmentGroupBox), "IntervalUpDown");
    AlarmSet = named(new QCheckBox(AppointmentGroupBox), "AlarmSet");
    AlarmAdvance = named(new QLineEdit(AppointmentGroupBox), "AlarmAdvance");
    AdvanceUpDown = named(new TKaUpDown(AppointmentGroupBox), "AdvanceUpDown");
    AlarmAdvType = named(new QComboBox(AppointmentGroupBox), "AlarmAdvType");
    SpeedButton1 = named(new QToolButton(AppointmentGroupBox), "SpeedButton1");
    NotesMemo = named(new QPlainTextEdit(tabEvent), "NotesMemo");
    ResourceNameLbl = named(new QLabel(this), "ResourceNameLbl");
    OKBtn = named(new QPushButton(this), "OKBtn");
    CancelBtn = named(new QPushButton(this), "CancelBtn");

    for (TKaDateEdit* edit : {StartDate, EndDate, RepeatUntil}) {
        edit->SetEpoch(2000);
        edit->SetRequiredFields(TKaRequiredFields(rfMonth) | rfDay);
        edit->SetTodayString(QStringLiteral("/"));
        edit->setMinimumWidth(110);
    }
    for (QComboBox* box : {StartTime, EndTime}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);  // inline completion would rewrite what is typed
        box->setMinimumWidth(100);
        // The filter tells eventFilter when a time box is entered and left, which the text signals
        // connected below cannot show.
        box->installEventFilter(this);
    }
    IntervalEdit->setFixedWidth(65);
    IntervalEdit->setMaxLength(5);
    IntervalUpDown->SetRange(0, 32767);
    IntervalUpDown->SetAssociate(IntervalEdit);
    AlarmAdvance->setFixedWidth(40);
    AlarmAdvance->setMaxLength(3);
    // The bounds apply to the arrow buttons' position; the edit's text is a separate value that
    // the handlers bring in step.
    AdvanceUpDown->SetRange(1, 120);
    AdvanceUpDown->SetAssociate(AlarmAdvance);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    SpeedButton1->setToolTip(tr("Reminder sound"));
    NotesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont bold = ResourceNameLbl->font();
    bold.setBold(true);
    ResourceNameLbl->setFont(bold);
    ResourceNameLbl->setStyleSheet(QStringLiteral("color: #800000"));
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    // A click leaves the focus in the box being edited: OK reads every box
    // itself, once, and Cancel closes without reading any.
    for (QPushButton* button : {OKBtn, CancelBtn})
        button->setFocusPolicy(Qt::TabFocus);

    const auto pair = [](QWidget* edit, QWidget* upDown) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(edit);
        row->addWidget(upDown);
        return row;
    };
    auto* grid = new QGridLayout(AppointmentGroupBox);
    grid->addWidget(DescriptionLbl, 0, 0);
    grid->addWidget(DescriptionEdit, 0, 1, 1, 3);
    grid->addWidget(CategoryLbl, 0, 4);
    grid->addWidget(Category, 0, 5);
    grid->addWidget(StartTimeLbl, 1, 0);
    grid->addWidget(StartDate, 1, 1);
    grid->addWidget(StartTime, 1, 2);
    grid->addWidget(CBAllDay, 1, 4, 1, 2);
    grid->addWidget(EndTimeLbl, 2, 0);
    grid->addWidget(EndDate, 2, 1);
    grid->addWidget(EndTime, 2, 2);
    grid->addWidget(AlarmSet, 3, 0);
    auto* alarm = pair(AlarmAdvance, AdvanceUpDown);
    alarm->addSpacing(6);
    alarm->addWidget(AlarmAdvType);
    alarm->addSpacing(6);
    alarm->addWidget(SpeedButton1);
    alarm->addStretch();
    grid->addLayout(alarm, 3, 1, 1, 3);
    grid->addWidget(RecurringLbl, 4, 0, 1, 2);
    grid->addWidget(RecurringType, 4, 2, 1, 2);
    grid->addWidget(RecurrenceEndsLbl, 4, 4);
    grid->addWidget(RepeatUntil, 4, 5);
    grid->addWidget(IntervalLbl, 5, 4);
    auto* interval = pair(IntervalEdit, IntervalUpDown);
    interval->addStretch();
    grid->addLayout(interval, 5, 5);
    grid->setColumnStretch(3, 1);

    auto* page = new QVBoxLayout(tabEvent);
    page->addWidget(AppointmentGroupBox);
    page->addWidget(NotesMemo, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ResourceNameLbl);
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl, 1);
    main->addLayout(bottom);

    const QList<QWidget*> order = {
        DescriptionEdit, Category,     StartDate,     StartTime,   EndTime,      CBAllDay,  AlarmSet, AlarmAdvance,
        AlarmAdvType,    SpeedButton1, RecurringType, RepeatUntil, IntervalEdit, NotesMemo, OKBtn,    CancelBtn};
    // Each pair links a box to the one before it, so the loop starts at the second. EndDate is not
    // in the chain because the form keeps it disabled.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // A date set in code and a typed one read on leaving the box follow the
    // same rule.
    StartDate->OnSetDate = StartDate->OnExit = [this](TObject*) { StartDateChanged(); };
    EndDate->OnSetDate = EndDate->OnExit = [this](TObject*) { EndDateChanged(); };
    connect(StartTime, &QComboBox::editTextChanged, this, [this] { StartTimeChanged(); });
    connect(EndTime, &QComboBox::editTextChanged, this, [this] { EndTimeChanged(); });
    // clicked comes from the user and not from setChecked, so LoadFromEvent has to call
    // AllDayClicked itself; the same holds for the reminder box.
    connect(CBAllDay, &QCheckBox::clicked, this, [this] { AllDayClicked(); });
    connect(RecurringType, &QComboBox::currentIndexChanged, this, [this] { RecurringTypeChanged(); });
    connect(AlarmSet, &QCheckBox::clicked, this, [this] { AlarmSetClicked(); });
    // textEdited stays silent on setText, so text written by the arrows or by loading does not run
    // this handler. The interval box uses textChanged instead, so there a value set in code moves
    // the arrows' position too.
    connect(AlarmAdvance, &QLineEdit::textEdited, this, [this] { AlarmAdvanceChanged(); });
    connect(IntervalEdit, &QLineEdit::textChanged, this, [this] { IntervalChanged(); });
    AdvanceUpDown->OnClick = [this](TKaUpDown* U) { AlarmAdvance->setText(QString::number(U->Position())); };
    IntervalUpDown->OnClick = [this](TKaUpDown* U) { IntervalEdit->setText(QString::number(U->Position())); };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ChooseSound(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgEventEdit::FillLists()
{
    const QStringList times = EventTimeListItems(FTimeFormat);
    StartTime->addItems(times);
    EndTime->addItems(times);
    // The items go in by code, so an item's index is its repeat code; loading and writing back
    // rely on that. The advance types below work the same way.
    for (int code = 0; code <= 7; ++code)
        RecurringType->addItem(RepeatCodeCaption(code));
    for (int type = 0; type <= 2; ++type)
        AlarmAdvType->addItem(AlarmAdvanceTypeCaption(type));
}

void TDlgEventEdit::LoadCaptions()
{
    OKBtn->setText(tr("OK"));
    CancelBtn->setText(tr("Cancel"));
    AppointmentGroupBox->setTitle(tr("Appointment"));
    DescriptionLbl->setText(tr("Subject:"));
    CategoryLbl->setText(tr("Category:"));
    StartTimeLbl->setText(tr("Start Time:"));
    EndTimeLbl->setText(tr("End Time:"));
    AlarmSet->setText(tr("&Reminder"));
    RecurringLbl->setText(tr("Appointment Recurrence:"));
    IntervalLbl->setText(tr("Interval (days):"));
    RecurrenceEndsLbl->setText(tr("Repeat Until:"));
    CBAllDay->setText(tr("&All Day Event"));
}

// Must run before LoadFromEvent and ApplyToEvent, which use the event without a null test. The
// resource and the colours may be null: the name label then stays empty and the category list has
// no items.
void TDlgEventEdit::SetContext(TKaEvent* Event, TKaResource* Resource, TKaCategoryColorMap* Colors)
{
    FEvent = Event;
    FResource = Resource;
    FColors = Colors;
}

void TDlgEventEdit::LoadFromEvent()
{
    // Dates and times arrive one by one, so for a moment they may contradict each other. With the
    // flag set, no rule moves a date on account of a half-filled form.
    FLoading = true;
    ResourceNameLbl->setText(FResource ? FResource->Description() : QString());
    StartDate->SetDate(DateOf(FEvent->StartTime()));
    EndDate->SetDate(DateOf(FEvent->EndTime()));
    RepeatUntil->SetDate(DateOf(FEvent->RepeatRangeEnd()));
    const QString format = QStringLiteral("h:mm AM/PM");
    StartTime->setEditText(FormatDateTime(format, FEvent->StartTime()));
    EndTime->setEditText(FormatDateTime(format, FEvent->EndTime()));
    FLoading = false;
    StartTimeChanged();

    CBAllDay->setChecked(FEvent->AllDayEvent());
    FSoundPath = FEvent->DingPath();
    // Called by hand because setChecked raises no clicked signal; it enables or disables the boxes
    // to suit the event.
    AllDayClicked();
    DescriptionEdit->setText(FEvent->Description());
    NotesMemo->setPlainText(FEvent->Notes());

    AlarmSet->setChecked(FEvent->AlarmSet());
    AlarmSetClicked();
    AlarmAdvance->setText(FEvent->AlarmSet() ? QString::number(FEvent->AlarmAdvance()) : QStringLiteral("15"));
    // Setting the text does not move the arrows' position, so it is set here; SetPosition clamps
    // it to 1 to 120.
    AdvanceUpDown->SetPosition(AlarmAdvance->text().toInt());
    AlarmAdvType->setCurrentIndex(FEvent->AlarmAdvanceType() <= 2 ? FEvent->AlarmAdvanceType() : 0);

    // Blocks the index signal so that the rule runs just once, by the direct call below, whether
    // or not the index changes.
    const QSignalBlocker quiet(RecurringType);
    RecurringType->setCurrentIndex(FEvent->RepeatCode() <= 7 ? FEvent->RepeatCode() : 0);
    RecurringTypeChanged();
    // Has to follow RecurringTypeChanged, which for the custom code fills this box from the
    // arrows' position and would overwrite the event's interval. The text change then brings the
    // position into line.
    IntervalEdit->setText(QString::number(FEvent->CustomInterval()));

    // Categories without a description are left out, so each item keeps
    // the number of its category.
    Category->clear();
    if (FColors)
        for (int i = 0; i < TKaCategoryColorMap::CategoryCount; ++i)
            if (!FColors->GetName(i).isEmpty())
                Category->addItem(SwatchIcon(FColors->GetColor(i)), FColors->GetName(i), i);
    // findData returns -1 for a category that is not in the list. The box then shows no choice,
    // and ApplyToEvent leaves the event's category as it was.
    Category->setCurrentIndex(Category->findData(FEvent->Category()));

    // EndTimeChanged returned early during loading, so the starting point for its midnight rule is
    // set here. With a stale value the first edit of the end time could move the end date by a
    // day.
    FLastEndTime = TimeOf(FEvent->EndTime());
}

// The times and dates are read before the first setter runs, so a box that cannot be read throws
// while the event is still untouched. OkClicked has checked the same boxes, so after a normal OK
// they do read.
void TDlgEventEdit::ApplyToEvent()
{
    TDateTime start = 0;
    TDateTime end = 0;
    if (!ParseTimeOfDay(StartTime->currentText(), start))
        throw EConvertError(tr("'%1' is not a valid time").arg(StartTime->currentText()));
    if (!ParseTimeOfDay(EndTime->currentText(), end))
        throw EConvertError(tr("'%1' is not a valid time").arg(EndTime->currentText()));
    const TDateTime startDay = StartDate->Date();
    const TDateTime endDay = EndDate->Date();
    const TDateTime until = RepeatUntil->Date();
    FEvent->SetStartTime(Combine(startDay, start));
    FEvent->SetEndTime(Combine(endDay, end));
    FEvent->SetRepeatRangeEnd(until);
    FEvent->SetDescription(DescriptionEdit->text());
    FEvent->SetNotes(NotesMemo->toPlainText());
    if (Category->currentIndex() >= 0)
        FEvent->SetCategory(Category->currentData().toInt());
    FEvent->SetAlarmSet(AlarmSet->isChecked());
    FEvent->SetAlarmAdvance(AlarmAdvance->text().trimmed().toInt());
    // A combo box without a choice has index -1; the maximum turns that into 0 before the
    // narrowing cast, which would otherwise make it 255. The repeat code gets the same treatment.
    FEvent->SetAlarmAdvanceType(static_cast<std::uint8_t>(std::max(0, AlarmAdvType->currentIndex())));
    FEvent->SetRepeatCode(static_cast<std::uint8_t>(std::max(0, RecurringType->currentIndex())));
    FEvent->SetCustomInterval(IntervalEdit->text().toInt());
    FEvent->SetAllDayEvent(CBAllDay->isChecked());
    FEvent->SetDingPath(FSoundPath);
}

// ---- Rules between the boxes

void TDlgEventEdit::StartDateChanged()
{
    if (FLoading)
        return;
    try {
        // Setting the other date calls that box's own rule, which finds the two dates equal and
        // stops, so the pair cannot chase each other. An unreadable date throws and leaves both
        // boxes alone; OkClicked reports it later.
        if (EndDate->Date() < StartDate->Date())
            EndDate->SetDate(StartDate->Date());
    } catch (const Exception&) {
    }
}

void TDlgEventEdit::EndDateChanged()
{
    if (FLoading)
        return;
    try {
        if (EndDate->Date() < StartDate->Date())
            StartDate->SetDate(EndDate->Date());
    } catch (const Exception&) {
    }
}

void TDlgEventEdit::MarkTime(QComboBox* Box, bool Valid)
{
    QPalette palette = Box->lineEdit()->palette();
    // The normal colour comes from the combo box, whose palette is never changed here, and not
    // from its line edit, which may still be red from an earlier mark.
    palette.setColor(QPalette::Base, Valid ? Box->palette().color(QPalette::Base) : QColor(255, 0, 0));
    Box->lineEdit()->setPalette(palette);
    // Before the form is visible only the colour changes, so loading cannot decide where the focus
    // goes.
    if (!Valid && isVisible())
        Box->setFocus();
}

void TDlgEventEdit::StartTimeChanged()
{
    if (FLoading)
        return;
    TDateTime time = 0;
    // Checks only the text while the user types. Moving the end waits for StartTimeExit, so a
    // half-typed start cannot shift it.
    MarkTime(StartTime, ParseTimeOfDay(StartTime->currentText(), time));
}

void TDlgEventEdit::EndTimeChanged()
{
    if (FLoading)
        return;
    TDateTime time = 0;
    if (!ParseTimeOfDay(EndTime->currentText(), time)) {
        MarkTime(EndTime, false);
        return;
    }
    try {
        // An end at midnight closes the day, so its date is the next one. With the end at 17:00 on
        // the 5th, choosing 0:00 moves the date to the 6th, and choosing 16:00 afterwards moves it
        // back to the 5th. Going from one midnight to another, or between two other times, leaves
        // the date alone.
        if (IsMidnight(time) && !IsMidnight(FLastEndTime))
            EndDate->SetDate(EndDate->Date() + 1);
        else if (!IsMidnight(time) && IsMidnight(FLastEndTime))
            EndDate->SetDate(EndDate->Date() - 1);
    } catch (const Exception&) {
    }
    // Reached only with a time that parses, so invalid text in between does not count as a change
    // to or from midnight.
    FLastEndTime = time;
    MarkTime(EndTime, true);
}

// Joins the start's date and time boxes. Returns false both for text that is no time and for a
// date box that throws, and sets Value only on success, so the rules can try it at any moment.
bool TDlgEventEdit::ReadStart(TDateTime& Value)
{
    TDateTime time = 0;
    try {
        if (!ParseTimeOfDay(StartTime->currentText(), time))
            return false;
        Value = Combine(StartDate->Date(), time);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TDlgEventEdit::ReadEnd(TDateTime& Value)
{
    TDateTime time = 0;
    try {
        if (!ParseTimeOfDay(EndTime->currentText(), time))
            return false;
        Value = Combine(EndDate->Date(), time);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

QString TDlgEventEdit::ShortTime(TDateTime Time, bool TwoDigitHour) const
{
    if (FTimeFormat == tf24Hour)
        return FormatDateTime(QStringLiteral("h:mm"), Time);
    return FormatDateTime(TwoDigitHour ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("h:mm AM/PM"), Time);
}

// Runs when the start box is left, and from OkClicked while it is still the entered box. An end
// equal to the start is accepted; only an earlier one is moved.
void TDlgEventEdit::StartTimeExit()
{
    TDateTime start = 0;
    if (!ReadStart(start)) {
        MarkTime(StartTime, false);
        return;
    }
    MarkTime(StartTime, true);
    TDateTime end = 0;
    if (!ReadEnd(end) || end >= start)
        return;
    // The end follows half an hour after the start, on the day that gives.
    const TDateTime newEnd = start + HalfHour;
    // Both end boxes are set as one step. The flag keeps EndTimeChanged from applying its midnight
    // rule, so FLastEndTime is brought up to date by hand below. A start of 23:45 on the 5th gives
    // an end of 0:15 on the 6th.
    FLoading = true;
    EndTime->setEditText(ShortTime(newEnd, true));
    EndDate->SetDate(DateOf(newEnd));
    FLoading = false;
    FLastEndTime = TimeOf(newEnd);
    MarkTime(EndTime, true);
}

// Mirrors StartTimeExit: the box just left wins and the other one yields. With a start of 10:00,
// an end changed to 9:00 on the same day moves the start to 8:30; an end of 0:15 would move it to
// 23:45 on the day before.
void TDlgEventEdit::EndTimeExit()
{
    TDateTime end = 0;
    if (!ReadEnd(end)) {
        MarkTime(EndTime, false);
        return;
    }
    MarkTime(EndTime, true);
    TDateTime start = 0;
    if (!ReadStart(start) || start <= end)
        return;
    const TDateTime newStart = end - HalfHour;
    FLoading = true;
    StartTime->setEditText(ShortTime(newStart, false));
    StartDate->SetDate(DateOf(newStart));
    FLoading = false;
    MarkTime(StartTime, true);
}

void TDlgEventEdit::AllDayClicked()
{
    // Only the enabled state changes. The boxes keep their values, which OkClicked still checks
    // and ApplyToEvent still writes for an all-day event.
    const bool timed = !CBAllDay->isChecked();
    StartDate->setEnabled(timed);
    StartTime->setEnabled(timed);
    EndTime->setEnabled(timed);
}

void TDlgEventEdit::RecurringTypeChanged()
{
    const int code = RecurringType->currentIndex();
    // Index 0 means no repetition, and -1, no choice, counts the same.
    const bool repeats = code > 0;
    if (repeats) {
        try {
            const TDateTime start = StartDate->Date();
            // A repeat range that ends on or before the start date would hold no later occurrence,
            // so it is moved 365 days past the start. A later date is kept, and an unreadable one
            // throws and is left for OkClicked.
            if (RepeatUntil->Date() <= start)
                RepeatUntil->SetDate(start + 365);
        } catch (const Exception&) {
        }
    }
    RecurrenceEndsLbl->setEnabled(repeats);
    RepeatUntil->setEnabled(repeats);
    const bool custom = code == 7;
    IntervalEdit->setEnabled(custom);
    IntervalLbl->setEnabled(custom);
    IntervalUpDown->setEnabled(custom);
    if (custom) {
        // Puts the arrows' position back in the box, so text and position agree whenever the
        // custom interval is chosen.
        IntervalEdit->setText(QString::number(IntervalUpDown->Position()));
        if (isVisible())
            IntervalEdit->setFocus();
    }
}

void TDlgEventEdit::AlarmSetClicked()
{
    const bool on = AlarmSet->isChecked();
    AlarmAdvance->setEnabled(on);
    AlarmAdvType->setEnabled(on);
    AdvanceUpDown->setEnabled(on);
    if (FEvent)
        FEvent->SetSnoozeTime(0);  // stays even when the form is cancelled
}

void TDlgEventEdit::AlarmAdvanceChanged()
{
    if (FInAdvance)
        return;
    FInAdvance = true;
    QString text = AlarmAdvance->text().trimmed();
    if (!text.isEmpty() && !text.back().isDigit()) {
        // Drops one trailing character, so a letter typed at the end disappears at once: "15x"
        // becomes "15". Text that still is no number, including an empty box, leaves the arrows'
        // position alone.
        text.chop(1);
        AlarmAdvance->setText(text);
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        AdvanceUpDown->SetPosition(value);
    FInAdvance = false;
}

void TDlgEventEdit::IntervalChanged()
{
    if (FInInterval)
        return;
    // The setText below raises textChanged again and would enter this handler a second time; the
    // flag ends that inner call. Pasting "1a2" leaves "12" in the box and sets the position to 12.
    FInInterval = true;
    const QString digits = DigitsOnly(IntervalEdit->text());
    if (digits != IntervalEdit->text())
        IntervalEdit->setText(digits);
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (ok)
        IntervalUpDown->SetPosition(value);
    FInInterval = false;
}

void TDlgEventEdit::ChooseSound()
{
    // The finder works on a copy, so a cancelled choice keeps the old path. The new one reaches
    // the event only through ApplyToEvent.
    QString path = FSoundPath;
    if (FindSound && FindSound(path, this))
        FSoundPath = path;
}

// Checks in three stages: each box must read, then the pending exit rules run, and last the end is
// compared with the start. Any failure returns with the form still open.
void TDlgEventEdit::OkClicked()
{
    // A box that holds no time or date keeps the form open: closing would
    // lose everything typed when the event is written. The box the user is
    // in speaks first, so that no other box takes the focus from it (its
    // own exit step would speak as well).
    const auto reads = [this](QWidget* Box) {
        if (auto* combo = qobject_cast<QComboBox*>(Box)) {
            TDateTime time = 0;
            if (ParseTimeOfDay(combo->currentText(), time))
                return true;
            MarkTime(combo, false);
            KaServices().Dialogs().Error(tr("'%1' is not a valid time").arg(combo->currentText()), {}, this);
            return false;
        }
        try {
            // The value is not needed; the call is made for the exception that an unreadable date
            // raises, whose message is shown to the user.
            static_cast<TKaDateEdit*>(Box)->Date();
            return true;
        } catch (const Exception& e) {
            KaServices().Dialogs().Error(e.Message(), {}, this);
            Box->setFocus();
            return false;
        }
    };
    QList<QWidget*> boxes = {StartTime, EndTime, StartDate, EndDate, RepeatUntil};
    // Index 0 is already in front and -1 means the focus is elsewhere, so only a later box moves.
    // The loop stops at the first failure, which gives one message per OK.
    if (const qsizetype at = boxes.indexOf(focusWidget()); at > 0)
        boxes.move(at, 0);
    for (QWidget* box : boxes)
        if (!reads(box))
            return;
    // OK by the keyboard leaves no box: the rules of the box being left run
    // here, as they would for a click elsewhere.
    StartDateChanged();
    if (FEnteredTimeBox == StartTime)
        StartTimeExit();
    else if (FEnteredTimeBox == EndTime)
        EndTimeExit();
    TDateTime start = 0;
    TDateTime end = 0;
    // Catches what the exit rules do not see. With Monday 10:00 to Tuesday 9:00, moving the start
    // date to Tuesday leaves the dates equal and no time box entered, yet the end is an hour
    // before the start. Equal times pass.
    if (ReadStart(start) && ReadEnd(end) && end < start) {
        KaServices().Dialogs().Error(tr("Error: The event ends before it starts."), {}, this);
        EndTime->setFocus();
        return;
    }
    // Execute looks at this code and not at the result of exec(), so it must be set before the
    // form closes.
    FReturnCode = 0;
    accept();
}

// Tracks which time box the user is in and runs its exit rule once on leaving. It only observes:
// the focus events go on to the base, so the combo boxes still handle them.
bool TDlgEventEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != StartTime && Watched != EndTime)
        return QDialog::eventFilter(Watched, Event);
    if (Event->type() == QEvent::FocusIn) {
        FEnteredTimeBox = static_cast<QWidget*>(Watched);
    } else if (Event->type() == QEvent::FocusOut && !FLoading && FEnteredTimeBox == Watched) {
        // The drop-down list or another window takes the focus for a while;
        // only leaving the box counts.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(Watched, Event);
        // Only a box that was entered can be left: a date edit that takes
        // the focus back before this box got it must not set off its rule.
        FEnteredTimeBox = nullptr;
        if (Watched == StartTime)
            StartTimeExit();
        else
            EndTimeExit();
    }
    return QDialog::eventFilter(Watched, Event);
}

void TDlgEventEdit::showEvent(QShowEvent* Event)
{
    // The focus is set after the base has handled the event and replaces any earlier choice, so
    // the user starts in the subject box.
    QDialog::showEvent(Event);
    DescriptionEdit->setFocus();
}

// ---- TKaEventEditDialog

TKaEventEditDialog::TKaEventEditDialog(TComponent* AOwner) : TKaBaseDialog(AOwner)
{
    Placement()->SetPosition(mpCenterTop);
    Placement()->SetHeight(415);
    Placement()->SetWidth(710);
}

// Returns true only if the user accepted. Without an event, a store or a current resource it
// returns false and no form appears.
bool TKaEventEditDialog::Execute(TKaEvent* Event)
{
    FEvent = Event;
    TKaCustomDataStore* store = DataStore();
    if (!Event || !store || !store->Resource())
        return false;
    TDlgEventEdit form(FTimeFormat, QApplication::activeWindow(), &store->Clock());
    ApplyPlacement(&form);
    SetFormCaption(&form, Event->Description(), QCoreApplication::translate("Kamitra", "Event"));
    form.SetContext(Event, store->Resource(), store->CategoryColorMap());
    form.LoadFromEvent();
    // Runs after loading and before the modal loop, so the callback sees filled boxes and can
    // still change them.
    if (OnFormShow)
        OnFormShow(&form);
    form.exec();
    const bool accepted = form.ReturnCode() == 0;
    if (accepted) {
        // The event takes the form's values before the store is told to post. After a cancel
        // neither happens, and the values typed go away with the form.
        form.ApplyToEvent();
        store->PostEvents();
    }
    return accepted;
}

bool TKaEventEditDialog::AddNewEvent(TDateTime StartTime, TDateTime EndTime)
{
    TKaCustomDataStore* store = DataStore();
    if (!store || !store->Resource())
        return false;
    TKaSchedule* schedule = store->Resource()->Schedule();
    // The event joins the schedule before it is edited, because Execute works on an existing one.
    // A cancelled form therefore has to free it again below, or an unwanted event would stay in
    // the schedule.
    TKaEvent* event = schedule->AddEvent(store->GetNextID(QStringLiteral("Events")), StartTime, EndTime);
    if (!event)
        return false;
    const bool accepted = Execute(event);
    if (!accepted)
        schedule->FreeEvent(event);
    return accepted;
}
