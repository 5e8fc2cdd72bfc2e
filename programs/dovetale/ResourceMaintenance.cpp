/*
 * Shows the store's current resource in editable fields and writes changes back on request. Edits
 * live only in the widgets, and the enabled state of the Apply button is the record of whether any
 * are pending: typing turns it on, while refilling the fields, Undo and a successful Apply turn it
 * off. Button clicks run through the guard given at construction, so errors from the store reach
 * the window. ResourceChanged must be called when the current resource changes, since the page
 * does not listen to the store itself.
 */
#include "ResourceMaintenance.h"

#include "Color.h"
#include "Dialogs.h"
#include "DovetaleU1.h"
#include "KaBaseDS.h"
#include "KaData.h"
#include "KaResEditDlg.h"
#include "KaServices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

// Store and EditDialog are kept as plain pointers and must outlive the page. Store must not be
// null, because the constructor already reads the current resource from it.
TResourceMaintenance::TResourceMaintenance(TComponent* Owner, TKaCustomDataStore* Store,
                                           TKaResourceEditDialog* EditDialog, TGuard Guard, QWidget* Parent)
    : QWidget(Parent), FStore(Store), FEditDialog(EditDialog), FGuard(std::move(Guard))
{
    setObjectName(QStringLiteral("PanelMaintResources"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);

    auto* buttons = new QHBoxLayout;
    KaResourceCombo2 = new TKaResourceCombo(Owner, this);
    KaResourceCombo2->setObjectName(QStringLiteral("KaResourceCombo2"));
    KaResourceCombo2->setMinimumWidth(220);
    KaResourceCombo2->SetDataStore(FStore);
    buttons->addWidget(KaResourceCombo2);
    // Makes one command button and appends it to the row, so the order of the calls below is the
    // order on screen.
    auto button = [this, buttons](const char* Name, const QString& Caption, const QString& Hint,
                                  void (TResourceMaintenance::*Command)()) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QLatin1String(Name));
        b->setToolTip(Hint);
        b->setAccessibleName(Hint);
        // Wraps the command in FGuard because Qt does not support exceptions leaving a slot, and
        // BtnApplyResClick rethrows on purpose. Calling a command method directly bypasses the
        // guard.
        connect(b, &QPushButton::clicked, this, [this, Command] { FGuard([this, Command] { (this->*Command)(); }); });
        buttons->addWidget(b);
        return b;
    };
    BtnAddRes = button("BtnAddRes", QStringLiteral("&Add"), QStringLiteral("Add New Resource"),
                       &TResourceMaintenance::BtnAddResClick);
    BtnAddRes->setIcon(DovetalePicture(QStringLiteral("KAPLUS")));
    BtnAddRes->setIconSize(QSize(16, 16));
    BtnDelRes = button("BtnDelRes", QStringLiteral("&Delete"), QStringLiteral("Delete Selected Resource"),
                       &TResourceMaintenance::BtnDelResClick);
    BtnUndoRes =
        button("BtnUndoRes", QStringLiteral("&Undo"), QStringLiteral("Undo"), &TResourceMaintenance::BtnUndoResClick);
    BtnApplyRes = button("BtnApplyRes", QStringLiteral("A&pply"), QStringLiteral("Apply"),
                         &TResourceMaintenance::BtnApplyResClick);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 0, 1, 2);

    EditResID = new QLineEdit(this);
    EditResID->setObjectName(QStringLiteral("EditResID"));
    EditResID->setReadOnly(true);
    EditResID->setMaximumWidth(80);
    QPalette idColors = EditResID->palette();
    idColors.setColor(QPalette::Base, Qt::black);
    idColors.setColor(QPalette::Text, Qt::yellow);
    EditResID->setPalette(idColors);
    EditResDescr = new QLineEdit(this);
    EditResDescr->setObjectName(QStringLiteral("EditResDescr"));
    EditResDescr->setMaxLength(255);
    MemoResNotes = new QPlainTextEdit(this);
    MemoResNotes->setObjectName(QStringLiteral("MemoResNotes"));
    MemoResNotes->setTabChangesFocus(true);
    const struct {
        const char* Caption;
        QWidget* Field;
    } fields[] = {{"Resource &ID: ", EditResID}, {"D&escription:", EditResDescr}, {"&Notes:", MemoResNotes}};
    // Row 0 holds the buttons, so the identifier takes row 1, the description row 2 and the notes
    // row 3, the row that is stretched below.
    int row = 1;
    for (const auto& f : fields) {
        auto* label = new QLabel(QString::fromLatin1(f.Caption), this);
        label->setBuddy(f.Field);
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(f.Field, row, 1);
        ++row;
    }
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    // textEdited fires only for the user's typing, but textChanged also fires when the program
    // sets the notes. That is why ResourceFieldEdited has to check FFillingFields.
    connect(EditResDescr, &QLineEdit::textEdited, this, [this] { ResourceFieldEdited(); });
    connect(MemoResNotes, &QPlainTextEdit::textChanged, this, [this] { ResourceFieldEdited(); });
    ShowResourceFields();
}

