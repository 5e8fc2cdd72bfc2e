#pragma once

// The print format designer window: the format list, the element list of
// the selected format, a live preview of it and the file commands. Every
// change goes through the control link's printer, whose watchers (the
// preview, format combo boxes) are told through NotifyFormatWatchers.

#include "Dialogs.h"
#include "KaDlg.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QFrame;
class TFont;
class TfrmEditElement;
class TfrmEditFormat;
class TfrmEditShape;
class TKaControlLink;
class TKaPrinter;
class TKaPrintFormatElementItem;
class TKaPrintFormatItem;
class TKaPrintPreview;

class TfrmPrnFormat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrnFormat(QWidget* Parent = nullptr);
    ~TfrmPrnFormat() override;

    TKaControlLink* ControlLink() const { return FControlLink; }
    // Takes the link; FormatFileName becomes the printer's DefaultFileName
    // (without the setter). Raises EKaPrintFormatEditorError for none.
    void SetControlLink(TKaControlLink* Value);
    const QString& FormatFileName() const { return FFormatFileName; }
    // A new value also becomes the printer's DefaultFileName.
    void SetFormatFileName(const QString& Value);
    bool Modified() const { return FModified; }

    QLabel* lblFormats;
    QListWidget* lbFormats;
    QPushButton* btnNewFormat;
    QPushButton* btnEditFormat;
    QPushButton* btnDeleteFormat;
    QLabel* lblElements;
    QListWidget* lbElements;
    QPushButton* btnNewElement;
    QPushButton* btnEditElement;
    QPushButton* btnDeleteElement;
    QLabel* lblPrintOrder;
    QPushButton* btnMoveElementUp;
    QPushButton* btnMoveElementDn;
    QFrame* pnlPreview;
    TKaPrintPreview* PrintPreview;
    QPushButton* btnLoadFile;
    QPushButton* btnSaveFile;
    QPushButton* btnNewFile;
    QPushButton* btnOk;

    // The commands, as the buttons run them.
    void NewFormat();
    void EditFormat();
    void DeleteFormat();
    void NewElement();
    void EditElement();
    void DeleteElement();
    void MoveElement(int Delta);
    void LoadFile();
    void SaveFile();
    void NewFile();
    // Yes/No/Cancel: "Save changes to <file>?".
    TModalResult AskSaveChanges();

    // The format and element a row carries; null for none.
    TKaPrintFormatItem* RowFormat(QListWidgetItem* Row) const;
    TKaPrintFormatElementItem* RowElement(QListWidgetItem* Row) const;

    // Replaceable for tests. A file dialog returns the chosen file name, or
    // empty for cancel (Dir: start folder; Proposed: the proposed name).
    std::function<QString(QWidget* Parent, const QString& Dir)> OnOpenFileDialog;
    std::function<QString(QWidget* Parent, const QString& Dir, const QString& Proposed)> OnSaveFileDialog;
    // Chooses a caption's font; passed on to the element dialog.
    std::function<bool(QWidget* Parent, TFont& Font)> OnChooseFont;
    // Called with each small dialog before it shows.
    std::function<void(TfrmEditFormat* Form)> OnFormatDialogShow;
    std::function<void(TfrmEditElement* Form)> OnElementDialogShow;
    std::function<void(TfrmEditShape* Form)> OnShapeDialogShow;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;

private:
    TKaPrinter* Printer() const;
    void FillFormatList();
    void FormatSelected();
    void ElementSelected();
    void FillElementList(TKaPrintFormatItem* Format);
    void ConfirmFormat();
    void UpdateMoveButtons();
    void SetElementButtons(bool Enabled);
    void SetFormatButtons(bool Enabled);
    void UpdateCaption();
    void StartNewFile();
    bool RunFormatDialog(TKaPrintFormatItem* Format);
    bool RunElementDialog(TKaPrintFormatElementItem* Element);
    bool FormatListed(const QString& Name, QListWidgetItem* Except = nullptr) const;
    bool ElementListed(const QString& Name, QListWidgetItem* Except = nullptr) const;
    // False when the user cancelled.
    bool SaveIfWanted();
    QString ProgramDir() const;

    TKaControlLink* FControlLink = nullptr;
    QString FFormatFileName;
    bool FModified = false;
    bool FShownOnce = false;
    bool FClosingChecked = false;
};
