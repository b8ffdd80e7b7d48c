/*
 * Keeps the process-wide list of simulated cameras under one mutex and routes the scripting calls
 * of tests to the camera they name, or for LibraryId to a library-wide call script. Lookups copy a
 * camera's shared pointer out under the lock and then call it without the lock, so a camera
 * detached meanwhile stays alive until that call returns. Attaching takes ids from a counter that
 * reset never rewinds, and announces the camera after the lock is released. Detaching switches a
 * camera off while reset only unbinds it, and both then cut the library's reference off through
 * disconnectReference.
 */
#include "CameraSimulator.h"

#include "CallScript.h"
#include "Core/CameraObject.h"
#include "Core/EventDispatcher.h"
#include "Core/ObjectRegistry.h"
#include "Core/SdkRuntime.h"
#include "SimulatedCamera.h"
#include "SimulatedCameraState.h"

#include <mutex>

struct CameraSimulator::Private
{
    mutable std::mutex mutex;
    QList<std::shared_ptr<SimulatedCamera>> cameras;
    // Starts at 1 and is never decremented, so ids are not reused, even after reset.
    int nextId = 1;
    CallScript libraryScript;

    // Removes and returns the camera, or null for an unknown id, so detaching the same id twice is
    // a no-op.
    std::shared_ptr<SimulatedCamera> take(int cameraId)
    {
        std::lock_guard lock(mutex);
        for (qsizetype i = 0; i < cameras.size(); ++i)
            if (cameras.at(i)->id() == cameraId)
                return cameras.takeAt(i);
        return nullptr;
    }
};

namespace {
// Cuts the library's reference off from a camera that is gone.
void disconnectReference(EdsBaseRef ref)
{
    if (!ref)
        return;
    // find yields null when the reference is not a camera; the release below still runs in that
    // case.
    if (auto object = ObjectRegistry::instance().find<CameraObject>(ref, SdkObject::Kind::Camera))
        object->disconnect();
    ObjectRegistry::instance().release(ref);
}
} // namespace

CameraSimulator &CameraSimulator::instance()
{
    // Built on first use and destroyed at program exit.
    static CameraSimulator simulator;
    return simulator;
}

CameraSimulator::CameraSimulator()
    : d(new Private)
{
}

// Runs at exit without taking the mutex.
CameraSimulator::~CameraSimulator()
{
    // At exit: the cameras' clocks stop before the rest of the program goes away.
    for (const auto &camera : d->cameras)
        camera->switchOff();
    delete d;
}

int CameraSimulator::attachCamera(const SimulatedCameraConfig &config)
{
    int id = 0;
    {
        // Scoped so the mutex is released before the runtime is told, so nothing the added-camera
        // notice triggers can block on it.
        std::lock_guard lock(d->mutex);
        id = d->nextId++;
        d->cameras.append(std::make_shared<SimulatedCamera>(id, config));
    }
    SdkRuntime::instance().postCameraAdded();
    return id;
}

void CameraSimulator::detachCamera(int cameraId)
{
    if (const auto camera = d->take(cameraId))
        disconnectReference(camera->switchOff());
}

void CameraSimulator::attachDefaultCameras()
{
    // Unset means "1"; trimming and lower-casing let values such as " Legacy " match.
    const QString choice = qEnvironmentVariable("KORVELLE_SIMULATED_CAMERAS", QStringLiteral("1")).trimmed().toLower();
    if (choice == QLatin1String("0"))
        return;
    if (choice == QLatin1String("legacy")) {
        SimulatedCameraConfig legacy;
        legacy.description = QStringLiteral("Canon EOS 40D");
        legacy.portName = QStringLiteral("usb:001,003");
        legacy.legacyProtocol = true;
        legacy.pressShutterButtonUnsupported = true;
        legacy.pictureWidth = 3888;
        legacy.pictureHeight = 2592;
        attachCamera(legacy);
        return;
    }
    // Any other value, e.g. "3", is warned about and falls through to a single default camera.
    if (choice != QLatin1String("1") && choice != QLatin1String("2"))
        qWarning("KORVELLE_SIMULATED_CAMERAS=%s is not 0, 1, 2 or legacy; attaching one camera", qPrintable(choice));
    attachCamera();
    if (choice == QLatin1String("2")) {
        SimulatedCameraConfig second;
        second.description = QStringLiteral("Canon EOS 6D Mark II");
        second.portName = QStringLiteral("usb:001,005");
        second.pictureWidth = 6240;
        second.pictureHeight = 4160;
        attachCamera(second);
    }
}

