/*
 * Tests live-view movie recording against the simulated camera. The movie file is replaced by
 * FakeSink, which logs each frame's time and kind into a SinkLog shared with the test thread under
 * a mutex. init installs a maker that gives every new recording a FakeSink on the current test's
 * log and counts the openings. initTestCase registers the observers that collect finishes, sound
 * notices and completed files once for the whole case; cleanup closes the camera and clears the
 * maker. Unit cases cover the movie size rounding, the video queue's limit and its stop on
 * failure, and the progress throttle.
 */
#include "CameraTestSupport.h"

#include "Error.h"
#include "Movie/LiveViewMovieRecordingStartCommand.h"
#include "Movie/MovieProgressThrottle.h"
#include "Movie/MovieRecordingNotifications.h"
#include "Movie/MovieVideoQueue.h"
#include "NotificationCenter.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>

using namespace CameraTestSupport;

namespace {
constexpr int TimeoutMs = 15000;

// What the recording handed to its movie file, seen from the test's thread.
struct SinkLog
{
    // Guards every field: the recording appends from its own thread while the test reads the
    // counts.
    std::mutex mutex;
    MovieFrameSink::Format format;
    QList<qint64> frameTimes;
    int jpegFrames = 0;
    int opened = 0;
    bool finished = false;
    // With a value N the append after the Nth is refused, so frameTimes holds exactly N times; -1
    // never refuses.
    int failAfterFrames = -1; // appends after this many fail (a full disk)
};

class FakeSink : public MovieFrameSink
{
public:
    explicit FakeSink(std::shared_ptr<SinkLog> log) : m_log(std::move(log)) {}
    // Only appendJpegFrame counts toward jpegFrames, which lets a test tell whether the camera's
    // JPEG bytes were passed through or a decoded image was.
    bool appendJpegFrame(const QByteArray &, qint64 time) override { return append(time, true); }
    bool appendImage(const QImage &, qint64 time) override { return append(time, false); }
    // Audio is accepted and not logged, so a recording with sound never fails here.
    bool appendAudio(const QByteArray &, qint64) override { return true; }
    bool finish() override
    {
        std::lock_guard lock(m_log->mutex);
        m_log->finished = true;
        return true;
    }
    // Always the same disk-full error, whose text failedWriteAnnouncesNoMovie looks for in the
    // reported error.
    Error error() const override { return Error(KorvelleErrorDomainName, 28, QStringLiteral("No space left on device")); }

private:
    bool append(qint64 time, bool jpeg)
    {
        std::lock_guard lock(m_log->mutex);
        // Checked before the time is logged, so the refused frame does not appear in frameTimes.
        if (m_log->failAfterFrames >= 0 && m_log->frameTimes.size() >= m_log->failAfterFrames)
            return false;
        m_log->frameTimes << time;
        m_log->jpegFrames += jpeg ? 1 : 0;
        return true;
    }
    std::shared_ptr<SinkLog> m_log;
};
} // namespace

