/*
 * Records a private sound server's default input through MicrophoneSource, once on the main thread
 * and once with the source moved to a worker QThread, until two seconds of stereo 16-bit PCM have
 * arrived. Each channel's frequency is then found by counting upward zero crossings and compared
 * with PrivateSoundServer::ToneHz. The buffer timestamps are checked to lie on the steady clock
 * and to follow each other by their frame counts. One server is started in initTestCase and shared
 * by both data rows.
 */
#include "Movie/MicrophoneSource.h"
#include "PrivateSoundServer.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>
#include <mutex>

namespace {

// Microseconds on std::chrono::steady_clock, the clock the buffer timestamps are compared against.
qint64 monotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the source delivered, from whichever thread it comes.
struct Recording
{
    std::mutex mutex;
    QByteArray pcm;
    QList<qint64> times;
    QList<qint64> frames;
    qint64 seconds()
    {
        std::lock_guard lock(mutex);
        // Four bytes per frame (two 16-bit channels), rounded down, so a buffer of 4 × SampleRate
        // × 2 bytes counts as 2 seconds.
        return pcm.size() / 4 / MicrophoneSource::SampleRate;
    }
};

} // namespace

class MicrophoneSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsTheDefaultInput_data();
    void recordsTheDefaultInput();
    void cleanupTestCase();

private:
    std::unique_ptr<PrivateSoundServer> m_server;
};

void MicrophoneSourceTest::initTestCase()
{
    m_server = std::make_unique<PrivateSoundServer>();
    QString error;
    if (!m_server->start(&error))
        QSKIP(qPrintable(QStringLiteral("No private sound server here: %1").arg(error)));
    PrivateSoundServer::useServer(m_server->address(), QDir::tempPath());
}

void MicrophoneSourceTest::cleanupTestCase()
{
    m_server.reset();
}

void MicrophoneSourceTest::recordsTheDefaultInput_data()
{
    QTest::addColumn<bool>("onOwnThread");
    QTest::newRow("on the main thread") << false;
    QTest::newRow("on a thread without a window") << true;
}

void MicrophoneSourceTest::recordsTheDefaultInput()
{
    QFETCH(bool, onOwnThread);
    QThread thread;
    auto *source = new MicrophoneSource;
    if (onOwnThread) {
        source->moveToThread(&thread);
        thread.start();
    }
    Recording recording;
    // DirectConnection runs the lambda on whichever thread emits samples, so the mutex keeps it
    // apart from seconds() polling on the test thread.
    connect(source, &MicrophoneSource::samples, source, [&](const QByteArray &pcm, qint64 time) {
        std::lock_guard lock(recording.mutex);
        recording.pcm += pcm;
        recording.times.append(time);
        recording.frames.append(pcm.size() / 4);
    }, Qt::DirectConnection);
    QSignalSpy noAudio(source, &MicrophoneSource::noAudio);
    const qint64 startedAt = monotonicMicros();
    bool started = false;
    QString error;
    // With the source on the worker thread, BlockingQueuedConnection runs start and stop there and
    // waits for them, so started and error are set before they are read.
    const Qt::ConnectionType onSourceThread = onOwnThread ? Qt::BlockingQueuedConnection : Qt::DirectConnection;
    QMetaObject::invokeMethod(source, [&] { started = source->start(&error); }, onSourceThread);
    QVERIFY2(started, qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(recording.seconds() >= 2, 20000);
    QMetaObject::invokeMethod(source, [&] { source->stop(); delete source; }, onSourceThread);
    thread.quit();
    thread.wait();

    QCOMPARE(noAudio.size(), 0);
    // The tone of the default input, on both channels, as signed 16-bit samples.
    const auto *samples = reinterpret_cast<const qint16 *>(recording.pcm.constData());
    const qsizetype frames = recording.pcm.size() / 4;
    int crossings[2] = {0, 0};
    // The first half second is skipped; crossings per second within 5 Hz of ToneHz pass.
    const qsizetype from = MicrophoneSource::SampleRate / 2;   // after the stream has settled
    for (qsizetype i = from + 1; i < frames; ++i) {
        for (int c = 0; c < 2; ++c)
            crossings[c] += samples[2 * (i - 1) + c] < 0 && samples[2 * i + c] >= 0;
    }
    const double seconds = double(frames - from) / MicrophoneSource::SampleRate;
    for (int c = 0; c < 2; ++c)
        QVERIFY2(std::abs(crossings[c] / seconds - PrivateSoundServer::ToneHz) < 5,
                 qPrintable(QStringLiteral("channel %1: %2 Hz").arg(c).arg(crossings[c] / seconds)));
    // Times on the monotonic clock, in order, each buffer following the one before.
    QVERIFY2(recording.times.first() >= startedAt - 500000 && recording.times.first() <= monotonicMicros(),
             qPrintable(QString::number(recording.times.first() - startedAt)));
    for (int i = 1; i < recording.times.size(); ++i) {
        // Each buffer should start where the one before ended: e.g. were the rate 44100, 1024
        // frames add 1024 × 1000000 / 44100 = 23219 µs; up to 100 ms of drift is allowed.
        const qint64 expected = recording.times[i - 1] + recording.frames[i - 1] * 1000000 / MicrophoneSource::SampleRate;
        QVERIFY2(recording.times[i] >= recording.times[i - 1] && std::abs(recording.times[i] - expected) <= 100000,
                 qPrintable(QStringLiteral("buffer %1: %2 µs, expected %3").arg(i).arg(recording.times[i]).arg(expected)));
    }
}

QTEST_GUILESS_MAIN(MicrophoneSourceTest)
#include "tst_MicrophoneSource.moc"
