/*
 * Runs a private dbus-daemon as a child process, python3-dbusmock processes aimed at its address,
 * and the connections opened to it. The destructor drops the connections first, then ends the
 * mocks, then the daemon. start() must succeed first, since connect() and the mock starters use
 * the address it reads. Every query to the mocks goes through one shared control connection, and
 * nested replies are unpacked by hand from QDBusArgument.
 */
#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QTest>

namespace {
const QString Python = QStringLiteral("/usr/bin/python3");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString ScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// Shared by every PrivateBus in the process, because connection names are process-wide and
// connectToBus with a name already in use hands back the existing connection.
int connectionCounter = 0;
} // namespace

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    // Named connections are released while the daemon still runs.
    for (const QString &name : m_connectionNames)
        QDBusConnection::disconnectFromBus(name);
    // Each process gets 5 seconds to end after SIGTERM before it is killed; mocks go before the
    // daemon they are attached to.
    for (auto &mock : m_mocks) {
        mock->terminate();
        if (!mock->waitForFinished(5000))
            mock->kill();
    }
    // Null when start() was never called.
    if (m_daemon) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(5000))
            m_daemon->kill();
    }
}

bool PrivateBus::dbusmockAvailable()
{
    if (!QFile::exists(Python))
        return false;
    QProcess probe;
    probe.start(Python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    // Available only when the interpreter imports the module and exits normally with code 0 within
    // 20 seconds; a timeout counts as unavailable.
    return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

bool PrivateBus::start(QString *why)
{
    m_daemon = std::make_unique<QProcess>();
    // --nofork keeps the daemon as this QProcess's child so the destructor can end it;
    // --print-address writes the bus address as a line on standard output.
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon->waitForStarted(10000)) {
        *why = QStringLiteral("dbus-daemon does not start: ") + m_daemon->errorString();
        return false;
    }
    QByteArray line;
    // Polls in 50 ms reads while qWaitFor keeps the event loop turning, gathering partial output
    // until a newline arrives or 10 seconds pass.
    const bool printed = QTest::qWaitFor([&] {
        m_daemon->waitForReadyRead(50);
        line += m_daemon->readAllStandardOutput();
        return line.contains('\n');
    }, 10000);
    m_address = QString::fromUtf8(line).trimmed();
    // On a timeout printed is false even if some text arrived, so start fails.
    if (!printed || m_address.isEmpty()) {
        *why = QStringLiteral("dbus-daemon printed no address");
        return false;
    }
    return true;
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    // connect("app") twice gives "app-1" and then "app-2", so each call opens a new connection
    // instead of reusing an old one.
    const QString unique = QStringLiteral("%1-%2").arg(name).arg(++connectionCounter);
    m_connectionNames << unique;
    return QDBusConnection::connectToBus(m_address, unique);
}

QDBusConnection PrivateBus::control()
{
    // A single fixed name: the first call connects and records the name for the destructor, and
    // later calls look up the open connection by that name.
    static const QString name = QStringLiteral("test-control");
    if (!m_connectionNames.contains(name)) {
        m_connectionNames << name;
        return QDBusConnection::connectToBus(m_address, name);
    }
    return QDBusConnection(name);
}

bool PrivateBus::startMock(const QStringList &arguments, const QString &service, QString *why)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both bus addresses point at the private daemon, so whichever bus a mock opens, it lands
    // here.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    process->setProcessEnvironment(environment);
    // The mock's standard error goes to the test's own, so its failures show in the log.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(Python, QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session")} + arguments);
    if (!process->waitForStarted(10000)) {
        *why = QStringLiteral("dbusmock does not start");
        return false;
    }
    // Kept before the registration wait, so the destructor still ends the process if registration
    // times out.
    m_mocks.push_back(std::move(process));
    QDBusConnection bus = control();
    // A started process is not yet ready: the wait runs up to 20 seconds, until its service name
    // appears on the bus.
    if (!QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(service).value(); }, 20000)) {
        *why = QStringLiteral("dbusmock did not register ") + service;
        return false;
    }
    return true;
}

bool PrivateBus::startLogind(QString *why)
{
    return startMock({QStringLiteral("--template"), QStringLiteral("logind")}, LogindService, why);
}

bool PrivateBus::startScreenSaver(QString *why)
{
    // Bus name, object path and main interface make dbusmock start an empty ScreenSaver object;
    // its two methods are added next through the mock interface.
    if (!startMock({ScreenSaver, ScreenSaverPath, ScreenSaver}, ScreenSaver, why))
        return false;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(ScreenSaver, ScreenSaverPath, MockInterface, QStringLiteral("AddMethod"));
    // AddMethod takes interface, name, input signature, output signature and Python code: Inhibit
    // takes two strings and always returns the uint 42.
    inhibit << ScreenSaver << QStringLiteral("Inhibit") << QStringLiteral("ss") << QStringLiteral("u") << QStringLiteral("ret = 42");
    QDBusMessage uninhibit = QDBusMessage::createMethodCall(ScreenSaver, ScreenSaverPath, MockInterface, QStringLiteral("AddMethod"));
    // UnInhibit takes one uint and returns nothing, as the empty output signature and code give.
    uninhibit << ScreenSaver << QStringLiteral("UnInhibit") << QStringLiteral("u") << QString() << QString();
    // Both calls must be answered with a reply; the first error's message becomes why.
    for (const QDBusMessage &call : {inhibit, uninhibit}) {
        const QDBusMessage reply = control().call(call);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            *why = reply.errorMessage();
            return false;
        }
    }
    return true;
}

QList<PrivateBus::Inhibitor> PrivateBus::logindInhibitors()
{
    const QDBusMessage reply = control().call(QDBusMessage::createMethodCall(
        LogindService, LogindPath, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors")));
    QList<Inhibitor> inhibitors;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return inhibitors;
    // The reply is one array of structures, each holding four strings and then uid and pid; the
    // two numbers are read only to move past them.
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    // An empty array gives an empty list, as an error reply does above.
    while (!argument.atEnd()) {
        Inhibitor inhibitor;
        uint uid = 0, pid = 0;
        argument.beginStructure();
        argument >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> uid >> pid;
        argument.endStructure();
        inhibitors << inhibitor;
    }
    argument.endArray();
    return inhibitors;
}

void PrivateBus::emitPrepareForSleep(bool sleeping)
{
    QDBusMessage emitCall = QDBusMessage::createMethodCall(LogindService, LogindPath, MockInterface, QStringLiteral("EmitSignal"));
    // EmitSignal takes interface, signal name, signature and the arguments as a list of variants;
    // here that is one bool, matching signature "b".
    emitCall << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
             << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(sleeping))});
    control().call(emitCall);
}

QList<QVariantList> PrivateBus::screenSaverCalls(const QString &method)
{
    // GetMethodCalls answers every call the mock has recorded for the named method, oldest first.
    QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaver, ScreenSaverPath, MockInterface, QStringLiteral("GetMethodCalls"));
    call << method;
    const QDBusMessage reply = control().call(call);
    QList<QVariantList> calls;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    // a(tav): timestamp and the arguments
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        // The timestamp is read only to reach the argument array.
        qulonglong timestamp = 0;
        QVariantList arguments;
        argument.beginStructure();
        argument >> timestamp;
        argument.beginArray();
        // Each argument arrives wrapped in a variant; one Inhibit call, for instance, becomes a
        // list of its two strings.
        while (!argument.atEnd()) {
            QDBusVariant value;
            argument >> value;
            arguments << value.variant();
        }
        argument.endArray();
        argument.endStructure();
        calls << arguments;
    }
    argument.endArray();
    return calls;
}
