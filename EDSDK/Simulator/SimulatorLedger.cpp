/*
 * Appends one tab-separated line per offered file (name, byte count, lower-case SHA-256 hex) to
 * the file named by an environment variable. An empty variable disables it. The file is opened for
 * appending on each call, and the line goes out in one write, retried on EINTR. Failures only log
 * a warning.
 */
#include "SimulatorLedger.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString SimulatorLedger::filePath()
{
    return qEnvironmentVariable("KORVELLE_SIMULATOR_LEDGER");
}

void SimulatorLedger::append(const QString &cameraFileName, const QByteArray &bytes)
{
    const QString path = filePath();
    if (path.isEmpty())
        return;
    const QByteArray line = cameraFileName.toUtf8() + '\t' + QByteArray::number(bytes.size()) + '\t'
        + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        qWarning("Simulated camera: cannot open the ledger %s", qPrintable(path));
        return;
    }
    ssize_t written;
    do
        written = ::write(fd, line.constData(), size_t(line.size()));
    while (written < 0 && errno == EINTR);
    // A short write also counts as failure; the partial line is not completed.
    if (written != line.size())
        qWarning("Simulated camera: cannot write the ledger %s", qPrintable(path));
    ::close(fd);
}
