// The window over the real service calls and the real sample service: the
// four buttons end to end against the private manager, and what the window
// says on a machine where no manager can be reached.
#include "Dialogs.h"
#include "ServiceTestHost.h"
#include "uLibWinServices.h"
#include "uPrincipal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

using namespace tollbeck::test;

QString SampleFolder() { return QFileInfo(QString::fromStdString(SampleProgram().string())).absolutePath(); }

// The names come out in the fixed order install, start, stop, uninstall, whatever the layout, so
// expected lists must be written in that order.
QStringList EnabledButtons(const TfrmPrincipal& Form)
{
    QStringList names;
    for (const char* name : {"btnInstalar", "btnIniciar", "btnParar", "btnDesinstalar"}) {
        if (Form.findChild<QPushButton*>(QLatin1String(name))->isEnabled())
            names << QLatin1String(name);
    }
    return names;
}

// Clicks go through the window, the real service calls and the real sample program; only the
// message boxes and the pause are replaced. TearDown removes the sample service when a test ends
// before uninstalling it.
class LiveManagerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TManagerStatus& status = LiveManager();
        if (status.Skip)
            GTEST_SKIP() << status.Message;
        ASSERT_TRUE(status.Ready) << status.Message;
        Dialogs.SetDefaultAnswer(TModalResult::mrYes);
        Form = CreateForm<TfrmPrincipal>();
        // The requested milliseconds are noted and no time is spent, so a test can check the
        // pauses without waiting for them.
        Form->SetPause([this](int ms) { Pauses << ms; });
        // The real runner, watched: it waits for the program, so the state
        // read after the pause is final without waiting for time to pass.
        Form->SetProgramRunner([this](const QString& program, const QStringList& arguments) {
            Runs << arguments.join(' ');
            return TfrmPrincipal::RunWithoutUserInput(program, arguments);
        });
        // The hooks and the folder are set before show(), since the buttons already reflect the
        // state once the window is shown: the test below reads them without a refresh in between.
        Form->SetProgramFolder(SampleFolder());
        Form->show();
    }

    void TearDown() override
    {
        // The window goes first, while the dialogs and lists its hooks refer to are still there,
        // and before the service is taken away beneath it.
        Form.reset();
        if (LiveManager().Ready && QueryServiceState(u"", u"ServicoExemploCorbelle") != svStateUnknown) {
            StopServiceAndWait(u"", u"ServicoExemploCorbelle");
            RunProgram(SampleProgram(), "/uninstall");
        }
    }

    // The leading :: is needed because this member hides the free function of the same name.
    QStringList EnabledButtons() const { return ::EnabledButtons(*Form); }

    // click() runs the handler to its end before it returns, so the new state can be checked on
    // the next line. On a disabled button it does nothing.
    void Click(const char* name) { Form->findChild<QPushButton*>(QLatin1String(name))->click(); }

    TScriptedDialogService Dialogs;
    // Declared after Dialogs, so it is destroyed first and the service never refers to a dialog
    // object that is gone.
    TScopedService<TDialogService> DialogGuard{Dialogs};
    QStringList Runs;
    QList<int> Pauses;
    std::unique_ptr<TfrmPrincipal> Form;
};

TEST_F(LiveManagerWindow, InstallStartStopStartUninstall)
{
    // The enabled buttons trace the service's life: absent offers install; stopped offers start
    // and uninstall; running offers stop and uninstall.
    EXPECT_EQ(EnabledButtons(), QStringList{"btnInstalar"});
    EXPECT_TRUE(Form->findChild<QLabel*>(QStringLiteral("lblMotivo"))->text().isEmpty());

    Click("btnInstalar");
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    Click("btnIniciar");
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnParar", "btnDesinstalar"}));
    EXPECT_TRUE(IsServiceRunning(u"", u"ServicoExemploCorbelle"));
    Click("btnParar");
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    // Started once more so that the uninstall meets a running service.
    Click("btnIniciar");
    // Uninstalling a running service stops it first.
    Click("btnDesinstalar");
    EXPECT_EQ(EnabledButtons(), QStringList{"btnInstalar"});
    EXPECT_EQ(QueryServiceState(u"", u"ServicoExemploCorbelle"), svStateUnknown);

    // Only installing and uninstalling run the program; start and stop go straight to the service
    // calls. Hence two runs and one pause of 2000 ms for each.
    EXPECT_EQ(Runs, (QStringList{"/install", "/uninstall"}));
    EXPECT_EQ(Pauses, (QList<int>{2000, 2000}));
    // Five questions, no warning.
    EXPECT_EQ(Dialogs.Asked().size(), 5u);
}

