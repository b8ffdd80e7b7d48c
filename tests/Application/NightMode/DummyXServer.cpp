/*
 * Starts an Xorg server that uses the dummy video driver inside a temporary directory, and records
 * either its display name or why it could not run. The constructor writes a configuration and an
 * empty conf.d directory, then starts the server with -displayfd 1. It reads the display number
 * the server prints on standard output. The destructor terminates the server, and kills it if it
 * has not exited within 30 seconds.
 */
#include "DummyXServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
const char *const Config = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768"
  EndSubSection
EndSection
)";

const char *const DummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
} // namespace

DummyXServer::DummyXServer()
{
    const QString xorg = QStandardPaths::findExecutable(QStringLiteral("Xorg"));
    // Both the executable and the driver module must exist; otherwise only the reason is kept and
    // the display name stays empty.
    if (xorg.isEmpty() || !QFile::exists(QString::fromLatin1(DummyDriver))) {
        m_whyNotRunning = QStringLiteral("Xorg with the dummy video driver is not installed "
                                         "(xserver-xorg-core, xserver-xorg-video-dummy)");
        return;
    }
    QFile config(m_dir.filePath(QStringLiteral("dummy.conf")));
    // conf.d is created empty and passed below as -configdir.
    if (!QDir(m_dir.path()).mkdir(QStringLiteral("conf.d")) || !config.open(QIODevice::WriteOnly)
        || config.write(Config) < 0) {
        m_whyNotRunning = QStringLiteral("the server's configuration cannot be written");
        return;
    }
    config.close();
    // -displayfd: the server picks a free display and says which on its standard output.
    m_server.start(xorg, {QStringLiteral("-config"), config.fileName(), QStringLiteral("-configdir"),
                          m_dir.filePath(QStringLiteral("conf.d")), QStringLiteral("-noreset"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-logfile"),
                          m_dir.filePath(QStringLiteral("Xorg.log")), QStringLiteral("-displayfd"), QStringLiteral("1")});
    QByteArray number;
    // The number may arrive in pieces, so reading continues until a newline, waiting up to 30
    // seconds for each piece.
    while (!number.contains('\n') && m_server.waitForReadyRead(30000))
        number += m_server.readAllStandardOutput();
    if (!number.contains('\n')) {
        QFile log(m_dir.filePath(QStringLiteral("Xorg.log")));
        // The last 600 bytes of the log and of standard error go into the reason.
        const QByteArray tail = log.open(QIODevice::ReadOnly) ? log.readAll().right(600) : QByteArray();
        m_whyNotRunning = QStringLiteral("Xorg with the dummy driver did not start: %1 %2")
                              .arg(QString::fromLocal8Bit(m_server.readAllStandardError().right(600)),
                                   QString::fromLocal8Bit(tail));
        // No half-started server is left running, and the destructor later finds it NotRunning.
        m_server.kill();
        m_server.waitForFinished();
        return;
    }
    // Trims the newline, so an output of "5\n" becomes ":5".
    m_displayName = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

DummyXServer::~DummyXServer()
{
    // Covers a server that was never started as well as one already killed in the constructor.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}
