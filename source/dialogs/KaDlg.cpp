/*
 * Gives the edit dialogs their common ground: a component that holds the data store and control
 * link a dialog works with, and shapes its form before it shows. The two pointers are borrowed, so
 * each setter registers for the component's free notification and Notification clears the pointer
 * when that component goes. ApplyPlacement turns options and placement into window flags, size and
 * position, in that order. The up-down widget keeps a clamped position and reports user steps
 * through OnClick.
 */
#include "KaDlg.h"

#include "KaBaseDS.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// ---- TKaDialogPlacement

bool TKaDialogPlacement::Assign(const TPersistent& Source)
{
    // A source of another class goes to the base, which decides the result; only another placement
    // is copied field by field.
    const auto* other = dynamic_cast<const TKaDialogPlacement*>(&Source);
    if (!other)
        return TPersistent::Assign(Source);
    FPosition = other->FPosition;
    FTop = other->FTop;
    FLeft = other->FLeft;
    FHeight = other->FHeight;
    FWidth = other->FWidth;
    return true;
}

// ---- TKaBaseDialog

TKaBaseDialog::TKaBaseDialog(TComponent* AOwner)
    : TKaComponent(AOwner), FPlacement(std::make_unique<TKaDialogPlacement>())
{
    // The search runs only under an owner that is being designed; otherwise both pointers start
    // null and the caller sets them. The null tests inside the loop make the first match of each
    // kind win.
    if (!AOwner || !AOwner->IsDesigning())
        return;
    for (int i = 0; i < AOwner->ComponentCount(); ++i) {
        TComponent* c = AOwner->Components(i);
        if (!FDataStore)
            if (auto* store = dynamic_cast<TKaCustomDataStore*>(c))
                SetDataStore(store);
        if (!FControlLink)
            if (auto* link = dynamic_cast<TKaControlLink*>(c))
                SetControlLink(link);
    }
}

TKaBaseDialog::~TKaBaseDialog() = default;

// The old store is unregistered before the new one is registered, so at most one store notifies
// this dialog on its account. Null is allowed and just detaches.
void TKaBaseDialog::SetDataStore(TKaCustomDataStore* Value)
{
    if (Value == FDataStore)
        return;
    if (FDataStore)
        RemoveFreeNotification(FDataStore);
    FDataStore = Value;
    if (Value)
        FreeNotification(Value);
}

void TKaBaseDialog::SetControlLink(TKaControlLink* Value)
{
    if (Value == FControlLink)
        return;
    if (FControlLink)
        RemoveFreeNotification(FControlLink);
    FControlLink = Value;
    if (Value)
        FreeNotification(Value);
}

void TKaBaseDialog::Notification(TComponent* AComponent, TOperation Operation)
{
    TKaComponent::Notification(AComponent, Operation);
    // Only removal matters here. Without the reset, DataStore() or ControlLink() would hand out a
    // pointer to a destroyed component.
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == static_cast<TComponent*>(FDataStore))
        FDataStore = nullptr;
    if (AComponent == static_cast<TComponent*>(FControlLink))
        FControlLink = nullptr;
}

// For a 710 x 415 form on a 1920 x 1040 area at (0, 0), both centred modes give x = (1920 - 710) /
// 2 = 605. mpCenter gives y = 625 / 2 = 312, mpCenterTop y = 625 / 3 = 208. mpCustom ignores the
// screen and the form size.
QPoint PlacedFormPosition(const TKaDialogPlacement& Placement, const QRect& Screen, const QSize& FormSize)
{
    switch (Placement.Position()) {
    case mpCenterTop:
        return {Screen.left() + (Screen.width() - FormSize.width()) / 2,
                Screen.top() + (Screen.height() - FormSize.height()) / 3};
    case mpCustom: return {Placement.Left(), Placement.Top()};
    case mpCenter: break;
    }
    return {Screen.left() + (Screen.width() - FormSize.width()) / 2,
            Screen.top() + (Screen.height() - FormSize.height()) / 2};
}

void TKaBaseDialog::ApplyPlacement(QWidget* Form) const
{
    QWidget* active = QApplication::activeWindow();
    Qt::WindowFlags flags = Form->windowFlags() | Qt::Dialog;
    if (active && active->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        flags |= Qt::WindowStaysOnTopHint;
    if (FOptions.testFlag(doSizeable))
        flags |= Qt::WindowMaximizeButtonHint;
    else
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    // Qt hides a visible widget when its window flags change, so this belongs before the form is
    // shown.
    Form->setWindowFlags(flags);

    // Never smaller than the form's layout needs to show every field.
    const QSize size(FPlacement->Width(), FPlacement->Height());
    Form->resize(size.expandedTo(Form->minimumSize()).expandedTo(Form->minimumSizeHint()));
    // Fixing the size comes after the resize, since it freezes whatever size the form has by then;
    // the move comes last because centring needs the final size.
    if (!FOptions.testFlag(doSizeable))
        Form->setFixedSize(Form->size());
    QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    Form->move(PlacedFormPosition(*FPlacement, area, Form->size()));
}

QString TKaBaseDialog::FormCaption(const QString& Title, const QString& Kind)
{
    return (Title.isEmpty() ? QCoreApplication::translate("Kamitra", "Untitled") : Title) + QStringLiteral(" - ") +
           Kind;
}

void TKaBaseDialog::SetFormCaption(QWidget* Form, const QString& Title, const QString& Kind)
{
    Form->setWindowTitle(FormCaption(Title, Kind));
}

// ---- TKaUpDown

TKaUpDown::TKaUpDown(QWidget* Parent) : QWidget(Parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {FUp, FDown}) {
        b->setArrowType(b == FUp ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        // The buttons take no focus, so a click on an arrow leaves the user in the associated
        // edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(16);
        layout->addWidget(b);
    }
    setFixedWidth(16);
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TKaUpDown::SetRange(int Min, int Max)
{
    FMin = Min;
    // A maximum below the minimum is raised to it, as std::clamp needs ordered bounds: SetRange(5,
    // 3) gives 5 to 5. The position is then clamped again, without a click.
    FMax = std::max(Min, Max);
    SetPosition(FPosition);
}

void TKaUpDown::SetPosition(int Value) { FPosition = std::clamp(Value, FMin, FMax); }

void TKaUpDown::SetAssociate(QLineEdit* Edit)
{
    // The filter must leave the old edit, or its Up and Down keys would go on stepping this
    // control.
    if (FAssociate)
        FAssociate->removeEventFilter(this);
    FAssociate = Edit;
    if (Edit) {
        Edit->installEventFilter(this);
        setFixedHeight(Edit->sizeHint().height());
    }
}

void TKaUpDown::Step(int Delta)
{
    if (!isEnabled())
        return;
    const int old = FPosition;
    SetPosition(FPosition + Delta);
    // At either end of the range the clamp leaves the position unchanged, and no click is raised.
    if (FPosition != old && OnClick)
        OnClick(this);
}

bool TKaUpDown::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FAssociate && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Both keys are swallowed even when no step was possible, so the edit does not act on
            // them.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