class TestMovieRecording : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    // Replaced in every init, so counts never carry over from one test into the next.
    std::shared_ptr<SinkLog> m_sink;
    QList<Error> m_errors;
    QList<QVariantMap> m_finishes;
    QStringList m_completed;
    QStringList m_soundNotices;
    // Holds the sound-server client config and the leftover file of leftoverTemporaryFileIsKept.
    QTemporaryDir m_home;

    void openCamera()
    {
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.notReadyFramesAfterStart = 0;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        QVERIFY(openSession(m_model, hasLiveViewOutput));
        QVERIFY(settle(m_model, m_cameraId));
        m_errors.clear();
    }

    void startRecording(bool mute = true, float ratio = 1.0f, int codec = 2)
    {
        QSignalSpy started(m_model.get(), &CameraModelState::isMovieRecordingInProgressChanged);
        // The path is never opened as a file: the maker's FakeSink receives the frames instead.
        m_model->startMovieRecording(0, QStringLiteral("/nonexistent/movie.tmp"), codec, ratio, mute);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isMovieRecordingInProgress(), TimeoutMs);
    }

    void waitForFrames(int count)
    {
        // framesWritten takes the sink's lock, so the count read here is never torn by a
        // concurrent append.
        QTRY_VERIFY_WITH_TIMEOUT(framesWritten() >= count, TimeoutMs);
    }

    int framesWritten()
    {
        std::lock_guard lock(m_sink->mutex);
        return int(m_sink->frameTimes.size());
    }

    bool sinkFinished()
    {
        std::lock_guard lock(m_sink->mutex);
        return m_sink->finished;
    }

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        // No sound device at all: a dead sound-server socket, and no server started for us.
        QVERIFY(m_home.isValid());
        // autospawn off and a server socket path that does not exist mean any attempt to open a
        // microphone fails, whatever sound hardware the machine has.
        QFile config(m_home.filePath("client.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly) && config.write("autospawn = no\n") > 0);
        config.close();
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(config.fileName()));
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_home.filePath("no-server-here")));
        auto &center = NotificationCenter::defaultCenter();
        collectErrors(m_errors, this);
        // Registered once for the whole case; init clears the lists before each test.
        center.addObserver(MovieRecordingDidFinishNotificationName, nullptr,
                           [this](const Notification &n) { m_finishes << n.userInfo; }, this);
        center.addObserver(MovieRecordingSoundMissingNotificationName, nullptr, [this](const Notification &n) {
            m_soundNotices << n.userInfo.value(MovieRecordingSoundMissingReasonKey).toString();
        }, this);
        center.addObserver(CameraModelMovieRecordingCompletedNotificationString, nullptr, [this](const Notification &n) {
            m_completed << n.userInfo.value(CameraModelMovieRecordingCompletedNotificationFileNameString).toString();
        }, this);
    }

    void init()
    {
        QVERIFY(startLibrary());
        m_errors.clear();
        m_finishes.clear();
        m_completed.clear();
        m_soundNotices.clear();
        m_sink = std::make_shared<SinkLog>();
        // The maker captures the shared log by value and resets finished on each open, so a second
        // recording in one test shows as opened == 2 with finished false again.
        MovieFrameSink::setMaker([sink = m_sink](const MovieFrameSink::Format &format, Error &) {
            {
                std::lock_guard lock(sink->mutex);
                sink->format = format;
                ++sink->opened;
                sink->finished = false;
            }
            return std::make_unique<FakeSink>(sink);
        });
    }

    void cleanup()
    {
        closeCamera(m_model);
        // Clears the maker so that no later recording writes into this test's log.
        MovieFrameSink::setMaker({});
    }

    // The movie's size is the scaled frame, truncated, then even: 4:2:0 video refuses odd sides.
    void movieSize_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<QSize>("movie");
        QTest::newRow("full size") << QSize(1056, 704) << 1.0f << QSize(1056, 704);
        QTest::newRow("half") << QSize(1056, 704) << 0.5f << QSize(528, 352);
        // 1024 × 0.33 ≈ 337.9, truncated to 337 and made even as 336; 680 × 0.33 ≈ 224.4 gives
        // 224.
        QTest::newRow("a third, odd width") << QSize(1024, 680) << 0.33f << QSize(336, 224);
        QTest::newRow("odd frame") << QSize(641, 481) << 1.0f << QSize(640, 480);
        // 10 × 0.01 truncates to 0, and the expected side is 2.
        QTest::newRow("tiny") << QSize(10, 10) << 0.01f << QSize(2, 2);
    }

    void movieSize()
    {
        QFETCH(QSize, frame);
        QFETCH(float, ratio);
        QFETCH(QSize, movie);
        QCOMPARE(LiveViewMovieRecordingStartCommand::movieSize(frame, ratio), movie);
    }

    // Beyond 13 waiting frames (the one being encoded included) a frame is refused; once the
    // encoder catches up, frames are taken again.
    void queueRefusesBeyondThirteenWaiting()
    {
        std::mutex gate;
        std::condition_variable opened;
        bool isOpen = false;
        QList<qint64> appended;
        // The consumer blocks until isOpen is set, so offered frames pile up in the queue.
        MovieVideoQueue queue([&](const MovieVideoFrame &frame) {
            std::unique_lock lock(gate);
            opened.wait(lock, [&] { return isOpen; });
            appended << frame.timeMicros;
            return true;
        });
        for (int i = 0; i < MovieVideoQueue::MaximumWaitingFrames; ++i)
            QVERIFY2(queue.offer({{}, {}, i}), qPrintable(QString::number(i)));
        // The fourteenth frame while thirteen wait is refused and never reaches the consumer.
        QVERIFY(!queue.offer({{}, {}, 99}));
        QCOMPARE(queue.numOfWaitingFrames(), 13);
        {
            std::lock_guard lock(gate);
            isOpen = true;
        }
        opened.notify_all();
        // Once the gate opens the consumer drains the queue, after which offers are accepted
        // again.
        QTRY_COMPARE(queue.numOfWaitingFrames(), 0);
        QVERIFY(queue.offer({{}, {}, 13}));
        queue.drainAndStop();
        // 13 waiting frames plus the one offered after draining give 14 appends.
        QCOMPARE(appended.size(), 14);
        QVERIFY(!appended.contains(99));
    }

    // A failed append (a full disk) ends the appends: nothing waits any more, nothing more is taken.
    void queueStopsAtTheFirstFailedAppend()
    {
        std::atomic<int> calls{0};
        // The first two appends succeed and the third returns false, since ++calls < 3 fails at 3.
        MovieVideoQueue queue([&](const MovieVideoFrame &) { return ++calls < 3; });
        for (int i = 0; i < 5; ++i)
            queue.offer({{}, {}, i});
        QTRY_VERIFY(queue.hasFailed());
        QTRY_COMPARE(queue.numOfWaitingFrames(), 0);
        QVERIFY(!queue.offer({{}, {}, 9}));
        queue.drainAndStop();
        // Exactly three appends: the two frames still waiting after the failure are never handed
        // on.
        QCOMPARE(calls.load(), 3);
    }

    void progressThrottle_data()
    {
        QTest::addColumn<QList<double>>("calls");
        QTest::addColumn<QList<bool>>("posted");
        // The first call posts whatever its time.
        QTest::newRow("first at once") << QList<double>{5.0} << QList<bool>{true};
        QTest::newRow("0.2 s later: nothing") << QList<double>{0, 0.2} << QList<bool>{true, false};
        QTest::newRow("0.34 s later: posts") << QList<double>{0, 0.34} << QList<bool>{true, true};
        // 0.34 is 0.34 s after the post at 0, so it posts; 0.5 is only 0.16 s after 0.34 and does
        // not; 0.7 is 0.36 s after 0.34 and does.
        QTest::newRow("counted from the last posted") << QList<double>{0, 0.2, 0.34, 0.5, 0.7}
                                                       << QList<bool>{true, false, true, false, true};
    }

    void progressThrottle()
    {
        QFETCH(QList<double>, calls);
        QFETCH(QList<bool>, posted);
        MovieProgressThrottle throttle;
        for (qsizetype i = 0; i < calls.size(); ++i)
            QCOMPARE(throttle.shouldPost(calls[i]), posted[i]);
    }

    // Live view off before: switched on for the recording and off after. On before: it stays
    // on and the regular frame loop takes over again. The movie's clock starts at its first
    // frame, and the file is announced.
    void liveViewBeforeAndAfter_data()
    {
        QTest::addColumn<bool>("liveViewBefore");
        QTest::newRow("off before") << false;
        QTest::newRow("on before") << true;
    }

    void liveViewBeforeAndAfter()
    {
        QFETCH(bool, liveViewBefore);
        openCamera();
        if (liveViewBefore) {
            m_model->startLiveViewMode();
            QTRY_VERIFY_WITH_TIMEOUT(!m_model->evfImage().isNull(), TimeoutMs);
        }
        startRecording();
        waitForFrames(5);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->movieRecordingTotalNumOfFrames() > 0, TimeoutMs);
        // With ratio 1.0 the movie keeps the simulated frame's full width.
        QCOMPARE(m_model->movieRecordingWidth(), 1056.0f);
        m_model->stopMovieRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isMovieRecordingInProgress(), TimeoutMs);
        QVERIFY(sinkFinished());
        QCOMPARE(m_completed, QStringList{"/nonexistent/movie.tmp"});
        {
            std::lock_guard lock(m_sink->mutex);
            // Frame times count from the first frame, which is at time 0.
            QCOMPARE(m_sink->frameTimes.first(), 0);
            QVERIFY(std::is_sorted(m_sink->frameTimes.begin(), m_sink->frameTimes.end()));
            QCOMPARE(m_sink->jpegFrames, m_sink->frameTimes.size()); // full-size Photo-JPEG: the camera's bytes
            QVERIFY(!m_sink->format.withAudio);
        }
        // Live view returns to whatever state it had before the recording.
        QTRY_COMPARE_WITH_TIMEOUT(m_model->isLiveViewModeActive(), liveViewBefore, TimeoutMs);
        if (liveViewBefore) {
            QSignalSpy frames(m_model.get(), &CameraModelState::evfImageChanged);
            // Two fresh live-view images after the recording show that the regular frame loop is
            // running again.
            QVERIFY(frames.wait(TimeoutMs));
            QVERIFY(frames.wait(TimeoutMs));
        }
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.value(0).localizedDescription()));
    }

    // Sound wanted and no microphone at all: the movie is still recorded, the user is told (once,
    // as a notice, not an error to answer) that it has no sound. Muted: no microphone is opened,
    // so nothing is said.
    void soundWithoutMicrophone_data()
    {
        QTest::addColumn<bool>("mute");
        QTest::newRow("muted") << true;
        QTest::newRow("sound wanted") << false;
    }

    void soundWithoutMicrophone()
    {
        QFETCH(bool, mute);
        openCamera();
        startRecording(mute);
        waitForFrames(3);
        if (!mute)
            QTRY_VERIFY_WITH_TIMEOUT(!m_soundNotices.isEmpty(), TimeoutMs);
        waitForFrames(framesWritten() + 3); // video goes on after the notice
        m_model->stopMovieRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isMovieRecordingInProgress(), TimeoutMs);
        QCOMPARE(m_completed.size(), 1);
        // The finish reports a recording without sound only when sound was asked for.
        QCOMPARE(m_finishes.last().value(MovieRecordingWithoutSoundKey).toBool(), !mute);
        QCOMPARE(m_soundNotices.size(), mute ? 0 : 1);
        QVERIFY(m_errors.isEmpty());
    }

    // A write that fails (a full disk) ends the recording with the error; what was written is
    // finalised, but the file is not announced as a finished movie.
    void failedWriteAnnouncesNoMovie()
    {
        m_sink->failAfterFrames = 4;
        openCamera();
        startRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isMovieRecordingInProgress(), TimeoutMs);
        QVERIFY(sinkFinished());
        // The sink refused the fifth frame, so four were logged before the recording ended.
        QCOMPARE(framesWritten(), 4);
        QVERIFY(m_completed.isEmpty());
        QCOMPARE(m_finishes.size(), 1);
        // Without a file path in the finish, the half-written file is not offered as a movie.
        QVERIFY(!m_finishes.first().contains(MovieRecordingFilePathKey));
        QCOMPARE(m_errors.size(), 1);
        // The reported error carries the sink's own error text.
        QVERIFY(m_errors.first().localizedDescription().contains("No space left on device"));
    }

    // However the recording ends, the file is finalised; the teardown returns only then.
    void everyEndFinalisesTheFile_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("reportsError");
        QTest::newRow("stop") << "stop" << false;
        QTest::newRow("quit") << "quit" << false;
        QTest::newRow("session closed") << "session" << false;
        QTest::newRow("camera gone") << "detach" << true;
    }

    void everyEndFinalisesTheFile()
    {
        QFETCH(QString, end);
        QFETCH(bool, reportsError);
        openCamera();
        startRecording();
        waitForFrames(3);
        if (end == "stop") {
            m_model->stopMovieRecording();
        } else if (end == "quit") {
            ShootingSequences::tearDown(ShootingSequences::Reason::Quit);
            // Checked straight after the call: the quit teardown returns only once the file is
            // finalised.
            QVERIFY(sinkFinished()); // before the teardown returned
        } else if (end == "session") {
            m_model->stopSession();
            QVERIFY(sinkFinished());
        } else {
            // The camera vanishing is the only end in this table that also reports an error.
            CameraSimulator::instance().detachCamera(m_cameraId);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sinkFinished(), TimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_finishes.size(), 1, TimeoutMs);
        // Every end here gives a file path in its finish, unlike the failed write.
        QVERIFY(m_finishes.first().contains(MovieRecordingFilePathKey));
        QVERIFY(!LiveViewMovieRecordingStartCommand::isAnyRecording());
        if (reportsError)
            QTRY_VERIFY_WITH_TIMEOUT(!m_errors.isEmpty(), TimeoutMs);
        else
            QVERIFY(m_errors.isEmpty());
    }

    // A recording killed with its process leaves its temporary file behind; the next one gets a
    // name of its own instead of writing over what the killed one recorded.
    void leftoverTemporaryFileIsKept()
    {
        const QString leftover = m_home.filePath("IMG_00000.tmp");
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("frames of a killed recording") > 0);
        file.close();
        openCamera();
        // The leftover file's path is asked for, so the recording must choose another name.
        m_model->startMovieRecording(0, leftover, 2, 1.0f, true);
        waitForFrames(2);
        m_model->stopMovieRecording();
        QTRY_COMPARE_WITH_TIMEOUT(m_finishes.size(), 1, TimeoutMs);
        const QString used = m_finishes.first().value(MovieRecordingFilePathKey).toString();
        // The new name is another temporary file in the same directory.
        QVERIFY2(used != leftover && used.endsWith(".tmp") && QFileInfo(used).path() == m_home.path(), qPrintable(used));
        {
            std::lock_guard lock(m_sink->mutex);
            QCOMPARE(m_sink->format.path, used);
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The killed recording's bytes are left as they were.
        QCOMPARE(file.readAll(), QByteArray("frames of a killed recording"));
    }

    // Only one recording per process: a second start ends the first, which finalises its file first.
    void secondRecordingEndsTheFirst()
    {
        openCamera();
        startRecording();
        waitForFrames(2);
        // Started while the first recording is still running.
        m_model->startMovieRecording(0, QStringLiteral("/nonexistent/second.tmp"), 2, 1.0f, true);
        // The first recording is finalised and announced before the second one's file is opened.
        QTRY_COMPARE_WITH_TIMEOUT(m_completed, QStringList{"/nonexistent/movie.tmp"}, TimeoutMs);
        const auto opened = [this] {
            std::lock_guard lock(m_sink->mutex);
            return m_sink->opened;
        };
        // The shared log now counts two openings, the second belonging to the new recording.
        QTRY_COMPARE_WITH_TIMEOUT(opened(), 2, TimeoutMs);
        waitForFrames(framesWritten() + 2);
        QVERIFY(m_model->isMovieRecordingInProgress());
        m_model->stopMovieRecording();
        QTRY_COMPARE_WITH_TIMEOUT(m_completed.size(), 2, TimeoutMs);
        QCOMPARE(m_completed.last(), "/nonexistent/second.tmp");
    }

    // The counts shown belong to the recording asked for last: right after a new start they
    // are zero, not the finished recording's, and they count its own frames from there.
    void countsStartAtZeroForTheNextRecording()
    {
        openCamera();
        startRecording();
        waitForFrames(3);
        m_model->stopMovieRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isMovieRecordingInProgress(), TimeoutMs);
        const qint64 firstFrames = framesWritten();
        // Frames counted minus frames dropped equals the frames the sink received.
        QCOMPARE(m_model->movieRecordingTotalNumOfFrames() - m_model->movieRecordingNumOfDroppedFrames(), firstFrames);
        m_model->startMovieRecording(0, QStringLiteral("/nonexistent/second.tmp"), 2, 1.0f, true);
        // The counts are zero straight after the start call, even before the recording reports
        // being in progress.
        QCOMPARE(m_model->movieRecordingTotalNumOfFrames(), qint64(0));
        QCOMPARE(m_model->movieRecordingNumOfDroppedFrames(), qint64(0));
        QCOMPARE(m_model->movieRecordingDuration(), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isMovieRecordingInProgress(), TimeoutMs);
        // framesWritten counts both recordings, since they share one log in this test.
        waitForFrames(int(firstFrames) + 3);
        m_model->stopMovieRecording();
        QTRY_COMPARE_WITH_TIMEOUT(m_completed.size(), 2, TimeoutMs);
        QCOMPARE(m_model->movieRecordingTotalNumOfFrames() - m_model->movieRecordingNumOfDroppedFrames(),
                 framesWritten() - firstFrames);
    }

    void stopWithoutRecordingDoesNothing()
    {
        openCamera();
        // A stop with no recording running posts no finish and raises no error.
        m_model->stopMovieRecording();
        QVERIFY(flushCommands(m_model));
        QVERIFY(m_finishes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMovieRecording)
#include "tst_MovieRecording.moc"
