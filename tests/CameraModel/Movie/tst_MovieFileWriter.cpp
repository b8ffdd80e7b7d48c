/*
 * Exercises MovieFileWriter by writing short movies into a temporary folder and reading them back
 * with MovieFileReader to check codecs, sizes, timestamps, sound content and colours. Video is
 * given as JPEG live-view frames made with libjpeg-turbo or as QImages, and sound as interleaved
 * stereo 16-bit sines; each test calls open, then appends, then finish. Failure paths are covered
 * too: an unreachable path, writes trapped to fail with EIO, and a disk that fills up. The
 * full-disk case runs this same executable as a child in a private 4 MB tmpfs, and main picks the
 * role from an environment variable.
 */
#include "Movie/MovieFileWriter.h"
#include "Movie/MovieOutputFile.h"
#include "MovieFileReader.h"
#include "WriteFaultTrap.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cerrno>
#include <cmath>
#include <thread>

using Codec = MovieFileWriter::VideoCodec;

namespace {

// 33333 µs per frame, so 30 frames span 0 to 966657 µs; FrameSeconds is the same in seconds.
constexpr qint64 FrameMicros = 33333;   // the camera's 30 frames a second
constexpr double FrameSeconds = FrameMicros / 1e6;
// The rate of the sines made here and the rate the decoded audio track is expected to have.
constexpr int SampleRate = 44100;

// A camera-like live-view frame: a picture that changes with `index`, as a 4:2:2 JPEG.
QByteArray cameraFrame(QSize size, int index)
{
    // The pattern shifts with index so different frames differ, while the same index gives the
    // same picture, which lets tests rebuild a frame to compare with what was stored.
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            line[3 * x] = uchar(x + index * 7);
            line[3 * x + 1] = uchar(y * 2);
            line[3 * x + 2] = uchar((x ^ y) + index);
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char *data = nullptr;
    unsigned long length = 0;
    // Quality 80 with 4:2:2 chroma subsampling, from a tightly read RGB888 image using its real
    // bytes per line.
    tjCompress2(handle, image.constBits(), size.width(), int(image.bytesPerLine()), size.height(), TJPF_RGB, &data,
                &length, TJSAMP_422, 80, 0);
    QByteArray jpeg(reinterpret_cast<const char *>(data), qsizetype(length));
    // tjCompress2 allocated the output buffer; it is copied into the QByteArray first, then
    // released with tjFree.
    tjFree(data);
    tjDestroy(handle);
    return jpeg;
}

// Interleaved stereo s16: a sine of `left` Hz on the left channel and of `right` Hz on the right,
// going on from sample `first`.
QByteArray sine(qint64 first, int samples, double left, double right)
{
    // Four bytes per sample pair: two channels of 16 bits.
    QByteArray pcm(samples * 4, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < samples; ++i) {
        // Time comes from first + i, so a call whose first follows on from the previous call's
        // last sample continues the wave without a phase jump.
        const double t = double(first + i) / SampleRate;
        // Amplitude 12000 out of 32768; rms() is later checked against 12000 / 32768 / √2 for it.
        out[2 * i] = qint16(std::lround(12000 * std::sin(2 * M_PI * left * t)));
        out[2 * i + 1] = qint16(std::lround(12000 * std::sin(2 * M_PI * right * t)));
    }
    return pcm;
}

// Upward zero crossings of a decoded channel over [from, to) seconds: its frequency in Hz times the span.
int crossings(const std::vector<float> &samples, double from, double to)
{
    int count = 0;
    // Seconds become sample indices and end is clipped to what was decoded. E.g. 0.2 to 1.8 s is
    // samples 8820 to 79380, 1.6 s, so a 440 Hz tone gives about 704 crossings.
    const size_t end = std::min(samples.size(), size_t(to * SampleRate));
    for (size_t i = size_t(from * SampleRate) + 1; i < end; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++count;
    }
    return count;
}

double rms(const std::vector<float> &samples, double from, double to)
{
    double sum = 0;
    const size_t begin = size_t(from * SampleRate), end = std::min(samples.size(), size_t(to * SampleRate));
    for (size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    // Root mean square over the span; an empty span returns 0 instead of dividing by zero.
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0;
}

} // namespace

class MovieFileWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void evenSize_data();
    void evenSize();
    void recordsVideoAndSound_data();
    void recordsVideoAndSound();
    void photoJpegKeepsTheCameraBytes();
    void soundBuffersOfAnyLength_data();
    void soundBuffersOfAnyLength();
    void picturesKeepTheirColours_data();
    void picturesKeepTheirColours();
    void soundFromAnotherThread_data();
    void soundFromAnotherThread();
    void timesThatGoBackAreMovedForward();
    void openFailsWithAMessage();
    void fullDiskKeepsWhatWasWritten_data();
    void fullDiskKeepsWhatWasWritten();
    void writeErrorEndsTheMovie();

private:
    // One folder for the whole run; file names carry the data tag so rows do not overwrite each
    // other's movies.
    QTemporaryDir m_dir;
};

