#pragma once

// The library's texts (replaceable per language), the phone and contact
// category labels, and the click/double-click delay.

#include <QString>

// Messages of the exception classes with a fixed text.
QString SFailToCreateResource();
QString SFailToCreateEvent();
QString SFailToCreateTask();
QString SFailToCreateContact();
QString SDuplicateResource();
QString SInvalidTable();
QString SNoTimersAvailable();
QString SDBPostError();
// "Error: Invalid Year." (DaysInMonth adds the year in quotes).
QString SInvalidYear();

// Default descriptions of the ten event categories, "Category 0" ...
QString SCategoryName(int Index);

// Captions of the recurrence rules (RepeatCode 0..7) and of the reminder
// advance units (AlarmAdvanceType 0..2); empty for any other number.
QString RepeatCodeCaption(int Code);
QString AlarmAdvanceTypeCaption(int Type);

// The text of a phone type 0..16, or of a contact category 0..4; any other
// number gives an empty text.
QString PhoneLabel(int Type);
QString CategoryLabel(int Type);

inline constexpr int KaPhoneTypeCount = 17;
inline constexpr int KaContactCategoryCount = 5;

// Milliseconds that tell a click from a double click: 500 until the
// application object exists, then the desktop's double-click time.
extern int DoubleClickInterval;
// Reads the desktop's setting again (done once at start-up by itself).
void InitDoubleClickInterval();
