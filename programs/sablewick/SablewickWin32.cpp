// The sample service under the Service Control Manager.
#ifdef _WIN32

#include "Sablewick.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const wchar_t kServiceNameW[] = L"ServicoExemploCorbelle";
const wchar_t kDisplayName[] = L"Servi\u00e7o de Exemplo da Corbelle";

SERVICE_STATUS_HANDLE gStatusHandle = nullptr;
HANDLE gStopEvent = nullptr;
DWORD gCheckPoint = 0;

// Runs on the ServiceMain thread and, for a stop, from Control. Each pending report sends the next
// check point (start 1, stop 2); settled states send 0.
void Report(DWORD State, DWORD WaitHint = 0)
{
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = State;
    // Stop is accepted only while running, so Control gets no stop before gStopEvent exists.
    status.dwControlsAccepted = State == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWin32ExitCode = NO_ERROR;
    const bool pending = State == SERVICE_START_PENDING || State == SERVICE_STOP_PENDING;
    status.dwCheckPoint = pending ? ++gCheckPoint : 0;
    status.dwWaitHint = WaitHint;
    SetServiceStatus(gStatusHandle, &status);
}

DWORD WINAPI Control(DWORD Code, DWORD, void*, void*)
{
    switch (Code) {
    case SERVICE_CONTROL_STOP:
        // Reported before the event is set: the other way round, ServiceMain could wake and report
        // SERVICE_STOPPED first, and this late pending state would overwrite it.
        Report(SERVICE_STOP_PENDING, 1000);
        SetEvent(gStopEvent);
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
    default: return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI ServiceMain(DWORD, wchar_t**)
{
    gStatusHandle = RegisterServiceCtrlHandlerExW(kServiceNameW, Control, nullptr);
    if (!gStatusHandle)
        return;
    Report(SERVICE_START_PENDING, 1000);
    // Manual reset and initially unset: a stop that comes between the running report and the wait
    // leaves the event set, so the wait returns at once.
    gStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!gStopEvent) {
        Report(SERVICE_STOPPED);
        return;
    }
    Report(SERVICE_RUNNING);
    WaitForSingleObject(gStopEvent, INFINITE);
    CloseHandle(gStopEvent);
    Report(SERVICE_STOPPED);
}

// Closes a manager or service handle when it goes out of scope.
struct THandle {
    SC_HANDLE Handle;
    ~THandle()
    {
        if (Handle)
            CloseServiceHandle(Handle);
    }
};

// Reads the last error itself, so call it straight after the failed call. In a return statement it
// runs before the THandle destructors, whose closing calls could change that error.
int Fail(const char* What)
{
    std::fprintf(stderr, "Sablewick: %s (error %lu)\n", What, GetLastError());
    return 1;
}

}  // namespace

int InstallService()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A path too long for the buffer is cut off and gives back the buffer size, so a length of
    // MAX_PATH counts as failure.
    if (length == 0 || length == MAX_PATH)
        return Fail("cannot tell where this program lies");
    // Quoted, so that a folder with spaces is not taken apart.
    const std::wstring command = L"\"" + std::wstring(self, length) + L"\"";
    THandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE)};
    if (!manager.Handle)
        return Fail("cannot open the service manager");
    // Registered for start on demand: installing neither starts the service nor has it start with
    // Windows. A name already registered makes this fail, and the existing entry stays.
    THandle service{CreateServiceW(manager.Handle, kServiceNameW, kDisplayName, SERVICE_QUERY_STATUS,
                                   SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                   command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr)};
    return service.Handle ? 0 : Fail("cannot create the service");
}

int UninstallService()
{
    THandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)};
    if (!manager.Handle)
        return Fail("cannot open the service manager");
    THandle service{OpenServiceW(manager.Handle, kServiceNameW, DELETE)};
    if (!service.Handle)
        return Fail("the service is not installed");
    // This only marks the service for deletion; the manager drops it once it has stopped and all
    // handles to it are closed.
    return DeleteService(service.Handle) ? 0 : Fail("cannot delete the service");
}

int RunService()
{
    // A writable array, because the table entry takes a non-const pointer that kServiceNameW
    // cannot give.
    wchar_t name[] = L"ServicoExemploCorbelle";
    const SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    // Blocks while ServiceMain runs on a thread of its own, and returns once the service has
    // stopped.
    if (StartServiceCtrlDispatcherW(table))
        return 0;
    // This error means that the program was started by hand, not by the manager.
    if (GetLastError() == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) {
        std::fprintf(stderr, "usage: Sablewick [/install | /uninstall]; the service manager runs it without switch\n");
        return 2;
    }
    return Fail("cannot reach the service manager");
}

#endif  // _WIN32
