/*
 * Puts together the message of each error as it is raised. The fixed ones take no argument, so the
 * wording stays in one place.
 */
#include "KaException.h"

#include "KaConst.h"

EFailToCreateResource::EFailToCreateResource() : EKaException(SFailToCreateResource()) {}
EFailToCreateEvent::EFailToCreateEvent() : EKaException(SFailToCreateEvent()) {}
EFailToCreateTask::EFailToCreateTask() : EKaException(SFailToCreateTask()) {}
EFailToCreateContact::EFailToCreateContact() : EKaException(SFailToCreateContact()) {}
EDuplicateResource::EDuplicateResource() : EKaException(SDuplicateResource()) {}
EInvalidTable::EInvalidTable() : EKaException(SInvalidTable()) {}
ENoTimersAvailable::ENoTimersAvailable() : EKaException(SNoTimersAvailable()) {}
EDBPostError::EDBPostError() : EKaException(SDBPostError()) {}
// A line feed precedes Cause, so even an empty Cause adds a line break.
EDBPostError::EDBPostError(const QString& Cause) : EKaException(SDBPostError() + QLatin1Char('\n') + Cause) {}

// Derives from Exception directly, so a handler for EKaException does not catch it.
EListError::EListError(int Index) : Exception(QStringLiteral("List index out of bounds (%1)").arg(Index)) {}

EKaInvalidDateTime::EKaInvalidDateTime(const QString& Field)
    : EKaException(QStringLiteral("Invalid date and time for %1.").arg(Field))
{}
