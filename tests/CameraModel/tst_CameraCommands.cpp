/*
 * Tests the commands a CameraModel queues for the simulated camera. It checks the exact library
 * calls made for property reads, allowed-value reads, writes, shutter presses and the
 * shutdown-timer extension, with the legacy protocol's UI lock and unlock around them and without.
 * It also covers busy answers, which send a command again behind later ones; a failed UI lock,
 * which stops the command; and shutter failures, including a camera that cannot press its shutter.
 * post() turns each Kind from a data row into a call on the model, flushCommands runs the queue
 * out, and the camera's call log is compared afterwards. Errors collect in m_errors and
 * capture-start notifications are counted; init resets both and cleanup closes the camera.
 */
#include "CameraTestSupport.h"

#include "Commands/ExtendShutdownTimerCommand.h"
#include "Commands/GetPropertyCommand.h"
#include "Commands/GetPropertyDescCommand.h"
#include "Commands/PressShutterButtonCommand.h"
#include "Commands/SetPropertyCommand.h"
#include "Error.h"
#include "NotificationCenter.h"
#include "TimeSource.h"

#include <QtTest>

using namespace CameraTestSupport;

namespace {
// Each value selects one model call in post(), so data rows can name the command under test.
enum class Kind { GetValue, GetDescription, SetValue, PressFull, PressHalfManualFocus, ExtendShutdown };
}
// Needed so Kind can be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestCameraCommands : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    // Set by openSession in openCamera; cleanup closes it after each test.
    std::shared_ptr<CameraModel> m_model;
    QList<Error> m_errors;
    // Number of ImageCaptureDidStart notifications since init.
    int m_captureNotices = 0;

    // A camera whose session is open and fully read, with a clean call log.
    void openCamera(bool legacy, bool pressUnsupported = false)
    {
        // pressUnsupported makes the shutter press fail, so the model has to take the picture
        // another way.
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.legacyProtocol = legacy;
        config.pressShutterButtonUnsupported = pressUnsupported;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        // Waits until the model has read the allowed image-quality values, then settle waits for
        // the camera to go quiet; only then is the log cleared, so each test's calls start at
        // index 0.
        QVERIFY(openSession(m_model, [](const CameraModel &model) { return model.imageQualityPossibleValues().isValid(); }));
        QVERIFY(settle(m_model, m_cameraId));
        CameraSimulator::instance().clearCallLog(m_cameraId);
        m_errors.clear();
    }

    void post(Kind kind)
    {
        switch (kind) {
        case Kind::GetValue:
            m_model->refreshPropertyValue(kEdsPropID_Av);
            break;
        case Kind::GetDescription:
            m_model->refreshPropertyDescription(kEdsPropID_Av);
            break;
        case Kind::SetValue:
            // 0x38 is logged in decimal: EdsSetPropertyData(0x405, 56).
            m_model->setProperty(kEdsPropID_Av, 0x38);
            break;
        case Kind::PressFull:
            m_model->pressShutterButtonIsHalfPressed(false);
            break;
        case Kind::PressHalfManualFocus:
            // The focus mode is set before the half press; that row expects the press code 65537
            // rather than the full press's 3.
            m_model->setEvfAFMode(CameraModel::ManualFocusEvfAFMode);
            m_model->pressShutterButtonIsHalfPressed(true);
            break;
        case Kind::ExtendShutdown:
            // Queued directly as a command object built on the shared model.
            m_model->postCommand(std::make_shared<ExtendShutdownTimerCommand>(m_model));
            break;
        }
    }

    QStringList log() const { return CameraSimulator::instance().callLog(m_cameraId); }

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        auto &center = NotificationCenter::defaultCenter();
        // Registered once, with this object as context; init clears the list before each test.
        collectErrors(m_errors, this);
        center.addObserver(ImageCaptureDidStartNotificationName, nullptr, [this](const Notification &) {
            ++m_captureNotices;
        }, this);
    }

    void init()
    {
        QVERIFY(startLibrary());
        m_errors.clear();
        m_captureNotices = 0;
    }

    void cleanup() { closeCamera(m_model); }

    void callSequence_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QStringList>("expectedCalls");
        // Legacy cameras get a lock before every command and an unlock after it; see the legacy
        // rows.
        const QString lock = "EdsSendStatusCommand(0)", unlock = "EdsSendStatusCommand(1)";
        const QStringList read{"EdsGetPropertySize(0x405)", "EdsGetPropertyData(0x405)"};
        const QStringList desc{"EdsGetPropertyDesc(0x405)"};
        const QStringList write{"EdsSetPropertyData(0x405, 56)"};

        QTest::newRow("read") << Kind::GetValue << false << read;
        QTest::newRow("read, legacy") << Kind::GetValue << true << QStringList{lock} + read + QStringList{unlock};
        QTest::newRow("allowed values") << Kind::GetDescription << false << desc;
        QTest::newRow("allowed values, legacy") << Kind::GetDescription << true << QStringList{lock} + desc + QStringList{unlock};
        QTest::newRow("write") << Kind::SetValue << false << write;
        QTest::newRow("write, legacy") << Kind::SetValue << true << QStringList{lock} + write + QStringList{unlock};
        // The shutter is always locked, pressed and released at once, a half press too.
        QTest::newRow("shutter") << Kind::PressFull << false
                                 << QStringList{lock, "EdsSendCommand(4, 3)", "EdsSendCommand(4, 0)", unlock};
        QTest::newRow("shutter, half, manual focus") << Kind::PressHalfManualFocus << false
                                                     << QStringList{lock, "EdsSendCommand(4, 65537)", "EdsSendCommand(4, 0)", unlock};
        // Only a non-legacy row: the extension is a single call with no lock.
        QTest::newRow("extend shutdown timer") << Kind::ExtendShutdown << false << QStringList{"EdsSendCommand(1, 0)"};
    }

    void callSequence()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, legacy);
        QFETCH(QStringList, expectedCalls);
        openCamera(legacy);
        post(kind);
        QVERIFY(flushCommands(m_model));
        // Only the leading calls are compared, so anything the model sends after the command, such
        // as follow-up reads, does not break the check.
        QCOMPARE(log().mid(0, expectedCalls.size()), expectedCalls);
        QVERIFY(m_errors.isEmpty());
    }

    void busyCommandRunsAgainBehindLaterCommands_data()
    {
        QTest::addColumn<Kind>("kind");
        // A prefix without the closing parenthesis, matching each attempt whatever arguments
        // follow.
        QTest::addColumn<QString>("attempt"); // how each attempt starts in the call log
        QTest::addColumn<int>("expectedErrors");
        // A busy write is not reported; a busy read is reported on every attempt.
        QTest::newRow("write") << Kind::SetValue << "EdsSetPropertyData(0x405" << 0;
        QTest::newRow("read") << Kind::GetValue << "EdsGetPropertySize(0x405" << 2;
        QTest::newRow("allowed values") << Kind::GetDescription << "EdsGetPropertyDesc(0x405" << 2;
    }

    void busyCommandRunsAgainBehindLaterCommands()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, attempt);
        QFETCH(int, expectedErrors);
        openCamera(false);
        // Two busy answers, so the third attempt gets through: three attempts in all.
        CameraSimulator::instance().failNextCalls(m_cameraId, attempt + ")", EDS_ERR_DEVICE_BUSY, 2);
        post(kind);
        // The ISO write shows in the log as EdsSetPropertyData(0x402, 80), since 0x50 is 80.
        m_model->setProperty(kEdsPropID_ISOSpeed, 0x50); // posted later, runs before the retries

        auto attempts = [&] {
            QList<qsizetype> at;
            const QStringList calls = log();
            for (qsizetype i = 0; i < calls.size(); ++i)
                if (calls.at(i).startsWith(attempt))
                    at << i;
            return at;
        };
        QTRY_COMPARE_WITH_TIMEOUT(attempts().size(), 3, 5000);
        QVERIFY(flushCommands(m_model));
        const qsizetype laterWrite = log().indexOf("EdsSetPropertyData(0x402, 80)");
        // The first attempt is the first call the camera sees.
        QCOMPARE(attempts().first(), 0);
        QVERIFY(laterWrite > 0);
        QVERIFY2(attempts().at(1) > laterWrite, "the retry did not go behind the later command");
        // A write gets 0 errors for its two busy answers; a read or an allowed-values read gets 2,
        // one for each busy answer, all with the busy code.
        QCOMPARE(m_errors.size(), expectedErrors);
        for (const Error &error : std::as_const(m_errors))
            QCOMPARE(error.code(), qint64(EDS_ERR_DEVICE_BUSY));
    }

    void legacyCameraWhoseUILockFailsGetsNothingElse_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("read") << Kind::GetValue;
        QTest::newRow("allowed values") << Kind::GetDescription;
        QTest::newRow("write") << Kind::SetValue;
        QTest::newRow("shutter") << Kind::PressFull;
    }

    void legacyCameraWhoseUILockFailsGetsNothingElse()
    {
        QFETCH(Kind, kind);
        openCamera(true);
        // Only the lock call fails, and only once; everything after it is expected to be skipped.
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendStatusCommand(0)", EDS_ERR_DEVICE_INTERNAL_ERROR);
        post(kind);
        QVERIFY(flushCommands(m_model));
        // Nothing follows the failed lock, not even the unlock, and the call log is printed if the
        // check fails.
        QVERIFY2(log() == QStringList{"EdsSendStatusCommand(0)"}, qPrintable(log().join(", ")));
        QCOMPARE(m_errors, QList<Error>{Error::errorWithCanonSDKError(EDS_ERR_DEVICE_INTERNAL_ERROR)});
        // Not even the shutter row announces a capture.
        QCOMPARE(m_captureNotices, 0);
    }

    void cameraWithoutPressTakesThePictureAndAnnouncesIt()
    {
        openCamera(false, true);
        m_model->pressShutterButtonIsHalfPressed(false);
        QVERIFY(flushCommands(m_model));
        // After the press the model sends EdsSendCommand(0, 0) and announces one capture, with no
        // release in between.
        QCOMPARE(log().mid(0, 4), QStringList({"EdsSendStatusCommand(0)", "EdsSendCommand(4, 3)", "EdsSendCommand(0, 0)",
                                               "EdsSendStatusCommand(1)"}));
        QCOMPARE(m_captureNotices, 1);
        QVERIFY(m_errors.isEmpty());
    }

    void failedPressIsReportedWithoutCaptureNotice()
    {
        openCamera(false);
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(4)", EDS_ERR_TAKE_PICTURE_AF_NG);
        // Marked as capturing first, so the last check shows that the failure clears it.
        m_model->setIsImageCaptureInProgress(true);
        m_model->pressShutterButtonIsHalfPressed(false);
        QVERIFY(flushCommands(m_model));
        // After the failed press no release is sent, but the unlock still is.
        QCOMPARE(log(), QStringList({"EdsSendStatusCommand(0)", "EdsSendCommand(4, 3)", "EdsSendStatusCommand(1)"}));
        QCOMPARE(m_captureNotices, 0);
        QCOMPARE(m_errors, QList<Error>{Error::errorWithCanonSDKError(EDS_ERR_TAKE_PICTURE_AF_NG)});
        QVERIFY(!m_model->isImageCaptureInProgress());
    }

    void unsupportedPropertyIsSkippedSilently()
    {
        openCamera(false);
        // A not-supported answer to the size request stops the read: no data call, no error and no
        // avChanged.
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsGetPropertySize(0x405)", EDS_ERR_NOT_SUPPORTED);
        QSignalSpy avChanges(m_model.get(), &CameraModel::avChanged);
        m_model->refreshPropertyValue(kEdsPropID_Av);
        QVERIFY(flushCommands(m_model));
        QCOMPARE(log(), QStringList{"EdsGetPropertySize(0x405)"});
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(avChanges.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCameraCommands)
#include "tst_CameraCommands.moc"
