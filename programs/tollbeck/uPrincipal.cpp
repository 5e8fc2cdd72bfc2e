/*
 * Shows whether the sample service is installed and running, and lets the user install, start,
 * stop or uninstall it. Each real show of the window sets the service's names and program path,
 * then RefreshState reads the state and decides which buttons are enabled. A click asks for
 * confirmation, then either calls the service functions held in FServices or runs the service's
 * own program with a switch. While that work runs, a guard sets FBusy, which makes closeEvent
 * refuse to close the window. The state is read afresh after the work, so the buttons follow what
 * really happened and not what was asked.
 */
#include "uPrincipal.h"

#include "Dialogs.h"
#include "uLibWinServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {

#ifdef _WIN32
// Looked for in the program folder by FormShow; if it is missing, RefreshState leaves every button
// disabled.
const QString kProgramFile = QStringLiteral("Sablewick.exe");
#else
const QString kProgramFile = QStringLiteral("Sablewick");
#endif

// Service calls always go to this machine.
const std::u16string kLocalMachine;

// Rows of the window. The reason row has no height while it is empty, so
// the window then keeps its usual size; a reason pushes the buttons down.
constexpr int kClientWidth = 398;
// Without a reason the window is 60 + 25 + 6 = 91 pixels high. ShowMotivo uses the same numbers,
// so both layouts keep equal gaps.
constexpr int kMargin = 8;
constexpr int kButtonsTop = 60;
constexpr int kButtonHeight = 25;
constexpr int kBottomMargin = 6;
constexpr int kRowGap = 6;

}  // namespace

TShape::TShape(QWidget* Parent) : QWidget(Parent) {}

