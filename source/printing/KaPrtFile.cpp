// The print-format file: written line by line, read through the XML reader.

#include "KaException.h"
#include "KaPrtFmt.h"
#include "KaXParsr.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <array>
#include <cmath>
#include <utility>

namespace {

// A file larger than this is no print-format file anyone wrote.
constexpr qint64 MaxFileBytes = qint64(64) << 20;

// In this and the following name tables, except CharSets, the position of a name is the value of
// its enumeration. Saving indexes them by value and loading casts the position back, so reordering
// a table changes what existing files mean.
const std::array<const char*, 4> DayUnitNames = {"Day", "Week", "Month", "Year"};
const std::array<const char*, 4> RotationNames = {"0", "90", "180", "270"};
const std::array<const char*, 8> ItemNames = {"DayView", "WeekView", "MonthView", "Calendar",
                                              "Shape",   "Caption",  "Tasks",     "Contacts"};
const std::array<const char*, 3> MeasurementNames = {"AbsolutePixel", "Percent", "Inches"};
const std::array<const char*, 8> ShapeNames = {"Rectangle", "TopLine",    "BottomLine", "LeftLine",
                                               "RightLine", "TLToBRLine", "BLToTRLine", "Ellipse"};
const std::array<const char*, 8> BrushNames = {"Solid",     "Clear",     "Horizontal", "Vertical",
                                               "FDiagonal", "BDiagonal", "Cross",      "DiagCross"};
const std::array<const char*, 7> PenNames = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};
const std::array<const char*, 3> PitchNames = {"Default", "Variable", "Fixed"};
// Character set numbers have gaps, so name and number are stored as pairs and searched both ways.
const std::array<std::pair<const char*, int>, 19> CharSets = {{{"ANSI", 0},
                                                               {"Default", 1},
                                                               {"Symbol", 2},
                                                               {"Mac", 77},
                                                               {"ShiftJIS", 128},
                                                               {"Hangeul", 129},
                                                               {"Johab", 130},
                                                               {"GB2312", 134},
                                                               {"ChineseBig5", 136},
                                                               {"Greek", 161},
                                                               {"Turkish", 162},
                                                               {"Vietnamese", 163},
                                                               {"Hebrew", 177},
                                                               {"Arabic", 178},
                                                               {"Baltic", 186},
                                                               {"Russian", 204},
                                                               {"Thai", 222},
                                                               {"EastEurope", 238},
                                                               {"OEM", 255}}};

// The match is exact, case included, and -1 means unknown. Each caller decides what that leads to:
// keeping the old value, a default, or an error.
template <size_t N>
int IndexOfName(const std::array<const char*, N>& Names, const QString& Value)
{
    for (size_t i = 0; i < N; ++i)
        if (Value == QLatin1String(Names[i]))
            return static_cast<int>(i);
    return -1;
}

