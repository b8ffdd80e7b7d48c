/*
 * Exercises the exposure-bracketing pane of the tasks panel against one simulated camera. Each
 * test resets the simulator, attaches a small-pictures body, starts a camera collection and builds
 * a new TasksViewController over it, with the simulated clock sped up and the stored number of
 * shots removed. Mode-dial changes go to the simulator and reach the pane asynchronously, which is
 * why checks on the pane retry. Usage events whose name contains "bracketing" are captured by a
 * sink installed once, and each test clears them in init.
 */
#include "CameraCollection.h"
#include "CameraModel.h"
#include "ExposureBracketingSeries.h"
#include "ExposureBracketingValuesToTextTransformer.h"
#include "ExposureBracketingViewController.h"
#include "Localization.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"
#include "StatusLabelController.h"
#include "TasksViewController.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"
#include "ValueTables/CameraValueTransformers.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

// The exposure-bracketing pane in the tasks panel over the simulated camera: the planned
// exposures as text, what the camera's AE mode allows, the series started from the pane with
// its usage event and progress, and failed frames in the status line.
class tst_ExposureBracketingViewController : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    // Filled in by startCollection in init and released by stopCollection in cleanup.
    CameraCollection *m_collection = nullptr;
    TasksViewController *m_panel = nullptr;
    // Usage events with their attributes, in the order reported.
    QList<QPair<QString, QVariantMap>> m_events;

    ExposureBracketingViewController *pane() const { return m_panel->exposureBracketingViewController(); }
    // The collection's active camera, the attached simulated body.
    CameraModel *camera() const { return m_collection->activeCameraObject(); }

