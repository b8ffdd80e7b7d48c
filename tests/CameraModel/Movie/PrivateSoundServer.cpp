/*
 * Runs a pulseaudio process of its own over a temporary folder. start() writes a client
 * configuration and a startup script that loads a socket, a null sink and a source. It then
 * launches the server with an environment pointing into that folder and polls it with pactl until
 * it answers. control() runs pactl with the same environment. The destructor stops the process.
 */
#include "PrivateSoundServer.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

// Asks the server to end, kills it if it has not ended after 10 s, and waits again so the QProcess
// is not destroyed while it still runs.
PrivateSoundServer::~PrivateSoundServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished(10000);
    }
}

QString PrivateSoundServer::address() const
{
    // This is the same socket path that the startup script passes to the native protocol module.
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

// HOME and the XDG folders point into the temporary folder, so neither the server nor pactl reads
// or writes the user's own configuration or runtime files.
QProcessEnvironment PrivateSoundServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("PULSE_SERVER"), address());
    environment.insert(QStringLiteral("PULSE_CLIENTCONFIG"), m_dir.filePath(QStringLiteral("client.conf")));
    return environment;
}

// Changes this process's own environment, so it affects the sound clients created after the call.
// With an empty server, clients are sent to a socket path nobody listens on, and autospawn = no
// stops them from starting a server themselves.
void PrivateSoundServer::useServer(const QString &server, const QString &folder)
{
    const QString config = folder + QStringLiteral("/client.conf");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write("autospawn = no\n");
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(config));
    qputenv("PULSE_SERVER", server.isEmpty() ? QByteArray("unix:" + QFile::encodeName(folder) + "/no-server-here")
                                             : server.toUtf8());
}

bool PrivateSoundServer::start(QString *error)
{
    // findExecutable searches PATH; when pulseaudio is absent, start() fails with a reason the
    // caller can skip on.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        *error = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    QFile client(m_dir.filePath(QStringLiteral("client.conf")));
    QFile script(m_dir.filePath(QStringLiteral("server.pa")));
    if (!client.open(QIODevice::WriteOnly) || !script.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    client.write("autospawn = no\n");
    // Tone gives a 440 Hz sine source. Silent gives a pipe source on a FIFO that nothing writes
    // to.
    const QString source = m_input == Input::Tone
        ? QStringLiteral("module-sine-source rate=44100 frequency=%1").arg(ToneHz)
        : QStringLiteral("module-pipe-source rate=44100 channels=2 file=%1").arg(m_dir.filePath(QStringLiteral("silent.fifo")));
    script.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                "load-module module-null-sink sink_name=speakers\n"
                                "load-module %2 source_name=microphone\n"
                                "set-default-sink speakers\n"
                                "set-default-source microphone\n")
                     .arg(m_dir.filePath(QStringLiteral("native")), source)
                     .toUtf8());
    // Closing flushes both files before the server reads them.
    client.close();
    script.close();
    m_server.setProcessEnvironment(environment());
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n skips the default script, so only this script's modules load. --daemonize=no keeps the
    // server a child that QProcess can stop, and --exit-idle-time=-1 keeps it up with no clients.
    m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                             QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                             QStringLiteral("-F"), script.fileName()});
    if (!m_server.waitForStarted(10000)) {
        *error = m_server.errorString();
        return false;
    }
    QString reason;
    // The wait also ends if the server exits, so its state is checked again: a server that died is
    // not a success.
    if (!QTest::qWaitFor([&] { return m_server.state() != QProcess::Running || control({QStringLiteral("info")}, &reason); },
                         20000)
        || m_server.state() != QProcess::Running) {
        *error = QStringLiteral("the sound server did not come up: %1").arg(reason);
        return false;
    }
    return true;
}

bool PrivateSoundServer::control(const QStringList &arguments, QString *error) const
{
    QProcess pactl;
    pactl.setProcessEnvironment(environment());
    // The channels are merged so that, on failure, the error text includes what pactl wrote to
    // stderr.
    pactl.setProcessChannelMode(QProcess::MergedChannels);
    pactl.start(QStringLiteral("pactl"), arguments);
    // A timeout, a crash or a non-zero exit code each count as failure.
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) {
        *error = QString::fromLocal8Bit(pactl.readAll()) + pactl.errorString();
        return false;
    }
    return true;
}
