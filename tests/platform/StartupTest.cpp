// The planners' shared command line, and the one switch over the start-up
// tricks.
#include "Startup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// One switch setting, one trick, and whether that trick stays on under the setting. The setting
// names what is turned off, so a listed trick expects false.
struct TrickCase {
    const char* Setting;
    TStartupTrick Trick;
    bool On;
};

class StartupTrickTest : public ::testing::TestWithParam<TrickCase> {};

TEST_P(StartupTrickTest, TheSwitchTurnsOffAllOrTheNamedOnes)
{
    const TrickCase& c = GetParam();
    // The setting is printed in quotes so that blanks around it can be seen in a failure.
    EXPECT_EQ(StartupTrickOn(c.Trick, c.Setting), c.On)
        << '"' << c.Setting << "\" " << StartupTrickName(c.Trick).toStdString();
}

// "1" and "all" turn off each trick tried with them, whereas "0" leaves its trick on. Other
// settings are lists of names separated by commas, where letter case and blanks do not count:
// "heap, Rows" turns off stHeapWarmUp and stDirectRows but leaves stStyleIcons on.
INSTANTIATE_TEST_SUITE_P(Settings, StartupTrickTest,
                         ::testing::Values(TrickCase{"", TStartupTrick::stHeapWarmUp, true},
                                           TrickCase{"0", TStartupTrick::stDirectRows, true},
                                           TrickCase{"1", TStartupTrick::stHeapWarmUp, false},
                                           TrickCase{"1", TStartupTrick::stStyleIcons, false},
                                           TrickCase{" all ", TStartupTrick::stHeapWarmUp, false},
                                           TrickCase{"ALL", TStartupTrick::stDirectRows, false},
                                           TrickCase{"style", TStartupTrick::stStyleIcons, false},
                                           TrickCase{"style", TStartupTrick::stDirectRows, true},
                                           TrickCase{"heap, Rows", TStartupTrick::stDirectRows, false},
                                           TrickCase{"heap, Rows", TStartupTrick::stHeapWarmUp, false},
                                           TrickCase{"heap, Rows", TStartupTrick::stStyleIcons, true},
                                           // A name it does not know turns nothing off.
                                           TrickCase{"everything", TStartupTrick::stHeapWarmUp, true}));

// One argument list and the expected outcome. DataFolder is compared only for caRun, so error rows
// can leave it out even where DataGiven is true.
struct CommandLineCase {
    QStringList Arguments;
    TPlannerCommandLine::TAction Action;
    bool DataGiven;
    QString DataFolder;
    // Part of the text printed, for the actions that print one.
    QString Text;
};

// gtest finds this overload through the namespace of the case type, so it must stay beside it.
// Without it, a failing case would be shown as raw bytes.
void PrintTo(const CommandLineCase& Case, std::ostream* Out) { *Out << Case.Arguments.join(' ').toStdString(); }

// The application name and version belong to the whole process. They are fixed for the test, since
// the --version row expects "Planner 1.03", and put back afterwards so that other tests in the
// same run see their own values.
class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
protected:
    void SetUp() override
    {
        SavedName = QCoreApplication::applicationName();
        SavedVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationName(QStringLiteral("Planner"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.03"));
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(SavedName);
        QCoreApplication::setApplicationVersion(SavedVersion);
    }
    QString SavedName, SavedVersion;
};

TEST_P(CommandLineTest, ParsesTheSharedOptions)
{
    const CommandLineCase& c = GetParam();
    const TPlannerCommandLine line = ParsePlannerCommandLine(c.Arguments, QStringLiteral("A planner."));
    // The parser's text is attached because it holds the error message when a run was expected.
    EXPECT_EQ(line.Action, c.Action) << line.Text.toStdString();
    EXPECT_EQ(line.Options.DataGiven, c.DataGiven);
    if (c.Action == TPlannerCommandLine::caRun) {
        EXPECT_EQ(line.Options.DataFolder, c.DataFolder);
    }
    // A row without Text passes here whatever was printed, since each string contains the empty
    // one.
    EXPECT_TRUE(line.Text.contains(c.Text)) << line.Text.toStdString();
}

using A = TPlannerCommandLine;
// The first argument is the program's name, not a stray word. A final "--data" with nothing after
// it is an error with DataGiven false. "--data=" and a blank value count as given but are refused
// for lack of a folder. Options and words the parser does not know are errors as well, and the
// expected text makes sure the message names them.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(CommandLineCase{{"planner"}, A::caRun, false, {}, {}},
                      CommandLineCase{{"planner", "--data", "/tmp/a b"}, A::caRun, true, "/tmp/a b", {}},
                      CommandLineCase{{"planner", "--data=/tmp/a"}, A::caRun, true, "/tmp/a", {}},
                      // The last one given wins.
                      CommandLineCase{{"planner", "--data", "one", "--data=two"}, A::caRun, true, "two", {}},
                      CommandLineCase{{"planner", "--help"}, A::caHelp, false, {}, "--data <folder>"},
                      CommandLineCase{{"planner", "-h"}, A::caHelp, false, {}, "A planner."},
                      CommandLineCase{{"planner", "--version"}, A::caVersion, false, {}, "Planner 1.03"},
                      CommandLineCase{{"planner", "--data"}, A::caError, false, {}, "--data"},
                      CommandLineCase{{"planner", "--data="}, A::caError, true, {}, "needs a folder"},
                      CommandLineCase{{"planner", "--data", " "}, A::caError, true, {}, "needs a folder"},
                      CommandLineCase{{"planner", "--import", "x.ics"}, A::caError, false, {}, "import"},
                      CommandLineCase{{"planner", "stray"}, A::caError, false, {}, "stray"}));

}  // namespace
