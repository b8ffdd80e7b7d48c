/*
 * Decides whether a path can become the library folder. It checks, in order, that the path is
 * absolute, that its name is valid text, that it is a folder or can be created as one, and that a
 * file can be created inside it. The first check that fails becomes a localized error naming the
 * path.
 */
#include "LibraryFolderCheck.h"

#include <Localization.h>
#include <UndecodableFileName.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstring>
#include <filesystem>

namespace {
// Fills the format's first placeholder with the native-separator path and, when a reason is given,
// the next placeholder with it; the error code is 0.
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
    // Blank and relative paths are refused before anything touches the disk.
    if (path.trimmed().isEmpty() || QDir::isRelativePath(path))
        return refusal(LocalizedString("Library folder not absolute error"), path);
    if (UndecodableFileName::isUndecodable(path))
        return UndecodableFileName::refusal(path);
    // encodeName gives the local 8-bit bytes of the name, so std::filesystem is handed the same
    // bytes Qt would use.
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
    // Permission bits do not tell (the superuser passes them, a read-only mount or a system
    // folder still takes no file): place a file there and take it away again.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".korvelle-library-check-XXXXXX")));
    // QTemporaryFile removes the probe when it goes out of scope, so a successful check leaves the
    // folder as it was apart from any folders just created.
    if (!probe.open())
        return refusal(LocalizedString("Library folder not writable error"), path, probe.errorString());
    return {};
}
