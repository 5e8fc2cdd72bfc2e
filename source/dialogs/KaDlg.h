#pragma once

#include "KaBase.h"

#include <QFlags>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QToolButton;
class TKaControlLink;
class TKaCustomDataStore;

enum TKaDialogOption : unsigned { doSizeable = 1u << 0 };
Q_DECLARE_FLAGS(TKaDialogOptions, TKaDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKaDialogOptions)

enum TKaDialogPosition : int { mpCenter, mpCenterTop, mpCustom };

// Where an edit dialog's form appears and how large it is.
class TKaDialogPlacement : public TPersistent {
public:
    bool Assign(const TPersistent& Source) override;

    TKaDialogPosition Position() const { return FPosition; }
    void SetPosition(TKaDialogPosition Value) { FPosition = Value; }
    int Top() const { return FTop; }
    void SetTop(int Value) { FTop = Value; }
    int Left() const { return FLeft; }
    void SetLeft(int Value) { FLeft = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }

private:
    TKaDialogPosition FPosition = mpCenter;
    int FTop = 10;
    int FLeft = 10;
    int FHeight = 250;
    int FWidth = 400;
};

// Base of the edit dialogs: components that build a modal form for one
// record in Execute and free it again.
class TKaBaseDialog : public TKaComponent {
public:
    // Dropped on a form being designed, the dialog takes the first store and
    // control link among the owner's components.
    explicit TKaBaseDialog(TComponent* AOwner = nullptr);
    ~TKaBaseDialog() override;

    TKaCustomDataStore* DataStore() const { return FDataStore; }
    void SetDataStore(TKaCustomDataStore* Value);
    TKaControlLink* ControlLink() const { return FControlLink; }
    void SetControlLink(TKaControlLink* Value);
    TKaDialogOptions Options() const { return FOptions; }
    void SetOptions(TKaDialogOptions Value) { FOptions = Value; }
    TKaDialogPlacement* Placement() const { return FPlacement.get(); }

    // Border, stay-on-top, size and position of Form from the options and
    // the placement, on the screen of the active window.
    void ApplyPlacement(QWidget* Form) const;
    // "Title - Kind", or "Untitled - Kind" for an empty title.
    static void SetFormCaption(QWidget* Form, const QString& Title, const QString& Kind);
    static QString FormCaption(const QString& Title, const QString& Kind);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TKaCustomDataStore* FDataStore = nullptr;
    TKaControlLink* FControlLink = nullptr;
    TKaDialogOptions FOptions;
    std::unique_ptr<TKaDialogPlacement> FPlacement;
};

// The top-left corner a placement gives a form of FormSize on a screen
// whose available area is Screen.
QPoint PlacedFormPosition(const TKaDialogPlacement& Placement, const QRect& Screen, const QSize& FormSize);

// A small pair of arrow buttons that steps a number within a range, tied
// to an edit that shows it (the edit's Up and Down keys step it too).
class TKaUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TKaUpDown(QWidget* Parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int Min, int Max);
    int Position() const { return FPosition; }
    // Clamped to the range; raises no click.
    void SetPosition(int Value);
    QLineEdit* Associate() const { return FAssociate; }
    void SetAssociate(QLineEdit* Edit);
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

    // A step by the user (button or key): the position has changed.
    std::function<void(TKaUpDown* Sender)> OnClick;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Step(int Delta);

    QToolButton* FUp;
    QToolButton* FDown;
    QLineEdit* FAssociate = nullptr;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};
