/*
 * Builds the modal form for a resource's description and notes, and runs it to add a resource to
 * the data store or edit the current one. Load copies the resource into the controls, Change
 * records that they were touched, and Apply writes them back, so the resource keeps its texts
 * until the form is accepted. AddNewResource and EditResource both set FResource before calling
 * ExecuteForm, and post to the store only when that returns true.
 */
#include "KaResEditDlg.h"

#include "KaBaseDS.h"
#include "KaData.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Longest notes text in QString's 16-bit units; it bounds both what Load shows and what can be
// typed or pasted.
constexpr int MaxNotes = 1024;
}

TResEditForm::TResEditForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ResEditForm"));
    setWindowTitle(tr("Resource Edit"));
    setMinimumSize(400, 250);
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    pgResource = named(new QTabWidget(this), "pgResource");
    tabResource = named(new QWidget, "tabResource");
    pgResource->addTab(tabResource, tr("Resource"));
    lblDescription = named(new QLabel(tr("Description:"), tabResource), "lblDescription");
    DescriptionEdit = named(new QLineEdit(tabResource), "DescriptionEdit");
    DescriptionEdit->setMaxLength(255);
    lblDescription->setBuddy(DescriptionEdit);
    lblNotes = named(new QLabel(tr("Notes:"), tabResource), "lblNotes");
    NotesMemo = named(new QPlainTextEdit(tabResource), "NotesMemo");
    NotesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblNotes->setBuddy(NotesMemo);
    OKBtn = named(new QPushButton(tr("OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(tr("Cancel"), this), "CancelBtn");

    auto* grid = new QGridLayout(tabResource);
    grid->addWidget(lblDescription, 0, 0);
    grid->addWidget(DescriptionEdit, 0, 1);
    grid->addWidget(lblNotes, 1, 0, Qt::AlignTop);
    grid->addWidget(NotesMemo, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pgResource, 1);
    main->addLayout(bottom);

    connect(DescriptionEdit, &QLineEdit::textChanged, this, [this] { Change(); });
    // The text is cut after the fact: a paste that brings it to 1030 leaves the first 1024.
    // setPlainText emits textChanged again, but the nested call finds 1024, which is not over the
    // limit, so it goes no deeper. The cursor is then moved to the end, because setPlainText puts
    // it at the start.
    connect(NotesMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (NotesMemo->toPlainText().size() > MaxNotes) {
            NotesMemo->setPlainText(NotesMemo->toPlainText().left(MaxNotes));
            NotesMemo->moveCursor(QTextCursor::End);
        }
        Change();
    });
    // Without an edit FReturnCode stays 1, so ExecuteForm treats this like Cancel even though the
    // dialog result is Accepted.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (FEdited)
            FReturnCode = 0;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TResEditForm::Load(TKaResource* Resource)
{
    FResource = Resource;
    // Filling the controls emits their textChanged signals; the flag makes Change ignore them, so
    // that loading does not count as an edit. OK's state therefore has to be set separately below.
    FLoading = true;
    DescriptionEdit->setText(Resource->Description());
    NotesMemo->setPlainText(Resource->Notes().left(MaxNotes));
    FLoading = false;
    OKBtn->setEnabled(!DescriptionEdit->text().isEmpty());
}

void TResEditForm::Apply()
{
    FResource->SetDescription(DescriptionEdit->text());
    FResource->SetNotes(NotesMemo->toPlainText());
}

void TResEditForm::Change()
{
    if (FLoading)
        return;
    FEdited = true;
    OKBtn->setEnabled(!DescriptionEdit->text().isEmpty());
}

void TResEditForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    DescriptionEdit->setFocus();
    OKBtn->setEnabled(!DescriptionEdit->text().isEmpty());
}

// ---- TKaResourceEditDialog

TKaResourceEditDialog::TKaResourceEditDialog(TComponent* AOwner) : TKaBaseDialog(AOwner) {}

bool TKaResourceEditDialog::ExecuteForm()
{
    TResEditForm form(QApplication::activeWindow());
    ApplyPlacement(&form);
    form.Load(FResource);
    // Runs after Load, so text the hook puts into the controls counts as an edit.
    if (OnFormShow)
        OnFormShow(&form);
    form.exec();
    if (form.ReturnCode() != 0)
        return false;
    form.Apply();
    return true;
}

bool TKaResourceEditDialog::AddNewResource()
{
    // A click that was on its way when the form opened (a button's animated
    // click after its shortcut) must not start a second edit: it would reload
    // the store under the first one's resource.
    TKaCustomDataStore* store = DataStore();
    if (!store || FRunning)
        return false;
    // Puts FRunning back on every way out, an exception included.
    const QScopedValueRollback running(FRunning, true);
    TKaResources* resources = store->Resources();
    FResource = resources->AddResource(store->GetNextID(QStringLiteral("Resources")));
    if (!FResource)
        return false;
    FResource->SetChanged(true);
    if (!ExecuteForm()) {
        resources->FreeResource(FResource);
        FResource = nullptr;
        return false;
    }
    // Taken before the reload, because the new resource is then looked up by name and not by
    // pointer.
    const QString name = FResource->Description();
    store->PostResources();
    store->Load();
    store->SetResourceByName(name);
    return true;
}

bool TKaResourceEditDialog::EditResource()
{
    TKaCustomDataStore* store = DataStore();
    if (!store || !store->Resource() || FRunning)
        return false;
    const QScopedValueRollback running(FRunning, true);
    FResource = store->Resource();
    if (!ExecuteForm())
        return false;
    // Reached only after Apply has run, so a cancelled edit neither marks the resource nor posts.
    FResource->SetChanged(true);
    store->PostResources();
    return true;
}
