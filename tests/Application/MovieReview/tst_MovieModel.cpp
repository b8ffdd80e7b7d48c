/*
 * Exercises MovieModel on the real media player with two fixture movies that are red for their
 * first second and blue for their second. Each test gets a fresh model wired to a fresh
 * QVideoSink, and the colour of the sink's current frame tells which part of a movie is shown. The
 * open() helper waits until a movie has opened and shown its first frame, because opening is
 * asynchronous and a new file replaces the shown one only once it has opened. The tests then drive
 * seeking, play and pause, the end of playback, and files that are refused outright or fail while
 * opening.
 */
#include "MovieFixtures.h"

#include <Localization.h>
#include <MovieModel.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>

// The movie under review on the real player: opening (asynchronous, keeping the movie shown until
// the new one opened), seeking, playing and pausing, and the files it refuses or fails to open.
class tst_MovieModel : public QObject
{
    Q_OBJECT
private:
    // A null image, before any frame has arrived, reads "none".
    QString shownColour() const { return MovieFixtures::colourName(m_sink->videoFrame().toImage()); }
    bool open(const QString &path)
    {
        // Opened, and its first frame shown (a user seeks once the movie is there).
        m_model->openFileAtPath(path);
        // Waits up to ten seconds for the new path, a known duration and the red first frame;
        // false on timeout lets the caller's QVERIFY fail.
        return QTest::qWaitFor([&] {
            return m_model->filePath() == path && m_model->duration() > 0 && shownColour() == QLatin1String("red");
        }, 10000);
    }

    std::unique_ptr<MovieModel> m_model;
    std::unique_ptr<QVideoSink> m_sink;

private slots:
    void initTestCase() { Localization::install(); }
    void init()
    {
        m_model = std::make_unique<MovieModel>();
        m_sink = std::make_unique<QVideoSink>();
        // The model sends its frames to this sink, which shownColour() reads.
        m_model->setVideoSink(m_sink.get());
    }
    void cleanup()
    {
        // The model is destroyed first, while the sink it was given still exists.
        m_model.reset();
        m_sink.reset();
    }

