// The six service calls against the machine's real service manager, with
// the sample service. The same body runs on both back ends.
#include "ServiceTestHost.h"
#include "uLibWinServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tollbeck::test;

const std::u16string kLocal;
// The first name is used to query, start and stop the service, the second to find it with
// IsServiceInstalled and in listings. Mixing them up makes a lookup fail even though the service
// exists.
const std::u16string kSampleName = u"ServicoExemploCorbelle";
const std::u16string kSampleDisplay = u"Servi\u00e7o de Exemplo da Corbelle";
const std::u16string kBrokenName = u"TollbeckTestBroken";

// Starts from an empty vector on each call, because the listing appends. The expectation inside
// makes a failed listing fail the test; otherwise it would pass for "not listed" where a caller
// expects false. The comparison is exact, letter case included.
bool Listed(unsigned Types, unsigned States, const std::u16string& DisplayName)
{
    std::vector<std::u16string> names;
    EXPECT_TRUE(ListServiceDisplayNames(kLocal, Types, States, names));
    return std::find(names.begin(), names.end(), DisplayName) != names.end();
}

// Each test starts with the sample service absent, and TearDown puts that back. The fixture shares
// its name with the function that reports the manager's status, so inside the class that function
// has to be called with its full namespace.
class LiveManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TManagerStatus& status = tollbeck::test::LiveManager();
        // Skip is looked at before Ready, so a machine that asks to be skipped does not count as a
        // failure. GTEST_SKIP returns from SetUp and the test body is not run.
        if (status.Skip)
            GTEST_SKIP() << status.Message;
        ASSERT_TRUE(status.Ready) << status.Message;
    }

    // Leaves no service of the tests behind, whatever failed.
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp skipped or failed, so the status has to be
        // checked again before the manager is used.
        if (!tollbeck::test::LiveManager().Ready)
            return;
        // Any state but svStateUnknown means the service is still registered. It is stopped first,
        // then its own program uninstalls it; RemoveService steps in when that program ends with a
        // code other than 0.
        if (QueryServiceState(kLocal, kSampleName) != svStateUnknown) {
            StopServiceAndWait(kLocal, kSampleName);
            if (RunProgram(SampleProgram(), "/uninstall") != 0)
                RemoveService(kSampleName);
        }
        if (QueryServiceState(kLocal, kBrokenName) != svStateUnknown)
            RemoveService(kBrokenName);
    }

    // Returns void because ASSERT_EQ leaves the function with a plain return. A failure therefore
    // ends Install only, and the calling test goes on.
    void Install() { ASSERT_EQ(RunProgram(SampleProgram(), "/install"), 0); }
};

TEST_F(LiveManager, ManagerCanBeReached)
{
    // The marker text shows that a successful call leaves the reason alone.
    std::u16string reason = u"untouched";
    EXPECT_TRUE(CanReachServiceManager(kLocal, reason));
    EXPECT_EQ(reason, u"untouched");
}

TEST_F(LiveManager, UnknownServiceHasNoStateAndCannotBeControlled)
{
    const std::u16string unknown = u"TollbeckNoSuchService";
    EXPECT_EQ(QueryServiceState(kLocal, unknown), svStateUnknown);
    EXPECT_FALSE(IsServiceRunning(kLocal, unknown));
    EXPECT_FALSE(StartServiceAndWait(kLocal, unknown));
    // Stopping an unknown service gives false, while stopping one that is already stopped gives
    // true, as the sample service's test below shows.
    EXPECT_FALSE(StopServiceAndWait(kLocal, unknown));
    EXPECT_FALSE(IsServiceInstalled(kLocal, u"Tollbeck No Such Service"));
}

