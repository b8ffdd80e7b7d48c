// Live view recorded from the simulated camera into real movie files, read back with FFmpeg.
#include "../CameraTestSupport.h"

#include "Movie/LiveViewMovieRecordingStartCommand.h"
#include "Movie/MovieRecordingNotifications.h"
#include "MovieFileReader.h"
#include "NotificationCenter.h"
#include "PrivateSoundServer.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace CameraTestSupport;

class TestLiveViewMovieFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateSoundServer> m_server;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        TimeSource::setScale(1); // the camera's own 30 frames a second
        m_server = std::make_unique<PrivateSoundServer>();
        QString error;
        if (!m_server->start(&error))
            QSKIP(qPrintable(QStringLiteral("No private sound server here: %1").arg(error)));
        PrivateSoundServer::useServer(m_server->address(), QDir::tempPath());
    }

    // A three-second recording is a movie of the live-view size (or the even, resized one) with
    // sound that starts with the pictures, unless muted.
    void recordedMovieReadsBack_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Photo-JPEG, full size, sound") << 2 << 1.0f << false << "mjpeg" << QSize(1056, 704);
        QTest::newRow("H.264, a third, sound") << 0 << 0.33f << false << "h264" << QSize(348, 232);
        QTest::newRow("H.264, full size, muted") << 1 << 1.0f << true << "h264" << QSize(1056, 704);
    }

    void recordedMovieReadsBack()
    {
        QFETCH(int, codec);
        QFETCH(float, ratio);
        QFETCH(bool, mute);
        QFETCH(QString, videoCodec);
        QFETCH(QSize, size);
        QVERIFY(startLibrary());
        const int cameraId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPictures());
        std::shared_ptr<CameraModel> model;
        QVERIFY(openSession(model, hasLiveViewOutput, 10000));
        QVERIFY(settle(model, cameraId));
        QList<Error> errors;
        QString finishedPath;
        QObject guard;
        auto &center = NotificationCenter::defaultCenter();
        collectErrors(errors, &guard);
        center.addObserver(CameraModelMovieRecordingCompletedNotificationString, nullptr, [&](const Notification &n) {
            finishedPath = n.userInfo.value(CameraModelMovieRecordingCompletedNotificationFileNameString).toString();
        }, &guard);

        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".tmp");
        model->startMovieRecording(0, path, codec, ratio, mute);
        QTRY_VERIFY_WITH_TIMEOUT(model->movieRecordingDuration() >= 3.0, 20000);
        model->stopMovieRecording();
        QTRY_COMPARE_WITH_TIMEOUT(finishedPath, path, 20000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).localizedDescription()));
        closeCamera(model);

        MovieFileReader reader;
        QString error;
        QVERIFY2(reader.read(path, &error), qPrintable(error));
        const int video = reader.trackOf(true);
        QVERIFY(video >= 0);
        QCOMPARE(reader.tracks[video].codec, videoCodec);
        QCOMPARE(reader.tracks[video].size, size);
        // Every picture written decodes; how many there are depends on the machine's speed.
        const qsizetype pictures = reader.packetsOf(video).size();
        QVERIFY(pictures >= 2);
        QCOMPARE(qsizetype(reader.decodeVideo(video, &error)), pictures);
        QVERIFY(reader.durationSeconds >= 2.9);
        const int audio = reader.trackOf(false);
        if (mute) {
            QCOMPARE(audio, -1);
            return;
        }
        QVERIFY(audio >= 0);
        QCOMPARE(reader.tracks[audio].codec, QStringLiteral("aac"));
        QCOMPARE(reader.tracks[audio].sampleRate, 44100);
        const QList<MovieFileReader::Packet> sound = reader.packetsOf(audio);
        QVERIFY(!sound.isEmpty());
        // The sound starts with the pictures: within one frame of the camera's 30 a second.
        const double videoStart = reader.packetsOf(video).first().seconds;
        QVERIFY2(std::abs(sound.first().seconds - videoStart) <= 1.0 / 30,
                 qPrintable(QStringLiteral("sound at %1 s, pictures at %2 s").arg(sound.first().seconds).arg(videoStart)));
    }

    // At quit the main thread hears nothing more: the teardown leaves a finished movie under
    // its .mov name, readable, and no temporary file.
    void quitLeavesANamedMovie()
    {
        QVERIFY(startLibrary());
        SimulatedCameraConfig config;
        config.persistState = false;
        const int cameraId = CameraSimulator::instance().attachCamera(config);
        std::shared_ptr<CameraModel> model;
        QVERIFY(openSession(model, hasLiveViewOutput, 10000));
        QVERIFY(settle(model, cameraId));
        const QString path = m_dir.filePath("quit.tmp");
        model->startMovieRecording(0, path, 2, 1.0f, true);
        QTRY_VERIFY_WITH_TIMEOUT(model->movieRecordingTotalNumOfFrames() >= 10, 20000);
        // As the application's quit: the sequences end before the main thread stops answering.
        ShootingSequences::tearDown(ShootingSequences::Reason::Quit);
        closeCamera(model);
        QVERIFY(!QFile::exists(path));
        MovieFileReader reader;
        QString error;
        QVERIFY2(reader.read(m_dir.filePath("quit.mov"), &error), qPrintable(error));
        QVERIFY(reader.decodeVideo(reader.trackOf(true), &error) >= 10);
    }
};

QTEST_GUILESS_MAIN(TestLiveViewMovieFile)
#include "tst_LiveViewMovieFile.moc"
