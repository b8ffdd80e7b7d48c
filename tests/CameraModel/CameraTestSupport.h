#pragma once

// Shared helpers of the camera-model tests that run against the simulated camera.

#include "CameraCommand.h"
#include "CameraModel.h"
#include "CommandProcessor.h"
#include "EDSDK.h"
#include "Error.h"
#include "NotificationCenter.h"
#include "ShootingSequences.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"

#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>

namespace CameraTestSupport {

// A command that only tells the test it ran: everything queued before it has run by then, and
// every report sent before it has reached the model.
class FlushCommand : public CameraCommand
{
public:
    FlushCommand(std::shared_ptr<CameraModel> model, std::shared_ptr<std::atomic<bool>> done)
        : CameraCommand(std::move(model)), m_done(std::move(done))
    {
    }
    bool execute() override
    {
        auto done = m_done;
        notifyModel([done](CameraModel *) { done->store(true); });
        return true;
    }

private:
    std::shared_ptr<std::atomic<bool>> m_done;
};

// Waits until every command queued so far has run and reported.
inline bool flushCommands(const std::shared_ptr<CameraModel> &model, int timeoutMs = 10000)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    model->postCommand(std::make_shared<FlushCommand>(model, done));
    return QTest::qWaitFor([&] { return done->load(); }, timeoutMs);
}

// Waits until the camera's events have stopped causing work: the call log of `cameraId` does
// not grow across a flush of the model's queue.
inline bool settle(const std::shared_ptr<CameraModel> &model, int cameraId)
{
    for (int round = 0; round < 50; ++round) {
        const qsizetype before = CameraSimulator::instance().callLog(cameraId).size();
        QCoreApplication::processEvents();
        if (!flushCommands(model))
            return false;
        QCoreApplication::processEvents();
        if (!flushCommands(model))
            return false;
        if (CameraSimulator::instance().callLog(cameraId).size() == before)
            return true;
    }
    return false;
}

// The model of the first camera in the library's list (the library must be initialised).
inline std::shared_ptr<CameraModel> firstCameraModel()
{
    EdsCameraListRef list = nullptr;
    if (EdsGetCameraList(&list) != EDS_ERR_OK)
        return nullptr;
    EdsCameraRef camera = nullptr;
    EdsUInt32 count = 0;
    if (EdsGetChildCount(list, &count) == EDS_ERR_OK && count > 0)
        EdsGetChildAtIndex(list, 0, &camera);
    EdsRelease(list);
    return camera ? CameraModel::create(camera) : nullptr;
}

// Starts a test's camera library over an empty simulator.
inline bool startLibrary()
{
    CameraSimulator::instance().reset();
    return EdsInitializeSDK() == EDS_ERR_OK;
}

// Makes `model` the first camera's model and opens its session; true once the session is open
// and `ready` holds for the model (within `timeoutMs`).
template <typename Ready>
bool openSession(std::shared_ptr<CameraModel> &model, Ready ready, int timeoutMs = 5000)
{
    model = firstCameraModel();
    if (!model)
        return false;
    model->startSession();
    return QTest::qWaitFor([&] { return model->isSessionOpened() && std::invoke(ready, *model); }, timeoutMs);
}

// Whether the model has somewhere to send live-view pictures (a readiness for openSession).
inline bool hasLiveViewOutput(const CameraModel &model)
{
    return model.evfOutputDevice().isValid();
}

// Collects into `errors` every error a camera model reports while `owner` lives.
inline void collectErrors(QList<Error> &errors, QObject *owner)
{
    NotificationCenter::defaultCenter().addObserver(CameraModelErrorNotificationString, nullptr, [&errors](const Notification &n) {
        errors << n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>();
    }, owner);
}

// Stops every shooting sequence still running and delivers their last reports to this test.
inline void stopSequences()
{
    ShootingSequences::tearDown(ShootingSequences::Reason::Stop);
    QCoreApplication::sendPostedEvents();
}

// Ends a test's camera: its session stopped, the model gone, the simulator and library reset.
inline void closeCamera(std::shared_ptr<CameraModel> &model)
{
    if (model)
        model->stopSession();
    // The reports of this test's camera (the close's among them) reach this test, not the next:
    // a worker still finishing a command may keep the model alive a little longer.
    QCoreApplication::sendPostedEvents();
    model.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CameraSimulator::instance().reset();
    EdsTerminateSDK();
}

// Ends a test's camera and the model of the camera that came back during the test, if any.
inline void closeCameras(std::shared_ptr<CameraModel> &model, std::shared_ptr<CameraModel> &secondModel)
{
    if (secondModel) {
        secondModel->stopSession();
        secondModel.reset();
    }
    closeCamera(model);
}

// The calls of `log` that match one of `functions` (by name prefix), in order.
inline QStringList callsOf(const QStringList &log, const QStringList &functions)
{
    QStringList result;
    for (const QString &call : log) {
        for (const QString &function : functions) {
            if (call.startsWith(function + QLatin1Char('('))) {
                result << call;
                break;
            }
        }
    }
    return result;
}

// The camera's calls of one kind after `marker` (the first call equal to it), or all when empty.
inline QStringList callsAfter(const QStringList &log, const QString &marker)
{
    const qsizetype at = log.indexOf(marker);
    return at < 0 ? QStringList{} : log.mid(at);
}

inline QString hexId(EdsPropertyID id)
{
    return QStringLiteral("0x") + QString::number(id, 16);
}

} // namespace CameraTestSupport
