// The live tests' manager here: a private systemd --user in a cgroup of its
// own and a private mount namespace (isolated-systemd.sh), with its folders
// and bus in a temporary folder, stopped when the test program ends.
#ifndef _WIN32

#include "ServiceTestHost.h"

#include <gtest/gtest.h>

#include <QString>

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

// Runs programs with posix_spawn and builds the test host's services on that. The first
// LiveManager call starts the manager, points this process's environment at it and keeps the
// outcome; RegisterService and RemoveService then edit unit files in its folder and reload it. The
// environment variables are the shared state: children inherit them, so they must be set before a
// program is spawned. TNoServiceManager swaps the same variables for a while and puts them back.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace tollbeck::test {
namespace {

std::string Utf8(const std::u16string& Text) { return QString::fromStdU16String(Text).toStdString(); }

// Starts a program (never through a shell). OutputFd, when given, receives
// its output, and its complaints go to ErrorFd, or are dropped.
std::optional<pid_t> Spawn(std::vector<std::string> Arguments, int OutputFd = -1, int ErrorFd = -1)
{
    // These pointers borrow the strings' own buffers; Arguments is a by-value copy, so they stay
    // writable and valid until the spawn call returns.
    std::vector<char*> argv;
    for (std::string& argument : Arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 does not carry close-on-exec, so the child keeps its output
    // although the callers open their descriptors with O_CLOEXEC.
    if (OutputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, OutputFd, STDOUT_FILENO);
    if (ErrorFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, ErrorFd, STDERR_FILENO);
    else if (OutputFd >= 0)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // A bare name such as systemctl is looked up in PATH. Passing environ hands the child the
    // variables as they are now, including those set by Start or Set.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return std::nullopt;
    return pid;
}

// Blocks until the child ends and reaps it. An exit with 1 gives 1; a child killed by a signal
// gives -1, the same as a failed wait.
int Wait(pid_t Pid)
{
    int status = 0;
    while (waitpid(Pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Run(std::vector<std::string> Arguments)
{
    const auto pid = Spawn(std::move(Arguments));
    return pid ? Wait(*pid) : -1;
}

// Runs a program and returns what it printed, without the final newline.
std::string Capture(std::vector<std::string> Arguments)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const auto pid = Spawn(std::move(Arguments), fds[1]);
    // The parent's copy of the write end has to go, or the read below would never see end of file.
    // If the spawn failed, this was the last copy and the output is simply empty.
    close(fds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Waiting comes after the reading: a child that fills the pipe would otherwise block, with
    // both sides waiting for each other.
    if (pid)
        Wait(*pid);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

bool IsCgroup2(const fs::path& Path)
{
    struct statfs info {};
    return statfs(Path.c_str(), &info) == 0 && info.f_type == CGROUP2_SUPER_MAGIC;
}

// Where cgroup v2 is mounted: beside the v1 controllers on a hybrid host,
// or as the whole hierarchy.
std::optional<fs::path> Cgroup2Root()
{
    // On a hybrid host the second path is not itself cgroup v2, so the first must match; on a pure
    // v2 host the first is normally absent and the second matches.
    for (const char* candidate : {"/sys/fs/cgroup/unified", "/sys/fs/cgroup"}) {
        if (IsCgroup2(candidate))
            return fs::path(candidate);
    }
    return std::nullopt;
}

class TIsolatedSystemd {
public:
    // Start runs in the body, not in an initialiser for FStatus: that member comes first, and the
    // later ones, such as FManager = 0, would then be initialised over what Start had stored.
    TIsolatedSystemd() { FStatus = Start(); }
    ~TIsolatedSystemd() { Stop(); }

    const TManagerStatus& Status() const { return FStatus; }
    const fs::path& UnitFolder() const { return FUnitFolder; }

private:
    TManagerStatus Start()
    {
        // Checked before anything is created, so a skipped start leaves the paths empty and Stop
        // has nothing to clean up.
        const auto root = Cgroup2Root();
        if (!root)
            return {false, true, "this machine offers no cgroup v2 hierarchy to confine a service manager in"};
        // mkdtemp writes the final name over the X's, hence an array and not a pointer to a
        // literal.
        char folder[] = "/tmp/tollbeck-systemd-XXXXXX";
        if (!mkdtemp(folder))
            return {false, false, "cannot create a temporary folder"};
        FState = folder;
        // The process id keeps test programs running at the same time apart: process 4321 gets
        // tollbeck-tests-4321.
        FCgroup = *root / ("tollbeck-tests-" + std::to_string(getpid()));
        FUnitFolder = FState / "config/systemd/user";

        // This process talks to the private manager from now on, and so do
        // the programs it starts (the sample service's installer).
        const fs::path runtime = FState / "runtime";
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (FState / "config").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (runtime / "bus").string()).c_str(), 1);
        unsetenv("TOLLBECK_SERVICE_MANAGER");

        // What the script and the manager say goes to a log, shown when
        // the start fails.
        FLog = FState / "manager.log";
        // If the log cannot be opened, log is -1, which Spawn takes as not given; the start goes
        // on without it.
        const int log = open(FLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const auto pid = Spawn({"/bin/sh", TOLLBECK_ISOLATED_SYSTEMD, FCgroup.string(), FState.string()}, log, log);
        if (log >= 0)
            close(log);
        if (!pid)
            return {false, false, "cannot run isolated-systemd.sh"};
        FManager = *pid;

        // Starting takes well under a second; the bound is for slow machines.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(FManager, &status, WNOHANG) == FManager) {
                // The child is already reaped here, and its id may be reused, so Stop must not
                // wait for it or kill it.
                FManager = 0;
                return {false, false, "the private systemd --user ended while starting: " + LogText()};
            }
            // Until the manager answers, this yields an empty or different text and the loop goes
            // round again. "degraded" also counts as up: the manager runs, though some unit
            // failed.
            const std::string state = Capture({"systemctl", "--user", "show", "-p", "SystemState", "--value"});
            if (state == "running" || state == "degraded") {
                fs::create_directories(FUnitFolder);
                return {true, false, {}};
            }
            std::this_thread::sleep_for(50ms);
        }
        // FManager stays set here, so Stop still ends the slow manager.
        return {false, false, "the private systemd --user did not start within 30 s: " + LogText()};
    }

    std::string LogText() const
    {
        std::ifstream log(FLog);
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // The manager's start-up chatter is long; the end says what failed.
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

    void Stop()
    {
        if (FManager > 0) {
            // This asks the manager to end; the loop then polls for up to 400 x 50 ms, about 20 s,
            // before killing it. Both ways reap the child.
            Run({"systemctl", "--user", "exit"});
            bool ended = false;
            for (int i = 0; i < 400 && !ended; ++i) {
                int status = 0;
                ended = waitpid(FManager, &status, WNOHANG) == FManager;
                if (!ended)
                    std::this_thread::sleep_for(50ms);
            }
            if (!ended) {
                kill(FManager, SIGKILL);
                Wait(FManager);
            }
        }
        // Leftover processes are killed before the state folder is deleted, since they may still
        // be using it.
        RemoveCgroup();
        std::error_code ignored;
        if (!FState.empty())
            fs::remove_all(FState, ignored);
    }

    // Ends what is left in the cgroup (all of it started from here), then
    // removes its folders from the deepest up.
    void RemoveCgroup()
    {
        std::error_code error;
        if (FCgroup.empty() || !fs::exists(FCgroup, error))
            return;
        // The walk lists a folder before its subfolders, so the reverse order below removes A/b/c,
        // then A/b, then A. A cgroup with child groups cannot be removed.
        std::vector<fs::path> folders{FCgroup};
        for (const auto& entry : fs::recursive_directory_iterator(FCgroup, error)) {
            if (entry.is_directory(error))
                folders.push_back(entry.path());
        }
        for (const fs::path& folder : folders) {
            std::ifstream procs(folder / "cgroup.procs");
            for (pid_t pid; procs >> pid;)
                kill(pid, SIGKILL);
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            // A killed process takes a moment to leave its cgroup, and rmdir fails with EBUSY
            // until then. The retries last about 1 s per folder; another error ends them at once.
            for (int i = 0; i < 100 && rmdir(it->c_str()) != 0 && errno == EBUSY; ++i)
                std::this_thread::sleep_for(10ms);
        }
    }

    TManagerStatus FStatus;
    fs::path FState;
    fs::path FCgroup;
    fs::path FUnitFolder;
    fs::path FLog;
    // Zero means there is no child to stop; a positive value is a child not yet reaped.
    pid_t FManager = 0;
};

// The manager outlives every test and is stopped when the tests are done.
class TManagerEnvironment : public ::testing::Environment {
public:
    // Destroying the object runs Stop. If no test asked for the manager, the pointer is null and
    // nothing happens.
    void TearDown() override { Manager().reset(); }

    static std::unique_ptr<TIsolatedSystemd>& Manager()
    {
        static std::unique_ptr<TIsolatedSystemd> manager;
        return manager;
    }
};

// The initialiser registers the environment before main runs the tests; googletest takes ownership
// of the object, so it is not deleted here.
const bool kEnvironmentRegistered = (::testing::AddGlobalTestEnvironment(new TManagerEnvironment), true);

}  // namespace

// A failed start is kept too, so later calls return the same status at once instead of trying
// again for up to 30 s. The reference holds until TearDown.
const TManagerStatus& LiveManager()
{
    auto& manager = TManagerEnvironment::Manager();
    if (!manager)
        manager = std::make_unique<TIsolatedSystemd>();
    return manager->Status();
}

fs::path SampleProgram() { return TOLLBECK_SAMPLE_PROGRAM; }

int RunProgram(const fs::path& Program, const std::string& Argument)
{
    std::vector<std::string> arguments{Program.string()};
    // An empty Argument adds nothing, so the program sees no argument rather than an empty one.
    if (!Argument.empty())
        arguments.push_back(Argument);
    return Run(std::move(arguments));
}

bool RegisterService(const std::u16string& Name, const std::u16string& DisplayName, const fs::path& Program)
{
    auto& manager = TManagerEnvironment::Manager();
    if (!manager)
        return false;
    // Type=exec: the start counts only once the program really runs.
    std::ofstream unit(manager->UnitFolder() / (Utf8(Name) + ".service"));
    unit << "[Unit]\nDescription=" << Utf8(DisplayName) << "\n\n[Service]\nType=exec\nExecStart=" << Program.string()
         << "\n";
    // The text must be in the file before the manager rereads its units. A failed open shows up
    // here as well, because the stream stays in its failed state.
    if (!unit.flush())
        return false;
    return Run({"systemctl", "--user", "daemon-reload"}) == 0;
}

bool RemoveService(const std::u16string& Name)
{
    auto& manager = TManagerEnvironment::Manager();
    std::error_code error;
    // remove also returns false when there was no such unit file, and the reload is then left out.
    if (!manager || !fs::remove(manager->UnitFolder() / (Utf8(Name) + ".service"), error))
        return false;
    return Run({"systemctl", "--user", "daemon-reload"}) == 0;
}

TNoServiceManager::TNoServiceManager()
{
    char folder[] = "/tmp/tollbeck-no-manager-XXXXXX";
    // On failure FFolder stays empty, so Ready() is false, and the environment has not been
    // touched.
    if (!mkdtemp(folder))
        return;
    FFolder = folder;
    std::error_code error;
    fs::create_directories(FFolder / "runtime", error);
    fs::create_directories(FFolder / "config", error);
    Set("XDG_RUNTIME_DIR", (FFolder / "runtime").string());
    Set("XDG_CONFIG_HOME", (FFolder / "config").string());
    // Clearing the address is not enough alone: clients can fall back to a bus socket in
    // XDG_RUNTIME_DIR, which is why that points to an empty folder.
    Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    Set("TOLLBECK_SERVICE_MANAGER", std::nullopt);
}

TNoServiceManager::~TNoServiceManager()
{
    // Undone in reverse, so that a name set twice would end with its earliest saved value. Values
    // that Start had set come back too, and a live manager is reachable again.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
    std::error_code ignored;
    if (!FFolder.empty())
        fs::remove_all(FFolder, ignored);
}

void TNoServiceManager::Set(const char* Name, const std::optional<std::string>& Value)
{
    const char* old = std::getenv(Name);
    // The old value is copied before the change, since setenv or unsetenv may invalidate the
    // pointer from getenv. An unset variable is saved as nullopt, distinct from an empty one.
    FSaved.emplace_back(Name, old ? std::optional<std::string>(old) : std::nullopt);
    if (Value)
        setenv(Name, Value->c_str(), 1);
    else
        unsetenv(Name);
}

}  // namespace tollbeck::test

#endif  // !_WIN32
