#pragma once

// The task list: the current resource's tasks as rows under a head band,
// each with a drawn check box that completes the task and a line of text
// with the optional due date. Tasks are selected, completed, renamed in
// place, added, edited and deleted with the mouse, the keyboard and a
// built-in menu. It draws through RenderToCanvas, which printing calls too:
// collect the listed tasks, lay out as a value (KaTaskListLayout), draw from
// that value (KaTaskListPaint.cpp). The control keeps the layout of its last
// screen rendering for hit tests; a print rendering leaves it alone.

#include "KaBaseDS.h"
#include "KaTaskListLayout.h"

#include <QLineEdit>

#include <memory>
#include <vector>

class QMenu;
class QScrollBar;
class QTimer;
class TKaTaskList;

// Filters, colours, check style and due date format; a change repaints.
class TKaTaskDisplayOptions : public TPersistent {
public:
    explicit TKaTaskDisplayOptions(TKaTaskList* AOwner);

    TColor CheckBGColor() const { return FCheckBGColor; }
    void SetCheckBGColor(TColor Value) { Set(FCheckBGColor, Value); }
    TColor CheckColor() const { return FCheckColor; }
    void SetCheckColor(TColor Value) { Set(FCheckColor, Value); }
    TKaCheckStyle CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(TKaCheckStyle Value) { Set(FCheckStyle, Value); }
    const QString& DueDateFormat() const { return FDueDateFormat; }
    void SetDueDateFormat(const QString& Value) { Set(FDueDateFormat, Value); }
    bool ShowCompletedTasks() const { return FShowCompletedTasks; }
    void SetShowCompletedTasks(bool Value) { Set(FShowCompletedTasks, Value); }
    bool ShowAll() const { return FShowAll; }
    void SetShowAll(bool Value) { Set(FShowAll, Value); }
    bool ShowDueDate() const { return FShowDueDate; }
    void SetShowDueDate(bool Value) { Set(FShowDueDate, Value); }
    TColor OverdueColor() const { return FOverdueColor; }
    void SetOverdueColor(TColor Value) { Set(FOverdueColor, Value); }
    TColor NormalColor() const { return FNormalColor; }
    void SetNormalColor(TColor Value) { Set(FNormalColor, Value); }
    TColor CompletedColor() const { return FCompletedColor; }
    void SetCompletedColor(TColor Value) { Set(FCompletedColor, Value); }

    TKaTlFilter Filter() const { return {FShowAll, FShowCompletedTasks}; }
    bool Assign(const TPersistent& Source) override;

private:
    template <typename T>
    void Set(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    void Changed();

    TKaTaskList* FOwner;
    TColor FCheckBGColor = clWindow;
    TColor FCheckColor = cl3DDkShadow;
    TKaCheckStyle FCheckStyle = csCheck;
    QString FDueDateFormat;
    bool FShowCompletedTasks = false;
    bool FShowAll = false;
    bool FShowDueDate = true;
    TColor FOverdueColor = clRed;
    TColor FNormalColor = clBlack;
    TColor FCompletedColor = clGray;
};

// The head band's colour and font; a change repaints the list.
class TKaTaskHeadAttr : public TKaPersistent {
public:
    explicit TKaTaskHeadAttr(TKaTaskList* AOwner);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TKaFont* Font() const { return FFont.get(); }
    void Invalidate() override;

private:
    TKaTaskList* FOwner;
    TColor FColor = clSilver;
    std::unique_ptr<TKaFont> FFont;
};

// One drawn row: its task, the text's click target and the check box's.
struct TKaTaskRec {
    TKaTask* Task = nullptr;  // null for an empty entry
    QRect LineRect;
    QRect CheckRect;
    int RecordID = 0;  // the task's when drawn
};
using TKaTaskArray = std::vector<TKaTaskRec>;

// The in-place editor: a borderless line edit over a row's text.
class TKaTLInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKaTLInPlaceEdit(TKaTaskList* AOwner);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    friend class TKaTaskList;
    TKaTaskList* FOwner;  // null once the edit has ended
};

class TKaTaskList : public TKaLinkableControl {
    Q_OBJECT
public:
    // Clock: where "today" comes from; the store's clock (or the system's)
    // when null.
    explicit TKaTaskList(TComponent* AOwner = nullptr, QWidget* Parent = nullptr, const TClock* AClock = nullptr);
    ~TKaTaskList() override;

    void SetClock(const TClock* AClock) { FClock = AClock; }
    TDateTime Now() const;