TEST_F(LiveManager, SampleServiceInstallsStartsStopsAndUninstalls)
{
    EXPECT_FALSE(IsServiceInstalled(kLocal, kSampleDisplay));
    Install();
    EXPECT_TRUE(IsServiceInstalled(kLocal, kSampleDisplay));
    EXPECT_EQ(QueryServiceState(kLocal, kSampleName), svStopped);
    // Each state is checked with both filters, so a listing that ignored its filter would be
    // caught: a stopped service must be in the inactive list and missing from the active one.
    EXPECT_TRUE(Listed(svTypeWin32, svFilterInactive, kSampleDisplay));
    EXPECT_FALSE(Listed(svTypeWin32, svFilterActive, kSampleDisplay));

    // Asserted, because the running-state checks that follow mean nothing if the start failed.
    ASSERT_TRUE(StartServiceAndWait(kLocal, kSampleName));
    EXPECT_EQ(QueryServiceState(kLocal, kSampleName), svRunning);
    EXPECT_TRUE(IsServiceRunning(kLocal, kSampleName));
    EXPECT_TRUE(Listed(svTypeWin32, svFilterActive, kSampleDisplay));
    EXPECT_FALSE(Listed(svTypeWin32, svFilterInactive, kSampleDisplay));
    // A running service refuses to be started again.
    EXPECT_FALSE(StartServiceAndWait(kLocal, kSampleName));
    EXPECT_TRUE(IsServiceRunning(kLocal, kSampleName));

    ASSERT_TRUE(StopServiceAndWait(kLocal, kSampleName));
    EXPECT_EQ(QueryServiceState(kLocal, kSampleName), svStopped);
    EXPECT_FALSE(IsServiceRunning(kLocal, kSampleName));
    // The refused stop reports the service stopped.
    EXPECT_TRUE(StopServiceAndWait(kLocal, kSampleName));

    ASSERT_EQ(RunProgram(SampleProgram(), "/uninstall"), 0);
    EXPECT_FALSE(IsServiceInstalled(kLocal, kSampleDisplay));
    EXPECT_EQ(QueryServiceState(kLocal, kSampleName), svStateUnknown);
}

TEST_F(LiveManager, DisplayNameIsFoundInAnyLetterCase)
{
    Install();
    const std::u16string spellings[] = {
        kSampleDisplay,
        u"SERVI\u00c7O DE EXEMPLO DA CORBELLE",
        u"servi\u00e7o de exemplo da corbelle",
        u"sErVi\u00c7o De ExEmPlO dA cOrBeLlE",
    };
    for (const std::u16string& spelling : spellings)
        EXPECT_TRUE(IsServiceInstalled(kLocal, spelling));
    // Near misses: a plain c for the cedilla, a leading part of the name, and no name. The match
    // ignores case but not accents, and it takes the whole name.
    const std::u16string others[] = {u"Servico de Exemplo da Corbelle", u"Servi\u00e7o de Exemplo", u""};
    for (const std::u16string& other : others)
        EXPECT_FALSE(IsServiceInstalled(kLocal, other));
}

TEST_F(LiveManager, ListingAppendsAndHonoursTypes)
{
    Install();
    std::vector<std::u16string> names{u"already there"};
    ASSERT_TRUE(ListServiceDisplayNames(kLocal, svTypeWin32, svFilterAll, names));
    // Two is the least possible: the entry put in beforehand and the sample service. A listing
    // that cleared the vector would lose the first.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), u"already there");
    EXPECT_NE(std::find(names.begin(), names.end(), kSampleDisplay), names.end());
    // Kernel drivers (type 1) are never the sample service.
    EXPECT_FALSE(Listed(0x1, svFilterAll, kSampleDisplay));
}

TEST_F(LiveManager, OnlyTheDisplayNameMakesTheServiceInstalled)
{
    // The sample's service name is registered under another display name. Asking by service name
    // finds it stopped, yet the sample's display name counts as not installed, so the two lookups
    // are shown to be independent.
    ASSERT_TRUE(RegisterService(kSampleName, u"Another Sample Service", SampleProgram()));
    EXPECT_EQ(QueryServiceState(kLocal, kSampleName), svStopped);
    EXPECT_FALSE(IsServiceInstalled(kLocal, kSampleDisplay));
    EXPECT_TRUE(IsServiceInstalled(kLocal, u"Another Sample Service"));
    EXPECT_TRUE(RemoveService(kSampleName));
}

TEST_F(LiveManager, ServiceWhoseProgramIsMissingDoesNotStart)
{
    // The folder exists but the file does not. Registration still succeeds; the missing program
    // shows up only at the start, which returns false and leaves the service reported as stopped,
    // not unknown.
    ASSERT_TRUE(RegisterService(kBrokenName, u"Tollbeck Broken Test Service",
                                SampleProgram().parent_path() / "no-such-program.exe"));
    EXPECT_FALSE(StartServiceAndWait(kLocal, kBrokenName));
    EXPECT_EQ(QueryServiceState(kLocal, kBrokenName), svStopped);
    EXPECT_TRUE(RemoveService(kBrokenName));
}

