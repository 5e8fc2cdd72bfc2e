/*
 * Turns message requests into modal boxes and the button pressed back into a result. Confirm,
 * Warning, Error and Information go through Show, which packs their arguments into one
 * TMessageRequest for the virtual Ask, so a service has just that method to supply. The desktop
 * service maps the request onto a QMessageBox; the scripted one logs it and plays back queued
 * answers. Callers get the current service from Dialogs().
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsFor(TMsgDlgButtons buttons)
{
    switch (buttons) {
    case TMsgDlgButtons::mbOK: return QMessageBox::Ok;
    case TMsgDlgButtons::mbOKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgDlgButtons::mbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case TMsgDlgButtons::mbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

TModalResult ResultFor(int button)
{
    switch (button) {
    case QMessageBox::Ok: return TModalResult::mrOk;
    case QMessageBox::Cancel: return TModalResult::mrCancel;
    case QMessageBox::Yes: return TModalResult::mrYes;
    case QMessageBox::No: return TModalResult::mrNo;
    case QMessageBox::Abort: return TModalResult::mrAbort;
    case QMessageBox::Retry: return TModalResult::mrRetry;
    case QMessageBox::Ignore: return TModalResult::mrIgnore;
    // Any other code counts as a cancel, so Confirm reads it as a refusal.
    default: return TModalResult::mrCancel;
    }
}

TModalResult Show(TDialogService& service, TMsgDlgType type, TMsgDlgButtons buttons, const QString& text,
                  const QString& caption, QWidget* parent)
{
    // Caption comes before text in the request but after it in the parameters; both are QString,
    // so a swap would still compile.
    return service.Ask(TMessageRequest{type, caption, text, buttons}, parent);
}

}  // namespace

bool TDialogService::Confirm(const QString& Text, const QString& Caption, QWidget* Parent)
{
    return Show(*this, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, Text, Caption, Parent) ==
           TModalResult::mrYes;
}

void TDialogService::Warning(const QString& Text, const QString& Caption, QWidget* Parent)
{
    Show(*this, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK, Text, Caption, Parent);
}

void TDialogService::Error(const QString& Text, const QString& Caption, QWidget* Parent)
{
    Show(*this, TMsgDlgType::mtError, TMsgDlgButtons::mbOK, Text, Caption, Parent);
}

void TDialogService::Information(const QString& Text, const QString& Caption, QWidget* Parent)
{
    Show(*this, TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK, Text, Caption, Parent);
}

TModalResult TQtDialogService::Ask(const TMessageRequest& Request, QWidget* Parent)
{
    const QString caption = Request.Caption.isEmpty() ? QApplication::applicationDisplayName() : Request.Caption;
    QMessageBox box(IconFor(Request.Type), caption, Request.Text, ButtonsFor(Request.Buttons), Parent);
    // Enter answers Yes in these two sets; for the others the choice of default button is left to
    // Qt.
    if (Request.Buttons == TMsgDlgButtons::mbYesNo || Request.Buttons == TMsgDlgButtons::mbYesNoCancel)
        box.setDefaultButton(QMessageBox::Yes);
    return ResultFor(box.exec());
}

TModalResult TScriptedDialogService::Ask(const TMessageRequest& Request, QWidget*)
{
    // Logged before the script is consulted, so unexpected questions show up in Asked() too. With
    // mrYes queued and two questions asked, the second gets FDefault, Unexpected() is 1 and
    // Asked() holds both.
    FAsked.push_back(Request);
    if (FAnswers.empty()) {
        ++FUnexpected;
        return FDefault;
    }
    const TModalResult result = FAnswers.front();
    FAnswers.pop_front();
    return result;
}

void TScriptedDialogService::Reset()
{
    // FDefault is kept: an answer set by SetDefaultAnswer outlives a reset.
    FAnswers.clear();
    FAsked.clear();
    FUnexpected = 0;
}

TDialogService& Dialogs()
{
    static TQtDialogService desktop;
    // Looked up on every call, so a replacement takes effect at the next call; a reference kept
    // from earlier would miss it.
    TDialogService* replacement = TScopedService<TDialogService>::Slot();
    return replacement ? *replacement : desktop;
}
