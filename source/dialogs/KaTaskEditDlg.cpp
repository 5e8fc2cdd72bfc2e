/*
 * Shows one task in a modal form and writes the edits back to the store when they are accepted.
 * TKaTaskEditDialog creates the form on the stack, gives it the task and resource, fills it and
 * runs it. While the form is open it only marks the task as changed; the field values are copied
 * to the task after exec() returns, and only for a return code of 0. SetContext has to come before
 * LoadFromTask and ApplyToTask, which use the task without checking it.
 */
#include "KaTaskEditDlg.h"

#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaData.h"
#include "KaDateEdit.h"
#include "KaServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Counted in QString units; both loading and typing cut the details to this length.
constexpr int MaxDetails = 1024;
}

TTaskEditForm::TTaskEditForm(QWidget* Parent, const TClock* Clock) : QDialog(Parent)
{
    setObjectName(QStringLiteral("TaskEditForm"));
    setWindowTitle(QStringLiteral("TaskEditForm"));
    setMinimumSize(545, 340);
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    tabTask = named(new QWidget, "tabTask");
    PageControl1->addTab(tabTask, tr("Task"));
    DescriptionEdit = named(new QLineEdit(tabTask), "DescriptionEdit");
    DescriptionEdit->setMaxLength(255);
    DueDateLbl = named(new QLabel(tr("Due date:"), tabTask), "DueDateLbl");
    DueDateEdit = named(new TKaDateEdit(nullptr, tabTask, Clock), "DueDateEdit");
    DueDateEdit->SetEpoch(2000);
    DueDateEdit->SetRequiredFields(TKaRequiredFields(rfMonth) | rfDay);
    DueDateEdit->SetTodayString(QStringLiteral("/"));
    DueDateLbl->setBuddy(DueDateEdit);
    CompleteCB = named(new QCheckBox(tr("Complete"), tabTask), "CompleteCB");
    CreatedOnLbl = named(new QLabel(tr("Created on:"), tabTask), "CreatedOnLbl");
    CompletedOnLbl = named(new QLabel(tr("Completed on:"), tabTask), "CompletedOnLbl");
    DetailsMemo = named(new QPlainTextEdit(tabTask), "DetailsMemo");
    DetailsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ResourceNameLbl = named(new QLabel(this), "ResourceNameLbl");
    QFont bold = ResourceNameLbl->font();
    bold.setBold(true);
    ResourceNameLbl->setFont(bold);
    ResourceNameLbl->setStyleSheet(QStringLiteral("color: #800000"));
    OKBtn = named(new QPushButton(tr("OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(tr("Cancel"), this), "CancelBtn");
    // A click leaves the focus in the due date box: OK reads it itself, once,
    // and Cancel closes without reading it.
    for (QPushButton* button : {OKBtn, CancelBtn})
        button->setFocusPolicy(Qt::TabFocus);

    auto* grid = new QGridLayout(tabTask);
    grid->addWidget(DescriptionEdit, 0, 0, 1, 4);
    grid->addWidget(DueDateLbl, 1, 0);
    grid->addWidget(DueDateEdit, 1, 1);
    grid->addWidget(CompleteCB, 1, 2);
    grid->addWidget(CreatedOnLbl, 2, 0, 1, 2);
    grid->addWidget(CompletedOnLbl, 2, 2, 1, 2);
    grid->addWidget(DetailsMemo, 3, 0, 1, 4);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ResourceNameLbl);
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(bottom);

    connect(DescriptionEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(DetailsMemo, &QPlainTextEdit::textChanged, this, [this] {
        // The memo has no length limit of its own.
        if (DetailsMemo->toPlainText().size() > MaxDetails) {
            // setPlainText fires textChanged again from inside this handler; the nested run finds
            // no more than 1024 characters and goes straight to Changed, so the recursion ends
            // there. Pasting 30 characters into 1010 makes 1040: the last 16 are cut and the
            // cursor moves to the end, at 1024.
            QTextCursor cursor = DetailsMemo->textCursor();
            DetailsMemo->setPlainText(DetailsMemo->toPlainText().left(MaxDetails));
            cursor.setPosition(MaxDetails);
            DetailsMemo->setTextCursor(cursor);
        }
        Changed();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TTaskEditForm::SetContext(TKaTask* Task, TKaResource* Resource)
{
    FTask = Task;
    FResource = Resource;
}

// Runs on edits of the description and the details. The due date and the check box do not come
// through here; their values reach the task in ApplyToTask.
void TTaskEditForm::Changed()
{
    if (FTask && !FLoading)
        FTask->SetChanged(true);
}

void TTaskEditForm::LoadFromTask()
{
    // Filling the boxes below emits textChanged; the flag keeps that from marking a task as
    // changed that was merely opened.
    FLoading = true;
    ResourceNameLbl->setText(FResource ? FResource->Description() : QString());
    DueDateLbl->setText(tr("Due Date:"));
    DescriptionEdit->setText(FTask->Description());
    DueDateEdit->SetDate(FTask->DueDate());
    DetailsMemo->setPlainText(FTask->Details().left(MaxDetails));
    CompleteCB->setChecked(FTask->Complete());
    const QString shortDate = ShortDateFormat();
    // With a value of 0 the label keeps its former text. It is visible on a completed task only,
    // as set below.
    if (FTask->CompletedOn() != 0)
        CompletedOnLbl->setText(tr("Completed on") + QLatin1Char(' ') +
                                FormatDateTime(shortDate, FTask->CompletedOn()));
    CompletedOnLbl->setVisible(FTask->Complete());
    CreatedOnLbl->setText(tr("Created on") + QLatin1Char(' ') + FormatDateTime(shortDate, FTask->CreatedOn()));
    FLoading = false;
}

// Runs after the form has closed, while its widgets still exist. OkClicked has already read the
// date once, so an unreadable one does not get this far.
void TTaskEditForm::ApplyToTask()
{
    FTask->SetDescription(DescriptionEdit->text());
    FTask->SetDueDate(DueDateEdit->Date());
    FTask->SetDetails(DetailsMemo->toPlainText());
    FTask->SetComplete(CompleteCB->isChecked());
    DueDateLbl->setText(tr("Due Date:"));
}

void TTaskEditForm::OkClicked()
{
    // A due date that cannot be read keeps the form open, with the focus on it.
    try {
        // Called only for the exception it throws on an unreadable date; ApplyToTask reads the
        // value again.
        DueDateEdit->Date();
    } catch (const Exception& e) {
        KaServices().Dialogs().Error(e.Message(), {}, this);
        DueDateEdit->setFocus();
        return;
    }
    // The code starts at 1 and is set to 0 nowhere else, so Cancel, Escape and closing the window
    // all count as not accepted.
    FReturnCode = 0;
    accept();
}

void TTaskEditForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    DescriptionEdit->setFocus();
}

// ---- TKaTaskEditDialog

TKaTaskEditDialog::TKaTaskEditDialog(TComponent* AOwner) : TKaBaseDialog(AOwner)
{
    Placement()->SetHeight(340);
    Placement()->SetWidth(545);
}

bool TKaTaskEditDialog::Execute(TKaTask* Task)
{
    // Stored before the checks, so Task() gives the last task passed in even when no form was
    // shown.
    FTask = Task;
    TKaCustomDataStore* store = DataStore();
    if (!Task || !store || !store->Resource())
        return false;
    TTaskEditForm form(QApplication::activeWindow(), &store->Clock());
    ApplyPlacement(&form);
    SetFormCaption(&form, Task->Description(), QCoreApplication::translate("Kamitra", "Task"));
    form.SetContext(Task, store->Resource());
    form.LoadFromTask();
    // The hook runs after loading, so it sees the filled form and what it changes counts as an
    // edit.
    if (OnFormShow)
        OnFormShow(&form);
    form.exec();
    const bool accepted = form.ReturnCode() == 0;
    // After a cancel this takes back the mark that Changed set during typing.
    Task->SetChanged(accepted);
    if (accepted) {
        form.ApplyToTask();
        // The fields must be in the task before the store posts it, and the dependents are told
        // after that.
        store->PostTasks();
        store->NotifyDependents();
    }
    return accepted;
}

bool TKaTaskEditDialog::AddNewTask()
{
    TKaCustomDataStore* store = DataStore();
    if (!store || !store->Resource())
        return false;
    TKaTasks* tasks = store->Resource()->Tasks();
    // Execute edits an existing task, so one is added under a new id before the form opens.
    TKaTask* task = tasks->AddTask(store->GetNextID(QStringLiteral("Tasks")));
    if (!task)
        return false;
    const bool accepted = Execute(task);
    if (!accepted)
        tasks->DeleteTask(task);
    return accepted;
}
