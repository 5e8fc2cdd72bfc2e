// Windows back end of uLibWinServices: the Service Control Manager.
#ifdef _WIN32

#include "ServiceBackend.h"
#include "uLibWinServices.h"

#include <windows.h>

#include <memory>
#include <string>

namespace {

// The listing reads the services in one call into a buffer of this size;
// those that do not fit are not read.
constexpr DWORD kEnumBufferSize = 147492;

// On Windows wchar_t holds one 16-bit unit, so copying unit by unit keeps surrogate pairs whole;
// Utf16 relies on the same when going back.
std::wstring Wide(const std::u16string& Text) { return std::wstring(Text.begin(), Text.end()); }

std::u16string Utf16(const wchar_t* Text)
{
    // A null pointer reads as empty text, since building a std::wstring from null is undefined.
    const std::wstring text(Text ? Text : L"");
    return std::u16string(text.begin(), text.end());
}

// Null for an empty name: this machine.
const wchar_t* MachineArgument(const std::wstring& Machine) { return Machine.empty() ? nullptr : Machine.c_str(); }

// The system's own text for an error code, in the system's language.
std::u16string SystemMessage(DWORD Error)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and stores its
    // address here, hence the cast of a pointer to a pointer. The buffer must go back through
    // LocalFree, which accepts the null left by a failed call.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, Error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message = length ? Utf16(text) : std::u16string();
    LocalFree(text);
    // System messages usually end in a line break, which would show up in the middle of a caption
    // or add a blank line.
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' '))
        message.pop_back();
    // A code without a system text still gives a readable reason: error 5 would become "erro 5".
    if (message.empty()) {
        const std::string code = "erro " + std::to_string(Error);
        message.assign(code.begin(), code.end());
    }
    return message;
}

// A service manager or service handle, closed when it goes out of scope.
class THandle {
public:
    explicit THandle(SC_HANDLE Handle) : FHandle(Handle) {}
    ~THandle()
    {
        // A failed open yields null, and there is then nothing to close.
        if (FHandle)
            CloseServiceHandle(FHandle);
    }
    // Not copyable: two owners would close the same handle twice.
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    SC_HANDLE Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }

private:
    SC_HANDLE FHandle;
};

// Sends the request, then waits at the service's own pace (its wait hint)
// while its check point advances, until it reaches Goal.
template <typename Request>
bool RequestAndWait(const std::u16string& Machine, const std::u16string& ServiceName, DWORD Rights, Request request,
                    DWORD Goal)
{
    // Kept in a local because MachineArgument returns a pointer into this string, which must stay
    // valid during the open call.
    const std::wstring machine = Wide(Machine);
    THandle manager(OpenSCManagerW(MachineArgument(machine), nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return false;
    // The caller's right covers only its request; SERVICE_QUERY_STATUS is added for the polling
    // below. The service handle is declared after the manager's, so it is closed first.
    THandle service(OpenServiceW(manager.Get(), Wide(ServiceName).c_str(), Rights | SERVICE_QUERY_STATUS));
    if (!service)
        return false;
    // Zero is no service state, so a start request that fails without touching the status ends in
    // false at the final comparison.
    SERVICE_STATUS status{};
    if (request(service.Get(), status) && QueryServiceStatus(service.Get(), &status)) {
        while (status.dwCurrentState != Goal) {
            const DWORD checkPoint = status.dwCheckPoint;
            Sleep(status.dwWaitHint);
            if (!QueryServiceStatus(service.Get(), &status))
                break;
            // A check point that falls means the pending operation is over, well or badly. If it
            // goes from 3 to 0 with the service now running, the loop ends here and the comparison
            // after it still gives true for a start.
            if (status.dwCheckPoint < checkPoint)
                break;
        }
    }
    return status.dwCurrentState == Goal;
}

}  // namespace

std::u16string UpperCaseByUserLocale(const std::u16string& Text)
{
    if (Text.empty())
        return Text;
    const std::wstring text = Wide(Text);
    // The first call only measures. The source length is passed explicitly, so neither the
    // measured size nor the result includes a terminator. Empty text has already returned, because
    // a source length of 0 is an error here.
    const int size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, text.c_str(),
                                   static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr, 0);
    std::wstring upper(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    // If either call fails, the text comes back unchanged, so a comparison still works for names
    // that already agree in case.
    if (size <= 0 || LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, text.c_str(),
                                   static_cast<int>(text.size()), upper.data(), size, nullptr, nullptr, 0) == 0)
        return Text;
    return std::u16string(upper.begin(), upper.end());
}

