#pragma once

#include <string>
#include <vector>

// Six plain calls on the service manager of the machine: the Service Control
// Manager on Windows, systemd elsewhere (a service there is a ".service"
// unit; its display name is the unit's Description). Each call opens its own
// connection and closes it before returning; none throws.
//
// Texts are 16-bit strings on every platform, so that the Windows back end
// builds without Qt. An empty machine name means this machine; systemd offers
// no other, so any other name fails as an unreachable manager would.
//
// On Linux the user's own manager is used unless the environment variable
// TOLLBECK_SERVICE_MANAGER is "system".

// State numbers of the service manager; 0: no state could be read.
enum : unsigned {
    svStateUnknown = 0,
    svStopped = 1,
    svStartPending = 2,
    svStopPending = 3,
    svRunning = 4,
};

// Service types and state filters for ListServiceDisplayNames.
enum : unsigned {
    svTypeWin32OwnProcess = 0x10,
    svTypeWin32ShareProcess = 0x20,
    svTypeWin32 = svTypeWin32OwnProcess | svTypeWin32ShareProcess,  // 48
    svFilterActive = 1,
    svFilterInactive = 2,
    svFilterAll = svFilterActive | svFilterInactive,  // 3
};

unsigned QueryServiceState(const std::u16string& Machine, const std::u16string& ServiceName);
bool IsServiceRunning(const std::u16string& Machine, const std::u16string& ServiceName);
// Block until the service reaches the goal state or cannot get there; the
// pace is the service's own (its wait hint).
bool StartServiceAndWait(const std::u16string& Machine, const std::u16string& ServiceName);
bool StopServiceAndWait(const std::u16string& Machine, const std::u16string& ServiceName);
// Appends the display names of the services of the given types and states;
// false only when the manager could not be opened.
bool ListServiceDisplayNames(const std::u16string& Machine, unsigned ServiceTypes, unsigned ServiceStates,
                             std::vector<std::u16string>& Names);
// Whether a Win32 service (own or shared process) is installed with this
// display name, compared in upper case by the user's locale.
bool IsServiceInstalled(const std::u16string& Machine, const std::u16string& DisplayName);
// Whether the manager can be opened as the listing opens it. When it
// cannot, a listing is empty, so IsServiceInstalled cannot tell "not
// installed" from "not known"; Reason then says why, in a short text.
bool CanReachServiceManager(const std::u16string& Machine, std::u16string& Reason);
