#pragma once

#include <QJsonObject>
#include <QString>

// The simulated camera's memory between runs: one small JSON file per camera model in the
// user's state folder. Reading a missing or damaged file gives an empty object; a damaged
// file is kept aside as "<file>.corrupt", with a log line that says why.
class SimulatedCameraState
{
public:
    static QString filePath(const QString &cameraDescription);
    static QJsonObject load(const QString &path);
    // Moves a damaged file aside; the text for the log line (empty when it could not be moved).
    static QString keepAside(const QString &path);
    static bool save(const QString &path, const QJsonObject &state);
    // Forgets what every simulated camera remembered.
    static void removeAll();

private:
    static QString moveAsideLocked(const QString &path);
};
