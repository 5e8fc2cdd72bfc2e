// Tollbeck's window with doubles for the service calls, the service's
// program and the message boxes, driven offscreen.
#include "Dialogs.h"
#include "ServiceTestHost.h"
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

// The window looks for the installed service by the display name, and asks whether it runs, starts
// and stops it by the service name. The logged calls below tell the two apart.
const QString kDisplayName = QStringLiteral("Serviço de Exemplo da Corbelle");
const QString kServiceName = QStringLiteral("ServicoExemploCorbelle");

// The service manager as the window sees it; every call is logged.
struct TFakeManager {
    bool Reachable = true;
    QString Reason;  // when not reachable
    bool Installed = false;
    bool Running = false;
    // These two choose what the next start or stop answers. The functions read them at call time,
    // so a test may change them between clicks.
    bool StartSucceeds = true;
    bool StopSucceeds = true;
    // Called before Running changes, so it sees the window in the middle of the operation.
    std::function<void()> DuringWait;  // runs inside start and stop
    QStringList Log;

    // The returned functions hold a pointer to this object, not a copy of its fields. Changing a
    // field is enough to change the window's next answer, but the object must stay where it is and
    // outlive the window.
    TServiceCalls Calls()
    {
        auto logged = [this](const char* call, const std::u16string& machine, const std::u16string& name) {
            // For a start on the local machine this gives "start(,ServicoExemploCorbelle)", with
            // nothing before the comma. The three values are filled in by a single arg() call, so
            // a percent sign inside a name is not taken for a placeholder.
            Log << QStringLiteral("%1(%2,%3)")
                       .arg(QLatin1String(call), QString::fromStdU16String(machine), QString::fromStdU16String(name));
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
            // A failed start changes nothing: a stopped service stays stopped and a running one
            // stays running.
            Running = Running || StartSucceeds;
            return StartSucceeds;
        };
        calls.StopServiceAndWait = [this, logged](const std::u16string& m, const std::u16string& n) {
            logged("stop", m, n);
            if (DuringWait)
                DuringWait();
            // The service goes on running only when the stop fails: true and not false gives true,
            // true and not true gives false.
            Running = Running && !StopSucceeds;
            return StopSucceeds;
        };
        calls.CanReachServiceManager = [this](const std::u16string& m, std::u16string& reason) {
            Log << QStringLiteral("reachable(%1)").arg(QString::fromStdU16String(m));
            // The reason is written on failure only; on success the caller's string is left as it
            // was.
            if (!Reachable)
                reason = Reason.toStdU16String();
            return Reachable;
        };
        return calls;
    }
};

// Records the programs run; Effect plays what the program would do, Result
// is how it ends.
class TRecordingRunner {
public:
    TfrmPrincipal::TProgramRunner Runner()
    {
        return [this](const QString& program, const QStringList& arguments) {
            Started.push_back({program, arguments});
            // Effect and Result are independent: a test can let the program fail while changing
            // the state, or succeed without touching it. Both are read at each run, so they can be
            // replaced between clicks.
            if (Effect)
                Effect(arguments);
            return Result;
        };
    }

    struct TStart {
        QString Program;
        QStringList Arguments;
    };
    std::vector<TStart> Started;
    std::function<void(const QStringList&)> Effect;
    TProgramRun Result{true, {}};
};

