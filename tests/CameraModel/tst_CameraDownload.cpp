/*
 * Tests the camera model's download of a shot against a simulated camera. Pressing the shutter
 * makes the model post a download request for each file of the shot. An observer registered once
 * for the whole run answers each request by choosing a path in a temporary library folder and
 * calling downloadImage. Progress and completion notices are recorded as short strings. Before
 * each test, init starts the library and a new simulated camera, waits for the settings, and
 * clears what earlier tests recorded; the tests then check the recorded events, the files on disk
 * and the simulator's call log.
 */
#include "CameraTestSupport.h"

#include "Error.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "TimeSource.h"
#include "ValueTables/CameraValueTransformers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace CameraTestSupport;

class TestCameraDownload : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    QTemporaryDir m_library;
    QString m_targetFolder;
    QList<Error> m_errors;
    // Only the bare file name is stored, so a test can pick out one file's notices by the suffix "
    // name" whatever folder it went to.
    QStringList m_events; // "progress <percent> <name>", "completed <name>"
    QStringList m_requestedPaths;
    // Raised in every init, so each test's files get a new stem in the shared temporary directory;
    // a file left by an earlier test can never satisfy a later size check.
    int m_shot = 0;

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        Localization::install();
        registerCameraValueTransformers();
        auto &center = NotificationCenter::defaultCenter();
        collectErrors(m_errors, this);
        // Observers are owned by this object and outlive each test; what they append goes into
        // lists that init clears.
        center.addObserver(CameraModelImageDownloadingProgressNotificationString, nullptr, [this](const Notification &n) {
            m_events << QStringLiteral("progress %1 %2")
                            .arg(n.userInfo.value(CameraModelImageDownloadingProgressNotificationPercentCompletedString).toInt())
                            .arg(QFileInfo(n.userInfo.value(CameraModelImageDownloadingProgressNotificationFileNameString).toString()).fileName());
        }, this);
        center.addObserver(CameraModelImageDownloadingCompletedNotificationString, nullptr, [this](const Notification &n) {
            m_events << "completed " + QFileInfo(n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString()).fileName();
        }, this);
        // What the application does with a request: name the file after the shot and transfer it.
        center.addObserver(CameraModelImageDownloadingRequestNotificationString, nullptr, [this](const Notification &n) {
            const auto item = n.userInfo.value(CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString).value<EdsDirectoryItemRef>();
            // The files of one shot share the stem shotN, so only this extension keeps them from
            // overwriting each other.
            const QString extension = QFileInfo(m_model->getDirectoryItemPath(item)).suffix();
            // With m_shot 3 and extension "JPG" the target is "<library>/shot3.JPG".
            const QString target = QDir(m_targetFolder).filePath(QStringLiteral("shot%1.%2").arg(m_shot).arg(extension));
            m_requestedPaths << target;
            m_model->downloadImage(item, target);
        }, this);
    }

    void init()
    {
        QVERIFY(startLibrary());
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.processingSeconds = 0.05;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        m_model = firstCameraModel();
        m_model->startSession();
        // Errors and events are cleared only after the settings are read, so anything reported
        // while the session starts is not counted against the test.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->areSettingsRead(), 5000);
        m_errors.clear();
        m_events.clear();
        m_requestedPaths.clear();
        // Reset here because missingTargetFolderIsMadeAndThePictureArrives points it at a nested
        // folder.
        m_targetFolder = m_library.path();
        ++m_shot;
    }

    void cleanup() { closeCamera(m_model); }

    void shotIsTransferredIntoTheLibraryWithProgressInOrder()
    {
        // Read before the shot so the test waits for exactly that many completions.
        const int filesPerShot = m_model->numOfImageFilesForEachShot();
        m_model->pressShutterButtonIsHalfPressed(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.filter("completed").size(), filesPerShot, 10000);
        QVERIFY(m_errors.isEmpty());
        QVERIFY(!m_model->isImageCaptureInProgress());
        QCOMPARE(m_requestedPaths.size(), filesPerShot);

        for (const QString &path : std::as_const(m_requestedPaths)) {
            const QString name = QFileInfo(path).fileName();
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
            // A finished file must no longer be in the model's temporary download folder.
            QVERIFY(!QFileInfo::exists(QDir(CameraModel::tempDownloadPath()).filePath(name)));
            // This file's notices: 0 first, never going back, all before its completion.
            QStringList own;
            for (const QString &event : std::as_const(m_events))
                if (event.endsWith(' ' + name))
                    own << event;
            // The expected shape is, for example, "progress 0 shot1.JPG", "progress 40 shot1.JPG",
            // "progress 100 shot1.JPG", "completed shot1.JPG".
            QCOMPARE(own.first(), "progress 0 " + name);
            QCOMPARE(own.last(), "completed " + name);
            int last = 0;
            // The last entry is the completion, so it is left out; every earlier entry is a
            // progress notice whose percent must not fall below the one before.
            for (const QString &event : own.mid(0, own.size() - 1)) {
                const int percent = event.section(' ', 1, 1).toInt();
                QVERIFY(percent >= last);
                last = percent;
            }
        }
    }

    void failedTransferIsReportedAndCancelled_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("text");
        QTest::newRow("camera unplugged") << quint32(EDS_ERR_COMM_DISCONNECTED) << CanonSDKErrorDomainName
                                          << Error::canonSDKErrorDescription(EDS_ERR_COMM_DISCONNECTED);
        // A failure of the computer's own disk is told in words, not as a camera code.
        QTest::newRow("disk full") << quint32(EDS_ERR_FILE_DISK_FULL_ERROR) << OSStatusErrorDomainName
                                   << QString::fromLocal8Bit(strerror(ENOSPC));
    }
    void failedTransferIsReportedAndCancelled()
    {
        QFETCH(quint32, code);
        QFETCH(QString, domain);
        QFETCH(QString, text);
        // The next 10 EdsDownload calls on this camera fail with the row's code.
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsDownload", code, 10);
        m_model->pressShutterButtonIsHalfPressed(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_errors.isEmpty(), 10000);
        // Waits for the model's queued commands to finish, so the call log checked below is
        // complete.
        QVERIFY(flushCommands(m_model));
        QCOMPARE(m_errors.first().domain(), domain);
        QVERIFY2(m_errors.first().localizedDescription().contains(text), qPrintable(m_errors.first().localizedDescription()));
        QVERIFY(m_events.filter("completed").isEmpty());
        // A failed transfer must be cancelled on the camera, not just reported.
        QVERIFY(CameraSimulator::instance().callLog(m_cameraId).contains("EdsDownloadCancel()"));
        QVERIFY(!m_model->isImageCaptureInProgress());
    }

    void missingTargetFolderIsMadeAndThePictureArrives()
    {
        // The camera's picture is never given back for a missing folder: the folder is made.
        m_targetFolder = QDir(m_library.path()).filePath(QStringLiteral("gone/deeper"));
        m_model->pressShutterButtonIsHalfPressed(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.filter("completed").size(), m_model->numOfImageFilesForEachShot(), 10000);
        QVERIFY(m_errors.isEmpty());
        // No cancel in the log shows the transfer went ahead instead of being dropped.
        QVERIFY(!CameraSimulator::instance().callLog(m_cameraId).contains("EdsDownloadCancel()"));
        for (const QString &path : std::as_const(m_requestedPaths))
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }

    void tempDownloadFolderIsCreated()
    {
        const QString path = CameraModel::tempDownloadPath();
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("tempDownload"));
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestCameraDownload)
#include "tst_CameraDownload.moc"
