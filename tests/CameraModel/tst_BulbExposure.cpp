#include "CameraTestSupport.h"

#include "Commands/BulbShootingEndCommand.h"
#include "Commands/BulbShootingStartCommand.h"
#include "Error.h"
#include "NotificationCenter.h"
#include "ObserverGuard.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace CameraTestSupport;

// Bulb exposures against the simulated camera: the calls that open and close the shutter, the
// model's exposure state and its timing by the camera's elapsed-time reports.
class TestBulbExposure : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    QList<Error> m_errors;
    QStringList m_notices;
    // Asks for the end of the exposure on every camera error, as a user pressing the end button
    // again after each refusal would.
    bool m_finishOnError = false;
    int m_queuedWhenAskedAgain = -1;
    QElapsedTimer m_errorClock;
    QList<qint64> m_errorTimes;

    // A camera in bulb mode (the B dial, or bulb shutter speed in M on a legacy body) whose
    // session is open and fully read, with a clean call log.
    void openCamera(bool legacy, bool pressUnsupported = false)
    {
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.legacyProtocol = legacy;
        config.pressShutterButtonUnsupported = pressUnsupported;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        if (legacy)
            CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_Tv, 0x0C, false);
        else
            CameraSimulator::instance().setModeDial(m_cameraId, 4);
        QVERIFY(openSession(m_model, &CameraModel::areSettingsRead));
        QVERIFY(settle(m_model, m_cameraId));
        QVERIFY(m_model->isCameraInBulbMode());
        CameraSimulator::instance().clearCallLog(m_cameraId);
        m_errors.clear();
        m_errorTimes.clear();
        m_notices.clear();
    }

    // Opens the shutter and waits for the model to know it.
    void startExposure(double maximumSeconds = 1000)
    {
        m_model->bulbCaptureImageStart(maximumSeconds);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isBulbCaptureInProgress(), 5000);
        CameraSimulator::instance().clearCallLog(m_cameraId);
    }

    QStringList shutterLog() const
    {
        return callsOf(CameraSimulator::instance().callLog(m_cameraId), {"EdsSendCommand", "EdsSendStatusCommand"});
    }

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        auto &center = NotificationCenter::defaultCenter();
        center.addObserver(CameraModelErrorNotificationString, nullptr, [this](const Notification &n) {
            m_errors << n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>();
            m_errorTimes << (m_errorClock.isValid() ? m_errorClock.elapsed() : 0);
            if (m_finishOnError && m_model) {
                m_model->bulbCaptureImageFinish();
                m_queuedWhenAskedAgain = m_model->commandProcessor()->queuedCommandCount();
            }
        }, this);
        for (const QString &name : {BulbShootingDidStartNotificationName, BulbShootingDidFinishNotificationName})
            center.addObserver(name, nullptr, [this](const Notification &n) { m_notices << n.name; }, this);
    }

    void init()
    {
        QVERIFY(startLibrary());
        m_finishOnError = false;
        m_queuedWhenAskedAgain = -1;
        m_errorClock.invalidate();
        m_errorTimes.clear();
    }

    void cleanup() { closeCamera(m_model); }

    void shutterCalls_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("pressUnsupported");
        QTest::addColumn<bool>("lockFails");
        QTest::addColumn<QStringList>("startCalls");
        QTest::addColumn<QStringList>("endCalls");
        const QString lock = "EdsSendStatusCommand(0)", unlock = "EdsSendStatusCommand(1)";
        const QString press = "EdsSendCommand(4, 65539)", release = "EdsSendCommand(4, 0)";

        QTest::newRow("press and release") << false << false << false << QStringList{press} << QStringList{release};
        QTest::newRow("legacy, under UI lock") << true << false << false << QStringList{lock, press, unlock}
                                               << QStringList{lock, release, unlock};
        // The invalid-parameter answer (0x60) to the press leads to the bulb commands.
        QTest::newRow("no press: bulb start 1, bulb end 0")
            << false << true << false << QStringList{press, "EdsSendCommand(2, 1)"}
            << QStringList{release, "EdsSendCommand(3, 0)"};
    }

    void shutterCalls()
    {
        QFETCH(bool, legacy);
        QFETCH(bool, pressUnsupported);
        QFETCH(QStringList, startCalls);
        QFETCH(QStringList, endCalls);
        openCamera(legacy, pressUnsupported);

        m_model->bulbCaptureImageStart(1000);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isBulbCaptureInProgress(), 5000);
        QCOMPARE(shutterLog(), startCalls);
        CameraSimulator::instance().clearCallLog(m_cameraId);

        m_model->bulbCaptureImageFinish();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isBulbCaptureInProgress(), 5000);
        QCOMPARE(shutterLog(), endCalls);
        QCOMPARE(m_notices, QStringList({"BulbShootingDidStart", "BulbShootingDidFinish"}));
        QVERIFY(m_errors.isEmpty());
        QVERIFY(!m_model->bulbExposureTime().isValid());
    }

    void legacyLockFailure()
    {
        openCamera(true);
        // The start stops at the failed lock: nothing pressed, nothing unlocked, no exposure.
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendStatusCommand(0)", EDS_ERR_DEVICE_INTERNAL_ERROR);
        m_model->bulbCaptureImageStart(1000);
        QVERIFY(flushCommands(m_model));
        QCOMPARE(shutterLog(), QStringList{"EdsSendStatusCommand(0)"});
        QCOMPARE(m_errors, QList<Error>{Error::errorWithCanonSDKError(EDS_ERR_DEVICE_INTERNAL_ERROR)});
        QVERIFY(!m_model->isBulbCaptureInProgress());
        QVERIFY(m_notices.isEmpty());

        // The end still releases the shutter, and does not unlock what it could not lock.
        startExposure();
        m_errors.clear();
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendStatusCommand(0)", EDS_ERR_DEVICE_INTERNAL_ERROR);
        m_model->bulbCaptureImageFinish();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isBulbCaptureInProgress(), 5000);
        QCOMPARE(shutterLog(), QStringList({"EdsSendStatusCommand(0)", "EdsSendCommand(4, 0)"}));
        QVERIFY(m_errors.isEmpty());
    }

    void elapsedTimeReports_data()
    {
        QTest::addColumn<bool>("exposing");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<QVariantList>("shownTimes");
        QTest::addColumn<int>("releases");
        QVariantList shownOneToTen;
        QList<int> oneToTen;
        for (int second = 1; second <= 10; ++second) {
            oneToTen << second;
            shownOneToTen << second;
        }
        // The end is queued once, at the maximum, however many reports follow; the count stops there.
        QTest::newRow("maximum 10") << true << 10.0 << oneToTen + QList<int>{11, 12} << shownOneToTen << 1;
        QTest::newRow("maximum 0 ends at the first report") << true << 0.0 << QList<int>{1, 2} << QVariantList{1} << 1;
        QTest::newRow("no exposure clears the time") << false << 10.0 << QList<int>{3} << QVariantList{QVariant()} << 0;
    }

    void elapsedTimeReports()
    {
        QFETCH(bool, exposing);
        QFETCH(double, maximum);
        QFETCH(QList<int>, reports);
        QFETCH(QVariantList, shownTimes);
        QFETCH(int, releases);
        openCamera(false);
        // The model's state alone (the shutter is not open, so no camera reports interfere).
        m_model->setBulbExposureMaximumTime(maximum);
        m_model->setBulbExposureTime(exposing ? QVariant() : QVariant(5));
        if (exposing)
            m_model->handleBulbShootingStartNotification();

        QVariantList shown;
        connect(m_model.get(), &CameraModel::bulbExposureTimeChanged, this,
                [&] { shown << m_model->bulbExposureTime(); });
        for (int seconds : std::as_const(reports))
            m_model->handleBulbExposureTimeChanged(EdsUInt32(seconds));
        QCOMPARE(shown, shownTimes);
        QVERIFY(flushCommands(m_model));
        QCOMPARE(shutterLog().count("EdsSendCommand(4, 0)"), releases);
    }

    void exposureEndsAtTheMaximumAndThePictureArrives()
    {
        openCamera(false);
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_SaveTo, kEdsSaveTo_Host);
        QList<int> shown;
        QObject scope;   // the handler uses this function's locals: it ends with them
        connect(m_model.get(), &CameraModel::bulbExposureTimeChanged, &scope, [&] {
            if (m_model->bulbExposureTime().isValid())
                shown << m_model->bulbExposureTime().toInt();
        });
        bool offered = false;
        ObserverGuard offer(CameraModelImageDownloadingRequestNotificationString, nullptr,
                            [&](const Notification &) { offered = true; });
        m_model->bulbCaptureImageStart(3);
        QTRY_VERIFY_WITH_TIMEOUT(m_notices.contains("BulbShootingDidFinish"), 10000);
        QCOMPARE(shown, QList<int>({1, 2, 3}));
        QVERIFY(!m_model->isBulbCaptureInProgress());
        QTRY_VERIFY_WITH_TIMEOUT(offered, 10000);
        QVERIFY(m_errors.isEmpty());
    }

    void secondStartChangesNothing()
    {
        openCamera(false);
        // A double click: one opening only.
        m_model->bulbCaptureImageStart(1000);
        m_model->bulbCaptureImageStart(1000);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isBulbCaptureInProgress(), 5000);
        QVERIFY(flushCommands(m_model));
        QCOMPARE(shutterLog(), QStringList{"EdsSendCommand(4, 65539)"});
        // The capture key again while exposing: nothing reaches the camera, the exposure goes on.
        m_model->bulbCaptureImageStart(5);
        QVERIFY(flushCommands(m_model));
        QCOMPARE(shutterLog(), QStringList{"EdsSendCommand(4, 65539)"});
        QVERIFY(m_model->isBulbCaptureInProgress());
        QCOMPARE(m_model->bulbExposureMaximumTime(), 1000.0);
        QVERIFY(m_errors.isEmpty());
    }

    void finishWithoutExposureQueuesNothing()
    {
        openCamera(false);
        m_model->bulbCaptureImageFinish();
        QVERIFY(flushCommands(m_model));
        QVERIFY(shutterLog().isEmpty());
    }

    // The model asks again by itself; a request during the pause does not go into the queue early.
    void refusedEndIsAskedAgainAfterAPause_data()
    {
        QTest::addColumn<bool>("askedAgainOnError");
        QTest::newRow("nobody asks again") << false;
        QTest::newRow("asked again on each error") << true;
    }

    void refusedEndIsAskedAgainAfterAPause()
    {
        QFETCH(bool, askedAgainOnError);
        openCamera(false);
        startExposure();
        m_finishOnError = askedAgainOnError;
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(4)", EDS_ERR_DEVICE_BUSY, 2);
        m_errorClock.start();
        m_model->bulbCaptureImageFinish();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isBulbCaptureInProgress(), 5000);
        // Each refusal led to another attempt; the third closed the shutter.
        QCOMPARE(shutterLog().count("EdsSendCommand(4, 0)"), 3);
        QCOMPARE(m_errors.size(), 2);
        QCOMPARE(m_notices.count("BulbShootingDidFinish"), 1);
        // A repeated request waited for the pause instead of going straight into the queue.
        if (askedAgainOnError)
            QCOMPARE(m_queuedWhenAskedAgain, 0);
        const qint64 pause = TimeSource::realMilliseconds(CameraModel::BulbEndRetryPauseSeconds);
        QVERIFY2(m_errorTimes.at(1) - m_errorTimes.at(0) >= pause * 9 / 10, "the second attempt came without a pause");
    }

    // At quit nothing queued runs any more: the exposure is closed there and then, and a busy
    // camera is asked again rather than left with its shutter open.
    void quitClosesTheShutterThroughBusyAnswers()
    {
        openCamera(false);
        startExposure();
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(4)", EDS_ERR_DEVICE_BUSY, 2);
        ShootingSequences::tearDown(ShootingSequences::Reason::Quit, m_model.get());
        QCOMPARE(shutterLog().count("EdsSendCommand(4, 0)"), 3);
        QVERIFY(!m_model->isBulbCaptureInProgress());
    }

    void bulbMode_data()
    {
        QTest::addColumn<int>("aeMode");
        QTest::addColumn<int>("tv");
        QTest::addColumn<bool>("bulb");
        QTest::newRow("dial B") << 4 << 0x6B << true;
        QTest::newRow("bulb shutter speed in M") << 3 << 0x0C << true;
        QTest::newRow("M") << 3 << 0x6B << false;
    }

    void bulbMode()
    {
        QFETCH(int, aeMode);
        QFETCH(int, tv);
        QFETCH(bool, bulb);
        openCamera(false);
        CameraSimulator::instance().setModeDial(m_cameraId, aeMode);
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_Tv, tv);
        QVERIFY(settle(m_model, m_cameraId));
        QCOMPARE(m_model->isCameraInBulbMode(), bulb);
    }

    void shutdownTimerIsExtendedWhileExposing_data()
    {
        QTest::addColumn<bool>("exposing");
        QTest::newRow("exposing") << true;
        QTest::newRow("idle") << false;
    }

    void shutdownTimerIsExtendedWhileExposing()
    {
        QFETCH(bool, exposing);
        openCamera(false);
        if (exposing)
            startExposure();
        CameraSimulator::instance().triggerWillSoonShutDown(m_cameraId);
        QVERIFY(settle(m_model, m_cameraId));
        QCOMPARE(shutterLog().contains("EdsSendCommand(1, 0)"), exposing);
    }
};

QTEST_GUILESS_MAIN(TestBulbExposure)
#include "tst_BulbExposure.moc"
