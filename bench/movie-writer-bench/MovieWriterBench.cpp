// What the movie writer costs per live-view frame of the simulated camera (1056 x 704 JPEG) with
// a frame's worth of sound, against decoding the same frame for the display, in the same run.
// Rounds alternate a run of written frames with a run of decodes; H.264 first, then Photo-JPEG,
// whose frames go into the file unchanged. Last line: "movie writer photo-jpeg: R x decode".
//
//   movie-writer-bench [rounds]   (default 7)

#include "BenchRounds.h"
#include "LiveViewJpegDecoder.h"
#include "Movie/MovieFileWriter.h"
#include "Simulator/Imaging/LiveViewFrameRenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int FramesPerRound = 60;
constexpr qint64 FrameMicros = 33333;
constexpr int SamplesPerFrame = 1470;

// Milliseconds per frame written into a new movie, its finishing included; 0 on a failure.
double writeRound(const QString &path, MovieFileWriter::VideoCodec codec, const std::vector<QByteArray> &frames)
{
    const QByteArray sound(SamplesPerFrame * 4, '\0');
    QElapsedTimer timer;
    timer.start();
    MovieFileWriter writer;
    QString error;
    bool ok = writer.open(path, {LiveViewFrameRenderer::frameSize(), codec, true}, &error);
    for (int i = 0; ok && i < FramesPerRound; ++i) {
        ok = writer.appendJpegFrame(frames[size_t(i) % frames.size()], i * FrameMicros, &error)
             && writer.appendAudio(sound, i * FrameMicros, &error);
    }
    ok = writer.finish(&error) && ok;
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 0;
    }
    return timer.nsecsElapsed() / 1e6 / FramesPerRound;
}

double decodeRound(const std::vector<QByteArray> &frames)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < FramesPerRound; ++i) {
        const QByteArray &jpeg = frames[size_t(i) % frames.size()];
        if (LiveViewJpegDecoder::decode(reinterpret_cast<const unsigned char *>(jpeg.constData()), size_t(jpeg.size()))
                .isNull())
            return 0;
    }
    return timer.nsecsElapsed() / 1e6 / FramesPerRound;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the simulated scene's text needs the font system
    av_log_set_level(AV_LOG_ERROR);

    LiveViewFrameRenderer renderer;
    ShotSettings settings;
    std::vector<QByteArray> frames;
    for (int focus : {0, 1, 2, 3, 2, 1}) {   // a few different frames, as while focus moves
        settings.focusPosition = focus;
        frames.push_back(renderer.renderFrame(settings));
    }
    QTemporaryDir dir;
    const int count = BenchRounds::roundsFromArguments(argc, argv, 7);

    std::printf("ms per 1056 x 704 frame (with its sound), against ms per decode\n");
    BenchRounds h264("movie writer h264", "decode", count);
    if (!h264.run([&] { return writeRound(dir.filePath("h264.mov"), MovieFileWriter::VideoCodec::H264, frames); },
                  [&] { return decodeRound(frames); }))
        return 1;
    h264.printResult();
    BenchRounds photoJpeg("movie writer photo-jpeg", "decode", count);
    if (!photoJpeg.run([&] { return writeRound(dir.filePath("jpeg.mov"), MovieFileWriter::VideoCodec::PhotoJpeg, frames); },
                       [&] { return decodeRound(frames); }))
        return 1;
    photoJpeg.printResult();
    return 0;
}
