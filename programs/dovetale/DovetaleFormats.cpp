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

}  // namespace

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
