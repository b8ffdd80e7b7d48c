#include "CameraTestSupport.h"

#include "Commands/ExposureBracketingShootingStartCommand.h"
#include "ExposureBracketingSeries.h"
#include "ExposureBracketingShootingNotifications.h"
#include "NotificationCenter.h"
#include "PictureExposureCheck.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace CameraTestSupport;

namespace {
// Shutter speeds of a camera in thirds of a stop.
constexpr int Tv30 = 0x60, Tv40 = 0x63, Tv50 = 0x65, Tv60 = 0x68, Tv80 = 0x6B, Tv100 = 0x6D, Tv125 = 0x70;
constexpr int ModeDialTv = 1, ModeDialManual = 3;

QVariantMap tvOnly(int tv)
{
    return {{ExposureBracketingSeries::TvKey, tv}};
}
} // namespace

// Exposure-bracketing series: the planned exposures, and against the simulated camera the
// exposure written before each shot, the exposure put back however the series ends, failed
// writes, and pictures whose recorded exposure is not the planned one.
class TestExposureBracketing : public QObject
{
    Q_OBJECT

    struct Shot
    {
        QVariantMap planned;
        bool ok = false;
        QString reason;
    };

    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    std::shared_ptr<CameraModel> m_secondModel;
    QList<Shot> m_shots;
    QStringList m_notices;
    int m_finished = 0;
    QTemporaryDir m_pictures;
    int m_pictureNumber = 0; // over the whole run: every picture has a file name of its own
    int m_downloads = 0;      // in this test

