/*
 * Tests CameraCollection against the simulated camera library: starting and stopping the camera
 * look-out, finding, losing and finding a camera again, refreshing the list, choosing among two
 * cameras, reporting a failed list request, and following a property through whichever camera is
 * active. The simulator is reset in both init and cleanup, so each test starts with no cameras and
 * empty call logs. Errors the collection posts are gathered into m_errors by one observer
 * registered in initTestCase. TimeSource is scaled by 0.05, which is why several-second polls and
 * delays fit inside the 5000 ms QTRY timeouts.
 */
#include "CameraTestSupport.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "Error.h"
#include "NotificationCenter.h"
#include "TimeSource.h"

#include <QtTest>

using namespace CameraTestSupport;

namespace {
// Pictures are kept at 64x48 and persistState is off; tests pass their own description to tell two
// cameras apart by cameraName().
SimulatedCameraConfig smallCamera(const QString &description = QStringLiteral("Canon EOS 5D Mark IV"))
{
    SimulatedCameraConfig config;
    config.description = description;
    config.persistState = false;
    config.pictureWidth = 64;
    config.pictureHeight = 48;
    return config;
}

// Counts list requests in the library-level log, which init clears through reset(); a rising count
// shows the look-out is still polling.
int cameraListRequests()
{
    return CameraSimulator::instance().callLog(CameraSimulator::LibraryId).count(QStringLiteral("EdsGetCameraList()"));
}
} // namespace

class TestCameraCollection : public QObject
{
    Q_OBJECT

