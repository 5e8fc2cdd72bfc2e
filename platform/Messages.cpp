/*
 * Carries numbered messages through Qt's event queue, with the number used directly as the event
 * type. TMessageReceivers holds weak pointers that turn null when a receiver is destroyed;
 * Register and PostToAll prune those before doing their work.
 */
#include "Messages.h"

#include <QCoreApplication>

#include <algorithm>

TPostedMessage::TPostedMessage(int Msg, qintptr WParam, qintptr LParam)
    : QEvent(static_cast<QEvent::Type>(Msg)), FWParam(WParam), FLParam(LParam)
{}

bool TPostedMessage::Is(const QEvent* e, int Msg)
{
    // The number alone is not enough, since another event class may use the same type; the cast
    // confirms that WParam and LParam exist.
    return e && e->type() == static_cast<QEvent::Type>(Msg) && dynamic_cast<const TPostedMessage*>(e);
}

bool PostMessage(QObject* Receiver, int Msg, qintptr WParam, qintptr LParam)
{
    if (!Receiver || Msg < QEvent::User || Msg > QEvent::MaxUser)
        return false;
    // Qt drops pending posted events of an object when it is destroyed.
    QCoreApplication::postEvent(Receiver, new TPostedMessage(Msg, WParam, LParam));
    // True means queued, not handled; the queue now owns the event.
    return true;
}

void TMessageReceivers::Register(QObject* Receiver)
{
    Prune();
    if (Receiver && !Contains(Receiver))
        FReceivers.emplace_back(Receiver);
}

void TMessageReceivers::Deregister(QObject* Receiver)
{
    std::erase_if(FReceivers, [Receiver](const QPointer<QObject>& p) { return p.isNull() || p == Receiver; });
}

bool TMessageReceivers::Contains(const QObject* Receiver) const
{
    return Receiver && std::any_of(FReceivers.begin(), FReceivers.end(),
                                   [Receiver](const QPointer<QObject>& p) { return p == Receiver; });
}

int TMessageReceivers::Count() const
{
    // Being const, this cannot prune, so it leaves destroyed receivers out of the count.
    return static_cast<int>(
        std::count_if(FReceivers.begin(), FReceivers.end(), [](const QPointer<QObject>& p) { return !p.isNull(); }));
}

void TMessageReceivers::PostToAll(int Msg, qintptr WParam, qintptr LParam)
{
    Prune();
    // Posting only queues, so no receiver's handler runs inside this loop and changes the list.
    for (const QPointer<QObject>& p : FReceivers)
        PostMessage(p.data(), Msg, WParam, LParam);
}

void TMessageReceivers::Prune()
{
    std::erase_if(FReceivers, [](const QPointer<QObject>& p) { return p.isNull(); });
}