    TKaItemType GetControlType() const override { return itTasks; }
    // Uses Area, Rotation, FirstLine and PrintMode; today is always the
    // clock's. Sets LastPrintLine: the first listed task that did not fit,
    // or -2 when all from FirstLine on were drawn. A screen rendering keeps
    // its layout, the drawn-row table, TopIndex and the counts.
    void RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                        int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode) override;
    // The layout RenderToCanvas draws for these arguments, without drawing
    // (the resource's tasks are sorted, as a rendering does).
    TKaTaskListLayout LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, int FirstLine, bool PrintMode);
    // Notifications 2 and 3 repaint.
    void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) override;

    // ---- Published settings (a change repaints)
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value) { SetAndRepaint(FLineColor, Value); }
    int MaxVisibleTasks() const { return static_cast<int>(FTaskArray.size()); }
    // Resizes the drawn-row table; at least one entry.
    void SetMaxVisibleTasks(int Value);
    TKaDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TKaDrawingStyle Value) { SetAndRepaint(FDrawingStyle, Value); }
    bool ShowIcon() const { return FShowIcon; }
    void SetShowIcon(bool Value) { SetAndRepaint(FShowIcon, Value); }
    bool ShowResourceName() const { return FShowResourceName; }
    void SetShowResourceName(bool Value) { SetAndRepaint(FShowResourceName, Value); }
    TKaTaskDisplayOptions* DisplayOptions() const { return FDisplayOptions.get(); }
    TKaTaskHeadAttr* TaskHeadAttributes() const { return FHeadAttributes.get(); }
    // The rows' font.
    TKaFont* Font() const { return FFont.get(); }
    // A menu of the program's own replaces the built-in one.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
    // The built-in menu's captions (an empty one leaves its item out); read
    // by InitializeDefaultPopup.
    struct TMenuCaptions {
        QString AddTask = QStringLiteral("Add Task...");
        QString EditTask = QStringLiteral("Edit Task...");
        QString DeleteTask = QStringLiteral("Delete Task...");
    };
    TMenuCaptions MenuCaptions;

    TKaBeforeEditTask BeforeEdit;
    TKaAfterEditTask AfterEdit;
    // Replaces the task edit dialog when assigned.
    TKaEditTask OnOwnerEditTask;

    // ---- State
    TKaTask* ActiveTask() const { return FActiveTask; }
    // Position in the resource's whole task list; -1 for none.
    int ActiveTaskIndex() const { return FActiveTaskIndex; }
    void SetActiveTaskIndex(int Index);
    int TopIndex() const { return FTopIndex; }
    int VisibleCount() const { return FVisibleCount; }
    int RemainingCount() const { return FRemainingCount; }
    // The tasks the last screen rendering listed (not owned).
    const std::vector<TKaTask*>& ListedTasks() const { return FListedTasks; }
    // The drawn-row table of the last screen rendering.
    const TKaTaskArray& TaskArray() const { return FTaskArray; }
    const TKaTaskListLayout& ScreenLayout() const { return FScreenLayout; }

    // ---- Operations
    void SelectTaskAtPoint(QPoint Point);
    void StartEdit();
    void EndEdit();
    void EditTask(bool NewTask);
    void DeleteActiveTask(bool Verify);
    void UpdateScrollBar();
    void InitializeDefaultPopup();

    // The in-place editor; null when none is open.
    TKaTLInPlaceEdit* InPlaceEditor() const { return FEditor; }
    // The one-shot timer that opens the editor after a click on a row's text.
    bool EditTimerActive() const;
    // What the timer does when it fires.
    void EditTimerFired();
    QMenu* BuiltInMenu() const { return FBuiltInMenu; }
    QScrollBar* ScrollBar() const { return FScrollBar; }

protected:
    void Paint() override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos) override;

private:
    friend class TKaTLInPlaceEdit;
    TKaResource* CurrentResource() const;
    // Checks ActiveTask against the resource's tasks (they may have been
    // reloaded or sorted since) and fixes its index, or clears it.
    void SyncActiveTask();
    // Where Task is in the resource's tasks (Hint first), when it is there
    // and still the record RecordID; else -1.
    int PositionOf(const TKaTask* Task, int RecordID, int Hint) const;
    bool HoldsTask(const TKaTask* Task, int RecordID) const;
    // Ticks or unticks Task and posts it.
    void ToggleComplete(TKaTask* Task);
    std::vector<TKaTask*> Collect();
    TKaTaskListLayout BuildLayout(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, int FirstLine, bool PrintMode,
                                  int ListedCount);
    void HandleKey(int Key);
    void KeepActiveInView();
    void Scroll(int Action);
    void ShowBuiltInMenu(QPoint Global);
    void PostAndRepaint();
    void StopEditTimer();
    QRect ClientArea() const;

    const TClock* FClock;
    TColor FColor = clWindow;
    TColor FLineColor = clGray;
    TKaDrawingStyle FDrawingStyle = ds3d;
    bool FShowIcon = true;
    bool FShowResourceName = true;
    std::unique_ptr<TKaFont> FFont;
    std::unique_ptr<TKaTaskHeadAttr> FHeadAttributes;
    std::unique_ptr<TKaTaskDisplayOptions> FDisplayOptions;
    QMenu* FPopupMenu = nullptr;
    std::unique_ptr<TBitmap> FCheckPad;  // the head's picture, loaded once

    TKaTask* FActiveTask = nullptr;
    int FActiveTaskIndex = -1;
    int FActiveTaskID = 0;
    int FTopIndex = 0;
    int FVisibleCount = 0;
    int FRemainingCount = 0;
    std::vector<TKaTask*> FListedTasks;
    TKaTaskArray FTaskArray;
    TKaTaskListLayout FScreenLayout;

    // Children of the widget; Qt frees them with it.
    QTimer* FEditTimer = nullptr;
    TKaTLInPlaceEdit* FEditor = nullptr;
    QMenu* FBuiltInMenu = nullptr;
    QScrollBar* FScrollBar = nullptr;
};
