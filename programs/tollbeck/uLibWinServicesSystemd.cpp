// systemd back end of uLibWinServices, over D-Bus. A service is a ".service"
// unit; the user's manager is used unless TOLLBECK_SERVICE_MANAGER=system.
#ifndef _WIN32

#include "ServiceBackend.h"
#include "uLibWinServices.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

namespace {

const QString kSystemd = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString kUnitInterface = QStringLiteral("org.freedesktop.systemd1.Unit");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// systemd reports no wait hint of its own: a pending start or stop is
// looked at this often. Its end is bounded by the unit's own time-outs.
constexpr std::chrono::milliseconds kWaitHint{50};

// The listing fills a buffer of this size on the other platform, where a
// record takes 36 bytes plus both names with their terminators; services
// that would not fit are not read there, and not here either.
constexpr std::size_t kEnumBufferSize = 147492;
constexpr std::size_t kEnumRecordSize = 36;

QString UnitName(const std::u16string& ServiceName)
{
    const QString name = QString::fromStdU16String(ServiceName);
    return name.endsWith(QLatin1String(".service")) ? name : name + QLatin1String(".service");
}

unsigned StateNumber(const QString& ActiveState)
{
    if (ActiveState == QLatin1String("inactive") || ActiveState == QLatin1String("failed"))
        return svStopped;
    if (ActiveState == QLatin1String("activating"))
        return svStartPending;
    if (ActiveState == QLatin1String("deactivating"))
        return svStopPending;
    // A unit that reloads its configuration keeps running.
    if (ActiveState == QLatin1String("active") || ActiveState == QLatin1String("reloading"))
        return svRunning;
    return svStateUnknown;
}

bool SystemManager() { return qEnvironmentVariable("TOLLBECK_SERVICE_MANAGER") == QLatin1String("system"); }

QString SessionBusAddress()
{
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : QLatin1String("unix:path=") + runtime + QLatin1String("/bus");
}

// Why the manager cannot be used: our words, then the bus's own.
QString Because(const QString& What, const QString& Detail)
{
    return Detail.isEmpty() ? What : What + QLatin1String(" (") + Detail + QLatin1Char(')');
}

// A private connection to the manager, closed when it goes out of scope:
// the counterpart of an open handle to the service manager.
class TManager {
public:
    explicit TManager(const std::u16string& Machine)
    {
        if (!Machine.empty()) {
            FProblem = QStringLiteral("o systemd só atende esta máquina");
            return;
        }
        static std::atomic<int> serial{0};
        FName = QStringLiteral("tollbeck-services-%1").arg(++serial);
        if (SystemManager()) {
            FBus.emplace(QDBusConnection::connectToBus(QDBusConnection::SystemBus, FName));
        } else {
            const QString address = SessionBusAddress();
            if (address.isEmpty()) {
                FProblem = QStringLiteral(
                    "sem barramento de sessão do usuário (DBUS_SESSION_BUS_ADDRESS e XDG_RUNTIME_DIR não definidos)");
                return;
            }
            FBus.emplace(QDBusConnection::connectToBus(address, FName));
        }
        if (!FBus->isConnected()) {
            FProblem = Because(SystemManager() ? QStringLiteral("barramento do sistema inacessível")
                                               : QStringLiteral("barramento de sessão inacessível"),
                               FBus->lastError().message());
        }
    }
    ~TManager()
    {
        if (FBus) {
            FBus.reset();
            QDBusConnection::disconnectFromBus(FName);
        }
    }
    TManager(const TManager&) = delete;
    TManager& operator=(const TManager&) = delete;

    bool Connected() const { return FBus && FBus->isConnected(); }

    // Whether the manager itself answers on the bus; if not, Problem() says why.
    bool Responds()
    {
        if (!Connected())
            return false;
        if (Property(kManagerPath, kManagerInterface, QStringLiteral("Version")))
            return true;
        FProblem = Because(SystemManager() ? QStringLiteral("o systemd do sistema não responde")
                                           : QStringLiteral("o systemd do usuário não responde"),
                           FLastError);
        return false;
    }

    const QString& Problem() const { return FProblem; }

    std::optional<QList<QVariant>> Call(const QString& Path, const QString& Interface, const QString& Method,
                                        const QList<QVariant>& Arguments = {})
    {
        if (!Connected())
            return std::nullopt;
        QDBusMessage message = QDBusMessage::createMethodCall(kSystemd, Path, Interface, Method);
        message.setArguments(Arguments);
        const QDBusMessage reply = FBus->call(message);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            FLastError = reply.errorMessage();
            return std::nullopt;
        }
        return reply.arguments();
    }

    std::optional<QVariant> Property(const QString& Path, const QString& Interface, const QString& Name)
    {
        const auto reply = Call(Path, kPropertiesInterface, QStringLiteral("Get"), {Interface, Name});
        if (!reply || reply->isEmpty())
            return std::nullopt;
        return reply->first().value<QDBusVariant>().variant();
    }

    // The unit's object path when the unit exists: the counterpart of
    // opening the service.
    std::optional<QString> OpenUnit(const QString& Name)
    {
        const auto reply = Call(kManagerPath, kManagerInterface, QStringLiteral("LoadUnit"), {Name});
        if (!reply || reply->isEmpty())
            return std::nullopt;
        const QString path = reply->first().value<QDBusObjectPath>().path();
        const auto load = Property(path, kUnitInterface, QStringLiteral("LoadState"));
        if (!load || load->toString() == QLatin1String("not-found"))
            return std::nullopt;
        return path;
    }