    QList<Error> m_errors;

private slots:
    // The observer uses this object as its context and is registered once for all tests; init
    // clears what it gathered.
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        NotificationCenter::defaultCenter().addObserver(CameraCollectionErrorNotificationString, nullptr,
            [this](const Notification &n) {
                m_errors << n.userInfo.value(CameraCollectionErrorNotificationDictionaryKeyString).value<Error>();
            }, this);
    }

    void init()
    {
        CameraSimulator::instance().reset();
        m_errors.clear();
    }

    void cleanup()
    {
        // Runs deleteLater deletions still pending from the test before the simulator is reset; a
        // GUI-less test has no event loop turning between tests that would run them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CameraSimulator::instance().reset();
    }

    void withoutACameraItKeepsLooking()
    {
        CameraCollection collection;
        collection.start();
        QVERIFY(collection.isSDKProperlyInitialized());
        QVERIFY(!collection.activeCamera());
        QVERIFY(collection.isLookingForCameras());
        const int before = cameraListRequests();
        // Two more requests mean the poll fired at least twice after start() returned.
        QTRY_VERIFY_WITH_TIMEOUT(cameraListRequests() >= before + 2, 5000); // the 3-second poll
        QVERIFY(collection.connectedCamerasArray().isEmpty());
        collection.stop();
        QVERIFY(!collection.isLookingForCameras());
        // stop() ends the polling and also leaves the library no longer initialized.
        QVERIFY(!collection.isSDKProperlyInitialized());
    }

    void findsLosesAndFindsTheCameraAgain()
    {
        CameraCollection collection;
        // The spy is made before start(), so every change of the active camera counts, the first
        // one included.
        QSignalSpy activeChanges(&collection, &CameraCollection::activeCameraChanged);
        collection.start();

        // Attached after the start: the camera-added callback finds it.
        int cameraId = CameraSimulator::instance().attachCamera(smallCamera());
        // Ready: session open and the camera's events heard.
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCamera() && collection.activeCamera()->areSettingsRead(), 5000);
        QVERIFY(!collection.isLookingForCameras());
        // A weak_ptr holds no ownership, so its expiry further down shows that the collection let
        // go of the old model.
        const std::weak_ptr<CameraModel> first = collection.activeCamera();

        // Switched off: 1 s after its shutdown the list is refreshed and the look-out starts again.
        CameraSimulator::instance().detachCamera(cameraId);
        QTRY_VERIFY_WITH_TIMEOUT(!collection.activeCamera(), 5000);
        QVERIFY(collection.connectedCamerasArray().isEmpty());
        QVERIFY(collection.isLookingForCameras());
        QTRY_VERIFY_WITH_TIMEOUT(first.expired(), 5000); // the old model is gone

        cameraId = CameraSimulator::instance().attachCamera(smallCamera());
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCamera() && collection.activeCamera()->isSessionOpened(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCamera()->av().isValid(), 5000);
        // Three changes: the first camera found, lost (null), and the second one found.
        QCOMPARE(activeChanges.count(), 3);
        collection.stop();
        // stop() closes the session of the camera that is active at the time.
        QVERIFY(CameraSimulator::instance().callLog(cameraId).contains("EdsCloseSession()"));
    }

    void refreshKeepsTheModelOfTheSameCamera()
    {
        CameraSimulator::instance().attachCamera(smallCamera());
        CameraCollection collection;
        collection.start();
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCamera() && collection.activeCamera()->isSessionOpened(), 5000);
        const auto model = collection.activeCamera();
        QSignalSpy activeChanges(&collection, &CameraCollection::activeCameraChanged);

        // Called directly, as a change in the number of cameras would call it; the same camera
        // keeps its model object and the active camera does not change.
        collection.handleNumOfAttachedCameraProbablyChanged();
        QCOMPARE(collection.connectedCamerasArray(), QList<std::shared_ptr<CameraModel>>{model});
        QCOMPARE(collection.activeCamera(), model);
        QCOMPARE(activeChanges.count(), 0);
        QVERIFY(model->isSessionOpened());
        collection.stop();
    }

    // Only one model is made, for the first camera attached.
    void onlyTheFirstOfTwoCamerasIsUsed()
    {
        CameraSimulator::instance().attachCamera(smallCamera(QStringLiteral("First")));
        CameraSimulator::instance().attachCamera(smallCamera(QStringLiteral("Second")));
        CameraCollection collection;
        collection.start();
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCamera() != nullptr, 5000);
        QCOMPARE(collection.connectedCamerasArray().size(), 1);
        QCOMPARE(collection.activeCamera()->cameraName(), QVariant(QStringLiteral("First")));
        collection.stop();
    }

    void listFailureIsReported()
    {
        CameraSimulator::instance().attachCamera(smallCamera());
        // Only the first list request fails; the error is already reported when start() returns,
        // so it is compared without waiting.
        CameraSimulator::instance().failNextCalls(CameraSimulator::LibraryId, "EdsGetCameraList", EDS_ERR_DEVICE_NOT_FOUND);
        CameraCollection collection;
        collection.start();
        QCOMPARE(m_errors, QList<Error>{Error::errorWithCanonSDKError(EDS_ERR_DEVICE_NOT_FOUND)});
        QVERIFY(!collection.activeCamera());
        // The next look finds the camera.
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCamera() != nullptr, 5000);
        collection.stop();
    }

    void keyPathThroughTheActiveCameraSurvivesItsReplacement()
    {
        CameraCollection collection;
        QObject context;
        QVariantList seen;
        // With the final true, the callback is called once at once; with no camera it gets an
        // invalid QVariant.
        new ActiveCameraPropertyObserver(&collection, "isSessionOpened", &context,
                                         [&](const QVariant &value) { seen << value; }, true);
        QCOMPARE(seen, QVariantList{QVariant()}); // no camera yet

        collection.start();
        int cameraId = CameraSimulator::instance().attachCamera(smallCamera());
        // value() returns an invalid QVariant on an empty list, so the comparison keeps retrying
        // instead of reading out of range.
        QTRY_COMPARE_WITH_TIMEOUT(seen.value(seen.size() - 1), QVariant(true), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCamera()->areSettingsRead(), 5000);
        CameraSimulator::instance().detachCamera(cameraId);
        QTRY_COMPARE_WITH_TIMEOUT(seen.value(seen.size() - 1), QVariant(), 5000);
        // The session is reported closed before the camera goes away and the path yields nothing.
        QVERIFY(seen.contains(QVariant(false)));

        seen.clear();
        cameraId = CameraSimulator::instance().attachCamera(smallCamera());
        QTRY_COMPARE_WITH_TIMEOUT(seen.value(seen.size() - 1), QVariant(true), 5000); // the new camera's session
        collection.stop();
        // stop() closes the session before returning, so the false is already there without
        // waiting.
        QCOMPARE(seen.value(seen.size() - 1), QVariant(false));
    }
};

QTEST_GUILESS_MAIN(TestCameraCollection)
#include "tst_CameraCollection.moc"