    void opensAtTheFirstFramePaused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("photo-jpeg") << "photo-jpeg";
        QTest::newRow("h264-aac") << "h264-aac";
    }
    void opensAtTheFirstFramePaused()
    {
        QFETCH(QString, fixture);
        QVERIFY(open(MovieFixtures::byName(fixture)));
        // Both fixtures last exactly two seconds.
        QCOMPARE(m_model->duration(), 2.0);
        QCOMPARE(m_model->currentTime(), 0.0);
        QVERIFY(!m_model->isPlaying());
        QTRY_COMPARE(shownColour(), QStringLiteral("red"));
    }

    // The movie shown stays until the new one has opened; a newer open replaces one under way.
    void keepsTheShownMovieWhileTheNextOneOpens()
    {
        QVERIFY(open(MovieFixtures::photoJpeg()));
        QSignalSpy paths(m_model.get(), &MovieModel::filePathChanged);
        m_model->openFileAtPath(MovieFixtures::h264Aac());
        // Right after the call the old movie is still current, and the new path waits in
        // pendingFilePath until it has opened.
        QCOMPARE(m_model->filePath(), MovieFixtures::photoJpeg());
        QVERIFY(m_model->hasMovie());
        QCOMPARE(m_model->pendingFilePath(), MovieFixtures::h264Aac());
        QTRY_COMPARE(m_model->filePath(), MovieFixtures::h264Aac());
        // One change only: the path moved once, straight to the new movie.
        QCOMPARE(paths.count(), 1);

        m_model->openFileAtPath(MovieFixtures::photoJpeg());
        // Asking for the shown file again drops the pending photo-jpeg open, so no further path
        // change follows once events have run.
        m_model->openFileAtPath(MovieFixtures::h264Aac());   // back to the one shown: nothing to open
        QCOMPARE(m_model->pendingFilePath(), QString());
        QTest::qWait(0);
        QCOMPARE(paths.count(), 1);
    }

    void seeks_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("colour");
        for (const char *fixture : {"photo-jpeg", "h264-aac"}) {
            // A target before the start is clamped to 0.
            QTest::addRow("%s: before the start, paused", fixture) << fixture << false << -5.0 << 0.0 << "red";
            QTest::addRow("%s: into the second half, paused", fixture) << fixture << false << 1.5 << 1.5 << "blue";
            QTest::addRow("%s: back to the first half, paused", fixture) << fixture << false << 0.4 << 0.4 << "red";
            QTest::addRow("%s: before the start, playing", fixture) << fixture << true << -5.0 << 0.0 << "red";
            QTest::addRow("%s: into the second half, playing", fixture) << fixture << true << 1.2 << 1.2 << "blue";
        }
    }
    // Playing goes on from the new place; paused stays paused there, showing that frame.
    void seeks()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, playing);
        QFETCH(double, target);
        QFETCH(double, expected);
        QFETCH(QString, colour);
        QVERIFY(open(MovieFixtures::byName(fixture)));
        if (!playing)
            m_model->setCurrentTime(0.9);   // somewhere else first
        if (playing) {
            m_model->play();
            QTRY_VERIFY(m_model->isPlaying());
        }
        m_model->setCurrentTime(target);
        if (playing) {
            QVERIFY(m_model->isPlaying());
            // Right after a seek while playing, the time sits within 0.3 s past the target; it
            // must later pass target + 0.1, which shows that playback went on.
            QVERIFY(m_model->currentTime() >= expected);
            QVERIFY(m_model->currentTime() < expected + 0.3);
            QTRY_COMPARE(shownColour(), colour);
            QTRY_VERIFY(m_model->currentTime() > expected + 0.1);   // and it plays on from there
            QVERIFY(m_model->isPlaying());
        } else {
            QTRY_COMPARE(shownColour(), colour);
            QCOMPARE(m_model->currentTime(), expected);
            QVERIFY(!m_model->isPlaying());
        }
    }

    // Pausing keeps the place (the player's stop would rewind); pause twice, play twice: once each.
    void pauseKeepsThePlaceAndRepeatsDoNothing()
    {
        QVERIFY(open(MovieFixtures::photoJpeg()));
        QSignalSpy playing(m_model.get(), &MovieModel::isPlayingChanged);
        // Pausing a movie that is already paused sends no signal.
        m_model->pause();
        QCOMPARE(playing.count(), 0);
        // The second play and the second pause change nothing, so exactly two changes arrive: on,
        // then off.
        m_model->play();
        m_model->play();
        QTRY_VERIFY(m_model->isPlaying());
        // Letting it run past 1.1 s puts the pause in the blue second.
        QTRY_VERIFY(m_model->currentTime() > 1.1);
        m_model->pause();
        m_model->pause();
        QTRY_VERIFY(!m_model->isPlaying());
        QCOMPARE(playing.count(), 2);
        const double stopped = m_model->currentTime();
        QVERIFY(stopped > 1.1);
        QTRY_COMPARE(shownColour(), QStringLiteral("blue"));
        // The place is unchanged after the frame has settled, so pausing did not rewind.
        QCOMPARE(m_model->currentTime(), stopped);
    }

    // Playing to the end leaves the place at the end; play starts again.
    void endOfPlayback()
    {
        QVERIFY(open(MovieFixtures::h264Aac()));
        // Starting at 1.6 leaves about 0.4 s to play before the end.
        m_model->setCurrentTime(1.6);
        QSignalSpy times(m_model.get(), &MovieModel::currentTimeChanged);
        m_model->play();
        QTRY_VERIFY(m_model->isPlaying());
        QTRY_VERIFY(!m_model->isPlaying());
        // Playback stopped by itself near the end instead of rewinding to 0.
        QVERIFY(m_model->currentTime() > 1.8);
        QVERIFY(times.count() >= 2);   // the timer announced the place while it played
        m_model->play();
        QTRY_VERIFY(m_model->isPlaying());
    }

    void refusedFileEmptiesTheModel_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // A real JPEG built in memory: a 16 × 16 green picture.
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImage picture(16, 16, QImage::Format_RGB32);
            picture.fill(Qt::green);
            picture.save(&buffer, "JPEG");
        }
        QTest::newRow("a picture") << jpeg << "IMG_0001.JPG";
        // The movie-style name does not matter; the contents decide.
        QTest::newRow("a picture named like a movie") << jpeg << "MVI_0001.MOV";
        QTest::newRow("nothing at all") << QByteArray() << QString();
    }
    void refusedFileEmptiesTheModel()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QTemporaryDir folder;
        // With no name, an empty path is opened.
        const QString path = name.isEmpty() ? QString() : MovieFixtures::writeFile(folder.path(), name, bytes);
        QVERIFY(open(MovieFixtures::photoJpeg()));
        QSignalSpy errors(m_model.get(), &MovieModel::errorOccurred);
        m_model->openFileAtPath(path);
        // The refusal is immediate: the previous movie is dropped at once, and no error is raised
        // even after the event loop has run.
        QCOMPARE(m_model->filePath(), QString());
        QVERIFY(!m_model->hasMovie());
        QCOMPARE(m_model->duration(), 0.0);
        QCOMPARE(m_model->currentTime(), 0.0);
        QTest::qWait(0);
        QCOMPARE(errors.count(), 0);
    }

    void failedOpenKeepsThePreviousMovie_data()
    {
        QTest::addColumn<int>("keptBytes");
        QTest::addColumn<QByteArray>("bytes");
        // keptBytes > 0 means the test reads the first 3000 bytes of the photo-jpeg fixture; 0
        // means the given bytes are written as they are.
        QTest::newRow("a movie cut short") << 3000 << QByteArray();
        QByteArray noise(4096, Qt::Uninitialized);   // binary bytes of no known type
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 37 + i / 256) & 0xff);
        QTest::newRow("noise named like a movie") << 0 << noise;
    }
    void failedOpenKeepsThePreviousMovie()
    {
        QFETCH(int, keptBytes);
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        if (keptBytes > 0) {
            QFile fixture(MovieFixtures::photoJpeg());
            QVERIFY(fixture.open(QIODevice::ReadOnly));
            bytes = fixture.read(keptBytes);
        }
        // Both cases share the movie-style name that the error message must mention.
        const QString broken = MovieFixtures::writeFile(folder.path(), QStringLiteral("MVI_0002.MOV"), bytes);
        QVERIFY(open(MovieFixtures::h264Aac()));
        // Moving to 1.5 s, in the blue half, shows whether the old frame survives the failed open.
        m_model->setCurrentTime(1.5);
        QTRY_COMPARE(shownColour(), QStringLiteral("blue"));

        QSignalSpy errors(m_model.get(), &MovieModel::errorOccurred);
        // Unlike a refused file, this one fails while opening, so its error arrives
        // asynchronously.
        m_model->openFileAtPath(broken);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 20000);   // the player takes its time on a busy machine
        // The failed open is no longer pending once its error has arrived.
        QCOMPARE(m_model->pendingFilePath(), QString());
        const Error error = errors.first().first().value<Error>();
        QVERIFY(error.localizedDescription().contains(QStringLiteral("MVI_0002.MOV")));
        // The path, duration, place and frame of the previous movie are all kept.
        QCOMPARE(m_model->filePath(), MovieFixtures::h264Aac());
        QCOMPARE(m_model->pendingFilePath(), QString());
        QCOMPARE(m_model->duration(), 2.0);
        QCOMPARE(m_model->currentTime(), 1.5);
        QCOMPARE(shownColour(), QStringLiteral("blue"));
        m_model->play();   // still a working movie
        QTRY_VERIFY(m_model->isPlaying());
    }
};

QTEST_MAIN(tst_MovieModel)
#include "tst_MovieModel.moc"
