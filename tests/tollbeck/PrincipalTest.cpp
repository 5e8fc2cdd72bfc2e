// Tollbeck's window with doubles for the service calls, the shell and the
// message boxes, driven offscreen.
#include "Dialogs.h"
#include "Shell.h"
#include "uPrincipal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

const QString kDisplayName = QStringLiteral("Serviço de Exemplo da Corbelle");
const QString kServiceName = QStringLiteral("ServicoExemploCorbelle");

// The service manager as the window sees it; every call is logged.
struct TFakeManager {
    bool Installed = false;
    bool Running = false;
    bool StartSucceeds = true;
    bool StopSucceeds = true;
    std::function<void()> DuringWait;  // runs inside start and stop
    QStringList Log;

    TServiceCalls Calls()
    {
        auto logged = [this](const char* call, const std::u16string& machine, const std::u16string& name) {
            Log << QStringLiteral("%1(%2,%3)").arg(QLatin1String(call), QString::fromStdU16String(machine),
                                                   QString::fromStdU16String(name));
        };
        TServiceCalls calls;
        calls.IsServiceInstalled = [this, logged](const std::u16string& m, const std::u16string& n) {
            logged("installed", m, n);
            return Installed;
        };
        calls.IsServiceRunning = [this, logged](const std::u16string& m, const std::u16string& n) {
            logged("running", m, n);
            return Running;
        };
        calls.StartServiceAndWait = [this, logged](const std::u16string& m, const std::u16string& n) {
            logged("start", m, n);
            if (DuringWait)
                DuringWait();
            Running = Running || StartSucceeds;
            return StartSucceeds;
        };
        calls.StopServiceAndWait = [this, logged](const std::u16string& m, const std::u16string& n) {
            logged("stop", m, n);
            if (DuringWait)
                DuringWait();
            Running = Running && !StopSucceeds;
            return StopSucceeds;
        };
        return calls;
    }
};

// Records the programs started; Effect plays what the program would do.
class TRecordingShell : public TShellService {
public:
    bool OpenDocument(const QString&) override { return false; }
    bool StartProgram(const QString& Program, const QStringList& Arguments, const QString& WorkingDirectory,
                      qint64*) override
    {
        Started.push_back({Program, Arguments, WorkingDirectory});
        if (Effect)
            Effect(Arguments);
        return true;
    }

    struct TStart {
        QString Program;
        QStringList Arguments;
        QString WorkingDirectory;
    };
    std::vector<TStart> Started;
    std::function<void(const QStringList&)> Effect;
};

class Principal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Shell.Effect = [this](const QStringList& arguments) {
            Manager.Log << QStringLiteral("shell %1").arg(arguments.join(' '));
            if (arguments == QStringList{"/install"})
                Manager.Installed = true;
            if (arguments == QStringList{"/uninstall"})
                Manager.Installed = false;
        };
    }

    void PlaceProgram()
    {
        QFile program(ProgramPath());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }

    QString ProgramPath() const { return Folder.filePath(QStringLiteral("Sablewick")); }

    void Show()
    {
        Form = CreateForm<TfrmPrincipal>();
        Form->SetServiceCalls(Manager.Calls());
        Form->SetPause([this](int ms) {
            Manager.Log << QStringLiteral("pause %1").arg(ms);
            if (DuringPause)
                DuringPause();
        });
        Form->SetProgramFolder(Folder.path());
        Form->show();
    }

    template <typename Widget = QWidget>
    Widget* Child(const char* name) const
    {
        auto* widget = Form->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QStringList EnabledButtons() const
    {
        QStringList names;
        for (const char* name : {"btnInstalar", "btnIniciar", "btnParar", "btnDesinstalar"}) {
            if (Child<QPushButton>(name)->isEnabled())
                names << QLatin1String(name);
        }
        return names;
    }

    QColor Light() const { return Child<TShape>("shpStatus")->BrushColor(); }
    QString ProgramLabel() const { return Child<QLabel>("lblNomeServico")->text(); }

    // Answers the next question and clicks.
    void Click(const char* button, TModalResult answer)
    {
        Dialogs.Answer(answer);
        Child<QPushButton>(button)->click();
    }

    QTemporaryDir Folder;
    TFakeManager Manager;
    TRecordingShell Shell;
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogGuard{Dialogs};
    TScopedService<TShellService> ShellGuard{Shell};
    std::function<void()> DuringPause;
    std::unique_ptr<TfrmPrincipal> Form;
};

