#include "CameraTestSupport.h"

#include "Commands/FocusBracketingShootingStartCommand.h"
#include "Error.h"
#include "FocusBracketingShootingNotifications.h"
#include "NotificationCenter.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QtTest>

using namespace CameraTestSupport;

// Focus series against the simulated camera: the shots and lens steps in order, the focus modes
// put back however the series ends, refused starts that change nothing, and the stop at the
// lens's end stop seen in live view.
class TestFocusBracketing : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    std::shared_ptr<CameraModel> m_secondModel;
    QList<bool> m_shots;
    QStringList m_failureReasons;
    QList<Error> m_errors;
    QList<QVariantMap> m_finishes;
    // The model's state when each finish reached this test (after the model's own handler).
    QList<bool> m_inProgressAtFinish;

    static constexpr int DestinationCamera = 1;
    static constexpr int DestinationHost = 2;
    static constexpr EdsInt32 OneShotAF = 0;
    static constexpr EdsInt32 ManualFocus = 3;
    static constexpr EdsInt32 LiveModeEvfAF = 1;

    void openCamera(bool liveView = true, int destination = DestinationHost)
    {
        m_cameraId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPicturesInstantDownloads());
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_Evf_AFMode, LiveModeEvfAF);
        QVERIFY(openSession(m_model, &CameraModel::areSettingsRead));
        m_model->setImageDownloadDestination(destination);
        if (liveView) {
            m_model->startLiveViewMode();
            QTRY_VERIFY_WITH_TIMEOUT(!m_model->evfImage().isNull(), 5000);
        }
        QVERIFY(flushCommands(m_model));
        QCOMPARE(m_model->afMode().toInt(), OneShotAF);
        QCOMPARE(m_model->evfAFMode().toInt(), LiveModeEvfAF);
        CameraSimulator::instance().clearCallLog(m_cameraId);
        m_shots.clear();
        m_failureReasons.clear();
        m_errors.clear();
        m_finishes.clear();
        m_inProgressAtFinish.clear();
    }

    // Presses without AF and lens steps, as "press" and "step N".
    QStringList shotsAndSteps() const
    {
        QStringList result;
        for (const QString &call : CameraSimulator::instance().callLog(m_cameraId)) {
            if (call == "EdsSendCommand(4, 65539)")
                result << "press";
            else if (call.startsWith("EdsSendCommand(259, "))
                result << "step " + call.mid(20).chopped(1);
        }
        return result;
    }

    // The camera and the model both show the focus modes from before the series.
    void verifyFocusModesPutBack(const std::shared_ptr<CameraModel> &model, int cameraId)
    {
        QCOMPARE(CameraSimulator::instance().propertyValue(cameraId, kEdsPropID_AFMode), OneShotAF);
        QCOMPARE(CameraSimulator::instance().propertyValue(cameraId, kEdsPropID_Evf_AFMode), LiveModeEvfAF);
        QTRY_COMPARE(model->afMode().toInt(), OneShotAF);
        QTRY_COMPARE(model->evfAFMode().toInt(), LiveModeEvfAF);
    }

