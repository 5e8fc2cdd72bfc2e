#pragma once

#include <QString>

#include <functional>

// Root of the platform's object model: every sender of an event is a
// TObject, and every object can tell its class name (messages and
// assertions name it).
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The class name without namespaces, e.g. "TKaDayView".
    virtual QString ClassName() const;
};

// The plain event: only the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;
