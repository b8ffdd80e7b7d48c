/*
 * Keeps each simulated camera's settings in a JSON file in the user's state folder. Every file
 * operation takes one process-wide mutex, so a load, a move aside, a save and a removal never
 * interleave, even across cameras. filePath builds the name; load answers an empty object for an
 * empty path, a missing file or a damaged one, and moves a damaged file aside. save writes compact
 * JSON and replaces the file only on commit.
 */
#include "SimulatedCameraState.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <mutex>

namespace {
// A function-local static exists from its first use, whatever order the other statics are built
// in.
std::mutex &fileMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

QString SimulatedCameraState::filePath(const QString &cameraDescription)
{
    const QString folder = AppPaths::stateDirectory();
    if (folder.isEmpty())
        return {};
    QString name = cameraDescription;
    // Each run of characters that are not ASCII letters or digits becomes one dash: "Canon EOS 5D
    // Mark IV" becomes "Canon-EOS-5D-Mark-IV". With no state folder the path is empty, which load
    // and save treat as no file.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    return QDir(folder).filePath(QStringLiteral("SimulatedCamera-%1.json").arg(name));
}

QJsonObject SimulatedCameraState::load(const QString &path)
{
    std::lock_guard lock(fileMutex());
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    // Only the first 64 KiB are parsed.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024), &error);
    file.close();
    // Valid JSON that is an array or a scalar is treated as damaged too.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = error.error != QJsonParseError::NoError
                                   ? error.errorString()
                                   : QStringLiteral("it holds no settings object");
        qWarning("Simulated camera: cannot read %s: %s; using the factory settings.%s", qPrintable(path),
                 qPrintable(reason), qPrintable(moveAsideLocked(path)));
        return {};
    }
    return document.object();
}

QString SimulatedCameraState::keepAside(const QString &path)
{
    std::lock_guard lock(fileMutex());
    return moveAsideLocked(path);
}

// The caller holds fileMutex. QFile::rename does not overwrite, so an older ".corrupt" file is
// removed first.
QString SimulatedCameraState::moveAsideLocked(const QString &path)
{
    // The factory state saved later must not replace the user's bytes.
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    return QFile::rename(path, aside) ? QStringLiteral(" The damaged file was kept as %1.").arg(aside) : QString();
}

bool SimulatedCameraState::save(const QString &path, const QJsonObject &state)
{
    std::lock_guard lock(fileMutex());
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous state in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    return file.commit();
}

void SimulatedCameraState::removeAll()
{
    std::lock_guard lock(fileMutex());
    const QString folder = AppPaths::stateDirectory();
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // The pattern matches the names that filePath builds, for every camera description.
    for (const QString &name : dir.entryList({QStringLiteral("SimulatedCamera-*.json")}, QDir::Files))
        dir.remove(name);
}