void MovieFileWriterTest::evenSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("even");
    QTest::newRow("full live view") << QSize(1056, 704) << QSize(1056, 704);
    QTest::newRow("half") << QSize(528, 352) << QSize(528, 352);
    QTest::newRow("odd width") << QSize(337, 224) << QSize(336, 224);
    QTest::newRow("odd both") << QSize(263, 175) << QSize(262, 174);
    // Odd sides round down to even, but 1 goes up to 2, so a side never becomes 0.
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(2, 2);
}

void MovieFileWriterTest::evenSize()
{
    QFETCH(QSize, size);
    QFETCH(QSize, even);
    QCOMPARE(MovieFileWriter::evenSize(size), even);
}

void MovieFileWriterTest::recordsVideoAndSound_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::addColumn<QSize>("movieSize");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<qint64>("audioDelayMicros");
    // Each row: codec, requested size, size the file should report, the codec name and tag the
    // reader gives, and how late sound starts in µs.
    QTest::newRow("photo-jpeg 100%") << Codec::PhotoJpeg << QSize(1056, 704) << QSize(1056, 704) << "mjpeg" << "jpeg" << qint64(0);
    QTest::newRow("photo-jpeg 50%") << Codec::PhotoJpeg << QSize(528, 352) << QSize(528, 352) << "mjpeg" << "jpeg" << qint64(0);
    QTest::newRow("photo-jpeg odd") << Codec::PhotoJpeg << QSize(337, 224) << QSize(336, 224) << "mjpeg" << "jpeg" << qint64(0);
    QTest::newRow("h264 100%") << Codec::H264 << QSize(1056, 704) << QSize(1056, 704) << "h264" << "avc1" << qint64(0);
    QTest::newRow("h264 50%") << Codec::H264 << QSize(528, 352) << QSize(528, 352) << "h264" << "avc1" << qint64(0);
    QTest::newRow("h264 odd") << Codec::H264 << QSize(337, 224) << QSize(336, 224) << "h264" << "avc1" << qint64(0);
    // The microphone's first samples may come after the first video frame.
    QTest::newRow("sound starts late") << Codec::H264 << QSize(528, 352) << QSize(528, 352) << "h264" << "avc1" << qint64(250000);
}

