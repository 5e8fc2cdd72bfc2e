#pragma once

// The "Edit Element" dialog of the print format designer: name, day
// offset, item type, position and size, rotation, visibility, and the
// caption's text and font (the shape through the shape dialog).

#include "KaBase.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFont;
class TfrmEditShape;
class TKaPrintFormatElementItem;
class TKaUpDown;

// The largest position or size a measurement allows: 2000 pixels, 100
// percent, 50 inches.
double ElementPositionMax(TKaItemMeasurement Measurement);
// A typed position checked on leaving the field: above Max gives Max,
// below 0 gives 0; none when Text is no number.
std::optional<double> ClampElementPosition(const QString& Text, double Max);

class TfrmEditElement : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditElement(QWidget* Parent = nullptr);

    void SetElement(TKaPrintFormatElementItem* Element);
    TKaPrintFormatElementItem* Element() const { return FElement; }
    void ApplyToElement();
    void OkClicked();

    QLineEdit* edName;
    QLineEdit* edOffset;
    TKaUpDown* udOffset;
    QGroupBox* rgDayOffset;
    QButtonGroup* DayOffsetButtons;  // TKaDayUnits
    QGroupBox* rgItemType;
    QButtonGroup* ItemTypeButtons;  // TKaItemType
    QPushButton* btnShape;
    QGroupBox* gbVisual;
    QGroupBox* rgMeasurement;
    QButtonGroup* MeasurementButtons;  // 0 Pixels, 1 Percent, 2 Inches
    QGroupBox* rgRotation;
    QButtonGroup* RotationButtons;  // TKaRotationAngle
    QLineEdit* edTop;
    QLineEdit* edLeft;
    QLineEdit* edHeight;
    QLineEdit* edWidth;
    TKaUpDown* udTop;
    TKaUpDown* udLeft;
    TKaUpDown* udHeight;
    TKaUpDown* udWidth;
    QCheckBox* chkVisible;
    QGroupBox* gbCaption;
    QLabel* lblCaptionText;
    QLineEdit* edCaptionText;
    QPushButton* btnCaptionFont;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Chooses a font (the platform's font dialog unless replaced); true
    // when the user accepted, with Font changed.
    std::function<bool(QWidget* Parent, TFont& Font)> OnChooseFont;
    // Called with the shape dialog before it shows.
    std::function<void(TfrmEditShape* Form)> OnShapeDialogShow;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ItemTypeChanged();
    void MeasurementChanged();
    // Checks the field on leaving; false when it holds no number.
    bool CheckPosition(QLineEdit* Edit);
    void StepPosition(QLineEdit* Edit, TKaUpDown* UpDown, int Direction);
    TKaItemMeasurement CurrentMeasurement() const;

    TKaPrintFormatElementItem* FElement = nullptr;
    bool FLoading = false;
    bool FChecking = false;
};
