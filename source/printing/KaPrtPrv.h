#pragma once

// The print preview: a control that shows, one page at a time, what the
// control link's printer prints for its active format over a date range.
// Each page is rendered at screen resolution into a bitmap the size of the
// preview printer's page, through the printer's own RenderPageStep, and
// shown at one of seven zoom settings, with scroll bars when it does not fit.

#include "KaBase.h"
#include "KaCalendar.h"  // TBorderStyle
#include "KaPrtPrvLayout.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QAction;
class QPrinter;
class QScrollBar;
class TKaControlLink;
class TKaPrinter;

// Where a page starts: the page's date and the printer's task and contact
// indices at its start; Last marks the page after the last one reported.
struct TKaPageRecord {
    TDateTime Date = 0;
    int TaskIndex = 0;
    int ContactIndex = 0;
    bool LastPage = false;
    bool operator==(const TKaPageRecord&) const = default;
};

using TKaPageChange = std::function<void(TObject* Sender, int NewPage)>;

class TKaPrintPreview : public TKaCustomControl {
    Q_OBJECT
public:
    // Raises EKaPrintPreviewError when AOwner is given and is not a widget.
    explicit TKaPrintPreview(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaPrintPreview() override;

    TKaControlLink* ControlLink() const { return FControlLink; }
    void SetControlLink(TKaControlLink* Value);
    TDateTime StartDate() const { return FStartDate; }
    void SetStartDate(TDateTime Value);
    TDateTime EndDate() const { return FEndDate; }
    void SetEndDate(TDateTime Value);
    int CurPage() const { return FCurPage; }
    void SetCurPage(int Value);
    TKaPPZoomFactor ZoomFactor() const { return FZoomFactor; }
    void SetZoomFactor(TKaPPZoomFactor Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value) { SetAndRepaint(FBorderStyle, Value); }
    TKaDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TKaDrawingStyle Value) { SetAndRepaint(FDrawingStyle, Value); }
    TColor PageColor() const { return FPageColor; }
    void SetPageColor(TColor Value) { SetAndRepaint(FPageColor, Value); }
    TColor OffPageColor() const { return FOffPageColor; }
    void SetOffPageColor(TColor Value) { SetAndRepaint(FOffPageColor, Value); }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { SetAndRepaint(FBorderColor, Value); }
    // The printer whose page the bitmap imitates (not owned); null: the
    // control's client size. The platform's default printer at creation.
    QPrinter* PreviewPrinter() const { return FPreviewPrinter; }
    void SetPreviewPrinter(QPrinter* Value);
    // A custom pop-up menu replaces the built-in one.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    TKaPageChange OnPageChange;

    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    bool IsFirstPage() const;
    bool IsLastPage();
    void ClearPages();
    // Walks the pages until a record for Page exists or the last is found.
    void ScanPages(int Page);
    // Renders the current page into the page bitmap.
    void RenderCurrentPage();
    // Prints the preview's range on the platform's printer (through its
    // dialog when Parent is given); false when cancelled.
    bool Print(QWidget* Parent = nullptr);

    const std::vector<TKaPageRecord>& PageRecords() const { return FPages; }
    const QImage& PageBitmap() const { return FPageBitmap; }
    QPoint ScrollOffset() const { return {FScrollX, FScrollY}; }
    QScrollBar* HorzScrollBar() const { return FHorz; }
    QScrollBar* VertScrollBar() const { return FVert; }
    // The size left for the page when the shown scroll bars are taken off.
    QSize ClientSize() const;
    void UpdateScrollBars();
    // The built-in menu and its four items (for tests).
    QMenu* BuiltInMenu() const { return FMenu; }
    QAction* PriorPageItem() const { return FPriorItem; }
    QAction* FirstPageItem() const { return FFirstItem; }
    QAction* NextPageItem() const { return FNextItem; }
    QAction* LastPageItem() const { return FLastItem; }
    // Enables the built-in items for the current page.
    void UpdateMenuItems();

protected:
    void Paint() override;
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    // The preview's own keys; false for a key left to the platform.
    bool Key(QKeyEvent* Event);
    void mousePressEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TKaPrinter* Printer() const;
    bool CanRender() const;
    void Refresh();
    void PlaceScrollBars();
    void Scrolled();
    void ShowMenu(QPoint GlobalPos);
    QSize PrinterPageSize() const;

    TKaControlLink* FControlLink = nullptr;
    TDateTime FStartDate = 0, FEndDate = 0;
    int FCurPage = 0;
    TKaPPZoomFactor FZoomFactor = zfFitToControl;
    TBorderStyle FBorderStyle = bsSingle;
    TKaDrawingStyle FDrawingStyle = ds3d;
    TColor FPageColor = clWhite;
    TColor FOffPageColor = clSilver;
    TColor FBorderColor = clBlack;
    QPrinter* FPreviewPrinter = nullptr;
    std::unique_ptr<QPrinter> FDefaultPrinter;
    QMenu* FPopupMenu = nullptr;
    std::vector<TKaPageRecord> FPages;
    QImage FPageBitmap;
    int FScrollX = 0, FScrollY = 0;
    QScrollBar* FHorz = nullptr;
    QScrollBar* FVert = nullptr;
    QMenu* FMenu = nullptr;
    QAction* FPriorItem = nullptr;
    QAction* FFirstItem = nullptr;
    QAction* FNextItem = nullptr;
    QAction* FLastItem = nullptr;
    int FLastFormat = -1;
    bool FPainting = false;
    bool FUpdatingBars = false;
};