void MovieFileWriterTest::recordsVideoAndSound()
{
    QFETCH(Codec, codec);
    QFETCH(QSize, movieSize);
    QFETCH(QSize, expectedSize);
    QFETCH(QString, codecName);
    QFETCH(QString, tag);
    QFETCH(qint64, audioDelayMicros);

    const QString path = m_dir.filePath(QStringLiteral("movie-%1.mov").arg(QTest::currentDataTag()));
    MovieFileWriter writer;
    QString error;
    // The options are frame size, codec and whether to add sound; with true the file is expected
    // to hold two tracks.
    QVERIFY2(writer.open(path, {movieSize, codec, true}, &error), qPrintable(error));
    QCOMPARE(writer.frameSize(), expectedSize);
    constexpr int Frames = 30;
    // int(44100 × 0.033333) = 1469 samples per video frame.
    const int samplesPerFrame = int(SampleRate * FrameSeconds);
    qint64 sample = 0;
    for (int i = 0; i < Frames; ++i) {
        // Frames are always 1056×704 JPEGs, whatever movieSize asks for, so the writer must scale
        // them.
        QVERIFY2(writer.appendJpegFrame(cameraFrame(QSize(1056, 704), i), i * FrameMicros, &error), qPrintable(error));
        // Sound is held back until video time reaches the delay: with 250000 µs it starts at frame
        // 8 (266664 µs) but is stamped 250000 µs, then advances by 1469 samples per frame.
        if (i * FrameMicros >= audioDelayMicros) {
            QVERIFY2(writer.appendAudio(sine(sample, samplesPerFrame, 440, 880),
                                        audioDelayMicros + sample * 1000000 / SampleRate, &error),
                     qPrintable(error));
            sample += samplesPerFrame;
        }
    }
    QVERIFY2(writer.finish(&error), qPrintable(error));
    QVERIFY(!writer.hasFailed());

    MovieFileReader reader;
    QVERIFY2(reader.read(path, &error), qPrintable(error));
    QCOMPARE(reader.tracks.size(), 2);
    const int video = reader.trackOf(true), audio = reader.trackOf(false);
    QCOMPARE(reader.tracks[video].codec, codecName);
    QCOMPARE(reader.tracks[video].tag, tag);
    QCOMPARE(reader.tracks[video].size, expectedSize);
    QCOMPARE(reader.decodeVideo(video, &error), Frames);
    QCOMPARE(reader.tracks[audio].codec, QStringLiteral("aac"));
    QCOMPARE(reader.tracks[audio].sampleRate, SampleRate);
    QCOMPARE(reader.tracks[audio].channels, 2);
    const double videoStart = reader.tracks[video].startSeconds;
    QVERIFY2(std::abs(videoStart) < 1e-3, qPrintable(QString::number(videoStart)));
    const double audioStart = reader.packetsOf(audio).first().seconds;
    // The first audio packet must lie within one frame time of the requested delay.
    QVERIFY2(std::abs(audioStart - audioDelayMicros / 1e6) <= FrameSeconds, qPrintable(QString::number(audioStart)));
    const QList<MovieFileReader::Packet> frames = reader.packetsOf(video);
    QCOMPARE(frames.size(), Frames);
    // The last of 30 frames must sit at 29 × 0.033333 ≈ 0.96666 s, so the given timestamps were
    // kept.
    QVERIFY2(std::abs(frames.last().seconds - (Frames - 1) * FrameSeconds) < 1e-3,
             qPrintable(QString::number(frames.last().seconds)));
}

void MovieFileWriterTest::photoJpegKeepsTheCameraBytes()
{
    const QString path = m_dir.filePath(QStringLiteral("passthrough.mov"));
    MovieFileWriter writer;
    QString error;
    // Without sound the file has one track, so track 0 below is the video.
    QVERIFY2(writer.open(path, {QSize(1056, 704), Codec::PhotoJpeg, false}, &error), qPrintable(error));
    QList<QByteArray> sent;
    for (int i = 0; i < 10; ++i) {
        sent.append(cameraFrame(QSize(1056, 704), i));
        QVERIFY2(writer.appendJpegFrame(sent.last(), i * FrameMicros, &error), qPrintable(error));
    }
    QVERIFY2(writer.finish(&error), qPrintable(error));

    MovieFileReader reader;
    QVERIFY2(reader.read(path, &error), qPrintable(error));
    QCOMPARE(reader.tracks.size(), 1);
    const QList<MovieFileReader::Packet> packets = reader.packetsOf(0);
    QCOMPARE(packets.size(), sent.size());
    // At the camera's own size with photo-jpeg, each stored packet must equal the JPEG given byte
    // for byte.
    for (int i = 0; i < sent.size(); ++i)
        QVERIFY2(packets[i].data == sent[i], qPrintable(QStringLiteral("frame %1 changed").arg(i)));
}