// Joins the window to a fake manager, a recording program runner, scripted dialogs and a temporary
// folder that stands for the place of the service's program. Tests set the fake's fields first,
// then call Show, or RefreshState if the window is already up, and compare the buttons and the
// log.
class Principal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // The program's runs go into the manager's log too, beside the service calls and the
        // pauses, so a single list shows the order of everything the window did.
        Program.Effect = [this](const QStringList& arguments) {
            Manager.Log << QStringLiteral("run %1").arg(arguments.join(' '));
            // The whole argument list must match; a run with other arguments is logged but leaves
            // the state alone.
            if (arguments == QStringList{"/install"})
                Manager.Installed = true;
            if (arguments == QStringList{"/uninstall"})
                Manager.Installed = false;
        };
    }

    void PlaceProgram()
    {
        // Opening for writing creates the file and the destructor closes it. An empty file will
        // do, as the window only looks for its presence and the recorder takes the place of
        // running it.
        QFile program(ProgramPath());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }

    QString ProgramPath() const { return Folder.filePath(QStringLiteral("Sablewick")); }

    // Everything is set before show(), which already reads the state. Manager fields and the
    // program file should therefore be prepared before this call, or a RefreshState must follow.
    void Show()
    {
        Form = CreateForm<TfrmPrincipal>();
        Form->SetServiceCalls(Manager.Calls());
        Form->SetProgramRunner(Program.Runner());
        // No time passes. The pause is logged with its length, and DuringPause lets a test look at
        // the window while it would be waiting.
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
        // A wrong name or widget type gives null and is reported with the name. The default type
        // QWidget is enough where only the geometry matters.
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
    QString Motivo() const { return Child<QLabel>("lblMotivo")->text(); }

    // Answers the next question and clicks.
    void Click(const char* button, TModalResult answer)
    {
        // The answer must be queued first, because click() runs the whole handler, dialogs
        // included, before it returns.
        Dialogs.Answer(answer);
        Child<QPushButton>(button)->click();
    }

    QTemporaryDir Folder;
    TFakeManager Manager;
    TRecordingRunner Program;
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogGuard{Dialogs};
    std::function<void()> DuringPause;
    // Declared last and so destroyed first: its hooks point into Manager, Program and this
    // fixture, and its dialogs go to the object above.
    std::unique_ptr<TfrmPrincipal> Form;
};

TEST_F(Principal, WindowIsSmallFixedAndCentred)
{
    // Created without Show(), so that the window can be examined before any state has been read.
    Form = CreateForm<TfrmPrincipal>();
    EXPECT_EQ(Form->windowTitle(), "Tollbeck");
    EXPECT_EQ(Form->size(), QSize(398, 91));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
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
    // One pixel of difference is allowed, because QRect::center() works in whole pixels and rounds
    // a centre that falls between two.
    EXPECT_LE((Form->frameGeometry().center() - centre).manhattanLength(), 1);
}

TEST_F(Principal, ComponentsShowTheirTextsInsideTheWindow)
{
    Show();
    const std::pair<const char*, const char*> texts[] = {
        {"Label1", "Nome do Serviço:"},
        {"Label3", "Em execução:"},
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
        {"btnInstalar", "Instalar"},
        {"btnIniciar", "Iniciar"},
        {"btnParar", "Parar"},
        {"btnDesinstalar", "Desinstalar"},
    };
    // Starts as a null rectangle, which intersects nothing, so the first button passes. After that
    // each button is compared with the one before it.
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
    // Needed for the third entry: the window asks whether the service runs only once it knows that
    // it is installed.
    Manager.Installed = true;
    Form->RefreshState();
    EXPECT_EQ(Manager.Log,
              (QStringList{"reachable()", "installed(," + kDisplayName + ")", "running(," + kServiceName + ")"}));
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
    // The first case has the service installed and running while its program is missing, so it
    // shows that the missing file outweighs whatever the manager would say.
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
        // The file is removed or put back to suit the case, so the cases do not depend on their
        // order.
        if (!c.ProgramPresent)
            QFile::remove(ProgramPath());
        else if (!QFile::exists(ProgramPath()))
            PlaceProgram();
        Manager.Installed = c.Installed;
        Manager.Running = c.Running;
        // Cleared right before the refresh, so the check on an unasked manager covers this case
        // alone.
        Manager.Log.clear();
        Form->RefreshState();
        EXPECT_EQ(ProgramLabel(), QString::fromUtf8(c.Label));
        EXPECT_EQ(Light(), c.Green ? TfrmPrincipal::clGreen : TfrmPrincipal::clRed);
        EXPECT_EQ(EnabledButtons(), c.Enabled);
        EXPECT_TRUE(Motivo().isEmpty());
        if (!c.ProgramPresent) {
            EXPECT_TRUE(Manager.Log.isEmpty()) << "the manager is not asked without the program";
        }
    }
}

