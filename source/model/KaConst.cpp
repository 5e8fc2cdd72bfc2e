/*
 * Supplies the user-visible texts through functions instead of constants, so each call asks Qt for
 * the text in the "Kamitra" context and a translator installed later takes effect on the next
 * call. The numbered captions sit in static tables of plain literals, marked with
 * QT_TRANSLATE_NOOP so that Qt's tools can collect them, and are translated when one is picked.
 * The only state that changes is the double-click delay, which is refreshed from the platform's
 * style hints once a GUI application object exists.
 */
#include "KaConst.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>

#include <array>

// The texts go through Qt's translation so that a translation file can
// replace them, as the old resource strings could be.
#define KA_TR(text) QCoreApplication::translate("Kamitra", text)

QString SFailToCreateResource() { return KA_TR("Error: Failure while creating Resource."); }
QString SFailToCreateEvent() { return KA_TR("Error: Failure while creating Event."); }
QString SFailToCreateTask() { return KA_TR("Error: Failure while creating Task."); }
QString SFailToCreateContact() { return KA_TR("Error: Failure while creating Contact."); }
QString SDuplicateResource() { return KA_TR("Error: Duplicate Resource."); }
QString SInvalidTable() { return KA_TR("Error: Invalid table specified."); }
QString SNoTimersAvailable() { return KA_TR("No Window's timers are available."); }
QString SDBPostError() { return KA_TR("Error posting data to the database."); }
QString SInvalidYear() { return KA_TR("Error: Invalid Year."); }

// Checks the range and looks up by itself, since Pick is defined further down: 9 gives "Category
// 9", while 10 and -1 give an empty text.
QString SCategoryName(int Index)
{
    static constexpr std::array<const char*, 10> names = {
        QT_TRANSLATE_NOOP("Kamitra", "Category 0"), QT_TRANSLATE_NOOP("Kamitra", "Category 1"),
        QT_TRANSLATE_NOOP("Kamitra", "Category 2"), QT_TRANSLATE_NOOP("Kamitra", "Category 3"),
        QT_TRANSLATE_NOOP("Kamitra", "Category 4"), QT_TRANSLATE_NOOP("Kamitra", "Category 5"),
        QT_TRANSLATE_NOOP("Kamitra", "Category 6"), QT_TRANSLATE_NOOP("Kamitra", "Category 7"),
        QT_TRANSLATE_NOOP("Kamitra", "Category 8"), QT_TRANSLATE_NOOP("Kamitra", "Category 9"),
    };
    if (Index < 0 || Index >= int(names.size()))
        return {};
    return KA_TR(names[size_t(Index)]);
}

namespace {

// N is deduced from the table, so the range check follows the table's length by itself. With the
// three advance units, 2 gives "Days" and 3 gives an empty text.
template <size_t N>
QString Pick(const std::array<const char*, N>& texts, int Index)
{
    if (Index < 0 || Index >= int(N))
        return {};
    return KA_TR(texts[size_t(Index)]);
}

}  // namespace

QString RepeatCodeCaption(int Code)
{
    // The place in the table is the code, so 2 shows "Weekly"; inserting or reordering entries
    // would relabel the existing codes.
    static constexpr std::array<const char*, 8> captions = {
        QT_TRANSLATE_NOOP("Kamitra", "None"),
        QT_TRANSLATE_NOOP("Kamitra", "Daily"),
        QT_TRANSLATE_NOOP("Kamitra", "Weekly"),
        QT_TRANSLATE_NOOP("Kamitra", "Monthly By Day"),
        QT_TRANSLATE_NOOP("Kamitra", "Monthly By Date"),
        QT_TRANSLATE_NOOP("Kamitra", "Yearly By Day"),
        QT_TRANSLATE_NOOP("Kamitra", "Yearly By Date"),
        QT_TRANSLATE_NOOP("Kamitra", "Custom"),
    };
    return Pick(captions, Code);
}

QString AlarmAdvanceTypeCaption(int Type)
{
    static constexpr std::array<const char*, 3> captions = {
        QT_TRANSLATE_NOOP("Kamitra", "Minutes"),
        QT_TRANSLATE_NOOP("Kamitra", "Hours"),
        QT_TRANSLATE_NOOP("Kamitra", "Days"),
    };
    return Pick(captions, Type);
}

QString PhoneLabel(int Type)
{
    // The size comes from the header's constant: a text too many does not compile, but one too few
    // leaves a null pointer in the last slot without any message.
    static constexpr std::array<const char*, KaPhoneTypeCount> labels = {
        QT_TRANSLATE_NOOP("Kamitra", "Assistant"), QT_TRANSLATE_NOOP("Kamitra", "Callback"),
        QT_TRANSLATE_NOOP("Kamitra", "Car"),       QT_TRANSLATE_NOOP("Kamitra", "Company"),
        QT_TRANSLATE_NOOP("Kamitra", "Home"),      QT_TRANSLATE_NOOP("Kamitra", "Home Fax"),
        QT_TRANSLATE_NOOP("Kamitra", "ISDN"),      QT_TRANSLATE_NOOP("Kamitra", "Mobile"),
        QT_TRANSLATE_NOOP("Kamitra", "Other"),     QT_TRANSLATE_NOOP("Kamitra", "Other Fax"),
        QT_TRANSLATE_NOOP("Kamitra", "Pager"),     QT_TRANSLATE_NOOP("Kamitra", "Primary"),
        QT_TRANSLATE_NOOP("Kamitra", "Radio"),     QT_TRANSLATE_NOOP("Kamitra", "Telex"),
        QT_TRANSLATE_NOOP("Kamitra", "TTY/TDD"),   QT_TRANSLATE_NOOP("Kamitra", "Work"),
        QT_TRANSLATE_NOOP("Kamitra", "Work Fax"),
    };
    return Pick(labels, Type);
}

QString CategoryLabel(int Type)
{
    // Sized by its header constant like the phone labels, so the constant and the list have to
    // change together.
    static constexpr std::array<const char*, KaContactCategoryCount> labels = {
        QT_TRANSLATE_NOOP("Kamitra", "Business"), QT_TRANSLATE_NOOP("Kamitra", "Clients"),
        QT_TRANSLATE_NOOP("Kamitra", "Family"),   QT_TRANSLATE_NOOP("Kamitra", "Other"),
        QT_TRANSLATE_NOOP("Kamitra", "Personal"),
    };
    return Pick(labels, Type);
}

int DoubleClickInterval = 500;

void InitDoubleClickInterval()
{
    // Style hints belong to QGuiApplication. Under a plain QCoreApplication, as in a console
    // program, the cast gives null and the delay keeps the value it has.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        DoubleClickInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// Runs when the application object is constructed; any program that uses
// the library links this unit through DoubleClickInterval.
Q_COREAPP_STARTUP_FUNCTION(InitDoubleClickInterval)