void MovieFileWriterTest::soundBuffersOfAnyLength_data()
{
    QTest::addColumn<QList<int>>("bufferBytes");   // repeated until two seconds are given
    QTest::newRow("one sample at a time") << QList<int>{4};
    // 1023 and 1025 frames fall either side of a 1024-sample block, and the last row mixes lengths
    // that are not multiples of 4, so samples are split across appends.
    QTest::newRow("a frame less one") << QList<int>{1023 * 4};
    QTest::newRow("a frame and one") << QList<int>{1025 * 4};
    QTest::newRow("samples cut between buffers") << QList<int>{4097, 3, 1, 2051, 6};
    QTest::newRow("large") << QList<int>{44100 * 4};
}

void MovieFileWriterTest::soundBuffersOfAnyLength()
{
    QFETCH(QList<int>, bufferBytes);
    const QString path = m_dir.filePath(QStringLiteral("sound-%1.mov").arg(QTest::currentDataTag()));
    MovieFileWriter writer;
    QString error;
    QVERIFY2(writer.open(path, {QSize(64, 48), Codec::PhotoJpeg, true}, &error), qPrintable(error));
    QVERIFY2(writer.appendImage(QImage(64, 48, QImage::Format_RGB32), 0, &error), qPrintable(error));
    constexpr int TotalSamples = 2 * SampleRate;
    const QByteArray all = sine(0, TotalSamples, 440, 1000);
    qsizetype offset = 0;
    // Lengths cycle through the row's list until all 352800 bytes (88200 samples) are handed over;
    // mid shortens the last buffer.
    for (int i = 0; offset < all.size(); ++i) {
        const QByteArray buffer = all.mid(offset, bufferBytes[i % bufferBytes.size()]);
        // The time of the buffer's first whole sample.
        const qint64 micros = (offset + 3) / 4 * 1000000 / SampleRate;
        // E.g. at offset 4097 the first whole sample is sample 1025, stamped 1025 × 1000000 /
        // 44100 = 23242 µs.
        QVERIFY2(writer.appendAudio(buffer, micros, &error), qPrintable(error));
        offset += buffer.size();
    }
    // A second image at 2 s, after all sound, ends the video where the sound ends.
    QVERIFY2(writer.appendImage(QImage(64, 48, QImage::Format_RGB32), 2000000, &error), qPrintable(error));
    QVERIFY2(writer.finish(&error), qPrintable(error));

    MovieFileReader reader;
    QVERIFY2(reader.read(path, &error), qPrintable(error));
    const int audio = reader.trackOf(false);
    QVERIFY(audio >= 0);
    const std::vector<std::vector<float>> channels = reader.decodeAudio(audio, &error);
    QVERIFY2(channels.size() == 2, qPrintable(error));
    // Every sample is there, once: no gap and no repeat where buffers were joined.
    const double seconds = double(channels[0].size()) / SampleRate;
    // The tolerance of 2048 samples, about 46 ms, allows two blocks of 1024 samples of padding or
    // trimming.
    QVERIFY2(std::abs(seconds - 2.0) < 2048.0 / SampleRate, qPrintable(QString::number(seconds)));
    // Each channel keeps its own sound (left 440 Hz, right 1000 Hz) at its level.
    QVERIFY2(std::abs(crossings(channels[0], 0.2, 1.8) - 0.44 * 1600) <= 3, qPrintable(QString::number(crossings(channels[0], 0.2, 1.8))));
    QVERIFY2(std::abs(crossings(channels[1], 0.2, 1.8) - 1.0 * 1600) <= 3, qPrintable(QString::number(crossings(channels[1], 0.2, 1.8))));
    // 12000 / 32768 / √2 ≈ 0.259, the rms of the sine on the decoder's float scale, where full
    // scale is 1.
    const double expectedLevel = 12000.0 / 32768 / std::sqrt(2.0);
    QVERIFY2(std::abs(rms(channels[0], 0.2, 1.8) - expectedLevel) < 0.1 * expectedLevel,
             qPrintable(QString::number(rms(channels[0], 0.2, 1.8))));
}

