// The window over the real service calls, the private manager and the real
// sample service: the four buttons end to end.
#include "Dialogs.h"
#include "ServiceTestHost.h"
#include "Shell.h"
#include "uLibWinServices.h"
#include "uPrincipal.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPushButton>

#include <memory>

namespace {

using namespace tollbeck::test;

// Runs the program to its end, so the state read after the pause is final
// without waiting for time to pass.
class TWaitingShell : public TShellService {
public:
    bool OpenDocument(const QString&) override { return false; }
    bool StartProgram(const QString& Program, const QStringList& Arguments, const QString&, qint64*) override
    {
        Runs << Arguments.join(' ');
        return RunProgram(Program.toStdString(), Arguments.value(0).toStdString()) == 0;
    }
    QStringList Runs;
};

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
        Form->SetPause([this](int ms) { Pauses << ms; });
        Form->SetProgramFolder(QFileInfo(QString::fromStdString(SampleProgram().string())).absolutePath());
        Form->show();
    }

    void TearDown() override
    {
        Form.reset();
        if (LiveManager().Ready && QueryServiceState(u"", u"ServicoExemploCorbelle") != svStateUnknown) {
            StopServiceAndWait(u"", u"ServicoExemploCorbelle");
            RunProgram(SampleProgram(), "/uninstall");
        }
    }

    QStringList EnabledButtons() const
    {
        QStringList names;
        for (const char* name : {"btnInstalar", "btnIniciar", "btnParar", "btnDesinstalar"}) {
            if (Form->findChild<QPushButton*>(QLatin1String(name))->isEnabled())
                names << QLatin1String(name);
        }
        return names;
    }

    void Click(const char* name) { Form->findChild<QPushButton*>(QLatin1String(name))->click(); }

    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogGuard{Dialogs};
    TWaitingShell Shell;
    TScopedService<TShellService> ShellGuard{Shell};
    QList<int> Pauses;
    std::unique_ptr<TfrmPrincipal> Form;
};

TEST_F(LiveManagerWindow, InstallStartStopStartUninstall)
{
    EXPECT_EQ(EnabledButtons(), QStringList{"btnInstalar"});

    Click("btnInstalar");
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    Click("btnIniciar");
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnParar", "btnDesinstalar"}));
    EXPECT_TRUE(IsServiceRunning(u"", u"ServicoExemploCorbelle"));
    Click("btnParar");
    EXPECT_EQ(EnabledButtons(), (QStringList{"btnIniciar", "btnDesinstalar"}));
    Click("btnIniciar");
    // Uninstalling a running service stops it first.
    Click("btnDesinstalar");
    EXPECT_EQ(EnabledButtons(), QStringList{"btnInstalar"});
    EXPECT_EQ(QueryServiceState(u"", u"ServicoExemploCorbelle"), svStateUnknown);

    EXPECT_EQ(Shell.Runs, (QStringList{"/install", "/uninstall"}));
    EXPECT_EQ(Pauses, (QList<int>{2000, 2000}));
    // Five questions, no warning.
    EXPECT_EQ(Dialogs.Asked().size(), 5u);
}

}  // namespace
