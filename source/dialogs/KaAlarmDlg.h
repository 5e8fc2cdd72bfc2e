#pragma once

#include "KaDlg.h"
#include "KaServices.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKaEvent;
class TKaEventEditDialog;

// The delays the reminder offers, in days, and their captions.
struct TKaSnoozeChoice {
    const char* Caption;
    TDateTime Delay;
};
const std::vector<TKaSnoozeChoice>& SnoozeChoices();

// The reminder window for one event.
class TAlarmNotifyForm : public QDialog {
    Q_OBJECT
public:
    explicit TAlarmNotifyForm(QWidget* Parent = nullptr);
    ~TAlarmNotifyForm() override;

    // Captions, the event's texts, overdue or not as of Now, the snooze list.
    void Load(TKaCustomDataStore* Store, TKaEvent* Event, TDateTime Now);
    TDateTime SnoozeDelay() const { return FSnoozeDelay; }

    QLabel* SubjectCaption;
    QLabel* NotesCaption;
    QLabel* SnoozeCaption;
    QLineEdit* SubjectEdit;
    QPlainTextEdit* NotesMemo;
    QComboBox* SnoozeCombo;
    QPushButton* DismissBtn;
    QPushButton* SnoozeBtn;
    QPushButton* OpenItemBtn;
    QFrame* Bevel1;
    QFrame* Bevel2;
    TKaEventEditDialog* EventDialog;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void Snooze();
    void Dismiss();
    void OpenItem();

    TKaCustomDataStore* FStore = nullptr;
    TKaEvent* FEvent = nullptr;
    TDateTime FSnoozeDelay = 0;
};

// The reminder the store shows for a due event: snooze, dismiss or open it.
class TKaNotificationDialog : public TKaBaseDialog, public TKaReminderWindow {
public:
    explicit TKaNotificationDialog(TComponent* AOwner = nullptr);

    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }

    void SetDataStore(TKaCustomDataStore* Store) override { TKaBaseDialog::SetDataStore(Store); }
    // Shows the reminder modally unless it is already showing; posts the
    // store's events when the user changed the event.
    void Execute(TKaEvent* Event) override;

    // Called with the form before it shows (tests drive it from here).
    std::function<void(TAlarmNotifyForm* Form)> OnFormShow;

private:
    TColor FBackgroundColor = clInfoBk;
};
