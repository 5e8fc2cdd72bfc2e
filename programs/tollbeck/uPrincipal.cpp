#include "uPrincipal.h"

#include "Dialogs.h"
#include "Shell.h"
#include "uLibWinServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {

#ifdef _WIN32
const QString kProgramFile = QStringLiteral("Sablewick.exe");
#else
const QString kProgramFile = QStringLiteral("Sablewick");
#endif

// Service calls always go to this machine.
const std::u16string kLocalMachine;

}  // namespace

TShape::TShape(QWidget* Parent) : QWidget(Parent) {}

void TShape::SetBrushColor(const QColor& Value)
{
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
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

TServiceCalls TServiceCalls::Local()
{
    return TServiceCalls{::IsServiceInstalled, ::IsServiceRunning, ::StartServiceAndWait, ::StopServiceAndWait};
}

// Marks the window busy with a wait cursor for as long as it lives.
class TfrmPrincipal::TBusyGuard {
public:
    explicit TBusyGuard(TfrmPrincipal& Form) : FForm(Form)
    {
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

TfrmPrincipal::TfrmPrincipal(TComponent* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("frmPrincipal"));
}

void TfrmPrincipal::WaitWithoutUserInput(int Milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPrincipal::CreateComponents()
{
    setWindowTitle(QStringLiteral("Tollbeck"));
    // A fixed single border with the system menu and minimize button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(398, 91);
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
    const int valueLeft = std::max(Label1->geometry().right(), Label3->geometry().right()) + 8;
    lblNomeServico = label("lblNomeServico", QString(), QRect(valueLeft, 12, width() - 8 - valueLeft, 16));

    shpStatus = new TShape(this);
    shpStatus->setObjectName(QStringLiteral("shpStatus"));
    shpStatus->setGeometry(valueLeft, 36, 16, 16);
    shpStatus->SetBrushColor(clRed);

    auto button = [this](const char* name, const QString& text, int left, void (TfrmPrincipal::*click)()) {
        auto* widget = new QPushButton(text, this);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(left, 60, 91, 25);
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
    if (!FCentred) {
        FCentred = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    FormShow();
}

void TfrmPrincipal::closeEvent(QCloseEvent* Event)
{
    // The waits run an event loop; the window must outlive them.
    if (FBusy) {
        Event->ignore();
        return;
    }
    TForm::closeEvent(Event);
}

void TfrmPrincipal::FormShow()
{
    FNomeServico = QStringLiteral("ServicoExemploCorbelle");
    FDescricaoServico = QStringLiteral("Serviço de Exemplo da Corbelle");
    const QString folder = FProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : FProgramFolder;
    FArquivoServico = QDir(folder).filePath(kProgramFile);
    RefreshState();
}

void TfrmPrincipal::RefreshState()
{
    for (QPushButton* button : {btnInstalar, btnIniciar, btnParar, btnDesinstalar})
        button->setEnabled(false);
    shpStatus->SetBrushColor(clRed);

    // exists() follows a link: a dangling one is no file.
    const QFileInfo program(FArquivoServico);
    if (!program.exists()) {
        lblNomeServico->setText(QStringLiteral("Arquivo não localizado!"));
        return;
    }
    lblNomeServico->setText(program.fileName());
    if (FServices.IsServiceInstalled(kLocalMachine, FDescricaoServico.toStdU16String())) {
        btnDesinstalar->setEnabled(true);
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

void TfrmPrincipal::RunServiceProgram(const QString& Switch)
{
    TBusyGuard busy(*this);
    // What the program does is seen in the state read after the pause.
    Shell().StartProgram(FArquivoServico, {Switch});
    FPause(PauseAfterProgramMs);
}

void TfrmPrincipal::btnInstalarClick()
{
    if (!Dialogs().Confirm(QStringLiteral("Deseja Realmente INSTALAR o Serviço?"), {}, this))
        return;
    RunServiceProgram(QStringLiteral("/install"));
    RefreshState();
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
    RefreshState();
}

void TfrmPrincipal::btnPararClick()
{
    if (!Dialogs().Confirm(QStringLiteral("Deseja Realmente PARAR o Serviço?"), {}, this))
        return;
    bool stopped = false;
    {
        TBusyGuard busy(*this);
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
        stopped = FServices.StopServiceAndWait(kLocalMachine, FNomeServico.toStdU16String());
    }
    if (!stopped) {
        Dialogs().Warning(QStringLiteral("Não foi possível parar o serviço para prosseguir com a Desinstalação!"),
                          {}, this);
        return;
    }
    RunServiceProgram(QStringLiteral("/uninstall"));
    RefreshState();
}
