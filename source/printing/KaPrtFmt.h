#pragma once

// Print formats and the printer: a format is a list of elements (views,
// shapes, captions) placed on a page; the printer keeps the formats, reads
// and writes them as an XML file, expands print variables in captions and
// renders the active format page by page onto a printer or a preview canvas.
// The formats are KaPrtFmt.cpp, the printer's rendering KaPrtEngine.cpp and
// its file KaPrtFile.cpp.

#include "KaBase.h"
#include "KaBaseDS.h"
#include "KaDlgServices.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPrinter;
class QWidget;
class TCanvas;
class TKaPrinter;

enum TKaChangeVar : int { cvChange, cvIgnore, cvRemove };
enum TKaDayUnits : int { duDay, duWeek, duMonth, duYear };
enum TKaShapeType : int {
    ustRectangle,
    ustTopLine,
    ustBottomLine,
    ustLeftLine,
    ustRightLine,
    ustTLToBRLine,
    ustBLToTRLine,
    ustEllipse
};

// Moves Date by Count units (months and years without the time of day).
TDateTime IncDateByUnits(TDateTime Date, int Count, TKaDayUnits Units);

// ---- Name/value pairs

class TKaAttributeItem : public TKaCollectionItem {
public:
    using TKaCollectionItem::TKaCollectionItem;
    QString AttrName;
    QString Value;
};

class TKaAttributes : public TKaCollection {
public:
    explicit TKaAttributes(TPersistent* AOwner = nullptr);
    TKaAttributeItem* Items(int Index) const { return static_cast<TKaAttributeItem*>(TKaCollection::Items(Index)); }
    TKaAttributeItem* Add() { return static_cast<TKaAttributeItem*>(TKaCollection::Add()); }
    // Index of the first item named Name (exact); -1 when none.
    int Find(const QString& Name) const;
};

// ---- Shapes and captions of an element

class TKaPrintShape : public TPersistent {
public:
    explicit TKaPrintShape(TPersistent* AOwner) : FOwner(AOwner) {}
    TKaShapeType Shape() const { return FShape; }
    void SetShape(TKaShapeType Value);
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }
    const TPen& Pen() const { return FPen; }
    const TBrush& Brush() const { return FBrush; }
    void SetPen(const TPen& Value);
    void SetBrush(const TBrush& Value);
    bool Assign(const TPersistent& Source) override;

private:
    TPersistent* FOwner;
    TKaShapeType FShape = ustRectangle;
    TPen FPen;
    TBrush FBrush;
};

class TKaPrintCaption : public TPersistent {
public:
    explicit TKaPrintCaption(TPersistent* AOwner) : FOwner(AOwner) {}
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& Value);
    // The font's character set as the file names it (1: Default); the
    // platform font has none, so the caption keeps it.
    int CharSet() const { return FCharSet; }
    void SetCharSet(int Value) { FCharSet = Value; }
    bool Assign(const TPersistent& Source) override;

private:
    TPersistent* FOwner;
    QString FCaption;
    TFont FFont;
    int FCharSet = 1;
};

// ---- Elements

class TKaPrintFormatElementItem : public TKaCollectionItem {
public:
    explicit TKaPrintFormatElementItem(TKaCollection* ACollection);

