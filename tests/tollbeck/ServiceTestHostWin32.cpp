// The live tests' manager there: the machine's own Service Control Manager
// (Wine's, when run here).
#ifdef _WIN32

#include "ServiceTestHost.h"

#include <windows.h>

namespace fs = std::filesystem;

namespace tollbeck::test {
namespace {

// Copies one UTF-16 code unit into one wchar_t. On Windows wchar_t is 16 bits wide, so surrogate
// pairs pass through unchanged.
std::wstring Wide(const std::u16string& Text) { return std::wstring(Text.begin(), Text.end()); }

// Closes its handle when the scope ends, also on early returns. Build it in place and don't copy
// it, since two copies would close the same handle twice.
struct THandle {
    SC_HANDLE Handle;
    ~THandle()
    {
        if (Handle)
            CloseServiceHandle(Handle);
    }
};

}  // namespace

const TManagerStatus& LiveManager()
{
    static const TManagerStatus status = [] {
        // Runs once, on the first call, and the answer is kept for the rest of the process. It
        // asks just for the right to connect.
        THandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)};
        if (!manager.Handle)
            return TManagerStatus{false, false, "cannot open the service manager"};
        return TManagerStatus{true, false, {}};
    }();
    return status;
}

fs::path SampleProgram()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, length)).parent_path() / L"Sablewick.exe";
}

int RunProgram(const fs::path& Program, const std::string& Argument)
{
    // The quotes keep a path with spaces together as the first token. Argument is added unquoted,
    // so spaces inside it would separate arguments.
    std::wstring command = L"\"" + Program.wstring() + L"\"";
    if (!Argument.empty())
        command += L" " + std::wstring(Argument.begin(), Argument.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable buffer from
    // command.data().
    if (!CreateProcessW(Program.wstring().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool ok = GetExitCodeProcess(process.hProcess, &code);
    // The caller owns both the thread and the process handle, whether or not the exit code could
    // be read.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ok ? static_cast<int>(code) : -1;
}

bool RegisterService(const std::u16string& Name, const std::u16string& DisplayName, const fs::path& Program)
{
    THandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE)};
    if (!manager.Handle)
        return false;
    const std::wstring command = L"\"" + Program.wstring() + L"\"";
    // Fails, and so returns false, when the name is already registered. Demand start means that
    // registering doesn't run the program.
    THandle service{CreateServiceW(manager.Handle, Wide(Name).c_str(), Wide(DisplayName).c_str(), SERVICE_QUERY_STATUS,
                                   SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                   command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr)};
    return service.Handle != nullptr;
}

bool RemoveService(const std::u16string& Name)
{
    THandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)};
    if (!manager.Handle)
        return false;
    THandle service{OpenServiceW(manager.Handle, Wide(Name).c_str(), DELETE)};
    // DeleteService only marks the service; it goes once its open handles are closed, which the
    // destructor of service does for this one.
    return service.Handle && DeleteService(service.Handle);
}

}  // namespace tollbeck::test

#endif  // _WIN32
