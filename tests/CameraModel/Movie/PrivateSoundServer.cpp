#include "PrivateSoundServer.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include "SpawnedProgram.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        ::waitpid(pid_t(m_pid), nullptr, 0);
    }
}

bool PrivateSoundServer::isRunning()
{
    if (m_pid <= 0)
        return false;
    if (::waitpid(pid_t(m_pid), nullptr, WNOHANG) == 0)
        return true;
    m_pid = -1;
    return false;
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

QStringList PrivateSoundServer::environment() const
{
    return {QStringLiteral("HOME=") + m_dir.path(), QStringLiteral("XDG_RUNTIME_DIR=") + m_dir.path(),
            QStringLiteral("XDG_CONFIG_HOME=") + m_dir.filePath(QStringLiteral("config")),
            QStringLiteral("PULSE_SERVER=") + address(),
            QStringLiteral("PULSE_CLIENTCONFIG=") + m_dir.filePath(QStringLiteral("client.conf"))};
}

void PrivateSoundServer::useServer(const QString &server, const QString &folder)
{
    const QString config = folder + QStringLiteral("/client.conf");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write("autospawn = no\n");
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(config));
    // Qt Multimedia's GStreamer side scans its plugins in a forked helper, which the thread
    // sanitizer does not allow once threads run: scan in the process instead.
    qputenv("GST_REGISTRY_FORK", "no");
    qputenv("PULSE_SERVER", server.isEmpty() ? QByteArray("unix:" + QFile::encodeName(folder) + "/no-server-here")
                                             : server.toUtf8());
}

bool PrivateSoundServer::start(QString *error)
{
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
    client.close();
    script.close();
    // env(1) sets the server's surroundings, setpriv(1) ends it with the test, also when the test is killed.
    QStringList arguments = environment();
    arguments << QStringLiteral("setpriv") << QStringLiteral("--pdeathsig") << QStringLiteral("TERM") << program
              << QStringLiteral("-n") << QStringLiteral("--daemonize=no") << QStringLiteral("--exit-idle-time=-1")
              << QStringLiteral("--use-pid-file=no") << QStringLiteral("--disable-shm=yes")
              << QStringLiteral("--log-target=stderr") << QStringLiteral("--log-level=error") << QStringLiteral("-F")
              << script.fileName();
    std::vector<QByteArray> storage{QByteArray("env")};
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int result = ::posix_spawnp(&pid, "env", nullptr, nullptr, argv.data(), environ); result != 0) {
        *error = QString::fromLocal8Bit(std::strerror(result));
        return false;
    }
    m_pid = pid;
    QString reason;
    if (!QTest::qWaitFor([&] { return !isRunning() || control({QStringLiteral("info")}, &reason); }, 20000)
        || !isRunning()) {
        *error = QStringLiteral("the sound server did not come up: %1").arg(reason);
        return false;
    }
    return true;
}

bool PrivateSoundServer::control(const QStringList &arguments, QString *error) const
{
    const SpawnedProgram::Result result = SpawnedProgram::run(
        QStringLiteral("env"), environment() << QStringLiteral("pactl") << arguments, QString(), 10000);
    if (result.exitCode != 0) {
        *error = QString::fromLocal8Bit(result.output);
        return false;
    }
    return true;
}
