/*
 * Resolves per-user folders from Qt's standard locations and XDG_STATE_HOME. The support and state
 * folders are created through ensured, while the desktop folder is only checked for existence.
 */
#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
const QString ProductName = QStringLiteral("Korvelle");

// mkpath also succeeds when the folder already exists. An empty path or a failed creation yields
// an empty string.
QString ensured(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return path;
}
} // namespace

QString AppPaths::applicationSupportDirectory()
{
    return ensured(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(ProductName));
}

QString AppPaths::stateDirectory()
{
    // An unset or empty XDG_STATE_HOME falls back to ~/.local/state, with the product folder
    // placed beneath it.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return ensured(QDir(base).filePath(ProductName));
}

QString AppPaths::desktopDirectory()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop folder is never created; a missing one gives an empty string.
    if (desktop.isEmpty() || !QDir(desktop).exists())
        return {};
    return desktop;
}