TEST_F(Principal, DanglingLinkIsNoProgram)
{
    // The link's target is never created, so the name is there in the folder but leads to no file.
    ASSERT_TRUE(QFile::link(Folder.filePath("gone"), ProgramPath()));
    // With a program in place this state would enable buttons, so their absence below is due to
    // the link.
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

// Installed and Running are chosen so that the button under test is enabled; a click on a disabled
// button would ask nothing.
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
        // Forgets the messages of the previous case, so that exactly one is expected after the
        // click.
        Dialogs.Reset();
        Manager.Log.clear();

        Click(c.Button, TModalResult::mrNo);
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        const TMessageRequest& asked = Dialogs.Asked().front();
        EXPECT_EQ(asked.Text, QString::fromUtf8(c.Question));
        EXPECT_EQ(asked.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(asked.Buttons, TMsgDlgButtons::mbYesNo);
        // An empty log also means that no program ran, no pause was made and the state was not
        // read again.
        EXPECT_TRUE(Manager.Log.isEmpty()) << Manager.Log.join("; ").toStdString();
        EXPECT_TRUE(Program.Started.empty());
        EXPECT_EQ(EnabledButtons(), before);
    }
}

TEST_F(Principal, InstallRunsTheProgramPausesAndRefreshes)
{
    PlaceProgram();
    Show();
    Manager.Log.clear();
    Click("btnInstalar", TModalResult::mrYes);

    ASSERT_EQ(Program.Started.size(), 1u);
    EXPECT_EQ(Program.Started[0].Program, ProgramPath());
    EXPECT_EQ(Program.Started[0].Arguments, QStringList{"/install"});
    // The pause lies between the program's end and the new reading of the state. "running" is
    // asked here because the recorded run has just set Installed to true.
    EXPECT_EQ(Manager.Log, (QStringList{"run /install", "pause 2000", "reachable()", "installed(," + kDisplayName + ")",
                                        "running(," + kServiceName + ")"}));
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    EXPECT_EQ(Dialogs.Unexpected(), 0);
}

TEST_F(Principal, StartAndStopChangeTheLight)
{
    PlaceProgram();
    Manager.Installed = true;
    Show();
    // The fake starts and stops successfully by default, so each click flips Running and the
    // refresh after it changes the light and the buttons.
    Click("btnIniciar", TModalResult::mrYes);
    EXPECT_EQ(Light(), TfrmPrincipal::clGreen);
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnParar", "btnDesinstalar"}));
    Click("btnParar", TModalResult::mrYes);
    EXPECT_EQ(Light(), TfrmPrincipal::clRed);
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    // Only the two questions were asked: no warning.
    EXPECT_EQ(Dialogs.Asked().size(), 2u);
    EXPECT_EQ(Dialogs.Unexpected(), 0);
    // Start and stop work through the service calls alone.
    EXPECT_TRUE(Program.Started.empty());
}

TEST_F(Principal, UninstallStopsTheServiceFirst)
{
    PlaceProgram();
    Manager.Installed = true;
    Manager.Running = true;
    Show();
    Manager.Log.clear();
    Click("btnDesinstalar", TModalResult::mrYes);
    // The stop must come before the program runs. The list ends at "installed" because the run has
    // set it to false, so the window no longer asks whether the service runs.
    EXPECT_EQ(Manager.Log, (QStringList{"stop(," + kServiceName + ")", "run /uninstall", "pause 2000", "reachable()",
                                        "installed(," + kDisplayName + ")"}));
    ASSERT_EQ(Program.Started.size(), 1u);
    EXPECT_EQ(Program.Started[0].Arguments, QStringList{"/uninstall"});
    EXPECT_EQ(EnabledButtons(), QStringList{"btnInstalar"});
}