    void openCamera(EdsInt32 modeDial, int destination = 2)
    {
        m_cameraId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPicturesInstantDownloads());
        CameraSimulator::instance().setModeDial(m_cameraId, modeDial);
        QVERIFY(openSession(m_model, &CameraModel::areSettingsRead));
        m_model->setImageDownloadDestination(destination);
        m_model->setExposureBracketingIncrement(3); // 1 EV
        QVERIFY(settle(m_model, m_cameraId));
        CameraSimulator::instance().clearCallLog(m_cameraId);
        m_shots.clear();
        m_notices.clear();
        m_finished = 0;
        m_downloads = 0;
    }

    EdsInt32 cameraValue(EdsPropertyID property) const
    {
        return CameraSimulator::instance().propertyValue(m_cameraId, property);
    }

    QStringList exposureCalls() const
    {
        QStringList calls;
        for (const QString &call : CameraSimulator::instance().callLog(m_cameraId)) {
            if (call.startsWith("EdsSetPropertyData(0x405") || call.startsWith("EdsSetPropertyData(0x406"))
                calls << call;
            else if (call.startsWith("EdsSendCommand(4, 3)") || call.startsWith("EdsSendCommand(4, 65539)"))
                calls << QStringLiteral("press");
        }
        return calls;
    }

    static QString write(EdsPropertyID property, int code)
    {
        return QStringLiteral("EdsSetPropertyData(%1, %2)").arg(hexId(property)).arg(code);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pictures.isValid());
        auto &center = NotificationCenter::defaultCenter();
        center.addObserver(ExposureBracketingShootingShotDidEndNotificationName, nullptr, [this](const Notification &n) {
            m_shots << Shot{n.userInfo.value(ExposureBracketingShootingShotPlannedExposureKey).toMap(),
                            n.userInfo.value(ExposureBracketingShootingShotSucceededKey).toBool(),
                            n.userInfo.value(ExposureBracketingShootingShotFailureReasonKey).toString()};
        }, this);
        center.addObserver(ExposureBracketingShootingDidFinishNotificationName, nullptr,
                           [this](const Notification &) { ++m_finished; }, this);
        center.addObserver(ExposureBracketingNoticeNotificationName, nullptr, [this](const Notification &n) {
            m_notices << n.userInfo.value(ExposureBracketingNoticeTextKey).toString();
        }, this);
        center.addObserver(CameraModelImageDownloadingRequestNotificationString, nullptr, [this](const Notification &n) {
            auto *model = static_cast<CameraModel *>(const_cast<void *>(n.sender));
            const auto item = n.userInfo.value(CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString)
                                  .value<EdsDirectoryItemRef>();
            ++m_downloads;
            model->downloadImage(item, m_pictures.filePath(QStringLiteral("picture%1.jpg").arg(++m_pictureNumber)));
        }, this);
    }

    void init()
    {
        TimeSource::setScale(0.05);
        QVERIFY(startLibrary());
    }

    void cleanup()
    {
        stopSequences();
        closeCameras(m_model, m_secondModel);
        TimeSource::setScale(1.0);
    }

    void seriesFromAllowedValues_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("numOfShots");
        QTest::addColumn<QVariant>("tv");
        QTest::addColumn<QVariant>("av");
        QTest::addColumn<QVariantList>("expected");
        const int shutter = ExposureBracketingSeries::ShutterSpeed;
        QTest::newRow("1 EV around 1/60") << shutter << 3 << 3 << QVariant(Tv60) << QVariant()
                                          << QVariantList{tvOnly(Tv30), tvOnly(Tv60), tvOnly(Tv125)};
        QTest::newRow("start of the list dropped") << shutter << 3 << 3 << QVariant(Tv40) << QVariant()
                                                   << QVariantList{tvOnly(Tv40), tvOnly(Tv80)};
        QTest::newRow("even count, step 1") << shutter << 1 << 4 << QVariant(Tv60) << QVariant()
                                            << QVariantList{tvOnly(Tv50), tvOnly(Tv60), tvOnly(Tv80)};
        QTest::newRow("even count, step 3") << shutter << 3 << 4 << QVariant(Tv80) << QVariant()
                                            << QVariantList{tvOnly(Tv30), tvOnly(Tv60), tvOnly(Tv125)};
        QTest::newRow("one shot") << shutter << 3 << 1 << QVariant(Tv60) << QVariant() << QVariantList{};
        QTest::newRow("unusable increment") << shutter << 0 << 3 << QVariant(Tv60) << QVariant() << QVariantList{};
        QTest::newRow("current value not allowed") << shutter << 1 << 3 << QVariant(0x73) << QVariant() << QVariantList{};
        QTest::newRow("unavailable") << int(ExposureBracketingSeries::Unavailable) << 1 << 3 << QVariant(Tv60)
                                     << QVariant() << QVariantList{};
        QTest::newRow("aperture carries the shutter speed")
            << int(ExposureBracketingSeries::Aperture) << 3 << 3 << QVariant(Tv60) << QVariant(0x30)
            << QVariantList{QVariantMap{{"av", 0x25}, {"tv", Tv60}}, QVariantMap{{"av", 0x30}, {"tv", Tv60}},
                            QVariantMap{{"av", 0x38}, {"tv", Tv60}}};
    }

    void seriesFromAllowedValues()
    {
        QFETCH(int, mode);
        QFETCH(int, step);
        QFETCH(int, numOfShots);
        QFETCH(QVariant, tv);
        QFETCH(QVariant, av);
        QFETCH(QVariantList, expected);
        const QVariant tvs = QVariantList{Tv30, Tv40, Tv50, Tv60, Tv80, Tv100, Tv125};
        const QVariant avs = QVariantList{0x25, 0x28, 0x2D, 0x30, 0x33, 0x35, 0x38};
        QCOMPARE(ExposureBracketingSeries::values(mode, step, numOfShots, tv, tvs, av, avs), expected);
    }

    void modesAndIncrements_data()
    {
        QTest::addColumn<int>("aeMode");
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<QList<int>>("possibleModes");
        QTest::addColumn<int>("mode");
        QTest::newRow("M, none stored") << 3 << 0 << QList<int>{2, 1} << 2;
        QTest::newRow("M keeps aperture") << 3 << 1 << QList<int>{2, 1} << 1;
        QTest::newRow("Av") << 2 << 2 << QList<int>{1} << 1;
        QTest::newRow("Tv") << 1 << 1 << QList<int>{2} << 2;
        QTest::newRow("P") << 0 << 2 << QList<int>{} << 0;
    }

    void modesAndIncrements()
    {
        QFETCH(int, aeMode);
        QFETCH(int, storedMode);
        QFETCH(QList<int>, possibleModes);
        QFETCH(int, mode);
        QCOMPARE(ExposureBracketingSeries::possibleModes(aeMode), possibleModes);
        QCOMPARE(ExposureBracketingSeries::modeFor(aeMode, storedMode), mode);
    }

    void incrementSteps()
    {
        // Increment 0 ... 7 against the places it spans in a list of thirds and of halves.
        const QList<int> thirds{1, 0, 2, 3, 4, 0, 5, 6};
        const QList<int> halves{0, 1, 0, 2, 0, 3, 0, 4};
        for (int increment = 0; increment < 8; ++increment) {
            QCOMPARE(ExposureBracketingSeries::indexesPerIncrementStep(increment, true), thirds.at(increment));
            QCOMPARE(ExposureBracketingSeries::indexesPerIncrementStep(increment, false), halves.at(increment));
        }
        QCOMPARE(ExposureBracketingSeries::indexesPerIncrementStep(8, true), 0);
        QCOMPARE(ExposureBracketingSeries::possibleIncrements(false), (QList<int>{1, 3, 5, 7}));
        QCOMPARE(ExposureBracketingSeries::possibleIncrements(true), (QList<int>{0, 2, 3, 4, 6, 7}));
    }

    // The camera's own reports: M mode offers both modes, and an increment the camera's steps
    // do not allow becomes the first allowed one.
    void cameraReportsSetModeAndIncrement()
    {
        openCamera(ModeDialManual);
        QCOMPARE(m_model->exposureBracketingModePossibleValues().toList(), (QVariantList{2, 1}));
        QCOMPARE(m_model->exposureBracketingMode(), 2);
        m_model->setExposureBracketingIncrement(1); // 1/2 EV on a camera in thirds
        m_model->refreshExposureBracketingIncrementPossibleValues();
        QCOMPARE(m_model->exposureBracketingIncrement(), 0);
        CameraSimulator::instance().setModeDial(m_cameraId, 0);
        QTRY_COMPARE(m_model->exposureBracketingMode(), 0);
        QVERIFY(!m_model->exposureBracketingModePossibleValues().isValid());
    }

    // Just after the dial turned from M to Tv the model still holds M's aperture until the
    // camera is read again; the series must not plan it (the camera refuses aperture writes in Tv).
    void seriesLeavesOutWhatTheAeModeDoesNotSet()
    {
        openCamera(ModeDialManual);
        QVERIFY(m_model->av().isValid());
        m_model->updateAeMode(ModeDialTv);
        m_model->refreshExposureBracketingModePossibleValues();
        const QVariantList series = m_model->exposureBracketingValuesWithNumOfShots(3);
        QCOMPARE(series.size(), 3);
        for (const QVariant &record : series)
            QVERIFY(!record.toMap().contains(ExposureBracketingSeries::AvKey));
    }

    // In M mode with the shutter speed varied: before each shot the unchanged aperture and the
    // planned shutter speed; at the end the saved shutter speed, then the saved aperture.
    void writesEachExposureAndPutsItBack()
    {
        openCamera(ModeDialManual);
        const int av = cameraValue(kEdsPropID_Av);
        const int tv = cameraValue(kEdsPropID_Tv);
        const QVariantList series = m_model->exposureBracketingValuesWithNumOfShots(3);
        QCOMPARE(series.size(), 3);
        m_model->exposureBracketingShootingStartWithNumOfShots(3);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished == 1 && !m_model->isExposureBracketingShootingInProgress(), 15000);
        QVERIFY(settle(m_model, m_cameraId));
        QStringList expected;
        for (const QVariant &record : series)
            expected << write(kEdsPropID_Av, av) << write(kEdsPropID_Tv, record.toMap().value("tv").toInt()) << "press";
        expected << write(kEdsPropID_Tv, tv) << write(kEdsPropID_Av, av);
        QCOMPARE(exposureCalls(), expected);
        QCOMPARE(m_model->exposureBracketingShootingNumOfTakenShots(), 3);
        QCOMPARE(m_model->tv().toInt(), tv);
    }

    // Started over at the second frame: the camera ends as it was before the first start (not at
    // the first frame's exposure), and the replaced series' end neither cancels the new series
    // nor ends its state.
    void restartKeepsTheFirstValues()
    {
        openCamera(ModeDialTv);
        const int tv = cameraValue(kEdsPropID_Tv);
        m_model->exposureBracketingShootingStartWithNumOfShots(5);
        QTRY_VERIFY_WITH_TIMEOUT(!m_shots.isEmpty(), 10000);
        m_model->exposureBracketingShootingStartWithNumOfShots(3);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished == 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isExposureBracketingShootingInProgress(), 5000);
        QVERIFY(settle(m_model, m_cameraId));
        QCOMPARE(cameraValue(kEdsPropID_Tv), tv);
        QCOMPARE(m_model->exposureBracketingShootingNumOfTakenShots(), 3);
        QCOMPARE(m_model->exposureBracketingShootingNumOfShotsLeft(), 0);
    }

    // However the series ends early, the camera gets its exposure back.
    void endedEarlyPutsTheExposureBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop") << "stop";
        QTest::newRow("quit") << "quit";
        QTest::newRow("sleep") << "sleep";
        QTest::newRow("session closed") << "close";
    }

    void endedEarlyPutsTheExposureBack()
    {
        QFETCH(QString, how);
        openCamera(ModeDialTv);
        const int tv = cameraValue(kEdsPropID_Tv);
        m_model->exposureBracketingShootingStartWithNumOfShots(7);
        QTRY_VERIFY_WITH_TIMEOUT(!m_shots.isEmpty(), 10000);
        QVERIFY(cameraValue(kEdsPropID_Tv) != tv);
        if (how == "stop") {
            m_model->exposureBracketingShootingStop();
            QTRY_VERIFY_WITH_TIMEOUT(!m_model->isExposureBracketingShootingInProgress(), 10000);
            QVERIFY(settle(m_model, m_cameraId));
        } else if (how == "close") {
            m_model->stopSession();
        } else {
            // Done before the call returns: the session may close right after it.
            ShootingSequences::tearDown(how == "quit" ? ShootingSequences::Reason::Quit : ShootingSequences::Reason::Sleep);
        }
        QCOMPARE(cameraValue(kEdsPropID_Tv), tv);
        QVERIFY(m_shots.size() < 7);
        QVERIFY(!ExposureBracketingShootingStartCommand::isAnySeriesGoing());
    }

    // The camera drops off mid-series: the exposure is put back when it comes back, and the
    // user is told.
    void cameraLossPutsTheExposureBackOnReturn()
    {
        openCamera(ModeDialTv);
        const int tv = cameraValue(kEdsPropID_Tv);
        m_model->exposureBracketingShootingStartWithNumOfShots(7);
        QTRY_VERIFY_WITH_TIMEOUT(!m_shots.isEmpty(), 10000);
        CameraSimulator::instance().detachCamera(m_cameraId);
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isSessionOpened(), 10000);
        QVERIFY(!ExposureBracketingShootingStartCommand::isAnySeriesGoing());

        SimulatedCameraConfig config;
        config.persistState = false;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        CameraSimulator::instance().setModeDial(m_cameraId, ModeDialTv);
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_Tv, Tv30);
        m_secondModel = firstCameraModel();
        m_secondModel->startSession();
        QTRY_COMPARE_WITH_TIMEOUT(cameraValue(kEdsPropID_Tv), tv, 10000);
        QCOMPARE(m_notices.size(), 1);
        QVERIFY2(m_notices.first().contains("1/80"), qPrintable(m_notices.first()));
    }

    // A refused aperture write fails its frame, which is then not shot at the old aperture; the
    // series goes on with the next exposure.
    void refusedApertureWriteFailsTheFrame()
    {
        openCamera(ModeDialManual);
        m_model->setExposureBracketingMode(ExposureBracketingSeries::Aperture);
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSetPropertyData(0x405)", EDS_ERR_DEVICE_INVALID_PARAMETER);
        m_model->exposureBracketingShootingStartWithNumOfShots(3);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished == 1, 15000);
        QCOMPARE(m_shots.size(), 3);
        QVERIFY(!m_shots.at(0).ok);
        QVERIFY2(m_shots.at(0).reason.contains("aperture"), qPrintable(m_shots.at(0).reason));
        QVERIFY(m_shots.at(1).ok && m_shots.at(2).ok);
        QCOMPARE(exposureCalls().count("press"), 2);
        QTRY_COMPARE(m_model->exposureBracketingShootingNumOfFailedShots(), 1);
        QCOMPARE(m_model->exposureBracketingShootingNumOfTakenShots(), 2);
    }

    // Pictures kept on the card are never offered: the series does not wait for them.
    void picturesOnTheCardEndTheWait()
    {
        openCamera(ModeDialTv, 1);
        m_model->exposureBracketingShootingStartWithNumOfShots(3);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished == 1, 8000);
        QCOMPARE(m_model->exposureBracketingShootingNumOfTakenShots(), 3);
    }

    void recordedAgainstPlanned_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("fNumber");
        QTest::addColumn<QVariantMap>("planned");
        QTest::addColumn<QString>("mismatch");
        const QVariantMap both{{"tv", Tv60}, {"av", 0x30}};
        QTest::newRow("as planned") << 1.0 / 60 << 5.6 << both << "";
        QTest::newRow("rounded in the file") << 1.0 / 64 << 5.7 << both << "";
        QTest::newRow("a stop longer") << 1.0 / 30 << 5.6 << both << "1/30 recorded, 1/60 planned";
        QTest::newRow("another aperture") << 1.0 / 60 << 8.0 << both << "f/8 recorded, f/5.6 planned";
        QTest::newRow("aperture not planned") << 1.0 / 60 << 8.0 << tvOnly(Tv60) << "";
    }

    void recordedAgainstPlanned()
    {
        QFETCH(double, seconds);
        QFETCH(double, fNumber);
        QFETCH(QVariantMap, planned);
        QFETCH(QString, mismatch);
        QCOMPARE(PictureExposureCheck::mismatch({seconds, fNumber}, planned), mismatch);
    }

    // The camera takes the first frame's shutter speed but is set back before the shot (as by a
    // hand on the dial): the picture records the old one, which is told and counted; the
    // pictures that match are not.
    void pictureAtAnotherExposureIsTold()
    {
        openCamera(ModeDialTv);
        TimeSource::setScale(0.5); // the settle time before each shot leaves room to turn the dial
        const int tv = cameraValue(kEdsPropID_Tv);
        const int first = m_model->exposureBracketingValuesWithNumOfShots(3).first().toMap().value("tv").toInt();
        bool turnedBack = false;
        QObject watching; // the watch ends with this function: the exposure put back later is not turned
        connect(m_model.get(), &CameraModelState::tvChanged, &watching, [&] {
            if (!turnedBack && m_model->tv().toInt() == first) {
                turnedBack = true;
                CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_Tv, tv, false);
            }
        });
        m_model->exposureBracketingShootingStartWithNumOfShots(3);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished == 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_downloads, 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_model->exposureBracketingNumOfMismatchedShots(), 1, 5000);
        QCOMPARE(m_notices.size(), 1);
        QVERIFY2(m_notices.first().contains("1/80 recorded"), qPrintable(m_notices.first()));
    }
};

QTEST_MAIN(TestExposureBracketing)
#include "tst_ExposureBracketing.moc"
