#include "CustomLogger.h"

#include "AppPaths.h"
#include "Localization.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CustomLogger::CustomLogger() : CustomLogger(defaultLogFilePath()) {}

namespace {
// Qt's messages go to descriptor 2 in one write each (lines from several threads never mix),
// also where Qt would send them to the system journal because standard error is no terminal.
void writeToStandardError(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = (qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit();
    for (qsizetype written = 0; written < line.size();) {
        const ssize_t n = ::write(STDERR_FILENO, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}
} // namespace

CustomLogger::CustomLogger(const QString &logFilePath) : m_logPath(logFilePath)
{
    qInstallMessageHandler(writeToStandardError);
    if (m_logPath.isEmpty())
        return;

    // The previous run's log moves aside (replacing the one before it); when it cannot, this
    // run's lines follow it in the same file rather than wiping it.
    const QByteArray path = QFile::encodeName(m_logPath);
    const QByteArray previous = QFile::encodeName(previousLogFilePath(m_logPath));
    struct stat status {};
    const bool exists = ::lstat(path.constData(), &status) == 0;
    const bool kept = !exists || (S_ISREG(status.st_mode) && ::rename(path.constData(), previous.constData()) == 0);
    m_fileDescriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (kept ? O_TRUNC : 0), 0644);
    if (m_fileDescriptor < 0)
        return;
    std::fflush(stderr);
    m_redirected = ::dup2(m_fileDescriptor, STDERR_FILENO) == STDERR_FILENO;
    // Every message says when it was written (QT_MESSAGE_PATTERN still overrides this).
    if (m_redirected)
        qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{type}: %{message}"));
    if (m_redirected && !kept)
        qWarning("The previous log could not be moved aside; this run's log follows it");
}

CustomLogger::~CustomLogger()
{
    // Descriptor 2 keeps writing into the log until the process ends.
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor);
}

QString CustomLogger::defaultLogFilePath()
{
    QString folder = AppPaths::desktopDirectory();
    if (folder.isEmpty())
        folder = AppPaths::stateDirectory();
    if (folder.isEmpty())
        return {};
    QString name = LocalizedString("NonLocalizedAppName");
    // Before the tables are installed the lookup shows the key; the log keeps the product's name.
    if (name.isEmpty() || name == QLatin1String("NonLocalizedAppName"))
        name = QStringLiteral("Korvelle");
    return QDir(folder).filePath(QStringLiteral("%1.log.txt").arg(name));
}

QString CustomLogger::previousLogFilePath(const QString &logFilePath)
{
    QString path = logFilePath;
    if (path.endsWith(QLatin1String(".log.txt")))
        path.chop(8);
    return path + QStringLiteral(".previous.log.txt");
}