struct TFailureCase {
    const char* Button;
    bool Running;
    const char* Warning;
    // False for the uninstall whose stop was refused: it is given up at once and the state is not
    // read again.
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
    // With both set to false the fake keeps Running as the case set it, so a failed call cannot
    // change the state by itself.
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
        // Four entries are the failed call followed by the refresh's "reachable", "installed" and
        // "running"; one entry is the refused stop alone.
        EXPECT_EQ(Manager.Log.size(), c.Refreshes ? 4 : 1) << Manager.Log.join("; ").toStdString();
        // For the uninstall this matters most: the program must not remove a service that could
        // not be stopped.
        EXPECT_TRUE(Program.Started.empty());
    }
}

TEST_F(Principal, WaitsShowTheWaitCursorAndKeepTheWindowOpen)
{
    struct TSeen {
        bool Busy = false;
        bool WaitCursor = false;
        // Begins as true, the failing value, so only an actual refusal by close() lets the check
        // below pass.
        bool Closed = true;
    };
    std::vector<TSeen> seen;
    auto look = [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        // The values are evaluated from left to right, so Busy and the cursor are read before the
        // attempt to close. close() returns false when the window refuses.
        seen.push_back({Form->Busy(), cursor && cursor->shape() == Qt::WaitCursor, Form->close()});
    };
    Manager.DuringWait = look;
    DuringPause = look;
    PlaceProgram();
    Manager.Installed = true;
    Show();
    Click("btnIniciar", TModalResult::mrYes);      // a start
    // The start has left the service running, so this click stops it and then pauses after the
    // program. With the start before it, that makes the three looks expected below.
    Click("btnDesinstalar", TModalResult::mrYes);  // a stop, then the pause

    ASSERT_EQ(seen.size(), 3u);
    for (const TSeen& s : seen) {
        EXPECT_TRUE(s.Busy);
        EXPECT_TRUE(s.WaitCursor);
        EXPECT_FALSE(s.Closed);
    }
    EXPECT_FALSE(Form->Busy());
    // The wait cursor sits on a stack of overrides; null means that each one set was also taken
    // off.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Form->isVisible());
    // The refusal ends with the wait: the idle window closes as usual.
    EXPECT_TRUE(Form->close());
}