void MovieFileWriterTest::picturesKeepTheirColours_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<Codec>("codec");
    QTest::newRow("RGB32 h264") << QImage::Format_RGB32 << Codec::H264;
    QTest::newRow("ARGB32 photo-jpeg") << QImage::Format_ARGB32 << Codec::PhotoJpeg;
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied << Codec::H264;
    QTest::newRow("RGBA8888") << QImage::Format_RGBA8888 << Codec::H264;
    QTest::newRow("RGBX8888 photo-jpeg") << QImage::Format_RGBX8888 << Codec::PhotoJpeg;
    QTest::newRow("RGB888") << QImage::Format_RGB888 << Codec::H264;
    QTest::newRow("BGR888") << QImage::Format_BGR888 << Codec::H264;
}

// Red, green and blue bands (with some dark grey) must come out as such whatever the byte order
// of the picture given.
void MovieFileWriterTest::picturesKeepTheirColours()
{
    QFETCH(QImage::Format, format);
    QFETCH(Codec, codec);
    // Four 32-pixel bands across the 128-pixel width; x / 32 picks the band.
    const QColor bands[] = {QColor(220, 20, 30), QColor(20, 200, 40), QColor(30, 40, 210), QColor(60, 60, 60)};
    QImage image(128, 64, QImage::Format_RGB32);
    for (int x = 0; x < 128; ++x) {
        for (int y = 0; y < 64; ++y)
            image.setPixelColor(x, y, bands[x / 32]);
    }
    const QString path = m_dir.filePath(QStringLiteral("colours-%1.mov").arg(QTest::currentDataTag()));
    MovieFileWriter writer;
    QString error;
    QVERIFY2(writer.open(path, {QSize(128, 64), codec, false}, &error), qPrintable(error));
    // Converting first makes the writer receive the row's byte order.
    QVERIFY2(writer.appendImage(image.convertToFormat(format), 0, &error), qPrintable(error));
    QVERIFY2(writer.finish(&error), qPrintable(error));
    MovieFileReader reader;
    QVERIFY2(reader.read(path, &error), qPrintable(error));
    const QImage picture = reader.decodeFirstPicture(0, &error);
    QVERIFY2(!picture.isNull(), qPrintable(error));
    for (int band = 0; band < 4; ++band) {
        // Sampled at each band's centre on the middle row; 24 per channel allows coding loss but
        // not red and blue swapped.
        const QColor got = picture.pixelColor(band * 32 + 16, 32);
        const QColor want = bands[band];
        QVERIFY2(std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24
                     && std::abs(got.blue() - want.blue()) < 24,
                 qPrintable(QStringLiteral("band %1: %2 instead of %3").arg(band).arg(got.name(), want.name())));
    }
}

void MovieFileWriterTest::soundFromAnotherThread_data()
{
    QTest::addColumn<bool>("stillRunningAtFinish");
    QTest::newRow("sound ends first") << false;
    QTest::newRow("sound still coming at finish") << true;
}

