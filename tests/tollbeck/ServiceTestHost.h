#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the live tests of the service calls need from the machine they run
// on: a service manager to talk to, the sample service's program, and a way
// to run programs and to register services of their own. One test body
// serves both back ends (systemd here, the Service Control Manager there).
namespace tollbeck::test {

struct TManagerStatus {
    bool Ready = false;
    bool Skip = false;  // the machine cannot offer a manager: skip, with Message
    std::string Message;
};

// Starts the manager on first use (when the platform needs that); it stays
// up until the test program ends.
const TManagerStatus& LiveManager();

// The sample service's program, built beside Tollbeck.
std::filesystem::path SampleProgram();

// Runs Program with one argument (none when empty) and waits; the exit code,
// or -1 when it could not be run.
int RunProgram(const std::filesystem::path& Program, const std::string& Argument);

// Registers a service that runs Program, as an installer other than the
// sample's would; false when the manager refused.
bool RegisterService(const std::u16string& Name, const std::u16string& DisplayName,
                     const std::filesystem::path& Program);
bool RemoveService(const std::u16string& Name);

#ifndef _WIN32
// While it lives, this process and the programs it starts find no user
// service manager: no session bus address, and empty runtime and
// configuration folders of their own. The environment is restored after.
class TNoServiceManager {
public:
    TNoServiceManager();
    ~TNoServiceManager();
    TNoServiceManager(const TNoServiceManager&) = delete;
    TNoServiceManager& operator=(const TNoServiceManager&) = delete;

    bool Ready() const { return !FFolder.empty(); }
    // Where the sample service's installer writes its unit file.
    std::filesystem::path UnitFolder() const { return FFolder / "config/systemd/user"; }

private:
    void Set(const char* Name, const std::optional<std::string>& Value);

    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
    std::filesystem::path FFolder;
};
#endif

}  // namespace tollbeck::test
