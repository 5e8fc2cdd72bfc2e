#pragma once

#include "Services.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QWidget;

// Message boxes behind one small interface, so that code which asks the
// user can be tested without a window.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo, mrAbort, mrRetry, mrIgnore };

// Which buttons a box offers.
enum class TMsgDlgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel };

struct TMessageRequest {
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    QString Caption;  // empty: the application's name
    QString Text;
    TMsgDlgButtons Buttons = TMsgDlgButtons::mbOK;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;
    // Shows the box modally and returns the button chosen.
    virtual TModalResult Ask(const TMessageRequest& Request, QWidget* Parent) = 0;

    // Yes/No question; true for Yes.
    bool Confirm(const QString& Text, const QString& Caption = {}, QWidget* Parent = nullptr);
    void Warning(const QString& Text, const QString& Caption = {}, QWidget* Parent = nullptr);
    void Error(const QString& Text, const QString& Caption = {}, QWidget* Parent = nullptr);
    void Information(const QString& Text, const QString& Caption = {}, QWidget* Parent = nullptr);
};

// The boxes of the desktop (QMessageBox).
class TQtDialogService : public TDialogService {
public:
    TModalResult Ask(const TMessageRequest& Request, QWidget* Parent) override;
};

// Answers scripted questions without a window and records what was asked.
// When the script runs out it answers DefaultAnswer (mrNo unless changed)
// and counts the question as unexpected.
class TScriptedDialogService : public TDialogService {
public:
    TModalResult Ask(const TMessageRequest& Request, QWidget* Parent) override;

    void Answer(TModalResult Result) { FAnswers.push_back(Result); }
    void SetDefaultAnswer(TModalResult Result) { FDefault = Result; }

    const std::vector<TMessageRequest>& Asked() const { return FAsked; }
    int Unexpected() const { return FUnexpected; }
    int PendingAnswers() const { return static_cast<int>(FAnswers.size()); }
    void Reset();

private:
    std::deque<TModalResult> FAnswers;
    std::vector<TMessageRequest> FAsked;
    TModalResult FDefault = TModalResult::mrNo;
    int FUnexpected = 0;
};

// The service the application uses: the desktop's unless a
// TScopedService<TDialogService> replaces it.
TDialogService& Dialogs();