// The microphone's thread appends sound while the video thread appends frames and finishes.
void MovieFileWriterTest::soundFromAnotherThread()
{
    QFETCH(bool, stillRunningAtFinish);
    const QString path = m_dir.filePath(QStringLiteral("threads-%1.mov").arg(QTest::currentDataTag()));
    MovieFileWriter writer;
    QString error;
    QVERIFY2(writer.open(path, {QSize(128, 96), Codec::H264, true}, &error), qPrintable(error));
    constexpr int Frames = 30;
    // 441 samples is 10 ms at 44100 Hz, matching the 10000 µs step of the buffer times; 300
    // buffers make 3 s.
    constexpr int Buffer = 441;
    std::atomic<int> buffersGiven{0};
    std::atomic<bool> refused{false};
    std::thread microphone([&] {
        QString soundError;
        // With stillRunningAtFinish the loop only leaves through a refused append, which the check
        // of refused below expects finish to cause.
        for (int i = 0; stillRunningAtFinish || i < Frames * 10; ++i) {
            if (!writer.appendAudio(sine(qint64(i) * Buffer, Buffer, 440, 880), qint64(i) * 10000, &soundError)) {
                refused = true;
                return;
            }
            buffersGiven = i + 1;
        }
    });
    const QImage image(128, 96, QImage::Format_RGB32);
    for (int i = 0; i < Frames; ++i)
        QVERIFY2(writer.appendImage(image, i * FrameMicros, &error), qPrintable(error));
    // Finish either while sound is still coming, once at least 300 buffers were given, or after
    // the microphone thread has given all 300 and ended.
    if (stillRunningAtFinish)
        QTRY_VERIFY(buffersGiven >= Frames * 10);
    else
        microphone.join();
    QVERIFY2(writer.finish(&error), qPrintable(error));
    // In the still-running row the thread is joined only after finish, once its append has been
    // refused.
    if (microphone.joinable())
        microphone.join();
    QCOMPARE(refused.load(), stillRunningAtFinish);

    MovieFileReader reader;
    QVERIFY2(reader.read(path, &error), qPrintable(error));
    QCOMPARE(reader.decodeVideo(reader.trackOf(true), &error), Frames);
    const std::vector<std::vector<float>> channels = reader.decodeAudio(reader.trackOf(false), &error);
    QVERIFY2(channels.size() == 2, qPrintable(error));
    const double seconds = double(channels[0].size()) / SampleRate;
    // At least the 3 s given, less 50 ms.
    QVERIFY2(seconds >= Frames * 10 * Buffer / double(SampleRate) - 0.05, qPrintable(QString::number(seconds)));
    // 0.2 to 2.8 s is 2.6 s, so 440 Hz gives about 1144 crossings; buffers appended from the other
    // thread must join without gaps.
    QVERIFY2(std::abs(crossings(channels[0], 0.2, 2.8) - 0.44 * 2600) <= 4, qPrintable(QString::number(crossings(channels[0], 0.2, 2.8))));
}

void MovieFileWriterTest::timesThatGoBackAreMovedForward()
{
    const QString path = m_dir.filePath(QStringLiteral("times.mov"));
    MovieFileWriter writer;
    QString error;
    QVERIFY2(writer.open(path, {QSize(64, 48), Codec::H264, false}, &error), qPrintable(error));
    const QImage image(64, 48, QImage::Format_ARGB32);
    // 33333 is repeated and 20000 goes back; the file must still hold five packets with strictly
    // rising decode times.
    for (qint64 time : {0, 33333, 33333, 20000, 66666})
        QVERIFY2(writer.appendImage(image, time, &error), qPrintable(error));
    QVERIFY2(writer.finish(&error), qPrintable(error));
    MovieFileReader reader;
    QVERIFY2(reader.read(path, &error), qPrintable(error));
    const QList<MovieFileReader::Packet> packets = reader.packetsOf(0);
    QCOMPARE(packets.size(), 5);
    for (int i = 1; i < packets.size(); ++i)
        QVERIFY2(packets[i].dts > packets[i - 1].dts, qPrintable(QStringLiteral("packet %1").arg(i)));
    QCOMPARE(reader.decodeVideo(0, &error), 5);
}

