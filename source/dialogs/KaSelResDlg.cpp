/*
 * Shows a modal form with a resource list and buttons to add or edit a resource. The list and the
 * resource edit dialog are given the same store, so both work on the same current resource. Adding
 * and editing go through RunResourceDialog, which refreshes the list once the edit dialog reports
 * success.
 */
#include "KaSelResDlg.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaBaseDS.h"
#include "KaResEditDlg.h"
#include "KaServices.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TfrmSelectResource::TfrmSelectResource(QWidget* Parent)
    : QDialog(Parent), KaResourceEditDialog1(new TKaResourceEditDialog(nullptr))
{
    setObjectName(QStringLiteral("frmSelectResource"));
    setWindowTitle(tr("Select a Resource"));
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    lblSelectResource = named(new QLabel(tr("Select a Resource"), this), "lblSelectResource");
    KaResourceCombo1 = named(new TKaResourceCombo(nullptr, this), "KaResourceCombo1");
    lblSelectResource->setBuddy(KaResourceCombo1);
    btnOK = named(new QPushButton(tr("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(tr("Cancel"), this), "btnCancel");
    btnAddNew = named(new QPushButton(tr("Add New Resource"), this), "btnAddNew");
    btnEdit = named(new QPushButton(tr("Edit This Resource"), this), "btnEdit");
    // Takes effect when the edit dialog applies its placement to each form it runs.
    KaResourceEditDialog1->Placement()->SetPosition(mpCenter);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblSelectResource, 0, 0, 1, 2);
    grid->addWidget(KaResourceCombo1, 1, 0, 1, 2);
    grid->addWidget(btnAddNew, 2, 0);
    grid->addWidget(btnEdit, 2, 1);
    grid->addWidget(btnOK, 3, 0);
    grid->addWidget(btnCancel, 3, 1);
    resize(284, 190);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAddNew, &QPushButton::clicked, this, [this] { RunResourceDialog(true); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { RunResourceDialog(false); });
}

// A failed post is shown; the form stays open.
void TfrmSelectResource::RunResourceDialog(bool AddNew)
{
    Guarded(
        [this, AddNew] {
            TKaResourceEditDialog* dialog = KaResourceEditDialog1;
            // A cancelled form, or an edit with no current resource, returns false and leaves the
            // list as it is.
            if (AddNew ? dialog->AddNewResource() : dialog->EditResource())
                KaResourceCombo1->UpdateItems();
        },
        this);
}

// The edit dialog was created without an owner, so this form has to delete it.
TfrmSelectResource::~TfrmSelectResource() { delete KaResourceEditDialog1; }

void TfrmSelectResource::SetDataStore(TKaCustomDataStore* Store)
{
    KaResourceCombo1->SetDataStore(Store);
    KaResourceEditDialog1->SetDataStore(Store);
}

bool SelectResource(TKaCustomDataStore* Store, const std::function<void(TfrmSelectResource*)>& Prepare)
{
    TfrmSelectResource form(QApplication::activeWindow());
    form.SetDataStore(Store);
    // Centres the form by subtracting its own middle from the screen's: with a free area of 1920
    // by 1040 at the origin and a form of 284 by 190, (959, 519) minus (141, 94) puts the corner
    // at (818, 425).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    if (Prepare)
        Prepare(&form);
    // Cancel only makes this false; resources added or edited meanwhile were already posted by the
    // edit dialog and are not taken back.
    return form.exec() == QDialog::Accepted;
}
