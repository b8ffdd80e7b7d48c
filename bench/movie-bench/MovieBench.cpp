// Live view recorded into a movie, measured against what one thread could do at best.
//
// Recording: the simulated camera without a frame-rate limit, the recorder's capture thread
// (download, decode, hand-off to the screen), its video queue and the FFmpeg writer, at 100 %
// size, without sound. Chain limit: one simulated frame generation plus one decode of it, back
// to back, on one thread. Rounds alternate Photo-JPEG recording and the chain limit (H.264 is
// measured in the same rounds and printed beside it). Then, with the camera at its own 30
// frames a second, each codec records for the given time and the dropped frames are counted.
// Also: the main thread's CPU time per recorded frame. The last line is the median of the
// rounds' Photo-JPEG ratios: "movie recording: R x chain limit".
//
//   movie-bench [rounds] [seconds]   (defaults 5 and 60)

#include "BenchRounds.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "LiveViewJpegDecoder.h"
#include "Simulator/CameraSimulator.h"
#include "Simulator/Imaging/LiveViewFrameRenderer.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
constexpr int WarmUpFrames = 20;
constexpr int MeasuredFrames = 150;
constexpr int PhotoJpeg = 2;
constexpr int H264 = 0;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double chainLimit(LiveViewFrameRenderer &renderer)
{
    QElapsedTimer clock;
    clock.start();
    for (int frame = 0; frame < MeasuredFrames; ++frame) {
        const QByteArray jpeg = renderer.renderFrame(ShotSettings());
        if (LiveViewJpegDecoder::decode(reinterpret_cast<const unsigned char *>(jpeg.constData()), std::size_t(jpeg.size())).isNull())
            return 0;
    }
    return MeasuredFrames / (clock.nsecsElapsed() / 1e9);
}

// Runs the event loop until `done` or `seconds` have passed. The loop sleeps between events
// (a timed processEvents would spin and eat the main thread's time that is being measured).
bool waitUntil(const std::function<bool()> &done, double seconds)
{
    QElapsedTimer waiting;
    waiting.start();
    QTimer tick;
    tick.start(50);
    while (!done() && waiting.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

struct Recording
{
    double framesPerSecond = 0;   // frames handed to the encoder
    double mainThreadMsPerFrame = 0;
    qint64 dropped = 0;
    qint64 total = 0;
};

qint64 recorded(CameraModel *camera)
{
    return camera->movieRecordingTotalNumOfFrames() - camera->movieRecordingNumOfDroppedFrames();
}

// One recording: either until MeasuredFrames more frames after a warm-up (a rate), or for
// `seconds` (a count of drops).
Recording record(CameraModel *camera, const QString &path, int codec, double seconds = 0)
{
    Recording result;
    camera->startMovieRecording(0, path, codec, 1.0f, true);
    if (!waitUntil([&] { return camera->movieRecordingTotalNumOfFrames() >= WarmUpFrames; }, 30))
        return result;
    const qint64 startTotal = camera->movieRecordingTotalNumOfFrames();
    const qint64 startRecorded = recorded(camera);
    const double cpuBefore = threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    if (seconds > 0)
        waitUntil([] { return false; }, seconds);
    else if (!waitUntil([&] { return camera->movieRecordingTotalNumOfFrames() >= startTotal + MeasuredFrames; }, 60))
        return result;
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const qint64 frames = recorded(camera) - startRecorded;
    result.framesPerSecond = frames / elapsed;
    result.mainThreadMsPerFrame = frames > 0 ? (threadCpuSeconds() - cpuBefore) / frames * 1e3 : 0;
    camera->stopMovieRecording();
    if (!waitUntil([&] { return !camera->isMovieRecordingInProgress(); }, 60))
        return {};
    // The next recording starts from live view off, as this one did.
    waitUntil([&] { return !camera->isLiveViewModeActive(); }, 10);
    result.dropped = camera->movieRecordingNumOfDroppedFrames();
    result.total = camera->movieRecordingTotalNumOfFrames();
    return result;
}

CameraModel *openCamera(CameraCollection &collection, double framesPerSecond)
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.liveViewFramesPerSecond = framesPerSecond;
    config.notReadyFramesAfterStart = 0;
    CameraSimulator::instance().attachCamera(config);
    collection.start();
    waitUntil([&] { return collection.activeCamera() && collection.activeCamera()->isSessionOpened(); }, 20);
    return collection.activeCamera() && collection.activeCamera()->isSessionOpened() ? collection.activeCamera().get() : nullptr;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("KORVELLE_SIMULATED_CAMERAS", "0");
    QGuiApplication app(argc, argv);
    const int rounds = BenchRounds::roundsFromArguments(argc, argv, 5);
    const double dropSeconds = argc > 2 ? std::atof(argv[2]) : 60.0;

    LiveViewFrameRenderer renderer;
    renderer.renderFrame(ShotSettings()); // the scene is prepared once per renderer
    int fileNumber = 0;
    const auto nextPath = [&] { return home.filePath(QStringLiteral("movie%1.tmp").arg(++fileNumber)); };

    std::vector<Recording> h264Rounds;
    {
        CameraCollection collection;
        CameraModel *camera = openCamera(collection, 0);
        if (!camera) {
            std::fprintf(stderr, "the simulated camera did not open its session\n");
            return 1;
        }
        BenchRounds photoJpeg("Photo-JPEG 100 % recorded frames/s", "chain limit frames/s", rounds);
        std::vector<double> mainThreadMs;
        const bool ok = photoJpeg.run(
            [&] {
                const Recording jpeg = record(camera, nextPath(), PhotoJpeg);
                mainThreadMs.push_back(jpeg.mainThreadMsPerFrame);
                h264Rounds.push_back(record(camera, nextPath(), H264));
                std::printf("  H.264 100 %%: %.1f frames/s recorded\n", h264Rounds.back().framesPerSecond);
                return jpeg.framesPerSecond;
            },
            [&] { return chainLimit(renderer); });
        if (!ok)
            return 1;
        std::vector<double> h264;
        for (const Recording &r : h264Rounds)
            h264.push_back(r.framesPerSecond);
        std::printf("H.264 100 %%: %.1f frames/s recorded, %.2f x chain limit\n", BenchRounds::median(h264),
                    BenchRounds::median(h264) / photoJpeg.medianReference());
        std::printf("main thread per recorded frame (Photo-JPEG): %.3f ms\n", BenchRounds::median(mainThreadMs));
        collection.stop();
        CameraSimulator::instance().reset();

        CameraCollection paced;
        camera = openCamera(paced, 30);
        if (!camera) {
            std::fprintf(stderr, "the simulated camera did not open its session\n");
            return 1;
        }
        for (const auto &[codec, name] : {std::pair{PhotoJpeg, "Photo-JPEG"}, std::pair{H264, "H.264"}}) {
            const Recording run = record(camera, nextPath(), codec, dropSeconds);
            std::printf("%s 100 %% at 30 frames/s for %.0f s: %lld of %lld frames dropped\n", name, dropSeconds,
                        static_cast<long long>(run.dropped), static_cast<long long>(run.total));
        }
        paced.stop();
        BenchRounds::printResult("movie recording", photoJpeg.medianRatio(), "chain limit");
    }
    return 0;
}