    unsigned State(const QString& Path)
    {
        const auto active = Property(Path, kUnitInterface, QStringLiteral("ActiveState"));
        return active ? StateNumber(active->toString()) : svStateUnknown;
    }

    // Whether a start or stop of the unit is still queued or running: the
    // counterpart of a service whose check point still advances.
    bool HasPendingJob(const QString& Path)
    {
        const auto job = Property(Path, kUnitInterface, QStringLiteral("Job"));
        if (!job)
            return false;
        const QDBusArgument argument = job->value<QDBusArgument>();
        uint id = 0;
        QDBusObjectPath jobPath;
        argument.beginStructure();
        argument >> id >> jobPath;
        argument.endStructure();
        return id != 0;
    }

private:
    QString FName;
    std::optional<QDBusConnection> FBus;
    QString FProblem;
    QString FLastError;
};

// Sends a start or stop job and waits until the unit reaches Goal, or no
// job is left and the unit no longer moves towards it.
bool ChangeAndWait(TManager& Manager, const QString& Unit, const QString& UnitPath, const QString& Method,
                   unsigned Goal, unsigned Pending)
{
    if (!Manager.Call(kManagerPath, kManagerInterface, Method, {Unit, QStringLiteral("replace")}))
        return false;
    for (;;) {
        // The job is read before the state, so a job that just ended has
        // left its final state behind.
        const bool pending = Manager.HasPendingJob(UnitPath);
        const unsigned state = Manager.State(UnitPath);
        if (state == Goal)
            return true;
        if (state == svStateUnknown || (!pending && state != Pending))
            return false;
        std::this_thread::sleep_for(kWaitHint);
    }
}

struct TListedUnit {
    QString Description;
    unsigned State = svStateUnknown;
};

bool WantedState(unsigned State, unsigned Filter)
{
    const bool stopped = State == svStopped;
    return ((Filter & svFilterInactive) && stopped) || ((Filter & svFilterActive) && !stopped);
}

}  // namespace

std::u16string UpperCaseByUserLocale(const std::u16string& Text)
{
    return QLocale().toUpper(QString::fromStdU16String(Text)).toStdU16String();
}

unsigned QueryServiceState(const std::u16string& Machine, const std::u16string& ServiceName)
{
    TManager manager(Machine);
    const auto unit = manager.OpenUnit(UnitName(ServiceName));
    return unit ? manager.State(*unit) : svStateUnknown;
}

bool StartServiceAndWait(const std::u16string& Machine, const std::u16string& ServiceName)
{
    TManager manager(Machine);
    const QString name = UnitName(ServiceName);
    const auto unit = manager.OpenUnit(name);
    if (!unit)
        return false;
    // The other platform refuses to start a service that is not stopped;
    // systemd would quietly join the running start.
    if (manager.State(*unit) != svStopped)
        return false;
    return ChangeAndWait(manager, name, *unit, QStringLiteral("StartUnit"), svRunning, svStartPending);
}

bool StopServiceAndWait(const std::u16string& Machine, const std::u16string& ServiceName)
{
    TManager manager(Machine);
    const QString name = UnitName(ServiceName);
    const auto unit = manager.OpenUnit(name);
    if (!unit)
        return false;
    // Refused as there: a stopped service reports that it is stopped.
    const unsigned state = manager.State(*unit);
    if (state == svStopped)
        return true;
    if (state == svStateUnknown)
        return false;
    return ChangeAndWait(manager, name, *unit, QStringLiteral("StopUnit"), svStopped, svStopPending);
}

bool CanReachServiceManager(const std::u16string& Machine, std::u16string& Reason)
{
    TManager manager(Machine);
    if (manager.Responds())
        return true;
    Reason = manager.Problem().toStdU16String();
    return false;
}

bool ListServiceDisplayNames(const std::u16string& Machine, unsigned ServiceTypes, unsigned ServiceStates,
                             std::vector<std::u16string>& Names)
{
    TManager manager(Machine);
    if (!manager.Responds())
        return false;
    // Every unit is an own-process service; there are no drivers.
    if ((ServiceTypes & svTypeWin32) == 0)
        return true;

    const auto files = manager.Call(kManagerPath, kManagerInterface, QStringLiteral("ListUnitFiles"));
    if (!files || files->isEmpty())
        return true;

    // Installed units are unit files; aliases lead to the same unit, which
    // is listed once, by its own name, as the other platform sorts them.
    std::map<QString, TListedUnit> units;
    const QDBusArgument list = files->first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString path;
        QString fileState;
        list.beginStructure();
        list >> path >> fileState;
        list.endStructure();
        const QString file = QFileInfo(path).fileName();
        if (!file.endsWith(QLatin1String(".service")) || file.endsWith(QLatin1String("@.service")))
            continue;
        const auto unit = manager.OpenUnit(file);
        if (!unit)
            continue;
        const auto id = manager.Property(*unit, kUnitInterface, QStringLiteral("Id"));
        const auto description = manager.Property(*unit, kUnitInterface, QStringLiteral("Description"));
        if (!id || !description)
            continue;
        units[id->toString()] = TListedUnit{description->toString(), manager.State(*unit)};
    }
    list.endArray();

    std::size_t used = 0;
    for (const auto& [id, unit] : units) {
        if (!WantedState(unit.State, ServiceStates))
            continue;
        const qsizetype serviceName = id.size() - qsizetype(sizeof(".service") - 1);
        used += kEnumRecordSize + 2 * static_cast<std::size_t>(serviceName + 1 + unit.Description.size() + 1);
        if (used > kEnumBufferSize)
            break;
        Names.push_back(unit.Description.toStdU16String());
    }
    return true;
}

#endif  // !_WIN32