private slots:
    void initTestCase()
    {
        Localization::install();
        registerCameraValueTransformers();
        PreferenceDefaults::registerDefaults(PreferenceStore::standard());
        // The sink lives for the whole run; the filter matches "Exposure bracketing started"
        // through its lowercase "bracketing".
        UsageAnalytics::setSink([this](const QString &event, const QVariantMap &attributes) {
            if (event.contains(QLatin1String("bracketing")))
                m_events.append({event, attributes});
        });
    }

    void init()
    {
        // At scale 0.05 timed waits pass twenty times faster; cleanup sets it back to 1.0.
        TimeSource::setScale(0.05);
        // Removing the stored number of shots lets each test start from the registered default.
        PreferenceStore::standard().removeValue(ExposureBracketingNumOfShotsTagPreferenceKey);
        CameraSimulator::instance().reset();
        m_cameraId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPictures());
        QVERIFY(SimulatedCameraSetup::startCollection(m_collection));
        m_panel = new TasksViewController(m_collection, PreferenceStore::standard());
        m_events.clear();
    }

    void cleanup()
    {
        delete m_panel;
        m_panel = nullptr;
        SimulatedCameraSetup::stopCollection(m_collection);
        TimeSource::setScale(1.0);
    }

    void describesPlannedExposures_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("text");
        // A frame without an aperture shows the localized "Auto Parameter" text in its place.
        const QString autoText = LocalizedString("Auto Parameter");
        // Both a missing value and an empty list of exposures are expected to give an invalid
        // QVariant, not an empty string.
        QTest::newRow("no value") << QVariant() << QVariant();
        QTest::newRow("no exposures") << QVariant(QVariantList{}) << QVariant();
        // Each frame is written as "(tv-av), " with a trailing comma and space, after the
        // description's count argument, here 2.
        QTest::newRow("shutter speeds without an aperture")
            << QVariant(QVariantList{QVariantMap{{"tv", 0x68}}, QVariantMap{{"tv", 0x70}}})
            << QVariant(LocalizedString("Exposure Bracketing Description")
                            .arg(2)
                            .arg(QStringLiteral("(1/60-%1), (1/125-%1), ").arg(autoText)));
        QTest::newRow("both parts") << QVariant(QVariantList{QVariantMap{{"tv", 0x68}, {"av", 0x30}}})
                                    << QVariant(LocalizedString("Exposure Bracketing Description").arg(1).arg("(1/60-5.6), "));
    }

    void describesPlannedExposures()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, text);
        QCOMPARE(ExposureBracketingValuesToTextTransformer().transformedValue(value), text);
    }

    // M lets either be varied (the pane names the aperture), Tv the shutter speed, P nothing.
    void availabilityFollowsTheAeMode_data()
    {
        QTest::addColumn<int>("modeDial");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("aperture");
        QTest::addColumn<bool>("shutter");
        // Columns are mode-dial value, overall availability, aperture bracketing and shutter
        // bracketing; the values 3, 1 and 0 are those the row names call M, Tv and P.
        QTest::newRow("M") << 3 << true << true << false;
        QTest::newRow("Tv") << 1 << true << false << true;
        QTest::newRow("P") << 0 << false << false << false;
    }

    void availabilityFollowsTheAeMode()
    {
        QFETCH(int, modeDial);
        QFETCH(bool, available);
        QFETCH(bool, aperture);
        QFETCH(bool, shutter);
        CameraSimulator::instance().setModeDial(m_cameraId, modeDial);
        // Retried because the new mode reaches the camera model, and then the pane,
        // asynchronously.
        QTRY_VERIFY(pane()->isExposureBracketingAvailable() == available && pane()->isAvBracketingPossible() == aperture
                    && pane()->isTvBracketingPossible() == shutter);
        QTRY_COMPARE(pane()->startButton()->isEnabled(), available);
        // Only the first two characters are compared, against the description built with 7 when
        // bracketing is available and 0 when it is not.
        QCOMPARE(pane()->exposureDescription().startsWith(LocalizedString("Exposure Bracketing Description").arg(available ? 7 : 0).left(2)),
                 true);
    }

    // Start from the pane: the stored number of shots goes to the camera, the event is reported,
    // the progress shows the series, and the settings are locked while it runs.
    void startButtonRunsTheSeries()
    {
        // The mode dial is set to the Tv row's value so the pane can vary the shutter speed.
        CameraSimulator::instance().setModeDial(m_cameraId, 1);
        QTRY_VERIFY(pane()->isTvBracketingPossible());
        // Setting the box writes the preference right away, which the next line checks.
        pane()->numOfShotsBox()->setValue(3);
        QCOMPARE(PreferenceStore::standard().integerValue(ExposureBracketingNumOfShotsTagPreferenceKey), 3);
        QTRY_VERIFY(pane()->startButton()->isEnabled());
        bool lockedWhileRunning = false;
        // Recorded each time the in-progress state changes to true, so it reflects the controls
        // once the series has started.
        connect(camera(), &CameraModelState::isExposureBracketingShootingInProgressChanged, this, [&] {
            if (camera()->isExposureBracketingShootingInProgress())
                lockedWhileRunning = !pane()->numOfShotsBox()->isEnabled() && !pane()->startButton()->isEnabled()
                    && pane()->stopButton()->isEnabled();
        });
        // The plan shown stays the one started while the camera steps through its exposures.
        const QString plan = pane()->exposureDescription();
        bool planKept = true;
        // Each shutter-speed change during the run compares the shown description with the one
        // taken before start; any mismatch sticks as false.
        connect(camera(), &CameraModelState::tvChanged, this, [&] {
            if (camera()->isExposureBracketingShootingInProgress())
                planKept = planKept && pane()->exposureDescription() == plan;
        });
        pane()->startButton()->click();
        // Waits up to 30 seconds of real time for all three shots to be taken and the run to end.
        QTRY_VERIFY_WITH_TIMEOUT(camera()->exposureBracketingShootingNumOfTakenShots() == 3
                                     && !camera()->isExposureBracketingShootingInProgress(), 30000);
        QVERIFY(lockedWhileRunning);
        QVERIFY(planKept);
        QCOMPARE(m_events.size(), 1);
        QCOMPARE(m_events.first().first, QStringLiteral("Exposure bracketing started"));
        // The attribute is read as a string, so "3" is expected and not an integer.
        QCOMPARE(m_events.first().second.value("Num of Shots").toString(), QStringLiteral("3"));
    }

    // A frame the camera refuses to shoot is said in the status line.
    void failedFrameInTheStatusLine()
    {
        CameraSimulator::instance().setModeDial(m_cameraId, 1);
        QTRY_VERIFY(pane()->isTvBracketingPossible());
        PreferenceStore::standard().setValue(ExposureBracketingNumOfShotsTagPreferenceKey, 3);
        // Makes the simulator fail the next call matching that command text with the given error
        // code, so the first frame fails.
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(4)", 0x8D01);
        const QString firstFrame =
            ExposureBracketingSeries::describe(camera()->exposureBracketingValuesWithNumOfShots(3).value(0).toMap());
        QVERIFY(!firstFrame.isEmpty());
        // Calls the pane's handler directly instead of clicking the button.
        pane()->handleStartExposureBracketingButtonPress();
        QTRY_VERIFY_WITH_TIMEOUT(camera()->exposureBracketingShootingNumOfFailedShots() == 1, 30000);
        QTRY_VERIFY(m_panel->statusLabelController()->isErrorShown());
        // Frames are numbered from 1 in the message; the full message is printed if the check
        // fails.
        QVERIFY2(m_panel->statusLabelController()->errorMessage().contains(QStringLiteral("Frame 1 (%1)").arg(firstFrame)),
                 qPrintable(m_panel->statusLabelController()->errorMessage()));
    }
};

QTEST_MAIN(tst_ExposureBracketingViewController)
#include "tst_ExposureBracketingViewController.moc"
