#pragma once

// The library's errors. The classes with a fixed message load it from the
// library's texts (KaConst); the others carry the raiser's message.

#include "Exception.h"

#include <QString>

class EKaException : public Exception {
public:
    using Exception::Exception;
};

// The argument is a class name, which cannot be parenthesized.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KA_FIXED_MESSAGE_EXCEPTION(Name) \
    class Name : public EKaException {   \
    public:                              \
        Name();                          \
    };

KA_FIXED_MESSAGE_EXCEPTION(EFailToCreateResource)
KA_FIXED_MESSAGE_EXCEPTION(EFailToCreateEvent)
KA_FIXED_MESSAGE_EXCEPTION(EFailToCreateTask)
KA_FIXED_MESSAGE_EXCEPTION(EFailToCreateContact)
KA_FIXED_MESSAGE_EXCEPTION(EDuplicateResource)
KA_FIXED_MESSAGE_EXCEPTION(EInvalidTable)
KA_FIXED_MESSAGE_EXCEPTION(ENoTimersAvailable)

#undef KA_FIXED_MESSAGE_EXCEPTION

// The fixed text, and when a cause is given, the cause on a line of its own.
class EDBPostError : public EKaException {
public:
    EDBPostError();
    explicit EDBPostError(const QString& Cause);
};

#define KA_MESSAGE_EXCEPTION(Name)        \
    class Name : public EKaException {    \
    public:                               \
        using EKaException::EKaException; \
    };

KA_MESSAGE_EXCEPTION(EKaCanvasError)
KA_MESSAGE_EXCEPTION(EKaPrintFormatError)
KA_MESSAGE_EXCEPTION(EKaPrintPreviewError)
KA_MESSAGE_EXCEPTION(EKaDateException)
KA_MESSAGE_EXCEPTION(EKaContactEditError)
KA_MESSAGE_EXCEPTION(EKaDateEditError)
KA_MESSAGE_EXCEPTION(EKaCalendarError)
KA_MESSAGE_EXCEPTION(EKaPrintFormatEditorError)

#undef KA_MESSAGE_EXCEPTION
// NOLINTEND(bugprone-macro-parentheses)

// The record lists' error for an index outside 0..Count-1.
class EListError : public Exception {
public:
    explicit EListError(int Index);
};

// A date-time field offered a value that is not a finite number; the record
// keeps its old value.
class EKaInvalidDateTime : public EKaException {
public:
    explicit EKaInvalidDateTime(const QString& Field);
};
