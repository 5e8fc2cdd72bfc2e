#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <vector>

// Posted window messages. A message is a custom QEvent whose type is the
// message number; it is queued and delivered after the current operation
// has returned to the event loop. Receivers handle it in event() or
// customEvent().
class TPostedMessage : public QEvent {
public:
    TPostedMessage(int Msg, qintptr WParam, qintptr LParam);

    int Msg() const { return static_cast<int>(type()); }
    qintptr WParam() const { return FWParam; }
    qintptr LParam() const { return FLParam; }

    // True when e is a posted message with number Msg.
    static bool Is(const QEvent* e, int Msg);

private:
    qintptr FWParam;
    qintptr FLParam;
};

// Queues Msg for Receiver. Returns false for a null receiver or a number
// outside the range of user messages. A receiver destroyed before delivery
// never sees the message.
bool PostMessage(QObject* Receiver, int Msg, qintptr WParam = 0, qintptr LParam = 0);

// A list of registered receivers (the old window handles), told of a change
// by a posted message. Receivers that were destroyed are skipped and dropped.
class TMessageReceivers {
public:
    // Adds Receiver unless it is already registered.
    void Register(QObject* Receiver);
    void Deregister(QObject* Receiver);
    void Clear() { FReceivers.clear(); }
    bool Contains(const QObject* Receiver) const;
    int Count() const;

    // Posts Msg to every live receiver, in registration order.
    void PostToAll(int Msg, qintptr WParam = 0, qintptr LParam = 0);

private:
    void Prune();
    std::vector<QPointer<QObject>> FReceivers;
};
