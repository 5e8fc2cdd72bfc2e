#pragma once

#include "KaDlg.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TKaResource;

// The resource edit form: OK counts only after an edit, and only with a
// description.
class TResEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TResEditForm(QWidget* Parent = nullptr);

    void Load(TKaResource* Resource);
    void Apply();
    int ReturnCode() const { return FReturnCode; }
    bool Edited() const { return FEdited; }

    QTabWidget* pgResource;
    QWidget* tabResource;
    QLabel* lblDescription;
    QLineEdit* DescriptionEdit;
    QLabel* lblNotes;
    QPlainTextEdit* NotesMemo;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Change();

    TKaResource* FResource = nullptr;
    int FReturnCode = 1;
    bool FEdited = false;
    bool FLoading = false;
};

class TKaResourceEditDialog : public TKaBaseDialog {
public:
    explicit TKaResourceEditDialog(TComponent* AOwner = nullptr);
    TKaResource* Resource() const { return FResource; }

    // A new resource, edited at once; when accepted it is posted, the store
    // reloads and the new resource becomes current; otherwise it is freed.
    bool AddNewResource();
    // Edits the store's current resource and posts it when accepted.
    bool EditResource();

    // Called with the form before it shows (tests drive it from here).
    std::function<void(TResEditForm* Form)> OnFormShow;

private:
    bool ExecuteForm();
    TKaResource* FResource = nullptr;
    bool FRunning = false;
};
