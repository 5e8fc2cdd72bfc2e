/*
 * Builds the reminder window for one due event and runs it modally. TKaNotificationDialog::Execute
 * creates the form, fills it through Load, runs it and then posts the store's events if the event
 * was changed. The form works directly on the event: snoozing moves its snooze time, dismissing
 * turns its alarm off, and opening hands it to the event editor. Load must come before the buttons
 * can be used, since it sets the event, the store and the starting delay.
 */
#include "KaAlarmDlg.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaBaseDS.h"
#include "KaData.h"
#include "KaEvntEditDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Date-times count in days, so a minute is 1/1440 and an hour 1/24; "5 Minutes" becomes about
// 0.00347.
constexpr TDateTime Minute = 1.0 / (24 * 60);
constexpr TDateTime Hour = 1.0 / 24;
}  // namespace

// The position in this list is also the index in SnoozeCombo, so the order here decides both what
// the user sees and which delay is taken. The captions are only marked for translation here; Load
// translates them, using the same "Kamitra" context.
const std::vector<TKaSnoozeChoice>& SnoozeChoices()
{
    static const std::vector<TKaSnoozeChoice> choices = {
        {QT_TRANSLATE_NOOP("Kamitra", "5 Minutes"), 5 * Minute},
        {QT_TRANSLATE_NOOP("Kamitra", "10 Minutes"), 10 * Minute},
        {QT_TRANSLATE_NOOP("Kamitra", "15 Minutes"), 15 * Minute},
        {QT_TRANSLATE_NOOP("Kamitra", "30 Minutes"), 30 * Minute},
        {QT_TRANSLATE_NOOP("Kamitra", "45 Minutes"), 45 * Minute},
        {QT_TRANSLATE_NOOP("Kamitra", "1 Hour"), 1 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "2 Hours"), 2 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "3 Hours"), 3 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "4 Hours"), 4 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "5 Hours"), 5 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "6 Hours"), 6 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "7 Hours"), 7 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "8 Hours"), 8 * Hour},
        {QT_TRANSLATE_NOOP("Kamitra", "1 Day"), 1},
        {QT_TRANSLATE_NOOP("Kamitra", "2 Days"), 2},
        {QT_TRANSLATE_NOOP("Kamitra", "3 Days"), 3},
        {QT_TRANSLATE_NOOP("Kamitra", "4 Days"), 4},
        {QT_TRANSLATE_NOOP("Kamitra", "5 Days"), 5},
        {QT_TRANSLATE_NOOP("Kamitra", "6 Days"), 6},
        {QT_TRANSLATE_NOOP("Kamitra", "1 Week"), 7},
    };
    return choices;
}

// ---- TAlarmNotifyForm

