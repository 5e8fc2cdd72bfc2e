#pragma once

// The one guard for every entry from Qt's event loop (slots, timers, event
// handlers, hooks called from them). Qt's loop cannot carry an exception: one
// that escapes ends the program and the user's unsaved typing with it. The
// guard catches every error instead and shows it in words in an error box
// through the dialog service (Dialogs.h).

#include <QApplication>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

// Runs Action. An error it throws is shown in an error box over Parent (the
// active window when null) and goes no further. True when Action ran to its
// end.
bool Guarded(const std::function<void()>& Action, QWidget* Parent = nullptr);

// Action wrapped for connect(): a slot that runs it guarded. It takes the
// signal's arguments that Action takes.
template <typename F>
auto Guard(F Action)
{
    return [Action = std::move(Action)](auto&&... Args) requires std::invocable<const F&, decltype(Args)...>
    {
        Guarded([&] { Action(std::forward<decltype(Args)>(Args)...); });
    };
}

// The words shown for an error: a library error's own message; for anything
// else a sentence saying the operation failed, with what the error says.
QString ErrorText(const std::exception_ptr& Error);

// Shows Text in an error box, once. A failure reported while such a box is
// open waits until it closes (the same text only once), so a timer or a
// repaint that keeps failing cannot stack boxes without end. From another
// thread the box is shown on the application's thread.
void ReportError(const QString& Text, QWidget* Parent = nullptr);

// The programs' application: an error that escapes an event handler anyway
// is reported as the guard does, and the event counts as not handled,
// instead of ending the program.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* Receiver, QEvent* Event) override;
};