    QString DisplayName() const;
    const QString& ElementName() const { return FElementName; }
    void SetElementName(const QString& Value);
    TKaItemType ItemType() const { return FItemType; }
    void SetItemType(TKaItemType Value);
    TKaRotationAngle Rotation() const { return FRotation; }
    void SetRotation(TKaRotationAngle Value);
    TKaItemMeasurement Measurement() const { return FMeasurement; }
    void SetMeasurement(TKaItemMeasurement Value);
    double Left() const { return FLeft; }
    double Top() const { return FTop; }
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }
    void SetLeft(double Value);
    void SetTop(double Value);
    void SetWidth(double Value);
    void SetHeight(double Value);
    int DayOffset() const { return FDayOffset; }
    void SetDayOffset(int Value);
    TKaDayUnits DayOffsetUnits() const { return FDayOffsetUnits; }
    void SetDayOffsetUnits(TKaDayUnits Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TKaPrintShape* Shape() { return &FShape; }
    TKaPrintCaption* Caption() { return &FCaption; }
    const TKaPrintShape* Shape() const { return &FShape; }
    const TKaPrintCaption* Caption() const { return &FCaption; }

    bool Assign(const TPersistent& Source) override;
    // Tells the printer (through the owner chain) that something changed.
    void Changed();

private:
    template <typename T>
    void Set(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    QString FElementName;
    TKaItemType FItemType = itDayView;
    TKaRotationAngle FRotation = ra0;
    TKaItemMeasurement FMeasurement = imPercent;
    double FLeft = 0, FTop = 0, FWidth = 100, FHeight = 100;
    int FDayOffset = 0;
    TKaDayUnits FDayOffsetUnits = duDay;
    bool FVisible = true;
    TKaPrintShape FShape;
    TKaPrintCaption FCaption;
};

class TKaPrintFormatElement : public TKaCollection {
public:
    explicit TKaPrintFormatElement(TPersistent* AOwner);
    TKaPrintFormatElementItem* Items(int Index) const
    {
        return static_cast<TKaPrintFormatElementItem*>(TKaCollection::Items(Index));
    }
    TKaPrintFormatElementItem* Add();
    void Delete(int Index);
    // Changes the print order; the printer is told.
    void Move(int CurIndex, int NewIndex);
    bool Assign(const TPersistent& Source) override;
};

// ---- Formats

class TKaPrintFormatItem : public TKaCollectionItem {
public:
    explicit TKaPrintFormatItem(TKaCollection* ACollection);

    QString DisplayName() const;
    const QString& FormatName() const { return FFormatName; }
    // Raises EKaPrintFormatError for an empty name.
    void SetFormatName(const QString& Value);
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value);
    int DayInc() const { return FDayInc; }
    void SetDayInc(int Value);
    TKaDayUnits DayIncUnits() const { return FDayIncUnits; }
    void SetDayIncUnits(TKaDayUnits Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TKaPrintFormatElement* Elements() { return &FElements; }
    const TKaPrintFormatElement* Elements() const { return &FElements; }

    bool Assign(const TPersistent& Source) override;
    void Changed();

private:
    QString FFormatName = QStringLiteral("Unknown");
    QString FDescription;
    int FDayInc = 0;
    TKaDayUnits FDayIncUnits = duDay;
    bool FVisible = true;
    TKaPrintFormatElement FElements;
};

class TKaPrintFormat : public TKaCollection {
public:
    // Owner: the printer, or null for a free-standing list.
    explicit TKaPrintFormat(TPersistent* AOwner);
    TKaPrintFormatItem* Items(int Index) const { return static_cast<TKaPrintFormatItem*>(TKaCollection::Items(Index)); }
    TKaPrintFormatItem* Add();
    void Delete(int Index);
    void Clear();
    bool Assign(const TPersistent& Source) override;
    void Changed();
};

// ---- The printer

class TKaPrinter : public TKaComponent {
public:
    // Bounds on what a print-format file may make; beyond them reading stops.
    static constexpr int MaxFileFormats = 10000;
    static constexpr int MaxFileElements = 1000000;

    // The owner is the control link that renders with its store and events.
    explicit TKaPrinter(TComponent* AOwner = nullptr);
    ~TKaPrinter() override;

    TKaHours DayStart() const { return FDayStart; }
    void SetDayStart(TKaHours Value) { FDayStart = Value; }
    TKaHours DayEnd() const { return FDayEnd; }
    void SetDayEnd(TKaHours Value) { FDayEnd = Value; }
    TKaGranularity Granularity() const { return FGranularity; }
    void SetGranularity(TKaGranularity Value) { FGranularity = Value; }
    TKaItemMeasurement MarginUnits() const { return FMarginUnits; }
    void SetMarginUnits(TKaItemMeasurement Value);
    double LeftMargin() const { return FLeftMargin; }
    double TopMargin() const { return FTopMargin; }
    double RightMargin() const { return FRightMargin; }
    double BottomMargin() const { return FBottomMargin; }
    void SetLeftMargin(double Value);
    void SetTopMargin(double Value);
    void SetRightMargin(double Value);
    void SetBottomMargin(double Value);
    TKaPrintFormat* PrintFormats() { return &FPrintFormats; }
    const TKaPrintFormat* PrintFormats() const { return &FPrintFormats; }
    void SetPrintFormats(const TKaPrintFormat& Value);

    int ActiveFormat() const { return FActiveFormat; }
    void SetActiveFormat(int Value);
    const QString& DefaultFileName() const { return FDefaultFileName; }
    void SetDefaultFileName(const QString& Value) { FDefaultFileName = Value; }

    void LoadFormats(const QString& FileName, bool Append);
    void SaveFormats(const QString& FileName);
    int FindFormat(const QString& Name) const;

    // Prints the active format from Start to End (the caller opens and
    // closes the print job; a QPrinter opens it when painting begins).
    void PrintRange(QPrinter* Printer, TDateTime StartDate, TDateTime EndDate);
    // Prints Start..End to a PDF file (vector pages, text kept as text).
    void PrintToPdf(const QString& FileName, TDateTime StartDate, TDateTime EndDate);
    // Asks for a printer with the platform's print dialog and prints there;
    // false when the user cancels.
    bool PrintWithDialog(QWidget* Parent, TDateTime StartDate, TDateTime EndDate);
    // Prints onto any canvas, starting a new page through NewPage.
    void PrintRangeOn(TCanvas* Canvas, QRect PageRect, const std::function<void()>& NewPage, TDateTime StartDate,
                      TDateTime EndDate);
    void RenderPage(TCanvas* Canvas, QRect PageRect, TDateTime Date);
    void RenderPageStep(TCanvas* Canvas, QRect PageRect, bool& LastPage, int& TaskIndex, int& ContactIndex,
                        TDateTime EndDate, TDateTime& Date, int PageNum);
    TDateTime NextPageDate(TDateTime Date) const;
    // Whether the last RenderPageStep drew a date view.
    bool LastStepDrewDates() const { return FDateViewDrawn; }
    // The rectangle an element takes on PageRect at DpiX pixels per inch.
    static QRect ElementRect(const TKaPrintFormatElementItem& Element, QRect PageRect, int DpiX);
    // Page after margins, Width and Height from Page, DpiX the resolution.
    QRect MarginRect(QRect Page, int DpiX) const;

    void SetVariable(const QString& Name, const QString& Value);
    bool HasVariable(const QString& Name) const;
    QString GetVariable(const QString& Name) const;
    QString ExpandVariables(const QString& Text);
    const TKaAttributes* Variables() const { return &FVariables; }

    void AddWatcher(QObject* Window);
    void RemoveWatcher(QObject* Window);
    void NotifyFormatWatchers();

    // The hidden renderer of a kind (for tests and the preview).
    TKaLinkableControl* HiddenRenderer(TKaItemType Type) const;

private:
    TKaControlLink* Link() const;
    void CheckFormats() const;
    void SetHourVariables();
    void SetDateVariables(TDateTime Date);
    void SetResourceVariables();
    // The hour, resource and date variables for Date; the printer's link,
    // without which nothing prints.
    TKaControlLink* StartVariables(TDateTime Date);
    TDateTime ElementDate(const TKaPrintFormatElementItem& Element, TDateTime Date) const;
    TKaLinkableControl* RendererFor(TKaItemType Type) const;
    // Runs a list renderer from Index: keeps a finished list finished and
    // ends a list that can make no progress.
    void RenderList(TKaLinkableControl* Control, TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale,
                    TDateTime Day, int& Index, int LastLine);
    bool MoreToPrint(TDateTime Date, TDateTime Last, bool Inclusive) const;
    void ApplyElement(const QString& Name);

    TKaHours FDayStart = h_08;
    TKaHours FDayEnd = h_05;
    TKaGranularity FGranularity = gr30Min;
    TKaItemMeasurement FMarginUnits = imAbsolutePixel;
    double FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
    TKaPrintFormat FPrintFormats;
    int FActiveFormat = 0;
    QString FDefaultFileName;
    TKaAttributes FVariables;
    TKaAttributes FXmlAttributes;
    int FCurFormat = -1;
    int FCurElement = -1;
    int FReadElements = 0;
    bool FReadingFile = false;  // watchers are told once, when reading ends
    std::vector<QPointer<QObject>> FWatchers;
    std::unique_ptr<QWidget> FHiddenWindow;
    std::vector<TKaLinkableControl*> FHidden;  // children of the hidden window
    bool FPrinting = false;
    bool FDateViewDrawn = false, FTasksDrawn = false, FContactsDrawn = false;
    int FTaskIndex = 0, FContactIndex = 0;
};

// The library's services with a printer for every control link.
class TKaLibraryServices : public TKaDialogServices {
public:
    TKaComponent* CreatePrinter(TKaControlLink* Link) override;
};
