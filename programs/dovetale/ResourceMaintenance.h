#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TComponent;
class TKaCustomDataStore;
class TKaResourceCombo;
class TKaResourceEditDialog;

// The resource maintenance page: the store's current resource with its
// identifier, description and notes, and Add, Delete, Undo and Apply.
// Edits stay in the fields until applied or undone.
class TResourceMaintenance : public QWidget {
    Q_OBJECT
public:
    // Runs a command of the user; the window shows what it throws.
    using TGuard = std::function<void(const std::function<void()>& Action)>;

    // The resource list is a component of Owner; the new resources come
    // from EditDialog.
    TResourceMaintenance(TComponent* Owner, TKaCustomDataStore* Store, TKaResourceEditDialog* EditDialog, TGuard Guard,
                         QWidget* Parent);

    // Fills the fields from the current resource: nothing is pending after.
    void ShowResourceFields();
    // The store's current resource changed: the list and the fields follow.
    void ResourceChanged();
    // Edits made in the fields and not yet applied or undone.
    bool EditsPending() const;

    void BtnAddResClick();
    void BtnDelResClick();
    void BtnUndoResClick();
    // Writes the fields to the resource; a refusal leaves them pending.
    void BtnApplyResClick();

    // After a purge: the store's reload leaves no current resource without
    // telling anyone, so the window brings itself up to date.
    std::function<void()> OnResourcePurged;

    TKaResourceCombo* KaResourceCombo2 = nullptr;
    QPushButton* BtnAddRes = nullptr;
    QPushButton* BtnDelRes = nullptr;
    QPushButton* BtnUndoRes = nullptr;
    QPushButton* BtnApplyRes = nullptr;
    QLineEdit* EditResID = nullptr;
    QLineEdit* EditResDescr = nullptr;
    QPlainTextEdit* MemoResNotes = nullptr;

private:
    void ResourceFieldEdited();
    void SetResourceFieldsEnabled(bool Enabled);
    void SetUndoApplyEnabled(bool Enabled);

    TKaCustomDataStore* FStore;
    TKaResourceEditDialog* FEditDialog;
    TGuard FGuard;
    bool FFillingFields = false;
};
