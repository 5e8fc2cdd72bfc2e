// Lets errors escape event handlers under TGuardedApplication: a sent event,
// a posted one and a timer's slot. Prints what the boxes said, one line each,
// and ends with 0 once all three were shown.
#include "Dialogs.h"
#include "Exception.h"
#include "Guard.h"
#include "Services.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr QEvent::Type FailingSent = QEvent::User;
constexpr QEvent::Type FailingPosted = static_cast<QEvent::Type>(QEvent::User + 1);

class TFailingReceiver : public QObject {
protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() == FailingSent)
            throw Exception(QStringLiteral("Error: the table is locked."));
        if (Event->type() == FailingPosted)
            throw 42;
        return QObject::event(Event);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TGuardedApplication app(argc, argv);
    TScriptedDialogService boxes;
    TScopedService<TDialogService> scope{boxes};
    TFailingReceiver receiver;

    QEvent sent(FailingSent);
    const bool handled = QCoreApplication::sendEvent(&receiver, &sent);
    std::printf("sent event handled: %s\n", handled ? "yes" : "no");
    QCoreApplication::postEvent(&receiver, new QEvent(FailingPosted));
    QTimer::singleShot(0, &receiver, [] { throw std::runtime_error("the timer's slot failed"); });

    // Ends once the three boxes were shown; a bound keeps a fault from
    // hanging the test that runs this.
    const QDeadlineTimer deadline(30000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (boxes.Asked().size() >= 3)
            QCoreApplication::exit(0);
        else if (deadline.hasExpired())
            QCoreApplication::exit(2);
    });
    poll.start(10);
    const int status = QCoreApplication::exec();
    for (const TMessageRequest& box : boxes.Asked())
        std::printf("box: %s\n", qPrintable(QString(box.Text).replace(QLatin1Char('\n'), QLatin1String(" | "))));
    return status;
}
