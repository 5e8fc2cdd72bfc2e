#pragma once

// A drop-down list of the printer's visible formats that makes the chosen
// one active, and follows every change of the formats (it watches the
// printer for CM_KAPRINTFORMATSCHANGED).

#include "KaBase.h"

#include <QComboBox>

class TKaControlLink;

// The first TKaControlLink among Component's owned components, searched in
// order, depth first; null when none.
TKaControlLink* FindControlLink(TComponent* Component);

class TKaPrintFormatComboBox : public QComboBox, public TComponent {
    Q_OBJECT
public:
    // Takes the first control link among the owner's components.
    explicit TKaPrintFormatComboBox(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaPrintFormatComboBox() override;

    TKaControlLink* ControlLink() const { return FControlLink; }
    void SetControlLink(TKaControlLink* Value);
    QString Version() const { return QString::fromLatin1(KaVersion); }

    // Lists the visible formats (sorted) and selects the active one.
    void RefreshFormatList();

protected:
    bool event(QEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Chosen(int Index);
    TKaControlLink* FControlLink = nullptr;
    bool FFilling = false;
};
