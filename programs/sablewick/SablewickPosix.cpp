// The sample service as a systemd unit: "/install" writes the unit file
// beside the user's (or, with TOLLBECK_SERVICE_MANAGER=system, the
// machine's) units and reloads the manager.
#ifndef _WIN32

#include "Sablewick.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kDisplayName[] = "Servi\u00e7o de Exemplo da Corbelle";

bool SystemManager()
{
    const char* choice = std::getenv("TOLLBECK_SERVICE_MANAGER");
    return choice && std::strcmp(choice, "system") == 0;
}

fs::path UnitFolder()
{
    if (SystemManager())
        return "/etc/systemd/system";
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return fs::path(config) / "systemd/user";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config/systemd/user";
    return {};
}

fs::path UnitFile()
{
    const fs::path folder = UnitFolder();
    return folder.empty() ? folder : folder / (std::string(kServiceName) + ".service");
}

// One word of a unit's command line: quoted, with the characters that
// systemd would otherwise expand or unquote escaped.
std::string UnitWord(const std::string& Text)
{
    std::string word = "\"";
    for (const char c : Text) {
        switch (c) {
        case '\\': word += "\\\\"; break;
        case '"': word += "\\\""; break;
        case '%': word += "%%"; break;
        case '$': word += "$$"; break;
        default: word += c;
        }
    }
    return word + '"';
}

// Runs systemctl with these arguments (never through a shell) and waits;
// its complaints go to our error output unless Quiet.
bool Systemctl(std::vector<std::string> Arguments, bool Quiet = false)
{
    if (!SystemManager())
        Arguments.insert(Arguments.begin(), "--user");
    Arguments.insert(Arguments.begin(), "systemctl");
    std::vector<char*> argv;
    argv.reserve(Arguments.size() + 1);
    for (std::string& argument : Arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (Quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "systemctl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        if (!Quiet)
            std::fprintf(stderr, "Sablewick: cannot run systemctl: %s\n", std::strerror(error));
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Has the manager read its unit files again. When it cannot, the files are
// put back as they were, and the manager is asked once more (its failure
// was said already) in case the first request was carried out after all.
bool Reload(const std::function<void()>& Undo)
{
    if (Systemctl({"daemon-reload"}))
        return true;
    Undo();
    Systemctl({"daemon-reload"}, true);
    return false;
}

// Tells the manager how the service is doing (Type=notify).
void Notify(const char* Message)
{
    const char* socketPath = std::getenv("NOTIFY_SOCKET");
    if (!socketPath || !*socketPath)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(socketPath);
    if (length >= sizeof(address.sun_path))
        return;
    std::memcpy(address.sun_path, socketPath, length);
    if (address.sun_path[0] == '@')  // abstract socket
        address.sun_path[0] = '\0';
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sendto(fd, Message, std::strlen(Message), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
           static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length));
    close(fd);
}

}  // namespace

int InstallService()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path unitFile = UnitFile();
    if (error || unitFile.empty() || self.string().find('\n') != std::string::npos) {
        std::fprintf(stderr, "Sablewick: cannot tell where to install the service\n");
        return 1;
    }
    fs::create_directories(unitFile.parent_path(), error);
    // Written aside and renamed, so the manager never reads half a file.
    const fs::path temporary = unitFile.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "[Unit]\n"
            << "Description=" << kDisplayName << "\n\n"
            << "[Service]\n"
            << "Type=notify\n"
            << "ExecStart=" << UnitWord(self.string()) << "\n";
        if (!out.flush()) {
            const int cause = errno;
            out.close();
            fs::remove(temporary, error);
            std::fprintf(stderr, "Sablewick: cannot write %s: %s\n", temporary.c_str(), std::strerror(cause));
            return 1;
        }
    }
    // A unit file already there is kept aside until the manager has read
    // the new one, so a failed install leaves it as it was.
    const fs::path previous = unitFile.string() + ".old";
    const bool replaces = fs::exists(unitFile, error);
    if (replaces)
        fs::rename(unitFile, previous, error);
    if (!error)
        fs::rename(temporary, unitFile, error);
    if (error) {
        std::fprintf(stderr, "Sablewick: cannot write %s: %s\n", unitFile.c_str(), error.message().c_str());
        fs::remove(temporary, error);
        if (replaces)
            fs::rename(previous, unitFile, error);
        return 1;
    }
    const bool reloaded = Reload([&] {
        if (replaces)
            fs::rename(previous, unitFile, error);
        else
            fs::remove(unitFile, error);
    });
    if (!reloaded) {
        std::fprintf(stderr, "Sablewick: the service manager could not read the service; it was not installed\n");
        return 1;
    }
    if (replaces)
        fs::remove(previous, error);
    return 0;
}

int UninstallService()
{
    std::error_code error;
    const fs::path unitFile = UnitFile();
    if (unitFile.empty() || !fs::exists(unitFile, error)) {
        std::fprintf(stderr, "Sablewick: the service is not installed\n");
        return 1;
    }
    // Moved aside, not removed, until the manager has forgotten the service.
    const fs::path removed = unitFile.string() + ".removed";
    fs::rename(unitFile, removed, error);
    if (error) {
        std::fprintf(stderr, "Sablewick: cannot remove %s: %s\n", unitFile.c_str(), error.message().c_str());
        return 1;
    }
    if (!Reload([&] { fs::rename(removed, unitFile, error); })) {
        std::fprintf(stderr, "Sablewick: the service manager could not forget the service; it is still installed\n");
        return 1;
    }
    fs::remove(removed, error);
    return 0;
}

int RunService()
{
    // systemd names every service it starts; anyone else gets the usage.
    if (!std::getenv("INVOCATION_ID")) {
        std::fprintf(stderr, "usage: Sablewick [/install | /uninstall]; the service manager runs it without switch\n");
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    Notify("READY=1");
    int signal = 0;
    sigwait(&stopSignals, &signal);
    Notify("STOPPING=1");
    return 0;
}

#endif  // !_WIN32
