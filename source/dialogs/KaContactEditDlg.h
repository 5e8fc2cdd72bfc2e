#pragma once

#include "KaDlg.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TKaContact;
class TKaControlLink;
class TKaResource;

// The contact edit form: four pages; with the control link's localization
// data the country and state lists, and an address block captioned, shown
// and stacked as the chosen country writes addresses.
class TContactEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TContactEditForm(QWidget* Parent = nullptr);

    void SetContext(TKaContact* Contact, TKaResource* Resource, TKaControlLink* Link);
    void PrepareCountryControls();
    void LoadFromContact();
    void UpdateCountryFields();
    void LayoutMainPage();
    void ApplyToContact();
    int ReturnCode() const { return FReturnCode; }

    // The main page's labels in stacking order.
    std::array<QLabel*, 10> MainLabels() const;

    QTabWidget* tsContacts;
    QWidget* tabMain;
    QWidget* tabContact;
    QWidget* tabCustom;
    QWidget* tabNotes;
    QLabel* NameLbl;
    QLineEdit* NameEdit;
    QLabel* TitleLbl;
    QLineEdit* TitleEdit;
    QLabel* AddrLbl;
    QLineEdit* AddressEdit;
    QLabel* CityLbl;
    QLineEdit* CityEdit;
    QLabel* StateLbl;
    QLineEdit* StateEdit;
    QComboBox* cboxState;
    QLabel* ZipLbl;
    QLineEdit* ZipCodeEdit;
    QLabel* CountryLbl;
    QLineEdit* edtCountry;
    QComboBox* cboxCountry;
    QLabel* CompanyLbl;
    QLineEdit* CompanyEdit;
    QLabel* PositionLbl;
    QLineEdit* PositionEdit;
    QLabel* CategoryLbl;
    QComboBox* cboxCategory;
    QLabel* EMailLbl;
    QLineEdit* EMailEdit;
    std::array<QComboBox*, 5> cboxPhoneLbl;
    std::array<QLineEdit*, 5> PhoneEdit;
    std::array<QLabel*, 4> CustomLbl;
    std::array<QLineEdit*, 4> CustomEdit;
    QPlainTextEdit* NoteEdit;
    QWidget* pnlBottom;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void BuildControls();
    void LoadCaptions();
    void ItemChanged();
    void CountryChanged();
    void PageChanged(int Index);
    void OkClicked();
    // Widens the plain edits of the main page to the page's right edge.
    void StretchEdits();

    TKaContact* FContact = nullptr;
    TKaResource* FResource = nullptr;
    TKaControlLink* FLink = nullptr;
    int FReturnCode = 1;
    int FLoadedNameLength = 0;
    bool FLoading = false;
};

// Edits one contact and posts it when accepted. With a control link the
// form offers the link's countries and states.
class TKaContactEditDialog : public TKaBaseDialog {
public:
    explicit TKaContactEditDialog(TComponent* AOwner = nullptr);
    TKaContact* Contact() const { return FContact; }

    bool Execute(TKaContact* Contact);

    // Called with the form before it shows (tests drive it from here).
    std::function<void(TContactEditForm* Form)> OnFormShow;

private:
    TKaContact* FContact = nullptr;
};