void MovieFileWriterTest::openFailsWithAMessage()
{
    // The parent folders do not exist, so open must fail, name the path in its message and create
    // no file.
    const QString path = m_dir.filePath(QStringLiteral("missing/folder/movie.mov"));
    MovieFileWriter writer;
    QString error;
    QVERIFY(!writer.open(path, {QSize(64, 48), Codec::PhotoJpeg, true}, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // After a failed open, appending and finishing are refused too.
    QVERIFY(!writer.appendImage(QImage(64, 48, QImage::Format_RGB32), 0, &error));
    QVERIFY(!writer.finish(&error));
    QVERIFY(!QFile::exists(path));
}

// The child side of fullDiskKeepsWhatWasWritten: runs in its own mount namespace with a small
// file system at `folder`, records until the writer fails, and copies the movie to `keep`.
static int recordUntilTheDiskIsFull(const QString &folder, const QString &keep, bool reservationsUnsupported)
{
    // Selects which way of keeping space ahead this row tests; the last printed line checks that
    // only movie.mov remains either way.
    MovieOutputFile::setReservationsUnsupportedForTesting(reservationsUnsupported);
    const QString path = folder + QStringLiteral("/movie.mov");
    MovieFileWriter writer;
    QString error;
    if (!writer.open(path, {QSize(1056, 704), Codec::PhotoJpeg, true}, &error)) {
        printf("open failed: %s\n", qPrintable(error));
        return 1;
    }
    int frames = 0;
    // Each pass appends a frame and then 1470 samples (33.3 ms at 44100 Hz); the cap of 10000
    // frames ends the loop even if the disk never fills.
    for (; frames < 10000; ++frames) {
        if (!writer.appendJpegFrame(cameraFrame(QSize(1056, 704), frames), frames * FrameMicros, &error))
            break;
        if (!writer.appendAudio(sine(qint64(frames) * 1470, 1470, 440, 880), frames * FrameMicros, &error))
            break;
    }
    // The parent reads these lines by position: frames, failed, error, refused, finish, files;
    // keep their order and first words in step with fullDiskKeepsWhatWasWritten.
    printf("frames %d\nfailed %d\nerror %s\n", frames, int(writer.hasFailed()), qPrintable(error));
    // Once failed, appends are refused at once and say why.
    QString again;
    const bool refused = !writer.appendJpegFrame(cameraFrame(QSize(1056, 704), 0), (frames + 1) * FrameMicros, &again)
                         && again == error;
    printf("refused %d\n", int(refused));
    QString finishError;
    const bool finished = writer.finish(&finishError);
    printf("finish %d %s\n", int(finished), qPrintable(finishError));
    // Nothing is left beside the movie.
    printf("files %s\n", qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
    // stdout to a pipe is fully buffered; flushing makes the lines go out before the copy runs.
    fflush(stdout);
    // The tmpfs lives only in the child's mount namespace, so the movie is copied to keep for the
    // parent to read; exit code 2 means the copy failed.
    return QFile::copy(path, keep) ? 0 : 2;
}

void MovieFileWriterTest::fullDiskKeepsWhatWasWritten_data()
{
    QTest::addColumn<bool>("reservationsUnsupported");
    QTest::newRow("space reserved beyond the end") << false;
    // As on FAT and exFAT disks: the space is kept in a file of its own.
    QTest::newRow("file system without reservations") << true;
}

void MovieFileWriterTest::fullDiskKeepsWhatWasWritten()
{
    QFETCH(bool, reservationsUnsupported);
    // A tmpfs of 4 MB in a private mount namespace (no privileges needed where user namespaces are allowed).
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare (util-linux) is not installed");
    QTemporaryDir small;
    const QString keep = m_dir.filePath(QStringLiteral("full-disk-%1.mov").arg(int(reservationsUnsupported)));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Folder, keep path and flag travel in one variable, separated by newlines; main splits them
    // again with section.
    environment.insert(QStringLiteral("KORVELLE_MOVIE_FULL_DISK"), small.path() + QLatin1Char('\n') + keep
                                                                       + QLatin1Char('\n') + QString::number(reservationsUnsupported));
    child.setProcessEnvironment(environment);
    // unshare makes a new user and mount namespace with the caller mapped to root; sh mounts a 4
    // MB tmpfs on $0, the temporary folder, and execs $1, this binary, which sees the variable and
    // acts as the child.
    child.start(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                          QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mount -t tmpfs -o size=4m korvelle-full \"$0\" && exec \"$1\""),
                          small.path(), QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    // Without user namespaces (or mounts in them) the recording never starts: nothing to check here.
    if (child.exitCode() != 0 && !output.contains(QStringLiteral("frames")))
        QSKIP(qPrintable(QStringLiteral("no private file system here: %1").arg(errors.trimmed())));
    QVERIFY2(child.exitCode() == 0, qPrintable(output + errors));
    const QStringList lines = output.split(QLatin1Char('\n'));
    // The first line is "frames N"; the part after the first space gives N.
    const int frames = lines.value(0).section(QLatin1Char(' '), 1).toInt();
    // The 4 MB limit must stop recording well before the 10000-frame cap.
    QVERIFY2(frames > 5 && frames < 100, qPrintable(output));
    QCOMPARE(lines.value(1), QStringLiteral("failed 1"));
    QVERIFY2(lines.value(2).contains(QStringLiteral("full")), qPrintable(output));
    QCOMPARE(lines.value(3), QStringLiteral("refused 1"));
    QVERIFY2(lines.value(4).startsWith(QStringLiteral("finish 0 ")) && lines.value(4).contains(QStringLiteral("full")),
             qPrintable(output));
    QCOMPARE(lines.value(5), QStringLiteral("files movie.mov"));

    // What was written before the disk filled is a finished movie.
    MovieFileReader reader;
    QString error;
    QVERIFY2(reader.read(keep, &error), qPrintable(error));
    const int video = reader.trackOf(true);
    QVERIFY(video >= 0 && reader.trackOf(false) >= 0);
    const QList<MovieFileReader::Packet> packets = reader.packetsOf(video);
    // The loop counts a frame only after both its appends succeed, so a frame whose sound append
    // failed may still be stored, giving frames or frames + 1 packets.
    QVERIFY2(packets.size() >= frames && packets.size() <= frames + 1, qPrintable(QString::number(packets.size())));
    QCOMPARE(packets.first().data, cameraFrame(QSize(1056, 704), 0));
    // The first and the last counted frames are stored unchanged.
    QCOMPARE(packets[frames - 1].data, cameraFrame(QSize(1056, 704), frames - 1));
    QCOMPARE(reader.decodeVideo(video, &error), packets.size());
    // The finished movie must last more than frames − 2 frame times.
    QVERIFY2(reader.durationSeconds > (frames - 2) * FrameSeconds, qPrintable(QString::number(reader.durationSeconds)));
}

// A write that fails outright (an I/O error, or a disk that fills up where no space can be kept
// ahead) fails the movie at once: later appends are refused without touching the file again.
void MovieFileWriterTest::writeErrorEndsTheMovie()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("movie.mov"));
    MovieFileWriter writer;
    QString error;
    QVERIFY2(writer.open(path, {QSize(1056, 704), Codec::PhotoJpeg, true}, &error), qPrintable(error));
    // The trap is set after open, so open itself is unaffected and the writes that follow are the
    // ones expected to fail with EIO.
    WriteFaultTrap trap(folder.path(), 200000, EIO);
    if (!trap.isSet())
        QSKIP("write() cannot be trapped in this build");
    int frames = 0;
    // Frames are appended until one is refused, at most 100.
    while (frames < 100 && writer.appendJpegFrame(cameraFrame(QSize(1056, 704), frames), frames * FrameMicros, &error))
        ++frames;
    QVERIFY2(frames < 100 && writer.hasFailed(), qPrintable(QString::number(frames)));
    QVERIFY2(error.contains(QStringLiteral("Could not write")) && error == writer.errorString(), qPrintable(error));
    // The trap's refusal count is noted so the checks below show that refused appends made no
    // further write attempts.
    const int refusals = trap.refusals();
    QString again;
    QVERIFY(!writer.appendJpegFrame(cameraFrame(QSize(1056, 704), 0), (frames + 1) * FrameMicros, &again));
    QVERIFY(!writer.appendAudio(sine(0, 1470, 440, 880), (frames + 1) * FrameMicros, &again));
    QCOMPARE(again, error);
    QCOMPARE(trap.refusals(), refusals);
    QString finishError;
    QVERIFY(!writer.finish(&finishError));
    // finish reports the same error, with possibly more text after it.
    QVERIFY2(finishError.startsWith(error), qPrintable(finishError));
    QVERIFY(!writer.isOpen());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Limits FFmpeg's own logging to errors.
    av_log_set_level(AV_LOG_ERROR);
    const QString fullDisk = qEnvironmentVariable("KORVELLE_MOVIE_FULL_DISK");
    // With the variable set, this process is the child of fullDiskKeepsWhatWasWritten: it records
    // and exits with that result instead of running the tests.
    if (!fullDisk.isEmpty())
        return recordUntilTheDiskIsFull(fullDisk.section(QLatin1Char('\n'), 0, 0), fullDisk.section(QLatin1Char('\n'), 1, 1),
                                        fullDisk.section(QLatin1Char('\n'), 2, 2) == QLatin1String("1"));
    MovieFileWriterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MovieFileWriter.moc"