void TShape::SetBrushColor(const QColor& Value)
{
    // update() only schedules a repaint, and requests are merged, so the red that RefreshState
    // sets first need not flash before the green.
    if (FBrushColor == Value)
        return;
    FBrushColor = Value;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(FBrushColor);
    // The half-pixel inset keeps the one-pixel outline inside the widget: a 16 by 16 shape is
    // drawn from 0.5 to 15.5.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

TServiceCalls TServiceCalls::Local()
{
    // The order matters: the first four functions have the same signature, so swapping two would
    // still compile. The leading :: picks the global functions, not this type's members of the
    // same names.
    return TServiceCalls{::IsServiceInstalled, ::IsServiceRunning, ::StartServiceAndWait, ::StopServiceAndWait,
                         ::CanReachServiceManager};
}

// Marks the window busy with a wait cursor for as long as it lives.
class TfrmPrincipal::TBusyGuard {
public:
    explicit TBusyGuard(TfrmPrincipal& Form) : FForm(Form)
    {
        // A plain flag, not a counter: a nested guard would clear it while the outer work still
        // runs. Each guard therefore sits in a block of its own that ends before the next step.
        FForm.FBusy = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyGuard()
    {
        QApplication::restoreOverrideCursor();
        FForm.FBusy = false;
    }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    TfrmPrincipal& FForm;
};

TfrmPrincipal::TfrmPrincipal(TComponent* AOwner) : TForm(AOwner) { setObjectName(QStringLiteral("frmPrincipal")); }

void TfrmPrincipal::WaitWithoutUserInput(int Milliseconds)
{
    // A nested loop keeps timers and repainting alive during the wait. User input is held back,
    // not discarded, and is delivered once a normal loop runs again.
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

TProgramRun TfrmPrincipal::RunWithoutUserInput(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.setProgram(Program);
    process.setArguments(Arguments);
    // Its output is of no interest here; its complaints are shown.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // A program that tries to read input gets end of file at once instead of waiting for an answer
    // nobody can give.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // -1 sets no time limit. A program that cannot be started ends here, with Qt's error text as
    // the complaint.
    if (!process.waitForStarted(-1))
        return {false, process.errorString()};
    // The program may already have ended by now; its finished signal would then never reach the
    // loop, which would wait for ever.
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    TProgramRun run;
    run.ErrorOutput = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // After a crash the exit code means nothing, so it is not read. Qt's description goes on a
    // line of its own below whatever the program had written.
    if (process.exitStatus() != QProcess::NormalExit) {
        if (!run.ErrorOutput.isEmpty())
            run.ErrorOutput += QLatin1Char('\n');
        run.ErrorOutput += process.errorString();
        return run;
    }
    // Only exit code 0 counts as success; text on the error channel alone does not make a failure.
    run.Succeeded = process.exitCode() == 0;
    return run;
}

void TfrmPrincipal::CreateComponents()
{
    // Must run before the first show, because showEvent leads to RefreshState, which uses all of
    // these widgets.
    setWindowTitle(QStringLiteral("Tollbeck"));
    // A fixed single border with the system menu and minimize button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kButtonsTop + kButtonHeight + kBottomMargin);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto label = [this](const char* name, const QString& text, const QRect& bounds) {
        auto* widget = new QLabel(text, this);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(bounds);
        return widget;
    };
    // The captions take the width their text needs (fonts differ between
    // desktops); the values start where the wider caption ends.
    Label1 = label("Label1", QStringLiteral("Nome do Serviço:"), QRect(8, 12, 0, 16));
    Label3 = label("Label3", QStringLiteral("Em execução:"), QRect(8, 36, 0, 16));
    Label1->adjustSize();
    Label3->adjustSize();
    // right() is the last pixel inside the widget. A caption 90 wide at x 8 has right() 97, so the
    // values start at 105.
    const int valueLeft = std::max(Label1->geometry().right(), Label3->geometry().right()) + 8;
    lblNomeServico = label("lblNomeServico", QString(), QRect(valueLeft, 12, kClientWidth - kMargin - valueLeft, 16));

    shpStatus = new TShape(this);
    shpStatus->setObjectName(QStringLiteral("shpStatus"));
    shpStatus->setGeometry(valueLeft, 36, 16, 16);
    shpStatus->SetBrushColor(clRed);

    // Under the light, in the values' column; as many lines as the reason needs.
    lblMotivo =
        label("lblMotivo", QString(),
              QRect(valueLeft, shpStatus->geometry().bottom() + 1 + kRowGap, kClientWidth - kMargin - valueLeft, 0));
    // Word wrap is what makes heightForWidth give a usable height in ShowMotivo.
    lblMotivo->setWordWrap(true);
    lblMotivo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto button = [this](const char* name, const QString& text, int left, void (TfrmPrincipal::*click)()) {
        auto* widget = new QPushButton(text, this);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(left, kButtonsTop, 91, kButtonHeight);
        // Disabled until RefreshState has read the state, so nothing can be clicked on a guess.
        // The lefts passed below step by 97, the width of 91 plus a gap of 6; the last button ends
        // at 390, leaving the right margin of 8.
        widget->setEnabled(false);
        connect(widget, &QPushButton::clicked, this, click);
        return widget;
    };
    btnInstalar = button("btnInstalar", QStringLiteral("Instalar"), 8, &TfrmPrincipal::btnInstalarClick);
    btnIniciar = button("btnIniciar", QStringLiteral("Iniciar"), 105, &TfrmPrincipal::btnIniciarClick);
    btnParar = button("btnParar", QStringLiteral("Parar"), 202, &TfrmPrincipal::btnPararClick);
    btnDesinstalar = button("btnDesinstalar", QStringLiteral("Desinstalar"), 299, &TfrmPrincipal::btnDesinstalarClick);
}

void TfrmPrincipal::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    // Restoring a minimized window is spontaneous; only a real show counts.
    if (Event->spontaneous())
        return;
    // The state read first may give the window a reason row: centre after.
    FormShow();
    // The state is read on every real show, but centring happens only once, so a window that is
    // hidden and shown again stays where the user put it.
    if (!FCentred) {
        FCentred = true;
        if (const QScreen* screen = this->screen()) {
            // The frame, title bar included, is centred in the area left free by panels; move()
            // also positions the frame, so the two agree.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void TfrmPrincipal::closeEvent(QCloseEvent* Event)
{
    // The waits run an event loop; the window must outlive them.
    if (FBusy) {
        // The request is dropped, not postponed: the user has to close the window again after the
        // work is done.
        Event->ignore();
        return;
    }
    TForm::closeEvent(Event);
}

void TfrmPrincipal::FormShow()
{
    // The two names are not interchangeable: this one opens the service to query, start or stop
    // it, while the display name below is used only to find out whether it is installed.
    FNomeServico = QStringLiteral("ServicoExemploCorbelle");
    FDescricaoServico = QStringLiteral("Serviço de Exemplo da Corbelle");
    // FProgramFolder, when set, takes the place of the application's own folder.
    const QString folder = FProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : FProgramFolder;
    FArquivoServico = QDir(folder).filePath(kProgramFile);
    RefreshState();
}

void TfrmPrincipal::RefreshState()
{
    // Everything starts disabled and red, so each early return leaves a window that offers
    // nothing; the branches below only switch things on.
    for (QPushButton* button : {btnInstalar, btnIniciar, btnParar, btnDesinstalar})
        button->setEnabled(false);
    shpStatus->SetBrushColor(clRed);

    // exists() follows a link: a dangling one is no file.
    const QFileInfo program(FArquivoServico);
    if (!program.exists()) {
        lblNomeServico->setText(QStringLiteral("Arquivo não localizado!"));
        ShowMotivo({});
        return;
    }
    lblNomeServico->setText(program.fileName());
    // Without a manager nothing can be known or done: no button, and why.
    std::u16string reason;
    if (!FServices.CanReachServiceManager(kLocalMachine, reason)) {
        ShowMotivo(QStringLiteral("Gerenciador de serviços indisponível: ") + QString::fromStdU16String(reason));
        return;
    }
    // Clears a reason left by an earlier read and moves the buttons back up.
    ShowMotivo({});
    if (FServices.IsServiceInstalled(kLocalMachine, FDescricaoServico.toStdU16String())) {
        btnDesinstalar->setEnabled(true);
        // Anything but running counts as stopped here, including a service that is still starting
        // or whose state cannot be read: the light stays red and Iniciar is offered.
        if (FServices.IsServiceRunning(kLocalMachine, FNomeServico.toStdU16String())) {
            shpStatus->SetBrushColor(clGreen);
            btnParar->setEnabled(true);
        } else {
            btnIniciar->setEnabled(true);
        }
    } else {
        btnInstalar->setEnabled(true);
    }
}

void TfrmPrincipal::ShowMotivo(const QString& Text)
{
    lblMotivo->setText(Text);
    // The label's top is at 58, under the light. A reason 26 pixels high puts the buttons at 58 +
    // 26 + 6 = 90 and makes the window 90 + 25 + 6 = 121 high; an empty one restores 60 and 91.
    const int height = Text.isEmpty() ? 0 : lblMotivo->heightForWidth(lblMotivo->width());
    lblMotivo->resize(lblMotivo->width(), height);
    const int buttonsTop = height ? lblMotivo->y() + height + kRowGap : kButtonsTop;
    for (QPushButton* button : {btnInstalar, btnIniciar, btnParar, btnDesinstalar})
        button->move(button->x(), buttonsTop);
    setFixedSize(kClientWidth, buttonsTop + kButtonHeight + kBottomMargin);
}

// The program is waited for and its exit code read; undoing what it did
// half-way is its own job (it alone knows what it had done).
void TfrmPrincipal::RunServiceProgram(const QString& Switch, const QString& Failure)
{
    TProgramRun run;
    {
        // The guard covers the run and the pause and ends with this block, so the warning below
        // appears without the wait cursor.
        TBusyGuard busy(*this);
        run = FRunProgram(FArquivoServico, {Switch});
        // Pauses after a failed run as well, before the state is read again.
        FPause(PauseAfterProgramMs);
    }
    if (!run.Succeeded) {
        const QString details = run.ErrorOutput.isEmpty() ? QString() : QLatin1String("\n\n") + run.ErrorOutput;
        Dialogs().Warning(Failure + details, {}, this);
    }
    // Also after a failure, since the program may have changed something before it gave up.
    RefreshState();
}

void TfrmPrincipal::btnInstalarClick()
{
    if (!Dialogs().Confirm(QStringLiteral("Deseja Realmente INSTALAR o Serviço?"), {}, this))
        return;
    // RunServiceProgram refreshes the window itself, so nothing follows here.
    RunServiceProgram(QStringLiteral("/install"), QStringLiteral("Falha ao instalar o serviço."));
}

void TfrmPrincipal::btnIniciarClick()
{
    if (!Dialogs().Confirm(QStringLiteral("Deseja Realmente INICIAR o Serviço?"), {}, this))
        return;
    bool started = false;
    {
        TBusyGuard busy(*this);
        started = FServices.StartServiceAndWait(kLocalMachine, FNomeServico.toStdU16String());
    }
    if (!started)
        Dialogs().Warning(QStringLiteral("Não foi possível iniciar o serviço!"), {}, this);
    // Read again even after a failed start: the service may have changed state on its own in the
    // meantime.
    RefreshState();
}

void TfrmPrincipal::btnPararClick()
{
    if (!Dialogs().Confirm(QStringLiteral("Deseja Realmente PARAR o Serviço?"), {}, this))
        return;
    bool stopped = false;
    {
        TBusyGuard busy(*this);
        // A service that has already stopped counts as success, so one that ended since the last
        // refresh brings no warning.
        stopped = FServices.StopServiceAndWait(kLocalMachine, FNomeServico.toStdU16String());
    }
    if (!stopped)
        Dialogs().Warning(QStringLiteral("Não foi possível parar o serviço!"), {}, this);
    RefreshState();
}

void TfrmPrincipal::btnDesinstalarClick()
{
    if (!Dialogs().Confirm(QStringLiteral("Deseja Realmente DESINSTALAR o Serviço?"), {}, this))
        return;
    bool stopped = false;
    {
        TBusyGuard busy(*this);
        // The service is stopped before its program is asked to remove it. One that is not running
        // passes at once, so uninstalling works in both states.
        stopped = FServices.StopServiceAndWait(kLocalMachine, FNomeServico.toStdU16String());
    }
    if (!stopped) {
        Dialogs().Warning(QStringLiteral("Não foi possível parar o serviço para prosseguir com a Desinstalação!"), {},
                          this);
        // Gives up before the program is run, so the service stays installed.
        return;
    }
    RunServiceProgram(QStringLiteral("/uninstall"), QStringLiteral("Falha ao desinstalar o serviço."));
}
