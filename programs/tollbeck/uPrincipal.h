#pragma once

#include "Form.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

// A filled circle: the service's status light.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* Parent = nullptr);
    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor FBrushColor = Qt::white;
};

// The service calls the window makes. Local() calls uLibWinServices; tests
// put doubles in their place.
struct TServiceCalls {
    using TQuery = std::function<bool(const std::u16string& Machine, const std::u16string& Name)>;
    using TReach = std::function<bool(const std::u16string& Machine, std::u16string& Reason)>;
    TQuery IsServiceInstalled;  // by display name
    TQuery IsServiceRunning;
    TQuery StartServiceAndWait;
    TQuery StopServiceAndWait;
    TReach CanReachServiceManager;

    static TServiceCalls Local();
};

// How a program that the window ran to its end fared.
struct TProgramRun {
    bool Succeeded = false;  // ended by itself with exit code 0
    QString ErrorOutput;     // what it wrote on its error output, or why it could not run
};

// Tollbeck's window: whether the sample service's program lies beside this
// one, whether the service is installed and runs, and four buttons to
// install, start, stop and uninstall it.
class TfrmPrincipal : public TForm {
    Q_OBJECT
public:
    explicit TfrmPrincipal(TComponent* AOwner = nullptr);

    // The colours of the status light.
    static inline const QColor clRed{0xFF, 0x00, 0x00};
    static inline const QColor clGreen{0x00, 0x80, 0x00};
    // The pause after the service's program was started to install or
    // uninstall it, before the state is read again.
    static constexpr int PauseAfterProgramMs = 2000;

    // Waits without freezing the desktop: the window repaints, but takes no
    // input until the time is up.
    static void WaitWithoutUserInput(int Milliseconds);
    // Runs Program with Arguments (never through a shell) to its end, in the
    // same way: the window repaints but takes no input meanwhile.
    static TProgramRun RunWithoutUserInput(const QString& Program, const QStringList& Arguments);

    // Set before the window is shown.
    void SetServiceCalls(TServiceCalls Calls) { FServices = std::move(Calls); }
    void SetPause(std::function<void(int Milliseconds)> Pause) { FPause = std::move(Pause); }
    using TProgramRunner = std::function<TProgramRun(const QString& Program, const QStringList& Arguments)>;
    void SetProgramRunner(TProgramRunner Runner) { FRunProgram = std::move(Runner); }
    // Where the service's program is looked for; the program's own folder
    // unless set.
    void SetProgramFolder(const QString& Folder) { FProgramFolder = Folder; }

    const QString& NomeServico() const { return FNomeServico; }
    const QString& DescricaoServico() const { return FDescricaoServico; }
    const QString& ArquivoServico() const { return FArquivoServico; }
    // True while a service call or the pause is under way.
    bool Busy() const { return FBusy; }

    void RefreshState();

protected:
    void CreateComponents() override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    class TBusyGuard;

    void FormShow();
    void btnInstalarClick();
    void btnIniciarClick();
    void btnPararClick();
    void btnDesinstalarClick();
    void RunServiceProgram(const QString& Switch, const QString& Failure);
    void ShowMotivo(const QString& Text);

    // Owned by the window as Qt children.
    QLabel* Label1 = nullptr;
    QLabel* lblNomeServico = nullptr;
    QLabel* Label3 = nullptr;
    TShape* shpStatus = nullptr;
    QLabel* lblMotivo = nullptr;  // why the state cannot be known; empty while it can
    QPushButton* btnInstalar = nullptr;
    QPushButton* btnIniciar = nullptr;
    QPushButton* btnParar = nullptr;
    QPushButton* btnDesinstalar = nullptr;

    QString FNomeServico;
    QString FDescricaoServico;
    QString FArquivoServico;
    QString FProgramFolder;
    TServiceCalls FServices = TServiceCalls::Local();
    std::function<void(int)> FPause = WaitWithoutUserInput;
    TProgramRunner FRunProgram = RunWithoutUserInput;
    bool FBusy = false;
    bool FCentred = false;
};
