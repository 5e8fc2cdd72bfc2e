#pragma once

// The sample service. Started with "/install" it registers itself with the
// service manager, with "/uninstall" it removes itself; started by the
// manager it stays up until asked to stop. Each returns the exit code.
int InstallService();
int UninstallService();
int RunService();

// The name the manager knows the service by; the display name is in each
// back end, in that platform's text type.
inline constexpr char kServiceName[] = "ServicoExemploCorbelle";
