#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TKaCustomDataStore;
class TKaResourceCombo;
class TKaResourceEditDialog;

// Picks the current resource, or adds or edits one.
class TfrmSelectResource : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectResource(QWidget* Parent = nullptr);
    ~TfrmSelectResource() override;

    void SetDataStore(TKaCustomDataStore* Store);

    QLabel* lblSelectResource;
    TKaResourceCombo* KaResourceCombo1;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAddNew;
    QPushButton* btnEdit;
    TKaResourceEditDialog* KaResourceEditDialog1;

private:
    void RunResourceDialog(bool AddNew);
};

// Shows the selection form over Store modally; true when closed with OK.
// Prepare is called with the form before it shows.
bool SelectResource(TKaCustomDataStore* Store, const std::function<void(TfrmSelectResource*)>& Prepare = {});