unsigned QueryServiceState(const std::u16string& Machine, const std::u16string& ServiceName)
{
    const std::wstring machine = Wide(Machine);
    THandle manager(OpenSCManagerW(MachineArgument(machine), nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return svStateUnknown;
    THandle service(OpenServiceW(manager.Get(), Wide(ServiceName).c_str(), SERVICE_QUERY_STATUS));
    if (!service)
        return svStateUnknown;
    SERVICE_STATUS status{};
    // The system's numbers 1 to 4 equal the sv constants. Paused and its pending states, 5 to 7,
    // pass through without a constant of their own and so do not count as running.
    return QueryServiceStatus(service.Get(), &status) ? static_cast<unsigned>(status.dwCurrentState) : 0u;
}

bool StartServiceAndWait(const std::u16string& Machine, const std::u16string& ServiceName)
{
    return RequestAndWait(
        Machine, ServiceName, SERVICE_START,
        [](SC_HANDLE service, SERVICE_STATUS&) { return StartServiceW(service, 0, nullptr) != FALSE; },
        SERVICE_RUNNING);
}

bool StopServiceAndWait(const std::u16string& Machine, const std::u16string& ServiceName)
{
    // A refused stop still fills the status: a stopped service says so.
    return RequestAndWait(
        Machine, ServiceName, SERVICE_STOP,
        [](SC_HANDLE service, SERVICE_STATUS& status) {
            return ControlService(service, SERVICE_CONTROL_STOP, &status) != FALSE;
        },
        SERVICE_STOPPED);
}

bool CanReachServiceManager(const std::u16string& Machine, std::u16string& Reason)
{
    const std::wstring machine = Wide(Machine);
    // Asks for the same rights as ListServiceDisplayNames; with fewer, this check could succeed
    // where the listing then fails.
    THandle manager(OpenSCManagerW(MachineArgument(machine), nullptr, SC_MANAGER_ALL_ACCESS));
    if (manager)
        return true;
    // The error code is read before any other system call can overwrite it.
    Reason = SystemMessage(GetLastError());
    return false;
}

bool ListServiceDisplayNames(const std::u16string& Machine, unsigned ServiceTypes, unsigned ServiceStates,
                             std::vector<std::u16string>& Names)
{
    const std::wstring machine = Wide(Machine);
    THandle manager(OpenSCManagerW(MachineArgument(machine), nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return false;
    // ENUM_SERVICE_STATUSW records with pointers: the buffer must be aligned.
    auto buffer = std::make_unique<ENUM_SERVICE_STATUSW[]>(kEnumBufferSize / sizeof(ENUM_SERVICE_STATUSW) + 1);
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    // ERROR_MORE_DATA is accepted: count then tells how many whole records did fit. After any
    // other error nothing is appended, yet the result is still true because the manager was
    // opened. The display names point into the buffer, so they are copied out before it is freed.
    if (EnumServicesStatusW(manager.Get(), ServiceTypes, ServiceStates, buffer.get(), kEnumBufferSize, &needed, &count,
                            &resume) ||
        GetLastError() == ERROR_MORE_DATA) {
        for (DWORD i = 0; i < count; ++i)
            Names.push_back(Utf16(buffer[i].lpDisplayName));
    }
    return true;
}

#endif  // _WIN32