TEST_F(Principal, UnreachableManagerShowsWhyBelowTheLightAndOffersNothing)
{
    const QString reason = QStringLiteral(
        "barramento de sessão inacessível (Failed to connect to socket "
        "/run/user/1000/bus: No such file or directory)");
    PlaceProgram();
    Manager.Reachable = false;
    Manager.Reason = reason;
    // What a listing would never say without a manager: it is not asked.
    Manager.Installed = true;
    Manager.Running = true;
    Show();

    EXPECT_EQ(Motivo(), QStringLiteral("Gerenciador de serviços indisponível: ") + reason);
    EXPECT_EQ(ProgramLabel(), QStringLiteral("Sablewick"));
    EXPECT_EQ(Light(), TfrmPrincipal::clRed);
    EXPECT_TRUE(EnabledButtons().isEmpty());
    // One entry: the first display reads the state once, and a manager that cannot be reached is
    // asked nothing further.
    EXPECT_EQ(Manager.Log, QStringList{"reachable()"});

    // Under the light, all of it readable, above the buttons, inside the
    // window, which is centred with it.
    auto* motivo = Child<QLabel>("lblMotivo");
    const QRect light = Child("shpStatus")->geometry();
    EXPECT_GT(motivo->y(), light.bottom());
    // Together with the next check: the text spans at least the width of the light, on both sides.
    EXPECT_LE(motivo->x(), light.left());
    EXPECT_GE(motivo->geometry().right(), light.right());
    // heightForWidth gives the height the wrapped text needs at the label's present width, so a
    // smaller label would cut off lines.
    EXPECT_GE(motivo->height(), motivo->heightForWidth(motivo->width()));
    EXPECT_GT(motivo->height(), motivo->fontMetrics().height()) << "a long reason wraps";
    for (const char* name : {"Label1", "lblNomeServico", "Label3"})
        EXPECT_FALSE(Child(name)->geometry().intersects(motivo->geometry())) << name;
    for (const char* name : {"btnInstalar", "btnIniciar", "btnParar", "btnDesinstalar"}) {
        const QRect button = Child(name)->geometry();
        EXPECT_GT(button.top(), motivo->geometry().bottom()) << name;
        EXPECT_TRUE(Form->rect().contains(button)) << name;
    }
    EXPECT_TRUE(Form->rect().contains(motivo->geometry()));
    EXPECT_EQ(Form->width(), 398);
    // The window has grown to hold the reason but still cannot be resized, so both limits must
    // have moved with it.
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize());
    const QPoint centre = Form->screen()->availableGeometry().center();
    EXPECT_LE((Form->frameGeometry().center() - centre).manhattanLength(), 1);

    // Back to the usual window once the manager answers.
    Manager.Reachable = true;
    Form->RefreshState();
    EXPECT_TRUE(Motivo().isEmpty());
    EXPECT_EQ(Form->size(), QSize(398, 91));
    // The usual row of the buttons, which had moved down to make room for the reason.
    EXPECT_EQ(Child("btnParar")->y(), 60);
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnParar", "btnDesinstalar"}));

    // Without the program the manager is not asked, so there is no reason.
    Manager.Reachable = false;
    // Removed while the manager is unreachable: the missing program is noticed first, so the
    // reason is neither asked for nor shown.
    QFile::remove(ProgramPath());
    Manager.Log.clear();
    Form->RefreshState();
    EXPECT_TRUE(Motivo().isEmpty());
    EXPECT_TRUE(Manager.Log.isEmpty());
}

struct TProgramFailureCase {
    const char* Name;
    const char* Button;
    bool Installed;
    const char* ErrorOutput;
    const char* Warning;
    // The buttons expected once the state has been read again. The program changed nothing, so
    // they match the state before the click.
    QStringList EnabledAfter;
};