TAlarmNotifyForm::TAlarmNotifyForm(QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      EventDialog(new TKaEventEditDialog(nullptr))
{
    setObjectName(QStringLiteral("AlarmNotifyForm"));
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    SubjectCaption = named(new QLabel(this), "SubjectCaption");
    NotesCaption = named(new QLabel(this), "NotesCaption");
    SnoozeCaption = named(new QLabel(this), "SnoozeCaption");
    SubjectEdit = named(new QLineEdit(this), "SubjectEdit");
    NotesMemo = named(new QPlainTextEdit(this), "NotesMemo");
    SnoozeCombo = named(new QComboBox(this), "SnoozeCombo");
    DismissBtn = named(new QPushButton(this), "DismissBtn");
    SnoozeBtn = named(new QPushButton(this), "SnoozeBtn");
    OpenItemBtn = named(new QPushButton(this), "OpenItemBtn");
    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel2 = named(new QFrame(this), "Bevel2");
    for (QFrame* bevel : {Bevel1, Bevel2}) {
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
    }
    SnoozeCaption->setBuddy(SnoozeCombo);
    // Without this a push button in a dialog becomes the default when focused, and Enter could
    // then trigger it.
    for (QPushButton* button : {DismissBtn, SnoozeBtn, OpenItemBtn})
        button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(SubjectCaption, 0, 0);
    grid->addWidget(SubjectEdit, 0, 1, 1, 3);
    grid->addWidget(NotesCaption, 1, 0, Qt::AlignTop);
    grid->addWidget(NotesMemo, 1, 1, 1, 3);
    grid->addWidget(Bevel1, 2, 0, 1, 4);
    grid->addWidget(SnoozeCaption, 3, 0, 1, 4);
    grid->addWidget(SnoozeCombo, 4, 0, 1, 2);
    grid->addWidget(SnoozeBtn, 4, 3);
    grid->addWidget(Bevel2, 5, 0, 1, 4);
    auto* row = new QHBoxLayout;
    row->addWidget(OpenItemBtn);
    row->addStretch();
    row->addWidget(DismissBtn);
    grid->addLayout(row, 6, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    resize(404, 208);

    // Clearing a combo box reports index -1; the range check keeps the last delay in that case.
    connect(SnoozeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto& choices = SnoozeChoices();
        if (index >= 0 && index < static_cast<int>(choices.size()))
            FSnoozeDelay = choices[static_cast<size_t>(index)].Delay;
    });
    connect(SnoozeBtn, &QPushButton::clicked, this, [this] { Snooze(); });
    connect(DismissBtn, &QPushButton::clicked, this, [this] { Dismiss(); });
    connect(OpenItemBtn, &QPushButton::clicked, this, [this] { OpenItem(); });
}

// The editor dialog is created without an owner, so the form has to delete it.
TAlarmNotifyForm::~TAlarmNotifyForm() { delete EventDialog; }

void TAlarmNotifyForm::Load(TKaCustomDataStore* Store, TKaEvent* Event, TDateTime Now)
{
    FStore = Store;
    FEvent = Event;
    SubjectCaption->setText(tr("Subject:"));
    NotesCaption->setText(tr("Notes:"));
    SnoozeCaption->setText(tr("Click &Snooze to be reminded again in:"));
    DismissBtn->setText(tr("&Dismiss"));
    SnoozeBtn->setText(tr("&Snooze"));
    OpenItemBtn->setText(tr("&Open Item"));
    NotesMemo->setPlainText(Event->Notes());
    SubjectEdit->setText(Event->Description());
    const QString when = FormatDateTime(ShortDateFormat() + QLatin1Char(' ') + ShortTimeFormat(), Event->StartTime());
    // An event that starts exactly at Now still counts as a reminder; it is overdue only once its
    // start has passed.
    setWindowTitle((Now > Event->StartTime() ? tr("OVERDUE!") : tr("Reminder")) + QStringLiteral(" : ") + when);
    // The blocked signals keep the refill from reaching the index handler, so the delay is set by
    // hand below to match entry 0, five minutes.
    const QSignalBlocker quiet(SnoozeCombo);
    SnoozeCombo->clear();
    for (const TKaSnoozeChoice& choice : SnoozeChoices())
        SnoozeCombo->addItem(QCoreApplication::translate("Kamitra", choice.Caption));
    SnoozeCombo->setCurrentIndex(0);
    FSnoozeDelay = SnoozeChoices().front().Delay;
}

// The new time counts from the moment of the click, not from the event's start: at 10:00 with "15
// Minutes" chosen, it is 10:15. The store's clock is used when there is a store, so both agree on
// the time.
void TAlarmNotifyForm::Snooze()
{
    const TDateTime now = FStore ? FStore->Clock().Now() : TSystemClock().Now();
    FEvent->SetSnoozeTime(now + FSnoozeDelay);
    close();
}

void TAlarmNotifyForm::Dismiss()
{
    FEvent->SetAlarmSet(false);
    close();
}

// The reminder hides first so that it does not stand beside the editor. The alarm and snooze time
// are not touched here; changes made to the event are picked up by Execute once the form has
// ended.
void TAlarmNotifyForm::OpenItem()
{
    hide();
    EventDialog->SetDataStore(FStore);
    Guarded([&] { EventDialog->Execute(FEvent); }, this);
    close();
}

// Plain Escape snoozes with the chosen delay, where QDialog would merely close the window.
void TAlarmNotifyForm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Snooze();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TAlarmNotifyForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    OpenItemBtn->setFocus();
}

// ---- TKaNotificationDialog

TKaNotificationDialog::TKaNotificationDialog(TComponent* AOwner) : TKaBaseDialog(AOwner)
{
    Placement()->SetPosition(mpCustom);
    Placement()->SetWidth(412);
}

// The form's event loop keeps timers running, so this can be entered again for the same event; the
// displayed flag makes such a call return at once.
void TKaNotificationDialog::Execute(TKaEvent* Event)
{
    if (!Event || Event->AlertDisplayed())
        return;
    TKaCustomDataStore* store = DataStore();
    TAlarmNotifyForm form(QApplication::activeWindow());
    ApplyPlacement(&form);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, ToQColor(FBackgroundColor));
    form.setPalette(palette);
    form.setAutoFillBackground(true);
    form.Load(store, Event, store ? store->Clock().Now() : TSystemClock().Now());
    if (OnFormShow)
        OnFormShow(&form);
    Event->SetAlertDisplayed(true);
    // Clears the flag however the function is left, also by an exception; otherwise the event
    // could never show a reminder again. It runs at the end of the function, so the flag is still
    // set during the post below.
    struct TClearAlert {
        TKaEvent* Event;
        ~TClearAlert() { Event->SetAlertDisplayed(false); }
    } clearAlert{Event};
    form.exec();
    // Shown from the store's timer: a failed post is reported, not thrown
    // into the event loop; the event stays marked for the next post.
    Guarded([&] {
        if (Event->Changed() && store)
            store->PostEvents();
    });
}
