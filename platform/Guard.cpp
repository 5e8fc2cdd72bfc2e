/*
 * Stops exceptions at the edge of an action or an event delivery and shows them as error boxes.
 * Guarded and TGuardedApplication::notify turn the exception into text inside the handler, then
 * pass it to ReportError after leaving it. ReportError moves to the application's thread when
 * needed and shows one box at a time, with later failures queued in the shared TReportState.
 */
#include "Guard.h"

#include "Dialogs.h"
#include "Exception.h"

#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <new>

namespace {

// The box on screen and the failures that came while it was open. Only the
// application's thread touches them.
struct TReportState {
    bool Showing = false;
    QString Current;
    QStringList Pending;
};

TReportState& State()
{
    static TReportState state;
    return state;
}

bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object this is true, so ReportError never posts to a null instance.
    return !app || QThread::currentThread() == app->thread();
}

void ShowBox(const QString& Text, QWidget* Parent)
{
    try {
        Dialogs().Error(Text, {}, Parent ? Parent : QApplication::activeWindow());
    } catch (...) {
        // A box that cannot be shown must not end the program either.
    }
}

}  // namespace

QString ErrorText(const std::exception_ptr& Error)
{
    try {
        // Error must not be null. The specific handlers come before std::exception, their common
        // base, which would otherwise catch them first.
        std::rethrow_exception(Error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There is not enough memory to complete the operation.");
    } catch (const std::exception& e) {
        const QString detail = QString::fromLocal8Bit(e.what()).trimmed();
        const QString lead = QStringLiteral("The operation could not be completed because of an internal error.");
        return detail.isEmpty() ? lead : lead + QLatin1Char('\n') + detail;
    } catch (...) {
        return QStringLiteral("The operation could not be completed because of an unexpected error.");
    }
}

void ReportError(const QString& Text, QWidget* Parent)
{
    if (!OnApplicationThread()) {
        // The text is copied and the parent dropped, since the call runs later, after this
        // function has returned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [Text] { ReportError(Text); }, Qt::QueuedConnection);
        return;
    }
    TReportState& state = State();
    // The open box runs an event loop, so another failure can re-enter here. With "A" showing,
    // reports of A, B and B leave a single B pending.
    if (state.Showing) {
        if (Text != state.Current && !state.Pending.contains(Text))
            state.Pending.append(Text);
        return;
    }
    state.Showing = true;
    QPointer<QWidget> parent = Parent;
    QString text = Text;
    for (;;) {
        state.Current = text;
        ShowBox(text, parent);
        if (state.Pending.isEmpty())
            break;
        text = state.Pending.takeFirst();
        parent = nullptr;
    }
    state.Current.clear();
    // Reached because ShowBox swallows exceptions; if the flag stayed set, later reports would
    // only queue up.
    state.Showing = false;
}

bool Guarded(const std::function<void()>& Action, QWidget* Parent)
{
    QString failure;
    try {
        Action();
        return true;
    } catch (...) {
        failure = ErrorText(std::current_exception());
    }
    // Shown outside the handler: the box runs an event loop of its own.
    ReportError(failure, Parent);
    return false;
}

bool TGuardedApplication::notify(QObject* Receiver, QEvent* Event)
{
    QString failure;
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        failure = ErrorText(std::current_exception());
    }
    ReportError(failure);
    // Tells Qt the event was not handled; an exception must not travel on through its event loop.
    return false;
}