TEST_F(Principal, FailedProgramWarnsWithItsErrorOutput)
{
    // The warning is a fixed sentence, followed by a blank line and the program's error output.
    // With no output the sentence stands alone, without the blank line, as the second case shows.
    const TProgramFailureCase cases[] = {
        {"install",
         "btnInstalar",
         false,
         "Sablewick: cannot write the unit\nsecond line",
         "Falha ao instalar o serviço.\n\nSablewick: cannot write the unit\nsecond line",
         {"btnInstalar"}},
        {"install, nothing said", "btnInstalar", false, "", "Falha ao instalar o serviço.", {"btnInstalar"}},
        {"uninstall",
         "btnDesinstalar",
         true,
         "Sablewick: the service is still installed",
         "Falha ao desinstalar o serviço.\n\nSablewick: the service is still installed",
         {"btnIniciar", "btnDesinstalar"}},
    };
    PlaceProgram();
    Show();
    // The program fails and changes nothing.
    Program.Effect = [this](const QStringList& arguments) {
        Manager.Log << QStringLiteral("run %1").arg(arguments.join(' '));
    };
    for (const TProgramFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set for each case after Show; the runner reads Result when it is called, so the window
        // needs no new runner.
        Program.Result = TProgramRun{false, QString::fromUtf8(c.ErrorOutput)};
        Manager.Installed = c.Installed;
        Form->RefreshState();
        Dialogs.Reset();
        Manager.Log.clear();

        Click(c.Button, TModalResult::mrYes);
        ASSERT_EQ(Dialogs.Asked().size(), 2u);
        const TMessageRequest& warning = Dialogs.Asked().back();
        EXPECT_EQ(warning.Text, QString::fromUtf8(c.Warning));
        EXPECT_EQ(warning.Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(warning.Buttons, TMsgDlgButtons::mbOK);
        // Still the pause, and the state read again.
        const QString run = QStringLiteral("run ") + (c.Installed ? "/uninstall" : "/install");
        ASSERT_TRUE(Manager.Log.contains(run)) << Manager.Log.join("; ").toStdString();
        // Searches for the run, since an uninstall may log other calls ahead of it, and then
        // compares three entries: the run, the pause and the start of the refresh. A failed
        // program thus gets the same follow-up as a successful one.
        EXPECT_EQ(Manager.Log.mid(Manager.Log.indexOf(run), 3), (QStringList{run, "pause 2000", "reachable()"}));
        EXPECT_EQ(EnabledButtons(), c.EnabledAfter);
        // The window must leave its busy state after a failure too, or it would refuse to be
        // closed.
        EXPECT_FALSE(Form->Busy());
    }
}

TEST(PrincipalRun, ProgramsRunToTheirEndAndTellHowTheyFared)
{
    struct TCase {
        const char* Name;
        QString Program;
        QStringList Arguments;
        bool Succeeded;
        const char* InErrorOutput;  // empty: no error output at all
        bool SaysWhy;               // an error output, whatever its words
    };
    const QString sample = QString::fromStdString(tollbeck::test::SampleProgram().string());
    // The cases tell a bad exit code from a program that never started. The first may come with no
    // words at all, while the second must bring an error output although no program ran to write
    // one.
    const TCase cases[] = {
        {"exit code 0", QStringLiteral("/bin/true"), {}, true, "", false},
        {"exit code 1", QStringLiteral("/bin/false"), {}, false, "", false},
        {"complaint on error output", sample, {QStringLiteral("/bogus")}, false, "usage:", true},
        {"no such program", QStringLiteral("/nonexistent/Sablewick"), {QStringLiteral("/install")}, false, "", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TProgramRun run = TfrmPrincipal::RunWithoutUserInput(c.Program, c.Arguments);
        EXPECT_EQ(run.Succeeded, c.Succeeded);
        // SaysWhy decides whether there must be an output; its wording is left to the check on the
        // next line.
        EXPECT_EQ(run.ErrorOutput.isEmpty(), !c.SaysWhy) << run.ErrorOutput.toStdString();
        // contains() is true for an empty text, so cases without expected words pass here and are
        // judged by the other checks.
        EXPECT_TRUE(run.ErrorOutput.contains(QLatin1String(c.InErrorOutput))) << run.ErrorOutput.toStdString();
        // The output has no blanks or line ends around it, so it can go into a warning as it is.
        EXPECT_EQ(run.ErrorOutput, run.ErrorOutput.trimmed());
    }
}

TEST(PrincipalRun, EventsGoOnWhileTheProgramRuns)
{
    bool delivered = false;
    // A timer of 0 ms fires only when an event loop runs, and this test starts none itself. The
    // flag can therefore be set only if the call below handles events while it waits.
    QTimer::singleShot(0, [&] { delivered = true; });
    // Long enough for the event to be handled first.
    EXPECT_TRUE(TfrmPrincipal::RunWithoutUserInput(QStringLiteral("/bin/sleep"), {QStringLiteral("1")}).Succeeded);
    EXPECT_TRUE(delivered);
}

TEST(PrincipalPause, EventsGoOnDuringThePause)
{
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    // Even a pause of one millisecond has to handle the event that is already due.
    TfrmPrincipal::WaitWithoutUserInput(1);
    EXPECT_TRUE(delivered);
}

}  // namespace