TEST_F(Principal, WindowIsSmallFixedAndCentred)
{
    Form = CreateForm<TfrmPrincipal>();
    EXPECT_EQ(Form->windowTitle(), "Tollbeck");
    EXPECT_EQ(Form->size(), QSize(398, 91));
    EXPECT_EQ(Form->minimumSize(), QSize(398, 91));
    EXPECT_EQ(Form->maximumSize(), QSize(398, 91));
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Form->font().family(), "Tahoma");
    EXPECT_EQ(Form->font().pixelSize(), 11);
    // Disabled until the state is known.
    EXPECT_TRUE(EnabledButtons().isEmpty());

    Form->SetServiceCalls(Manager.Calls());
    Form->SetProgramFolder(Folder.path());
    Form->show();
    const QPoint centre = Form->screen()->availableGeometry().center();
    EXPECT_LE((Form->frameGeometry().center() - centre).manhattanLength(), 1);
}

TEST_F(Principal, ComponentsShowTheirTextsInsideTheWindow)
{
    Show();
    const std::pair<const char*, const char*> texts[] = {
        {"Label1", "Nome do Serviço:"}, {"Label3", "Em execução:"},
    };
    for (const auto& [name, text] : texts) {
        auto* label = Child<QLabel>(name);
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
        // The whole caption shows, left of the values.
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        EXPECT_LT(label->geometry().right(), Child("lblNomeServico")->x()) << name;
        EXPECT_LT(label->geometry().right(), Child("shpStatus")->x()) << name;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"btnInstalar", "Instalar"}, {"btnIniciar", "Iniciar"}, {"btnParar", "Parar"},
        {"btnDesinstalar", "Desinstalar"},
    };
    QRect previous;
    for (const auto& [name, text] : buttons) {
        auto* button = Child<QPushButton>(name);
        EXPECT_EQ(button->text(), QLatin1String(text));
        EXPECT_TRUE(Form->rect().contains(button->geometry())) << name;
        EXPECT_FALSE(button->geometry().intersects(previous)) << name;
        previous = button->geometry();
    }
    EXPECT_EQ(Child<TShape>("shpStatus")->size(), QSize(16, 16));
    for (const char* name : {"Label1", "lblNomeServico", "Label3", "shpStatus"})
        EXPECT_TRUE(Form->rect().contains(Child(name)->geometry())) << name;
}

TEST_F(Principal, FieldsNameTheServiceAndTheProgramBesideTollbeck)
{
    PlaceProgram();
    Show();
    EXPECT_EQ(Form->NomeServico(), kServiceName);
    EXPECT_EQ(Form->DescricaoServico(), kDisplayName);
    EXPECT_EQ(Form->ArquivoServico(), ProgramPath());
    // The local machine, the display name to find it, the service name to
    // ask whether it runs.
    Manager.Log.clear();
    Manager.Installed = true;
    Form->RefreshState();
    EXPECT_EQ(Manager.Log, (QStringList{"installed(," + kDisplayName + ")", "running(," + kServiceName + ")"}));
}

struct TStateCase {
    const char* Name;
    bool ProgramPresent;
    bool Installed;
    bool Running;
    const char* Label;
    bool Green;
    QStringList Enabled;
};

