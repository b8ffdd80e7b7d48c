#pragma once

#include <QJsonObject>
#include <QString>

// The simulated camera's memory between runs: one small JSON file per camera model in the
// user's state folder. Reading a missing or damaged file gives an empty object.
class SimulatedCameraState
{
public:
    static QString filePath(const QString &cameraDescription);
    static QJsonObject load(const QString &path);
    static bool save(const QString &path, const QJsonObject &state);
    // Forgets what every simulated camera remembered.
    static void removeAll();
};
