#pragma once

// Dovetale's about box: the program's name and version, the notices, and
// links to the project's pages and news server.

#include <QDialog>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class TClock;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // Clock: where the current year comes from; the system clock when null.
    explicit TfrmAbout(QWidget* Parent = nullptr, const TClock* Clock = nullptr);

    // Shows the box modally.
    void Execute();
    // Called with the box once it shows modally, before its loop runs.
    std::function<void(QWidget*)> OnFormShow;

    // The address a link label opens; empty for any other widget.
    QString LinkAddress(const QWidget* Label) const;
    // Opens Label's address; says so when no browser takes it.
    void OpenLink(const QWidget* Label);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProgramName;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* lblWebSite;
    QLabel* lblUpdateCenter;
    QLabel* lblLiveSupport;
    QLabel* lblNewsServer;
    QLabel* lblNewsgroup;
    QLabel* WebSiteLink;
    QLabel* UpdateCenterLink;
    QLabel* LiveSupportLink;
    QLabel* NewsServerLink;
    QLabel* NewsgroupLink;
    QPushButton* OKButton;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    // Name and notice as of today; runs on every activation.
    void FormActivate();
    void SetUnderlined(QLabel* Link, bool Underlined);

    struct TLink {
        QLabel* Label;
        QString Address;
    };
    const TClock* FClock;
    std::array<TLink, 5> FLinks;
};
