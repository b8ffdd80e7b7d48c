#include "LibraryFolderCheck.h"

#include <Localization.h>
#include <UndecodableFileName.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {
Error refusal(const QString &format, const QString &path, const QString &reason = {})
{
    QString text = format.arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text = text.arg(reason);
    return Error(KorvelleErrorDomainName, 0, text);
}
} // namespace

Error LibraryFolderCheck::refusalForFolder(const QString &path)
{
    if (path.trimmed().isEmpty() || QDir::isRelativePath(path))
        return refusal(LocalizedString("Library folder not absolute error"), path);
    if (UndecodableFileName::isUndecodable(path))
        return UndecodableFileName::refusal(path);
    const QByteArray encoded = QFile::encodeName(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        std::error_code code;
        std::filesystem::create_directories(std::filesystem::path(encoded.toStdString()), code);
        if (code)
            return refusal(LocalizedString("Library folder cannot be created error"), path,
                           QString::fromLocal8Bit(std::strerror(code.value())));
    } else if (!info.isDir()) {
        return refusal(LocalizedString("Library folder is not a folder error"), path);
    }
    if (::access(encoded.constData(), W_OK | X_OK) != 0)
        return refusal(LocalizedString("Library folder not writable error"), path,
                       QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}