// Works character by character, so an ampersand it has just written is not escaped again: A & "B"
// becomes A &amp; &quot;B&quot;. An apostrophe can stay as it is because Attr puts values in
// double quotes.
QString Escaped(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// ApplyElement compares with exactly these spellings, so the two sides must change together.
QString Bool(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

// Numbers are written with "." whatever the locale, so files travel.
QString Float(double Value) { return QString::number(Value, 'g', 15); }

// Blanks around the number are accepted. On failure Out keeps its value and the result is false,
// which the attribute callbacks turn into a stop.
bool ReadInt(const QString& Text, int& Out)
{
    bool ok = false;
    const int v = QLocale::c().toInt(Text.trimmed(), &ok);
    if (ok)
        Out = v;
    return ok;
}

// Either decimal separator reads, so a file from a comma locale loads.
bool ReadFloat(const QString& Text, double& Out)
{
    QString t = Text.trimmed();
    // "12,5" reads as 12.5. A thousands separator is not understood: "1,234.5" turns into
    // "1.234.5" and is refused. Infinite and not-a-number values are refused as well.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(v))
        Out = v;
    return ok && std::isfinite(v);
}

// Collects the whole file in memory, so nothing touches the disk until the text is complete. Attr
// does no escaping; free text has to go through Escaped first.
class TLineWriter {
public:
    void Line(const QString& Text)
    {
        FText += Text;
        FText += QStringLiteral("\r\n");
    }
    void Attr(int Indent, const char* Name, const QString& Value)
    {
        FText += QString(Indent, u' ');
        FText += QLatin1String(Name);
        FText += QStringLiteral("=\"");
        FText += Value;
        FText += u'"';
        FText += QStringLiteral("\r\n");
    }
    // Ends the last attribute line with Close (">" or "/>").
    void Close(const char* Close)
    {
        // Removes the two characters of the last line end, so the bracket lands on the same line:
        // Style="Solid" becomes Style="Solid"/>. It must directly follow a Line or Attr call, as
        // both end in CR LF.
        FText.chop(2);
        FText += QLatin1String(Close);
        FText += QStringLiteral("\r\n");
    }
    QByteArray Bytes() const { return FText.toUtf8(); }

private:
    QString FText;
};

}  // namespace

// Writes every format with its elements under the tag and attribute names that ApplyElement
// understands; a name changed here must be changed there too. An empty file name means the default
// file. A failure raises an exception.
void TKaPrinter::SaveFormats(const QString& FileName)
{
    const QString path = FileName.isEmpty() ? FDefaultFileName : FileName;
    TLineWriter w;
    w.Line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    w.Line(QStringLiteral("<KaPrintFormats"));
    w.Line(QStringLiteral("  Version = \"0.0.1\">"));
    for (int f = 0; f < FPrintFormats.Count(); ++f) {
        const TKaPrintFormatItem* format = FPrintFormats.Items(f);
        w.Line(QStringLiteral("  <PrintFormat"));
        w.Attr(4, "Name", Escaped(format->FormatName()));
        w.Attr(4, "Description", Escaped(format->Description()));
        w.Attr(4, "DayIncrement", QString::number(format->DayInc()));
        w.Attr(4, "Visible", Bool(format->Visible()));
        w.Attr(4, "DayIncrementUnits", QLatin1String(DayUnitNames[format->DayIncUnits()]));
        w.Close(">");
        const TKaPrintFormatElement* elements = format->Elements();
        for (int i = 0; i < elements->Count(); ++i) {
            const TKaPrintFormatElementItem* e = elements->Items(i);
            w.Line(QStringLiteral("    <Element"));
            w.Attr(6, "Name", Escaped(e->ElementName()));
            w.Attr(6, "Visible", Bool(e->Visible()));
            w.Attr(6, "Rotation", QLatin1String(RotationNames[e->Rotation()]));
            w.Attr(6, "Item", QLatin1String(ItemNames[e->ItemType()]));
            w.Attr(6, "Measurement", QLatin1String(MeasurementNames[e->Measurement()]));
            w.Attr(6, "Left", Float(e->Left()));
            w.Attr(6, "Top", Float(e->Top()));
            w.Attr(6, "Width", Float(e->Width()));
            w.Attr(6, "Height", Float(e->Height()));
            w.Attr(6, "DayOffset", QString::number(e->DayOffset()));
            w.Attr(6, "DayOffsetUnits", QLatin1String(DayUnitNames[e->DayOffsetUnits()]));
            w.Close(">");
            // Only shapes and captions have a section of their own. The other item types are fully
            // described by the attributes above.
            if (e->ItemType() == itShape) {
                const TKaPrintShape* shape = e->Shape();
                w.Line(QStringLiteral("      <Shape"));
                w.Attr(8, "Type", QLatin1String(ShapeNames[shape->Shape()]));
                w.Close(">");
                w.Line(QStringLiteral("        <Brush"));
                // Colours are written as signed 32-bit decimals, which ReadInt can take back. The
                // value 0x80000005 is written as -2147483643; as 2147483653 it would not fit an
                // int.
                w.Attr(10, "Color", QString::number(static_cast<qint32>(shape->Brush().Color())));
                // A style with no name in the table is left out instead of being read past its
                // end, and loading then keeps the style the new element starts with. The pen below
                // is treated the same way.
                const int brushStyle = static_cast<int>(shape->Brush().Style());
                if (brushStyle >= 0 && brushStyle < static_cast<int>(BrushNames.size()))
                    w.Attr(10, "Style", QLatin1String(BrushNames[static_cast<size_t>(brushStyle)]));
                w.Close("/>");
                w.Line(QStringLiteral("        <Pen"));
                w.Attr(10, "Color", QString::number(static_cast<qint32>(shape->Pen().Color())));
                const int penStyle = static_cast<int>(shape->Pen().Style());
                if (penStyle >= 0 && penStyle < static_cast<int>(PenNames.size()))
                    w.Attr(10, "Style", QLatin1String(PenNames[static_cast<size_t>(penStyle)]));
                w.Attr(10, "Width", QString::number(shape->Pen().Width()));
                w.Close("/>");
                w.Line(QStringLiteral("      </Shape>"));
            } else if (e->ItemType() == itCaption) {
                const TKaPrintCaption* caption = e->Caption();
                const TFont& font = caption->Font();
                w.Line(QStringLiteral("      <Caption"));
                w.Attr(8, "Caption", Escaped(caption->Caption()));
                w.Close(">");
                w.Line(QStringLiteral("        <Font"));
                // A character set that is not in the table matches no entry, so the attribute is
                // left out.
                for (const auto& [name, value] : CharSets)
                    if (value == caption->CharSet())
                        w.Attr(10, "CharSet", QLatin1String(name));
                w.Attr(10, "Color", QString::number(static_cast<qint32>(font.Color())));
                w.Attr(10, "Height", QString::number(font.Height()));
                w.Attr(10, "Name", Escaped(font.Name()));
                w.Attr(10, "Pitch", QLatin1String(PitchNames[font.Pitch()]));
                w.Attr(10, "Bold", Bool(font.Style().testFlag(fsBold)));
                w.Attr(10, "Italic", Bool(font.Style().testFlag(fsItalic)));
                w.Attr(10, "Underline", Bool(font.Style().testFlag(fsUnderline)));
                w.Attr(10, "Strikeout", Bool(font.Style().testFlag(fsStrikeOut)));
                w.Close("/>");
                w.Line(QStringLiteral("      </Caption>"));
            }
            w.Line(QStringLiteral("    </Element>"));
        }
        w.Line(QStringLiteral("  </PrintFormat>"));
    }
    w.Line(QStringLiteral("</KaPrintFormats>"));

    // QSaveFile writes to a temporary file and replaces the target in commit, so an existing file
    // survives a failed save. The tests run in order, and a short write stops before the commit.
    QSaveFile file(path);
    const QByteArray bytes = w.Bytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write file %1: %2").arg(path, file.errorString()));
}

// Reads a file into the format list, adding to it when Append is set and replacing it otherwise.
// The parser's callbacks collect attributes and hand each element to ApplyElement, while
// FCurFormat and FCurElement remember which format and element are open.
void TKaPrinter::LoadFormats(const QString& FileName, bool Append)
{
    const QString path = FileName.isEmpty() ? FDefaultFileName : FileName;
    TKaParser parser;
    // A missing file raises before the formats are touched.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        parser.ParseFile(path);
    // Tested before the list is cleared, so a refused file leaves the current formats in place.
    if (info.size() > MaxFileBytes)
        throw EKaPrintFormatError(QStringLiteral("Print format file %1 is too large").arg(path));
    // Holds back the watchers' messages during the load. It has to be reset before
    // NotifyFormatWatchers is called, or that call would do nothing.
    FReadingFile = true;
    if (!Append)
        FPrintFormats.Clear();
    // An index of -1 means that nothing is open, so nested tags have nothing to apply to.
    // FReadElements counts over the whole file, not per format.
    FCurFormat = -1;
    FCurElement = -1;
    FReadElements = 0;
    FXmlAttributes.Clear();
    // Attributes are only gathered here, since they arrive before the start of the element they
    // belong to. ApplyElement then sees them all together, which lets it look up a format's name
    // before adding the format.
    parser.OnAttributeRead = [this](TObject*, const QString& Name, bool, const QString& Value) {
        TKaAttributeItem* item = FXmlAttributes.Add();
        item->AttrName = Name;
        item->Value = Value;
    };
    parser.OnElementStart = [this](TObject*, const QString& Name) {
        try {
            ApplyElement(Name);
        } catch (...) {
            // The list is emptied after success and failure alike, so no attribute leaks into the
            // next element.
            FXmlAttributes.Clear();
            throw;
        }
        FXmlAttributes.Clear();
    };
    parser.OnElementEnd = [this](TObject*, const QString& Name) {
        FXmlAttributes.Clear();
        // Closing a format also closes its element. The end of a Shape, Caption, Pen, Brush or
        // Font leaves both indexes alone, so the next section still reaches the same element.
        if (Name == QLatin1String("PrintFormat") || Name == QLatin1String("KaPrintFormats")) {
            FCurFormat = -1;
            FCurElement = -1;
        } else if (Name == QLatin1String("Element")) {
            FCurElement = -1;
        }
    };
    // One message for the whole file, also when reading stops at an error:
    // the formats read so far stay and the watchers must see them.
    try {
        parser.ParseFile(path);
    } catch (...) {
        FReadingFile = false;
        FCurFormat = -1;
        FCurElement = -1;
        FXmlAttributes.Clear();
        // An empty list gives index 0 too, and CheckFormats then refuses to print.
        if (FActiveFormat >= FPrintFormats.Count())
            FActiveFormat = 0;
        NotifyFormatWatchers();
        throw;
    }
    FReadingFile = false;
    FCurFormat = -1;
    FCurElement = -1;
    // A file with fewer formats leaves no active index pointing past them.
    if (FActiveFormat >= FPrintFormats.Count())
        FActiveFormat = 0;
    NotifyFormatWatchers();
}

// Applies one start tag with its collected attributes to the formats. PrintFormat and Element add
// an item and make it current, and the inner tags change the current element. Unknown tags and
// unknown attributes are ignored.
void TKaPrinter::ApplyElement(const QString& Name)
{
    // Feeds the attributes to Each in file order until it returns false. What was set before a bad
    // number stays and the rest of that tag is skipped: after DayIncrement="x", a Visible that
    // follows is not read. The item itself stays in the list.
    const auto attrs = [this](auto&& Each) {
        for (int i = 0; i < FXmlAttributes.Count(); ++i)
            if (!Each(FXmlAttributes.Items(i)->AttrName, FXmlAttributes.Items(i)->Value))
                return;
    };
    if (Name == QLatin1String("KaPrintFormats")) {
        FCurFormat = -1;
        FCurElement = -1;
        return;
    }
    if (Name == QLatin1String("PrintFormat")) {
        // Closed before the checks below, so that when a format is skipped its elements are
        // dropped too and do not land in the previous format.
        FCurFormat = -1;
        FCurElement = -1;
        const int n = FXmlAttributes.Find(QStringLiteral("Name"));
        // A format whose name is already known is skipped and the existing one wins, also for a
        // name repeated within one file. Formats without a name are not compared and are added
        // each time.
        const QString name = n >= 0 ? FXmlAttributes.Items(n)->Value : QString();
        if (!name.isEmpty() && FindFormat(name) >= 0)
            return;
        if (FPrintFormats.Count() >= MaxFileFormats)
            return;
        TKaPrintFormatItem* format = FPrintFormats.Add();
        FCurFormat = FPrintFormats.Count() - 1;
        attrs([format](const QString& A, const QString& V) {
            // An empty name attribute is stored as "Unknown". Without the attribute, the name
            // given by Add stays.
            if (A == QLatin1String("Name"))
                format->SetFormatName(V.isEmpty() ? QStringLiteral("Unknown") : V);
            else if (A == QLatin1String("Description"))
                format->SetDescription(V);
            else if (A == QLatin1String("DayIncrement")) {
                int v = 0;
                if (!ReadInt(V, v))
                    return false;
                format->SetDayInc(v);
            } else if (A == QLatin1String("Visible")) {
                // Any other spelling leaves the visibility as it was and does not stop the
                // remaining attributes.
                if (V == QLatin1String("True") || V == QLatin1String("False"))
                    format->SetVisible(V == QLatin1String("True"));
            } else if (A == QLatin1String("DayIncrementUnits")) {
                const int u = IndexOfName(DayUnitNames, V);
                if (u >= 0)
                    format->SetDayIncUnits(static_cast<TKaDayUnits>(u));
            }
            return true;
        });
        return;
    }
    // From here on an open format is needed. With FCurFormat at -1 there is none, and the tag is
    // passed over.
    TKaPrintFormatItem* format = FPrintFormats.Items(FCurFormat);
    if (!format)
        return;
    if (Name == QLatin1String("Element")) {
        // Elements past the limit are not added. FCurElement is still -1 from the previous end
        // tag, so their inner sections are ignored as well.
        if (FReadElements >= MaxFileElements)
            return;
        ++FReadElements;
        TKaPrintFormatElementItem* e = format->Elements()->Add();
        FCurElement = format->Elements()->Count() - 1;
        attrs([e](const QString& A, const QString& V) {
            if (A == QLatin1String("Name"))
                e->SetElementName(V);
            else if (A == QLatin1String("Visible")) {
                if (V == QLatin1String("True") || V == QLatin1String("False"))
                    e->SetVisible(V == QLatin1String("True"));
            } else if (A == QLatin1String("Rotation")) {
                // Both "0" and an unknown angle end up as ra0, so unlike the units below, an
                // unreadable rotation resets the value.
                const int r = IndexOfName(RotationNames, V);
                e->SetRotation(r > 0 ? static_cast<TKaRotationAngle>(r) : ra0);
            } else if (A == QLatin1String("Item")) {
                // An unknown item type or measurement raises instead of being skipped, as the
                // element could not be drawn or placed as meant. The element has already been
                // added at this point and stays in the list.
                const int t = IndexOfName(ItemNames, V);
                if (t < 0)
                    throw EKaPrintFormatError(QStringLiteral("Invalid item type ") + V);
                e->SetItemType(static_cast<TKaItemType>(t));
            } else if (A == QLatin1String("Measurement")) {
                const int m = IndexOfName(MeasurementNames, V);
                if (m < 0)
                    throw EKaPrintFormatError(QStringLiteral("Invalid measurement") + V);
                e->SetMeasurement(static_cast<TKaItemMeasurement>(m));
            } else if (A == QLatin1String("Left") || A == QLatin1String("Top") || A == QLatin1String("Width") ||
                       A == QLatin1String("Height")) {
                // The four geometry values share one conversion. A bad number ends the tag before
                // any setter is called for it.
                double v = 0;
                if (!ReadFloat(V, v))
                    return false;
                if (A == QLatin1String("Left"))
                    e->SetLeft(v);
                else if (A == QLatin1String("Top"))
                    e->SetTop(v);
                else if (A == QLatin1String("Width"))
                    e->SetWidth(v);
                else
                    e->SetHeight(v);
            } else if (A == QLatin1String("DayOffset")) {
                int v = 0;
                if (!ReadInt(V, v))
                    return false;
                e->SetDayOffset(v);
            } else if (A == QLatin1String("DayOffsetUnits")) {
                const int u = IndexOfName(DayUnitNames, V);
                if (u >= 0)
                    e->SetDayOffsetUnits(static_cast<TKaDayUnits>(u));
            }
            return true;
        });
        return;
    }
    // Null when no element is open, for example inside a skipped one. The sections below are then
    // dropped.
    TKaPrintFormatElementItem* e = format->Elements()->Items(FCurElement);
    if (!e)
        return;
    if (Name == QLatin1String("Shape")) {
        attrs([e](const QString& A, const QString& V) {
            if (A == QLatin1String("Type")) {
                const int s = IndexOfName(ShapeNames, V);
                if (s >= 0)
                    e->Shape()->SetShape(static_cast<TKaShapeType>(s));
            }
            return true;
        });
    } else if (Name == QLatin1String("Caption")) {
        attrs([e](const QString& A, const QString& V) {
            if (A == QLatin1String("Caption"))
                e->Caption()->SetCaption(V);
            return true;
        });
    } else if (Name == QLatin1String("Pen")) {
        // The reference points at the shape's own pen, so the setters take effect at once. Neither
        // the item type nor the enclosing tag is checked here; the section goes to the current
        // element's shape.
        TPen& pen = e->Shape()->Pen();
        attrs([&pen](const QString& A, const QString& V) {
            int v = 0;
            if (A == QLatin1String("Color")) {
                if (!ReadInt(V, v))
                    return false;
                pen.SetColor(static_cast<TColor>(v));
            } else if (A == QLatin1String("Style")) {
                // An unknown style name keeps the pen's present style, and reading goes on with
                // the next attribute.
                const int s = IndexOfName(PenNames, V);
                if (s >= 0)
                    pen.SetStyle(static_cast<TPenStyle>(s));
            } else if (A == QLatin1String("Width")) {
                if (!ReadInt(V, v))
                    return false;
                pen.SetWidth(v);
            }
            return true;
        });
    } else if (Name == QLatin1String("Brush")) {
        TBrush& brush = e->Shape()->Brush();
        attrs([&brush](const QString& A, const QString& V) {
            if (A == QLatin1String("Color")) {
                int v = 0;
                // The signed decimal from SaveFormats is cast back to a colour. A value that is no
                // integer ends the tag, so a Style after it is not read.
                if (!ReadInt(V, v))
                    return false;
                brush.SetColor(static_cast<TColor>(v));
            } else if (A == QLatin1String("Style")) {
                const int s = IndexOfName(BrushNames, V);
                if (s >= 0)
                    brush.SetStyle(static_cast<TBrushStyle>(s));
            }
            return true;
        });
    } else if (Name == QLatin1String("Font")) {
        TKaPrintCaption* caption = e->Caption();
        TFont& font = caption->Font();
        attrs([caption, &font](const QString& A, const QString& V) {
            int v = 0;
            // Changes one flag and keeps the others: on a bold font, Italic="True" gives bold and
            // italic. Any value other than "True" clears the flag, where Visible would ignore it.
            const auto style = [&font, &V](TFontStyle S) {
                TFontStyles styles = font.Style();
                styles.setFlag(S, V == QLatin1String("True"));
                font.SetStyle(styles);
            };
            if (A == QLatin1String("CharSet")) {
                // The reverse of the search in SaveFormats. A name that is not in the table leaves
                // the caption's character set unchanged.
                for (const auto& [name, value] : CharSets)
                    if (V == QLatin1String(name))
                        caption->SetCharSet(value);
            } else if (A == QLatin1String("Color")) {
                if (!ReadInt(V, v))
                    return false;
                font.SetColor(static_cast<TColor>(v));
            } else if (A == QLatin1String("Height")) {
                if (!ReadInt(V, v))
                    return false;
                font.SetHeight(v);
            } else if (A == QLatin1String("Name"))
                font.SetName(V);
            else if (A == QLatin1String("Pitch")) {
                // Pitch works like the pen and brush styles: an unknown name changes nothing and
                // does not stop the tag.
                const int p = IndexOfName(PitchNames, V);
                if (p >= 0)
                    font.SetPitch(static_cast<TFontPitch>(p));
            } else if (A == QLatin1String("Bold"))
                style(fsBold);
            else if (A == QLatin1String("Italic"))
                style(fsItalic);
            else if (A == QLatin1String("Underline"))
                style(fsUnderline);
            else if (A == QLatin1String("Strikeout"))
                style(fsStrikeOut);
            return true;
        });
    }
}
