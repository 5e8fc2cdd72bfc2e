#pragma once

#include "KaDlg.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TKaDateEdit;
class TKaResource;
class TKaTask;

// The task edit form.
class TTaskEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TTaskEditForm(QWidget* Parent = nullptr, const TClock* Clock = nullptr);

    void SetContext(TKaTask* Task, TKaResource* Resource);
    void LoadFromTask();
    void ApplyToTask();
    int ReturnCode() const { return FReturnCode; }

    QTabWidget* PageControl1;
    QWidget* tabTask;
    QLineEdit* DescriptionEdit;
    QLabel* DueDateLbl;
    TKaDateEdit* DueDateEdit;
    QCheckBox* CompleteCB;
    QLabel* CreatedOnLbl;
    QLabel* CompletedOnLbl;
    QPlainTextEdit* DetailsMemo;
    QLabel* ResourceNameLbl;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Changed();
    void OkClicked();

    TKaTask* FTask = nullptr;
    TKaResource* FResource = nullptr;
    int FReturnCode = 1;
    bool FLoading = false;
};

// Edits one task of the store's current resource and posts it when
// accepted.
class TKaTaskEditDialog : public TKaBaseDialog {
public:
    explicit TKaTaskEditDialog(TComponent* AOwner = nullptr);
    TKaTask* Task() const { return FTask; }

    bool Execute(TKaTask* Task);
    // A new task of the current resource, edited at once and dropped again
    // unless accepted.
    bool AddNewTask();

    // Called with the form before it shows (tests drive it from here).
    std::function<void(TTaskEditForm* Form)> OnFormShow;

private:
    TKaTask* FTask = nullptr;
};
