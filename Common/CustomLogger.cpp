#include "CustomLogger.h"

#include "AppPaths.h"
#include "Localization.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

CustomLogger::CustomLogger() : CustomLogger(defaultLogFilePath()) {}

CustomLogger::CustomLogger(const QString &logFilePath) : m_logPath(logFilePath)
{
    if (m_logPath.isEmpty())
        return;

    // Empty the previous run's log (or create the file); a failure shows when opening below.
    QSaveFile empty(m_logPath);
    if (empty.open(QIODevice::WriteOnly))
        empty.commit();

    const QByteArray path = QFile::encodeName(m_logPath);
    m_fileDescriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fileDescriptor < 0)
        return;
    std::fflush(stderr);
    m_redirected = ::dup2(m_fileDescriptor, STDERR_FILENO) == STDERR_FILENO;
    // Every message says when it was written (QT_MESSAGE_PATTERN still overrides this).
    if (m_redirected)
        qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{type}: %{message}"));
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