private slots:
    void initTestCase()
    {
        auto &center = NotificationCenter::defaultCenter();
        center.addObserver(FocusBracketingShootingShotDidEndNotificationName, nullptr, [this](const Notification &n) {
            m_shots << n.userInfo.value(FocusBracketingShootingShotSucceededKey).toBool();
            m_failureReasons << n.userInfo.value(FocusBracketingShootingShotFailureReasonKey).toString();
        }, this);
        center.addObserver(FocusBracketingShootingDidFinishNotificationName, nullptr, [this](const Notification &n) {
            m_finishes << n.userInfo;
            QTimer::singleShot(0, this, [this] { m_inProgressAtFinish << (m_model && m_model->isFocusBracketingShootingInProgress()); });
        }, this);
        collectErrors(m_errors, this);
    }

    void init()
    {
        TimeSource::setScale(0.05);
        QVERIFY(startLibrary());
    }

    void cleanup()
    {
        stopSequences();
        FocusBracketingShootingStartCommand::takeFocusModesLeftBehind();
        closeCameras(m_model, m_secondModel);
        TimeSource::setScale(1.0);
    }

    void shotsAndStepsAlternate_data()
    {
        QTest::addColumn<int>("shots");
        QTest::addColumn<int>("stepIndex");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three shots, smallest step near") << 3 << 2 << QStringList{"press", "step 1", "press", "step 1", "press"};
        QTest::newRow("one shot, no step") << 1 << 2 << QStringList{"press"};
        QTest::newRow("largest step far") << 2 << 5 << QStringList{"press", "step 32771", "press"};
        QTest::newRow("largest step near") << 2 << 0 << QStringList{"press", "step 3", "press"};
    }
    // Shot, pause, step, pause, shot ...: no step after the last shot; the cycle keeps its
    // 3.0 s and 0.5 s pauses.
    void shotsAndStepsAlternate()
    {
        QFETCH(int, shots);
        QFETCH(int, stepIndex);
        QFETCH(QStringList, expected);
        openCamera();
        const QDateTime began = TimeSource::now();
        QVERIFY(m_model->focusBracketingShootingStart(shots, 10 + stepIndex));
        QTRY_VERIFY_WITH_TIMEOUT(!m_finishes.isEmpty(), 20000);
        QCOMPARE(shotsAndSteps(), expected);
        QVERIFY2(m_shots == QList<bool>(shots, true), qPrintable(m_failureReasons.join(" | ")));
        QVERIFY(began.msecsTo(TimeSource::now()) >= qint64(shots - 1) * 3500);
        QVERIFY(!m_finishes.first().contains(FocusBracketingShootingEndStopKey));
        QTRY_VERIFY(!m_model->isFocusBracketingShootingInProgress());
        QCOMPARE(m_model->focusBracketingShootingNumOfTakenShots(), shots);
        verifyFocusModesPutBack(m_model, m_cameraId);
    }

    // Pictures that stay on the card are never offered: the series does not wait for them.
    void picturesThatStayOnTheCardNeedNoWait()
    {
        openCamera(true, DestinationCamera);
        QVERIFY(m_model->focusBracketingShootingStart(3, 12));
        QTRY_VERIFY_WITH_TIMEOUT(!m_finishes.isEmpty(), 20000);
        QCOMPARE(m_shots, QList<bool>(3, true));
        QCOMPARE(shotsAndSteps(), (QStringList{"press", "step 1", "press", "step 1", "press"}));
    }

    // A step the camera refuses is reported and the series goes on with its next shot.
    void aRefusedStepIsReportedAndTheSeriesGoesOn()
    {
        openCamera();
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(259)", EDS_ERR_INVALID_PARAMETER);
        QVERIFY(m_model->focusBracketingShootingStart(3, 12));
        QTRY_VERIFY_WITH_TIMEOUT(!m_finishes.isEmpty(), 20000);
        QCOMPARE(m_shots, QList<bool>(3, true));
        QCOMPARE(shotsAndSteps().count("press"), 3);
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(m_errors.first().code() & 0xFFFF, qint64(EDS_ERR_INVALID_PARAMETER));
    }

    void refusedStartsChangeNothing_data()
    {
        QTest::addColumn<int>("shots");
        QTest::addColumn<int>("code");
        QTest::newRow("no shots") << 0 << 12;
        QTest::newRow("fewer than none") << -3 << 12;
        QTest::newRow("code below the steps") << 3 << 9;
        QTest::newRow("code above the steps") << 3 << 16;
    }
    void refusedStartsChangeNothing()
    {
        QFETCH(int, shots);
        QFETCH(int, code);
        openCamera(false);
        const bool started = m_model->focusBracketingShootingStart(shots, code);
        QVERIFY(flushCommands(m_model));
        QCOMPARE(callsOf(CameraSimulator::instance().callLog(m_cameraId), {"EdsSetPropertyData", "EdsSendCommand"}),
                 QStringList{});
        QCOMPARE(m_model->afMode().toInt(), OneShotAF);
        QCOMPARE(m_model->evfAFMode().toInt(), LiveModeEvfAF);
        QVERIFY(!m_model->focusBracketingShootingOldAfMode().isValid());
        QVERIFY(!started);
    }

    void focusModesComeBack_data()
    {
        QTest::addColumn<QString>("interruption");
        QTest::newRow("a new start") << "restart";
        QTest::newRow("stop") << "stop";
        QTest::newRow("quit") << "quit";
        QTest::newRow("sleep") << "sleep";
    }
    // However a series ends, the camera gets the modes from before the first start back.
    void focusModesComeBack()
    {
        QFETCH(QString, interruption);
        openCamera();
        QVERIFY(m_model->focusBracketingShootingStart(8, 12));
        QTRY_VERIFY_WITH_TIMEOUT(m_shots.size() >= 1, 10000);
        QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_AFMode), ManualFocus);
        if (interruption == "restart") {
            QVERIFY(m_model->focusBracketingShootingStart(2, 12));
            // The replaced series' end leaves the new one running.
            QTRY_VERIFY_WITH_TIMEOUT(m_inProgressAtFinish.size() >= 1, 10000);
            QVERIFY(m_inProgressAtFinish.first());
            QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_AFMode), ManualFocus);
            QTRY_VERIFY_WITH_TIMEOUT(m_finishes.size() == 2, 20000);
            // The new series ran all its shots: the old one's end did not cancel it.
            QCOMPARE(m_model->focusBracketingShootingNumOfTakenShots(), 2);
        } else if (interruption == "stop") {
            m_model->focusBracketingShootingStop();
            QVERIFY(m_model->isFocusBracketingShootingWaitingToStop());
            QTRY_VERIFY_WITH_TIMEOUT(!m_finishes.isEmpty(), 10000);
            QVERIFY(m_shots.size() < 8);
        } else {
            // Put back on the series' own way out, before the teardown returns.
            ShootingSequences::tearDown(interruption == "quit" ? ShootingSequences::Reason::Quit
                                                               : ShootingSequences::Reason::Sleep,
                                        m_model.get());
            QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_AFMode), OneShotAF);
        }
        QTRY_VERIFY(!m_model->isFocusBracketingShootingInProgress());
        QVERIFY(!m_model->isFocusBracketingShootingWaitingToStop());
        verifyFocusModesPutBack(m_model, m_cameraId);
    }

    // The camera drops off mid-series: the series ends, and the modes are put back on the camera
    // that connects next, with a word to the user.
    void focusModesComeBackWhenTheCameraReturns()
    {
        openCamera();
        QVERIFY(m_model->focusBracketingShootingStart(8, 12));
        QTRY_VERIFY_WITH_TIMEOUT(m_shots.size() >= 1, 10000);
        CameraSimulator::instance().detachCamera(m_cameraId);
        QTRY_VERIFY_WITH_TIMEOUT(!m_finishes.isEmpty(), 10000);
        QVERIFY(m_finishes.first().value(FocusBracketingShootingRestoreLeftBehindKey).toBool());
        QVERIFY(m_shots.size() < 8);

        const int secondId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPicturesInstantDownloads());
        // The body as the series left it.
        CameraSimulator::instance().setPropertyValue(secondId, kEdsPropID_AFMode, ManualFocus);
        CameraSimulator::instance().setPropertyValue(secondId, kEdsPropID_Evf_AFMode, 2);
        m_errors.clear();
        QVERIFY(openSession(m_secondModel, &CameraModel::areSettingsRead));
        QVERIFY(settle(m_secondModel, secondId));
        verifyFocusModesPutBack(m_secondModel, secondId);
        QVERIFY(std::any_of(m_errors.cbegin(), m_errors.cend(),
                            [](const Error &e) { return e.localizedDescription().contains("put back"); }));
    }

    void theStackStopsAtTheLensEndStop_data()
    {
        QTest::addColumn<int>("stepIndex");
        QTest::addColumn<QString>("limit");
        QTest::newRow("far") << 5 << "far limit";
        QTest::newRow("near") << 0 << "near limit";
    }
    // The lens is driven to a step short of its end stop; the stack's first step reaches it and
    // the three after it change nothing in live view: the series ends there and says why.
    void theStackStopsAtTheLensEndStop()
    {
        QFETCH(int, stepIndex);
        QFETCH(QString, limit);
        openCamera();
        for (int i = 0; i < 12; ++i)
            m_model->changeFocusInLiveViewMode(10 + stepIndex);
        QVERIFY(flushCommands(m_model));
        CameraSimulator::instance().clearCallLog(m_cameraId);
        QVERIFY(m_model->focusBracketingShootingStart(20, 10 + stepIndex));
        QTRY_VERIFY_WITH_TIMEOUT(!m_finishes.isEmpty(), 30000);
        const QString endStop = m_finishes.first().value(FocusBracketingShootingEndStopKey).toString();
        QVERIFY2(endStop.contains("did not move after 3 steps") && endStop.contains(limit), qPrintable(endStop));
        // Four shots: the first step reaches the stop, three change nothing. A live view that
        // shows its frames late on a loaded machine may need one step more to see the first
        // step's change; never fewer (that would be an end stop seen where the lens moved).
        const qsizetype shots = m_shots.size();
        QVERIFY2(shots == 4 || shots == 5, qPrintable(QString::number(shots)));
        QCOMPARE(shotsAndSteps().count("press"), shots);
        QCOMPARE(shotsAndSteps().size(), 2 * shots);
        verifyFocusModesPutBack(m_model, m_cameraId);
    }

    // Steps that move the lens never stop a stack, however far it goes from the sharp picture.
    void aMovingLensNeverStopsTheStack()
    {
        openCamera();
        QVERIFY(m_model->focusBracketingShootingStart(6, 11));
        QTRY_VERIFY_WITH_TIMEOUT(!m_finishes.isEmpty(), 30000);
        QVERIFY(!m_finishes.first().contains(FocusBracketingShootingEndStopKey));
        QCOMPARE(m_shots.size(), 6);
    }
};

QTEST_MAIN(TestFocusBracketing)
#include "tst_FocusBracketing.moc"
