// The calls that are the same on every platform; each back end supplies
// the other four and the locale's upper case.
#include "uLibWinServices.h"

#include "ServiceBackend.h"

bool IsServiceRunning(const std::u16string& Machine, const std::u16string& ServiceName)
{
    return QueryServiceState(Machine, ServiceName) == svRunning;
}

bool IsServiceInstalled(const std::u16string& Machine, const std::u16string& DisplayName)
{
    std::vector<std::u16string> names;
    if (!ListServiceDisplayNames(Machine, svTypeWin32, svFilterAll, names))
        return false;
    const std::u16string wanted = UpperCaseByUserLocale(DisplayName);
    for (const std::u16string& name : names) {
        if (UpperCaseByUserLocale(name) == wanted)
            return true;
    }
    return false;
}