void TResourceMaintenance::SetResourceFieldsEnabled(bool Enabled)
{
    for (QWidget* field : {static_cast<QWidget*>(EditResDescr), static_cast<QWidget*>(MemoResNotes)}) {
        field->setEnabled(Enabled);
        QPalette colors = field->palette();
        // The background is set by hand so that disabled fields look like part of the page.
        colors.setColor(QPalette::Base, ToQColor(Enabled ? clWindow : clBtnFace));
        field->setPalette(colors);
    }
}

void TResourceMaintenance::SetUndoApplyEnabled(bool Enabled)
{
    BtnUndoRes->setEnabled(Enabled);
    BtnApplyRes->setEnabled(Enabled);
}

// There is no separate flag, so enabling or disabling Apply for any other reason would change this
// answer.
bool TResourceMaintenance::EditsPending() const { return BtnApplyRes->isEnabled(); }

void TResourceMaintenance::ShowResourceFields()
{
    {
        // Filling the fields is not an edit.
        const QScopedValueRollback filling(FFillingFields, true);
        // Null when no resource is selected; the fields are then emptied and disabled, so nothing
        // can be typed that has no resource to go to.
        TKaResource* resource = FStore->Resource();
        SetResourceFieldsEnabled(resource != nullptr);
        if (resource) {
            EditResID->setText(QString::number(FStore->ResourceID()));
            EditResDescr->setText(resource->Description());
            MemoResNotes->setPlainText(resource->Notes());
        } else {
            EditResID->clear();
            EditResDescr->clear();
            MemoResNotes->clear();
        }
    }
    // The fields now match the store, so edits that were still pending are gone. Ask EditsPending
    // before calling this if they matter.
    SetUndoApplyEnabled(false);
}

void TResourceMaintenance::ResourceChanged()
{
    KaResourceCombo2->UpdateItems();
    ShowResourceFields();
}

void TResourceMaintenance::ResourceFieldEdited()
{
    // Without the check, merely showing a resource with notes would count as an edit.
    if (!FFillingFields)
        SetUndoApplyEnabled(true);
}

void TResourceMaintenance::BtnUndoResClick()
{
    SetUndoApplyEnabled(false);
    // Undo keeps no history: it reads the resource again and overwrites whatever was typed.
    ShowResourceFields();
}

void TResourceMaintenance::BtnApplyResClick()
{
    // Turned off first, so success needs no further step; the catch block turns it back on.
    SetUndoApplyEnabled(false);
    TKaResource* resource = FStore->Resource();
    if (!resource)
        return;
    try {
        resource->SetDescription(EditResDescr->text());
        resource->SetNotes(MemoResNotes->toPlainText());
        FStore->PostResources();
    } catch (...) {
        // Refused (a description already in use) or not written: the edits
        // stay pending, so Undo, Apply and the question on closing remain.
        SetUndoApplyEnabled(true);
        // Passed on so that the guard can report it.
        throw;
    }
}

void TResourceMaintenance::BtnAddResClick() { FEditDialog->AddNewResource(); }

void TResourceMaintenance::BtnDelResClick()
{
    TKaResource* resource = FStore->Resource();
    if (!resource)
        return;
    // Purging cannot be undone from this page, so a refusal leaves before anything is touched.
    if (!KaServices().Dialogs().Confirm(
            QStringLiteral("This will permanently delete the resource and all of its Event, Contact and Task data.\n"
                           "Are you sure?"),
            {}, window()))
        return;
    FStore->PurgeResource(resource);
    // Runs only after the purge has succeeded; if PurgeResource throws, the window is not told to
    // refresh.
    if (OnResourcePurged)
        OnResourcePurged();
}
