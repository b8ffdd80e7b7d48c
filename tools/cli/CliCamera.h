#pragma once

#include <QString>
#include <QTextStream>
#include <memory>

class CameraCollection;
class CameraModel;

// The camera a korvelle-cli command works with: the camera tables registered, the simulated
// cameras attached, the camera collection started. The collection stops when this goes away.
class CliCamera
{
public:
    CliCamera();
    ~CliCamera();

    // Waits until the active camera's session is open and its settings are read; on failure
    // writes "korvelle-cli <command>: <reason>" to `err` and returns null.
    std::shared_ptr<CameraModel> waitForReadyCamera(const QString &command, QTextStream &err);

    // Writes one setting given as its text (NAME as `settings` lists it) and waits until the
    // camera has read the value back. False with a reason when the text is not allowed, the
    // setting cannot be written from the computer, or the camera refused it.
    static bool applySetting(const std::shared_ptr<CameraModel> &camera, const QString &name, const QString &text,
                             QString *error);

    CameraCollection &collection() { return *m_collection; }

private:
    std::unique_ptr<CameraCollection> m_collection;
};
