#pragma once

#include <QString>

#include <stdexcept>

// Root of the errors raised by the library: an exception that carries a
// message text.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& Message) : std::runtime_error(Message.toStdString()), FMessage(Message) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