#ifndef _WIN32
// No user manager at all: the window's own calls, the real runner and the
// sample service's real installer.
class NoManagerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(NoManager.Ready());
        Form = CreateForm<TfrmPrincipal>();
        // The pause is skipped altogether. Service calls and program runner stay the window's own
        // unless a test calls ManagerWentAway.
        Form->SetPause([](int) {});
        Form->SetProgramFolder(SampleFolder());
    }

    // The manager answered when the state was read and went away before
    // the click, so the button is there to be pressed.
    void ManagerWentAway(bool Installed)
    {
        // Only the window gets these canned answers. The sample program runs as a process of its
        // own and still finds no manager, so its install or uninstall fails for real.
        TServiceCalls calls;
        calls.CanReachServiceManager = [](const std::u16string&, std::u16string&) { return true; };
        calls.IsServiceInstalled = [Installed](const std::u16string&, const std::u16string&) { return Installed; };
        calls.IsServiceRunning = [](const std::u16string&, const std::u16string&) { return false; };
        calls.StartServiceAndWait = [](const std::u16string&, const std::u16string&) { return false; };
        // Stopping reports success because a refused stop would end the uninstall with a warning
        // of its own, before the program is run.
        calls.StopServiceAndWait = [](const std::u16string&, const std::u16string&) { return true; };
        Form->SetServiceCalls(calls);
    }

    // The last message shown. After a click that was answered yes and then failed, this is the
    // warning, as the question came before it.
    QString Warning() const { return Dialogs.Asked().empty() ? QString() : Dialogs.Asked().back().Text; }
    // A folder that does not exist gives an empty list as well, so "no unit file" holds whether or
    // not the installer created the folder.
    QStringList UnitFolderFiles() const
    {
        return QDir(QString::fromStdString(NoManager.UnitFolder().string())).entryList(QDir::Files);
    }

    // Declared first, so it is in place before the window is created and outlasts it.
    TNoServiceManager NoManager;
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogGuard{Dialogs};
    std::unique_ptr<TfrmPrincipal> Form;
};

TEST_F(NoManagerWindow, SaysWhyTheManagerIsUnavailable)
{
    Form->show();
    // Only the beginning is compared: what follows the parenthesis is the bus's own message, which
    // can differ between machines.
    EXPECT_TRUE(Form->findChild<QLabel*>(QStringLiteral("lblMotivo"))
                    ->text()
                    .startsWith(QStringLiteral("Gerenciador de serviços indisponível: barramento de sessão "
                                               "inacessível (")));
    EXPECT_TRUE(EnabledButtons(*Form).isEmpty());
    EXPECT_EQ(Form->findChild<TShape*>(QStringLiteral("shpStatus"))->BrushColor(), TfrmPrincipal::clRed);
}

TEST_F(NoManagerWindow, FailedInstallWarnsWithTheInstallersWordsAndLeavesNoUnitFile)
{
    ManagerWentAway(false);
    Form->show();
    Dialogs.Answer(TModalResult::mrYes);
    Form->findChild<QPushButton*>(QStringLiteral("btnInstalar"))->click();

    // The question and the warning both count as asked, so one click with a failure makes two.
    ASSERT_EQ(Dialogs.Asked().size(), 2u);
    EXPECT_TRUE(Warning().startsWith(QStringLiteral("Falha ao instalar o serviço.\n\n"))) << Warning().toStdString();
    // These words come from the sample program's error output, which shows that the window passes
    // it on to the user.
    EXPECT_TRUE(Warning().contains(QStringLiteral("it was not installed"))) << Warning().toStdString();
    EXPECT_TRUE(UnitFolderFiles().isEmpty()) << UnitFolderFiles().join(' ').toStdString();
}

TEST_F(NoManagerWindow, FailedUninstallWarnsAndKeepsTheUnitFile)
{
    // The unit file is written by hand, since with no manager an install would leave none to keep.
    std::filesystem::create_directories(NoManager.UnitFolder());
    QFile unit(QString::fromStdString((NoManager.UnitFolder() / "ServicoExemploCorbelle.service").string()));
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write("[Unit]\nDescription=kept\n");
    // Closing flushes the text to disk before the uninstaller can look at it, and lets the same
    // QFile be opened again for reading below.
    unit.close();
    ManagerWentAway(true);
    Form->show();
    Dialogs.Answer(TModalResult::mrYes);
    Form->findChild<QPushButton*>(QStringLiteral("btnDesinstalar"))->click();

    ASSERT_EQ(Dialogs.Asked().size(), 2u);
    EXPECT_TRUE(Warning().startsWith(QStringLiteral("Falha ao desinstalar o serviço.\n\n"))) << Warning().toStdString();
    EXPECT_TRUE(Warning().contains(QStringLiteral("still installed"))) << Warning().toStdString();
    // Both the name and the bytes are compared, so a file that was deleted and written afresh with
    // other contents would be noticed.
    EXPECT_EQ(UnitFolderFiles(), QStringList{"ServicoExemploCorbelle.service"});
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    EXPECT_EQ(unit.readAll(), QByteArray("[Unit]\nDescription=kept\n"));
}
#endif

}  // namespace