void CameraSimulator::reset()
{
    // Swapped out under the lock, then disconnected without it, so the calls below never run while
    // the mutex is held.
    QList<std::shared_ptr<SimulatedCamera>> cameras;
    {
        std::lock_guard lock(d->mutex);
        cameras.swap(d->cameras);
    }
    for (const auto &camera : cameras)
        disconnectReference(camera->unbind()); // quietly: no events for tests that are over
    cameras.clear();
    // Scripted faults, queued events and saved camera state are cleared only after the cameras are
    // gone, so no event from them survives into the next test.
    d->libraryScript.reset();
    EventDispatcher::instance().discardPending();
    SimulatedCameraState::removeAll();
}

QList<int> CameraSimulator::cameraIds() const
{
    std::lock_guard lock(d->mutex);
    QList<int> ids;
    for (const auto &camera : d->cameras)
        ids << camera->id();
    return ids;
}

std::shared_ptr<SimulatedCamera> CameraSimulator::camera(int cameraId) const
{
    std::lock_guard lock(d->mutex);
    for (const auto &camera : d->cameras)
        if (camera->id() == cameraId)
            return camera;
    return nullptr;
}

QList<std::shared_ptr<SimulatedCamera>> CameraSimulator::attachedCameras() const
{
    std::lock_guard lock(d->mutex);
    return d->cameras;
}

CallScript &CameraSimulator::libraryScript()
{
    return d->libraryScript;
}

void CameraSimulator::setModeDial(int cameraId, EdsInt32 aeMode)
{
    if (const auto c = camera(cameraId))
        c->setModeDial(aeMode);
}

void CameraSimulator::setPropertyValue(int cameraId, EdsPropertyID property, EdsInt32 value, bool sendEvent)
{
    if (const auto c = camera(cameraId))
        c->setPropertyValue(property, value, sendEvent);
}

void CameraSimulator::setAllowedValues(int cameraId, EdsPropertyID property, const QList<EdsInt32> &values, bool sendEvent)
{
    if (const auto c = camera(cameraId))
        c->setAllowedValues(property, values, sendEvent);
}

EdsInt32 CameraSimulator::propertyValue(int cameraId, EdsPropertyID property) const
{
    const auto c = camera(cameraId);
    // An unknown id reads as 0, which cannot be told apart from a property whose value is 0.
    return c ? c->propertyValue(property) : 0;
}

QList<EdsInt32> CameraSimulator::allowedValues(int cameraId, EdsPropertyID property) const
{
    const auto c = camera(cameraId);
    return c ? c->allowedValues(property) : QList<EdsInt32>{};
}

void CameraSimulator::failNextCalls(int cameraId, const QString &function, EdsError code, int count)
{
    // LibraryId selects the script for calls that name no camera; any other id must belong to an
    // attached camera or the call is ignored.
    if (cameraId == LibraryId)
        d->libraryScript.failNext(function, code, count);
    else if (const auto c = camera(cameraId))
        c->script().failNext(function, code, count);
}

void CameraSimulator::delayCalls(int cameraId, const QString &function, double seconds)
{
    if (cameraId == LibraryId)
        d->libraryScript.delay(function, seconds);
    else if (const auto c = camera(cameraId))
        c->script().delay(function, seconds);
}

// Frames belong to a camera, so LibraryId is not routed here and reaches no script.
void CameraSimulator::failNextFrames(int cameraId, int count)
{
    if (const auto c = camera(cameraId))
        c->script().failNextFrames(count);
}

void CameraSimulator::damageNextFrames(int cameraId, int count)
{
    if (const auto c = camera(cameraId))
        c->script().damageNextFrames(count);
}

void CameraSimulator::triggerWillSoonShutDown(int cameraId)
{
    if (const auto c = camera(cameraId))
        c->triggerWillSoonShutDown();
}

// Identical to detachCamera: the camera is removed and switched off.
void CameraSimulator::triggerShutdown(int cameraId)
{
    detachCamera(cameraId);
}

QStringList CameraSimulator::callLog(int cameraId) const
{
    // Unknown camera ids give an empty log rather than an error.
    if (cameraId == LibraryId)
        return d->libraryScript.log();
    const auto c = camera(cameraId);
    return c ? c->script().log() : QStringList{};
}

void CameraSimulator::clearCallLog(int cameraId)
{
    if (cameraId == LibraryId)
        d->libraryScript.clearLog();
    else if (const auto c = camera(cameraId))
        c->script().clearLog();
}
