/*
 * Edits a print format's name, description and day increment with its unit. SetFormat copies the
 * format into the controls, and nothing goes back until OkClicked finds a name and calls
 * ApplyToFormat. The increment is shown as text but stored from the up-down's position, and the
 * two are kept in step by the handlers set up in the constructor.
 */
#include "KaEdFmt.h"

#include "Dialogs.h"
#include "KaDlg.h"
#include "KaPrtFmt.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The index serves as button id and as TKaDayUnits value, so the order must match that enum.
const char* const UnitCaptions[] = {"Day", "Week", "Month", "Year"};
}

TfrmEditFormat::TfrmEditFormat(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmEditFormat"));
    setWindowTitle(tr("Edit Format"));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edIncrement = new QLineEdit(this);
    edIncrement->setObjectName(QStringLiteral("edIncrement"));
    udIncrement = new TKaUpDown(this);
    udIncrement->setObjectName(QStringLiteral("udIncrement"));
    udIncrement->SetRange(0, 365);
    udIncrement->SetAssociate(edIncrement);
    udIncrement->OnClick = [this](TKaUpDown* U) { edIncrement->setText(QString::number(U->Position())); };
    // Typing moves the up-down, but only when the text is a whole number; otherwise the last
    // position stays and is the one saved. Since setText does not fire textEdited, the two
    // handlers cannot set each other off.
    connect(edIncrement, &QLineEdit::textEdited, this, [this](const QString& Text) {
        bool ok = false;
        const int v = Text.toInt(&ok);
        if (ok)
            udIncrement->SetPosition(v);
    });
    rgDayIncrement = new QGroupBox(tr(" Day Increment Unit "), this);
    rgDayIncrement->setObjectName(QStringLiteral("rgDayIncrement"));
    DayIncrementButtons = new QButtonGroup(this);
    auto* units = new QHBoxLayout(rgDayIncrement);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(tr(UnitCaptions[i]), rgDayIncrement);
        // Uses the untranslated caption, which keeps the object name the same in every language.
        b->setObjectName(QStringLiteral("rbDayIncrement%1").arg(QString::fromLatin1(UnitCaptions[i])));
        DayIncrementButtons->addButton(b, i);
        units->addWidget(b);
    }
    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(tr("&Name: "), edName);
    form->addRow(tr("&Description: "), edDescription);
    auto* inc = new QHBoxLayout;
    inc->setSpacing(0);
    inc->addWidget(edIncrement);
    inc->addWidget(udIncrement);
    inc->addStretch();
    form->addRow(tr("Day &Increment:"), inc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(rgDayIncrement);
    main->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Format must not be null and must outlive its use here, as only the pointer is kept.
void TfrmEditFormat::SetFormat(TKaPrintFormatItem* Format)
{
    FFormat = Format;
    edName->setText(Format->FormatName());
    edDescription->setText(Format->Description());
    udIncrement->SetPosition(Format->DayInc());
    // Taken from the up-down rather than the format, so the text shows the position that would be
    // saved.
    edIncrement->setText(QString::number(udIncrement->Position()));
    // The unit's name without "du" selects the radio item.
    DayIncrementButtons->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off
    // during this loop. Clearing first keeps the previous format's unit from showing through when
    // the new one matches no button.
    for (QAbstractButton* b : DayIncrementButtons->buttons())
        b->setChecked(false);
    DayIncrementButtons->setExclusive(true);
    // The unit's number picks the button by id; a number outside 0..3 leaves all four unchecked.
    const int unit = static_cast<int>(Format->DayIncUnits());
    if (QAbstractButton* b = DayIncrementButtons->button(unit))
        b->setChecked(true);
}

void TfrmEditFormat::ApplyToFormat()
{
    if (!FFormat)
        return;
    FFormat->SetFormatName(edName->text());
    FFormat->SetDescription(edDescription->text());
    FFormat->SetDayInc(udIncrement->Position());
    const int unit = DayIncrementButtons->checkedId();
    // No selection gives -1, which is stored as days, so a format whose unit matched no button
    // comes out with duDay.
    FFormat->SetDayIncUnits(unit >= 0 && unit <= 3 ? static_cast<TKaDayUnits>(unit) : duDay);
}

// An empty name keeps the dialog open and the format unchanged. The values are applied before
// accept, so whoever waits for the dialog to close finds the format already updated.
void TfrmEditFormat::OkClicked()
{
    if (edName->text().isEmpty()) {
        Dialogs().Information(tr("Please supply a Format Name"), {}, this);
        edName->setFocus();
        return;
    }
    ApplyToFormat();
    accept();
}
