#pragma once

// The "Edit Format" dialog of the print format designer: name,
// description, day increment and its unit of one print format.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TKaPrintFormatItem;
class TKaUpDown;

class TfrmEditFormat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditFormat(QWidget* Parent = nullptr);

    // Loads the format's values into the controls.
    void SetFormat(TKaPrintFormatItem* Format);
    TKaPrintFormatItem* Format() const { return FFormat; }
    // Stores the controls' values into the format.
    void ApplyToFormat();

    QLineEdit* edName;
    QLineEdit* edDescription;
    QLineEdit* edIncrement;
    TKaUpDown* udIncrement;
    QGroupBox* rgDayIncrement;
    QButtonGroup* DayIncrementButtons;  // ids 0..3: Day, Week, Month, Year
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // OK: with a name the values are stored and the dialog accepted; else
    // "Please supply a Format Name" and the name takes the focus.
    void OkClicked();

private:
    TKaPrintFormatItem* FFormat = nullptr;
};
