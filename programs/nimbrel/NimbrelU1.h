#pragma once

#include "DateTime.h"
#include "Form.h"
#include "Startup.h"

#include <QString>

#include <memory>

class QPushButton;
class TKaControlLink;
class TKaDBISAMDataStore;
class TKaDayView;
class TKaMonthView;
class TKaResourceCombo;
class TKaResourceEditDialog;
class TKaTaskList;

// Where Nimbrel keeps its tables and what it remembers between runs.
struct TNimbrelSettings {
    // The data folder: the command line's --data, else the setting, else
    // the user's data folder for the program.
    static QString DataFolder(const TPlannerOptions& Options);
    static void SetDataFolder(const QString& Folder);
    // The resource current when the window last closed; 0 for none.
    static int LastResourceID();
    static void SetLastResourceID(int ID);
};

// The planner window: a day view, a month view and a task list over one
// folder store through one control link, and a button that adds a
// resource.
class TFrmNimbrel : public TForm {
    Q_OBJECT
public:
    explicit TFrmNimbrel(const QString& DataFolder, const TClock* Clock = nullptr);
    ~TFrmNimbrel() override;

    // Opens the store (missing tables are created) and comes back to the
    // resource of the last run. Raises the store's error when the folder or
    // a table cannot be opened.
    void Connect();

    QPushButton* Button1 = nullptr;
    TKaResourceCombo* KaResourceCombo1 = nullptr;
    TKaDayView* KaDayView1 = nullptr;
    TKaMonthView* KaMonthView1 = nullptr;
    TKaTaskList* KaTaskList1 = nullptr;
    TKaControlLink* KaControlLink1 = nullptr;
    TKaResourceEditDialog* KaResourceEditDialog1 = nullptr;
    TKaDBISAMDataStore* KaDBISAMDataStore1 = nullptr;

    void Button1Click();

protected:
    void CreateComponents() override;
    void closeEvent(QCloseEvent* Event) override;

private:
    QString FDataFolder;
    const TClock* FClock;
};

// Start-up: the data folder from the arguments or settings (created when
// missing, remembered when given with --data), the window created and its
// store connected. On failure the error is shown, naming the folder, and
// the result is null; nothing in the folder is changed.
std::unique_ptr<TFrmNimbrel> OpenNimbrel(const TPlannerOptions& Options, const TClock* Clock = nullptr);