TEST_F(Principal, ShowsExactlyOneOfFourStates)
{
    const TStateCase cases[] = {
        {"program missing", false, true, true, "Arquivo não localizado!", false, {}},
        {"not installed", true, false, false, "Sablewick", false, {"btnInstalar"}},
        {"installed and stopped", true, true, false, "Sablewick", false, {"btnIniciar", "btnDesinstalar"}},
        {"installed and running", true, true, true, "Sablewick", true, {"btnParar", "btnDesinstalar"}},
    };
    PlaceProgram();
    Show();
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.ProgramPresent)
            QFile::remove(ProgramPath());
        else if (!QFile::exists(ProgramPath()))
            PlaceProgram();
        Manager.Installed = c.Installed;
        Manager.Running = c.Running;
        Manager.Log.clear();
        Form->RefreshState();
        EXPECT_EQ(ProgramLabel(), QString::fromUtf8(c.Label));
        EXPECT_EQ(Light(), c.Green ? TfrmPrincipal::clGreen : TfrmPrincipal::clRed);
        EXPECT_EQ(EnabledButtons(), c.Enabled);
        if (!c.ProgramPresent) {
            EXPECT_TRUE(Manager.Log.isEmpty()) << "the manager is not asked without the program";
        }
    }
}

TEST_F(Principal, DanglingLinkIsNoProgram)
{
    ASSERT_TRUE(QFile::link(Folder.filePath("gone"), ProgramPath()));
    Manager.Installed = true;
    Show();
    EXPECT_EQ(ProgramLabel(), QStringLiteral("Arquivo não localizado!"));
    EXPECT_TRUE(EnabledButtons().isEmpty());
}

struct TQuestionCase {
    const char* Button;
    bool Installed;
    bool Running;
    const char* Question;
};

const TQuestionCase kQuestions[] = {
    {"btnInstalar", false, false, "Deseja Realmente INSTALAR o Serviço?"},
    {"btnIniciar", true, false, "Deseja Realmente INICIAR o Serviço?"},
    {"btnParar", true, true, "Deseja Realmente PARAR o Serviço?"},
    {"btnDesinstalar", true, true, "Deseja Realmente DESINSTALAR o Serviço?"},
};