#ifndef _WIN32
// systemd offers no remote managers: another machine is one that cannot be
// reached.
TEST_F(LiveManager, OtherMachineCannotBeReached)
{
    // With the service installed here, the unknown state below must come from the other machine's
    // name and not from a missing service.
    Install();
    const std::u16string other = u"elsewhere";
    EXPECT_EQ(QueryServiceState(other, kSampleName), svStateUnknown);
    EXPECT_FALSE(StartServiceAndWait(other, kSampleName));
    EXPECT_FALSE(StopServiceAndWait(other, kSampleName));
    std::vector<std::u16string> names;
    EXPECT_FALSE(ListServiceDisplayNames(other, svTypeWin32, svFilterAll, names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(IsServiceInstalled(other, kSampleDisplay));
    std::u16string reason;
    EXPECT_FALSE(CanReachServiceManager(other, reason));
    EXPECT_EQ(reason, u"o systemd s\u00f3 atende esta m\u00e1quina");
}

// The setting sends the calls to the machine's manager, which does not know
// the sample service installed for the user.
TEST_F(LiveManager, SettingChoosesTheSystemManager)
{
    Install();
    ASSERT_TRUE(IsServiceInstalled(kLocal, kSampleDisplay));
    // The setting is read anew by later calls, so it can be switched within one process. Both
    // answers are stored and the setting removed before anything is checked: were it left on,
    // TearDown would be told svStateUnknown and would leave the sample service installed.
    setenv("TOLLBECK_SERVICE_MANAGER", "system", 1);
    const unsigned state = QueryServiceState(kLocal, kSampleName);
    const bool installed = IsServiceInstalled(kLocal, kSampleDisplay);
    unsetenv("TOLLBECK_SERVICE_MANAGER");
    EXPECT_EQ(state, svStateUnknown);
    EXPECT_FALSE(installed);
    // The same question after the setting is gone finds the service again, so the answers above
    // came from the setting.
    EXPECT_TRUE(IsServiceInstalled(kLocal, kSampleDisplay));
}

// Where no user manager can be reached, every call fails quietly and the
// reason says what is missing.
TEST(UnreachableManager, CallsFailAndTheReasonSaysWhy)
{
    struct TCase {
        const char* Name;
        bool RuntimeFolder;
        std::u16string Reason;  // the reason, or its beginning when Prefix
        bool Prefix;
    };
    const TCase cases[] = {
        {"no bus address at all", false,
         u"sem barramento de sess\u00e3o do usu\u00e1rio (DBUS_SESSION_BUS_ADDRESS e XDG_RUNTIME_DIR n\u00e3o "
         u"definidos)",
         false},
        {"no bus at the address", true, u"barramento de sess\u00e3o inacess\u00edvel (", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared inside the loop, so each case has its own and it is destroyed before the next
        // case begins.
        TNoServiceManager noManager;
        ASSERT_TRUE(noManager.Ready());
        if (!c.RuntimeFolder)
            unsetenv("XDG_RUNTIME_DIR");
        std::u16string reason;
        EXPECT_FALSE(CanReachServiceManager(kLocal, reason));
        if (c.Prefix) {
            EXPECT_EQ(reason.substr(0, c.Reason.size()), c.Reason);
            // The expected beginning ends with an opening parenthesis. A closing one alone would
            // add a single character, so asking for more than one extra makes sure there is text
            // between them.
            EXPECT_GT(reason.size(), c.Reason.size() + 1) << "the bus's own words follow";
        } else {
            EXPECT_EQ(reason, c.Reason);
        }
        EXPECT_EQ(QueryServiceState(kLocal, kSampleName), svStateUnknown);
        EXPECT_FALSE(StartServiceAndWait(kLocal, kSampleName));
        EXPECT_FALSE(StopServiceAndWait(kLocal, kSampleName));
        std::vector<std::u16string> names;
        EXPECT_FALSE(ListServiceDisplayNames(kLocal, svTypeWin32, svFilterAll, names));
        EXPECT_FALSE(IsServiceInstalled(kLocal, kSampleDisplay));
    }
}
#endif

}  // namespace
