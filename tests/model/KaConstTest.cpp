/*
 * Checks the label lookups, the double-click setting and the exception classes against literal
 * texts. The lookups take a number and give an empty text outside their range instead of raising.
 * The exception tests run small throwing functions and catch them through the common root class,
 * so they prove both the message and the derivation.
 */
#include "KaConst.h"
#include "KaException.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>

#include <functional>

namespace {

TEST(KaConstTest, PhoneLabels)
{
    // The position in the table is the type number, so 4 is "Home" and 15 is "Work". The loop runs
    // to KaPhoneTypeCount, so a new type needs its text here and a new upper bound in the check
    // for 17.
    const char* expected[] = {"Assistant", "Callback", "Car",     "Company",   "Home",    "Home Fax",
                              "ISDN",      "Mobile",   "Other",   "Other Fax", "Pager",   "Primary",
                              "Radio",     "Telex",    "TTY/TDD", "Work",      "Work Fax"};
    for (int type = 0; type < KaPhoneTypeCount; ++type)
        EXPECT_EQ(PhoneLabel(type), expected[type]) << type;
    EXPECT_EQ(PhoneLabel(17), "");
    EXPECT_EQ(PhoneLabel(-1), "");
}

TEST(KaConstTest, ContactCategoryLabels)
{
    const char* expected[] = {"Business", "Clients", "Family", "Other", "Personal"};
    for (int type = 0; type < KaContactCategoryCount; ++type)
        EXPECT_EQ(CategoryLabel(type), expected[type]) << type;
    // Five labels take the numbers 0 to 4, which makes 5 the first number without one.
    EXPECT_EQ(CategoryLabel(5), "");
    EXPECT_EQ(CategoryLabel(-1), "");
}

TEST(KaConstTest, RecurrenceAndAdvanceCaptionsInDialogOrder)
{
    const char* codes[] = {"None",          "Daily",          "Weekly", "Monthly By Day", "Monthly By Date",
                           "Yearly By Day", "Yearly By Date", "Custom"};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(RepeatCodeCaption(code), codes[code]) << code;
    EXPECT_EQ(RepeatCodeCaption(8), "");
    EXPECT_EQ(AlarmAdvanceTypeCaption(0), "Minutes");
    EXPECT_EQ(AlarmAdvanceTypeCaption(1), "Hours");
    EXPECT_EQ(AlarmAdvanceTypeCaption(2), "Days");
    EXPECT_EQ(AlarmAdvanceTypeCaption(3), "");
}

TEST(KaConstTest, DoubleClickIntervalIsTheDesktopSetting)
{
    // The application object exists, so start-up has read the setting.
    EXPECT_EQ(DoubleClickInterval, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    EXPECT_GT(DoubleClickInterval, 0);
}

// The throw sits inside a function, so building the table raises nothing and the exception appears
// only within the try block.
struct TFixedMessageCase {
    const char* name;
    std::function<void()> raise;
    const char* message;
};

TEST(KaExceptionTest, FixedMessages)
{
    const TFixedMessageCase cases[] = {
        {"EFailToCreateResource", [] { throw EFailToCreateResource(); }, "Error: Failure while creating Resource."},
        {"EFailToCreateEvent", [] { throw EFailToCreateEvent(); }, "Error: Failure while creating Event."},
        {"EFailToCreateTask", [] { throw EFailToCreateTask(); }, "Error: Failure while creating Task."},
        {"EFailToCreateContact", [] { throw EFailToCreateContact(); }, "Error: Failure while creating Contact."},
        {"EDuplicateResource", [] { throw EDuplicateResource(); }, "Error: Duplicate Resource."},
        {"EInvalidTable", [] { throw EInvalidTable(); }, "Error: Invalid table specified."},
        {"ENoTimersAvailable", [] { throw ENoTimersAvailable(); }, "No Window's timers are available."},
        {"EDBPostError", [] { throw EDBPostError(); }, "Error posting data to the database."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            ADD_FAILURE() << "nothing raised";
        } catch (const EKaException& e) {
            // The same text must come from Message() and from what(). The latter is a C string and
            // is compared by its characters, not by its address.
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(KaExceptionTest, MessageCarryingClassesDeriveFromTheRoot)
{
    const std::function<void()> raisers[] = {
        [] { throw EKaCanvasError("m"); },       [] { throw EKaPrintFormatError("m"); },
        [] { throw EKaPrintPreviewError("m"); }, [] { throw EKaDateException("m"); },
        [] { throw EKaContactEditError("m"); },  [] { throw EKaDateEditError("m"); },
        [] { throw EKaCalendarError("m"); },     [] { throw EKaPrintFormatEditorError("m"); },
    };
    // An exception not derived from EKaException would pass this handler by and fail the test.
    for (const auto& raise : raisers) {
        try {
            raise();
            ADD_FAILURE() << "nothing raised";
        } catch (const EKaException& e) {
            EXPECT_EQ(e.Message(), "m");
        }
    }
}

// The offending index becomes part of the text, which the range checks of the record lists rely
// on.
TEST(KaExceptionTest, ListIndexError) { EXPECT_EQ(EListError(7).Message(), "List index out of bounds (7)"); }

}  // namespace
