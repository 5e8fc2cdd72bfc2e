#include "DovetaleFormats.h"

#include "KaPrtFmt.h"

#include <array>

namespace {

// Item type names without their "it".
constexpr std::array<const char*, 8> KindNames = {"DayView", "WeekView", "MonthView", "Calendar",
                                                  "Shape",   "Caption",  "Tasks",     "Contacts"};

QString FormatNameOf(const char* Kind, bool Landscape)
{
    return QLatin1String(Kind) +
           (Landscape ? QStringLiteral(" Format Test (landscape)") : QStringLiteral(" Format Test (portrait)"));
}

// A format with one full-page element; the element for further settings.
TKaPrintFormatElementItem* AddFormat(TKaPrinter& Printer, const QString& Name, TKaItemType Type,
                                     TKaRotationAngle Rotation)
{
    TKaPrintFormatItem* format = Printer.PrintFormats()->Add();
    format->SetFormatName(Name);
    format->SetDayInc(0);
    format->SetDayIncUnits(duDay);
    TKaPrintFormatElementItem* element = format->Elements()->Add();
    element->SetElementName(QStringLiteral("Element 1"));
    element->SetItemType(Type);
    element->SetRotation(Rotation);
    element->SetMeasurement(imPercent);
    return element;
}

void SetPenWidth(TKaPrintShape* Shape, int Width)
{
    TPen pen;
    pen.Assign(Shape->Pen());
    pen.SetWidth(Width);
    Shape->SetPen(pen);
}

void Place(TKaPrintFormatElementItem* Element, double Left, double Top, double Width, double Height)
{
    Element->SetLeft(Left);
    Element->SetTop(Top);
    Element->SetWidth(Width);
    Element->SetHeight(Height);
}

TKaPrintFormatElementItem* AddElement(TKaPrintFormatItem* Format, const char* Name, TKaItemType Type, double Left,
                                      double Top, double Width, double Height)
{
    TKaPrintFormatElementItem* element = Format->Elements()->Add();
    element->SetElementName(QLatin1String(Name));
    element->SetItemType(Type);
    element->SetMeasurement(imPercent);
    Place(element, Left, Top, Width, Height);
    return element;
}

void SetCaption(TKaPrintFormatElementItem* Element, const QString& Text, int Height, bool Bold)
{
    Element->Caption()->SetCaption(Text);
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(Height);
    font.SetStyle(Bold ? TFontStyles(fsBold) : TFontStyles());
    Element->Caption()->SetFont(font);
}

// A format whose page has a title over a rule at the top and the resource
// and page number at the foot; the body goes between them.
TKaPrintFormatItem* AddTitledFormat(TKaPrinter& Printer, const char* Name, const char* Description, const char* Title,
                                    int Step, TKaDayUnits StepUnits)
{
    TKaPrintFormatItem* format = Printer.PrintFormats()->Add();
    format->SetFormatName(QLatin1String(Name));
    format->SetDescription(QLatin1String(Description));
    format->SetDayInc(Step);
    format->SetDayIncUnits(StepUnits);
    SetCaption(AddElement(format, "Title", itCaption, 0, 0, 100, 5), QLatin1String(Title), -20, true);
    TKaPrintFormatElementItem* rule = AddElement(format, "Rule", itShape, 0, 4.5, 100, 0);
    rule->Shape()->SetShape(ustBottomLine);
    SetPenWidth(rule->Shape(), 2);
    SetCaption(AddElement(format, "Footer", itCaption, 0, 97, 100, 3), QStringLiteral("$Resource - page $Page"), -11,
               false);
    return format;
}

}  // namespace

void AddUserFormats(TKaPrinter& Printer)
{
    // The day, week and month step by what a page shows, so a range prints
    // each day, week or month once. The lists step nothing: they run on
    // over as many pages as they need.
    TKaPrintFormatItem* day = AddTitledFormat(Printer, "Day", "A page a day, with the month beside it",
                                              "$DayName, $MonthName $DayNumber, $LongYear", 1, duDay);
    AddElement(day, "Day", itDayView, 0, 7, 70, 89);
    AddElement(day, "Month", itCalendar, 72, 7, 28, 25);
    // The week view heads its page with the week's first day itself.
    TKaPrintFormatItem* week = AddTitledFormat(Printer, "Week", "A page a week", "$Resource", 7, duDay);
    AddElement(week, "Week", itWeekView, 0, 7, 100, 89);
    TKaPrintFormatItem* month = AddTitledFormat(Printer, "Month", "A page a month", "$MonthName $LongYear", 1, duMonth);
    AddElement(month, "Month", itMonthView, 0, 7, 100, 89);
    TKaPrintFormatItem* tasks = AddTitledFormat(Printer, "Tasks", "The task list", "Tasks", 0, duDay);
    AddElement(tasks, "Tasks", itTasks, 0, 7, 100, 89);
    TKaPrintFormatItem* contacts = AddTitledFormat(Printer, "Contacts", "The contacts", "Contacts", 0, duDay);
    AddElement(contacts, "Contacts", itContacts, 0, 7, 100, 89);
}

void AddStoredFormats(TKaPrinter& Printer)
{
    Printer.SetDayStart(h_07);
    Printer.SetDayEnd(h_06);
    Printer.SetGranularity(gr30Min);
    Printer.SetMarginUnits(imAbsolutePixel);

    // One pair per kind, in the stored order; the exceptions are set below.
    TKaPrintFormatElementItem* pair[8][2] = {};
    for (int kind = itDayView; kind <= itContacts; ++kind)
        for (const bool landscape : {false, true})
            pair[kind][landscape] = AddFormat(Printer, FormatNameOf(KindNames[kind], landscape),
                                              static_cast<TKaItemType>(kind), landscape ? ra270 : ra0);

    // The stored landscape month format holds a plain rectangle, not a month.
    pair[itMonthView][1]->SetItemType(itShape);

    TKaPrintFormatElementItem* ellipse = pair[itShape][0];
    ellipse->Shape()->SetShape(ustEllipse);
    SetPenWidth(ellipse->Shape(), 10);
    Place(ellipse, 10, 50, 50, 50);

    TKaPrintFormatElementItem* box = pair[itShape][1];
    box->Shape()->SetShape(ustRectangle);
    SetPenWidth(box->Shape(), 4);
    Place(box, 20, 50, 40, 100);

    TKaPrintFormatElementItem* hello = pair[itCaption][0];
    hello->Caption()->SetCaption(QStringLiteral("Hello World!"));
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(-21);
    font.SetStyle(fsItalic);
    hello->Caption()->SetFont(font);
    hello->Caption()->SetCharSet(0);  // ANSI
    Place(hello, 50, 50, 100, 100);
}

void AddSampleFormats(TKaPrinter& Printer)
{
    for (int kind = itDayView; kind <= itContacts; ++kind)
        for (const bool landscape : {false, true})
            AddFormat(Printer, FormatNameOf(KindNames[kind], landscape), static_cast<TKaItemType>(kind),
                      landscape ? ra270 : ra0);
}