TEST_F(Principal, AnsweringNoChangesNothing)
{
    PlaceProgram();
    Show();
    for (const TQuestionCase& c : kQuestions) {
        SCOPED_TRACE(c.Button);
        Manager.Installed = c.Installed;
        Manager.Running = c.Running;
        Form->RefreshState();
        const QStringList before = EnabledButtons();
        Dialogs.Reset();
        Manager.Log.clear();

        Click(c.Button, TModalResult::mrNo);
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        const TMessageRequest& asked = Dialogs.Asked().front();
        EXPECT_EQ(asked.Text, QString::fromUtf8(c.Question));
        EXPECT_EQ(asked.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(asked.Buttons, TMsgDlgButtons::mbYesNo);
        EXPECT_TRUE(Manager.Log.isEmpty()) << Manager.Log.join("; ").toStdString();
        EXPECT_TRUE(Shell.Started.empty());
        EXPECT_EQ(EnabledButtons(), before);
    }
}

TEST_F(Principal, InstallRunsTheProgramPausesAndRefreshes)
{
    PlaceProgram();
    Show();
    Manager.Log.clear();
    Click("btnInstalar", TModalResult::mrYes);

    ASSERT_EQ(Shell.Started.size(), 1u);
    EXPECT_EQ(Shell.Started[0].Program, ProgramPath());
    EXPECT_EQ(Shell.Started[0].Arguments, QStringList{"/install"});
    EXPECT_TRUE(Shell.Started[0].WorkingDirectory.isEmpty());
    EXPECT_EQ(Manager.Log, (QStringList{"shell /install", "pause 2000", "installed(," + kDisplayName + ")",
                                        "running(," + kServiceName + ")"}));
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    EXPECT_EQ(Dialogs.Unexpected(), 0);
}

TEST_F(Principal, StartAndStopChangeTheLight)
{
    PlaceProgram();
    Manager.Installed = true;
    Show();
    Click("btnIniciar", TModalResult::mrYes);
    EXPECT_EQ(Light(), TfrmPrincipal::clGreen);
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnParar", "btnDesinstalar"}));
    Click("btnParar", TModalResult::mrYes);
    EXPECT_EQ(Light(), TfrmPrincipal::clRed);
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    // Only the two questions were asked: no warning.
    EXPECT_EQ(Dialogs.Asked().size(), 2u);
    EXPECT_EQ(Dialogs.Unexpected(), 0);
    EXPECT_TRUE(Shell.Started.empty());
}

TEST_F(Principal, UninstallStopsTheServiceFirst)
{
    PlaceProgram();
    Manager.Installed = true;
    Manager.Running = true;
    Show();
    Manager.Log.clear();
    Click("btnDesinstalar", TModalResult::mrYes);
    EXPECT_EQ(Manager.Log, (QStringList{"stop(," + kServiceName + ")", "shell /uninstall", "pause 2000",
                                        "installed(," + kDisplayName + ")"}));
    ASSERT_EQ(Shell.Started.size(), 1u);
    EXPECT_EQ(Shell.Started[0].Arguments, QStringList{"/uninstall"});
    EXPECT_EQ(EnabledButtons(), QStringList{"btnInstalar"});
}

struct TFailureCase {
    const char* Button;
    bool Running;
    const char* Warning;
    bool Refreshes;
};

TEST_F(Principal, FailedServiceCallsWarn)
{
    const TFailureCase cases[] = {
        {"btnIniciar", false, "Não foi possível iniciar o serviço!", true},
        {"btnParar", true, "Não foi possível parar o serviço!", true},
        {"btnDesinstalar", true, "Não foi possível parar o serviço para prosseguir com a Desinstalação!", false},
    };
    PlaceProgram();
    Manager.Installed = true;
    Manager.StartSucceeds = false;
    Manager.StopSucceeds = false;
    Show();
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Button);
        Manager.Running = c.Running;
        Form->RefreshState();
        Dialogs.Reset();
        Manager.Log.clear();

        Click(c.Button, TModalResult::mrYes);
        ASSERT_EQ(Dialogs.Asked().size(), 2u);
        const TMessageRequest& warning = Dialogs.Asked().back();
        EXPECT_EQ(warning.Text, QString::fromUtf8(c.Warning));
        EXPECT_EQ(warning.Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(warning.Buttons, TMsgDlgButtons::mbOK);
        EXPECT_EQ(Manager.Log.size(), c.Refreshes ? 3 : 1) << Manager.Log.join("; ").toStdString();
        EXPECT_TRUE(Shell.Started.empty());
    }
}

TEST_F(Principal, WaitsShowTheWaitCursorAndKeepTheWindowOpen)
{
    struct TSeen {
        bool Busy = false;
        bool WaitCursor = false;
        bool Closed = true;
    };
    std::vector<TSeen> seen;
    auto look = [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        seen.push_back({Form->Busy(), cursor && cursor->shape() == Qt::WaitCursor, Form->close()});
    };
    Manager.DuringWait = look;
    DuringPause = look;
    PlaceProgram();
    Manager.Installed = true;
    Show();
    Click("btnIniciar", TModalResult::mrYes);    // a start
    Click("btnDesinstalar", TModalResult::mrYes);  // a stop, then the pause

    ASSERT_EQ(seen.size(), 3u);
    for (const TSeen& s : seen) {
        EXPECT_TRUE(s.Busy);
        EXPECT_TRUE(s.WaitCursor);
        EXPECT_FALSE(s.Closed);
    }
    EXPECT_FALSE(Form->Busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->close());
}

TEST(PrincipalPause, EventsGoOnDuringThePause)
{
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    TfrmPrincipal::WaitWithoutUserInput(1);
    EXPECT_TRUE(delivered);
}

}  // namespace
