// The live-view loop as the user runs it, measured against what one thread could do at best.
//
// Loop: the simulated camera without a frame-rate limit, the camera model's fetch chain on its
// command thread (download, libjpeg-turbo decode), the hand-off to the main thread, the model
// update and the live-view panel painting each frame offscreen at 1600 x 1000.
// Chain limit: one simulated frame generation plus one decode of it, back to back, on one thread.
// Also: the main thread's CPU time per frame (against one decode), and the loop with focus
// peaking on against the loop without it. Rounds alternate the loop and the chain limit; the
// last line is the median of the rounds' ratios: "liveview pipeline: R x chain limit".
//
//   liveview-pipeline-bench [rounds]   (default 5)

#include "BenchRounds.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "LiveViewJpegDecoder.h"
#include "LiveViewModeViewController.h"
#include "LiveViewPreviewView.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "Simulator/CameraSimulator.h"
#include "Simulator/Imaging/LiveViewFrameRenderer.h"
#include "TimeSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {
constexpr int WarmUpFrames = 20;
constexpr int MeasuredFrames = 120;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct LoopFigures
{
    double framesPerSecond = 0;
    double mainThreadMsPerFrame = 0;
};

// Frames per second of generation + decode on this thread, and the decode's own time.
struct ChainFigures
{
    double framesPerSecond = 0;
    double decodeMs = 0;
};

ChainFigures measureChainLimit(LiveViewFrameRenderer &renderer)
{
    ShotSettings settings;
    double decodeSeconds = 0;
    QElapsedTimer clock;
    clock.start();
    for (int frame = 0; frame < MeasuredFrames; ++frame) {
        const QByteArray jpeg = renderer.renderFrame(settings);
        QElapsedTimer decode;
        decode.start();
        const QImage image = LiveViewJpegDecoder::decode(reinterpret_cast<const unsigned char *>(jpeg.constData()),
                                                         std::size_t(jpeg.size()));
        decodeSeconds += decode.nsecsElapsed() / 1e9;
        if (image.isNull())
            std::fprintf(stderr, "a simulated frame did not decode\n");
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    return {MeasuredFrames / seconds, decodeSeconds / MeasuredFrames * 1e3};
}

// Waits for `frames` painted frames of the panel.
bool waitForFrames(CameraModel *camera, int frames)
{
    int seen = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(camera, &CameraModelState::evfImageChanged, &loop, [&] {
        if (++seen >= frames)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, [&] { loop.exit(1); });
    const bool ok = loop.exec() == 0;
    QObject::disconnect(connection);
    return ok;
}

// Runs the event loop until `done` or 20 s. The loop sleeps between events: a timed
// processEvents returns at once when nothing is pending and would spin on a core.
void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer waiting;
    waiting.start();
    QTimer tick;
    tick.start(50);
    while (!done() && waiting.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Waits until the camera has left live view, so the next measurement has the cores.
void waitForIdle(CameraModel *camera)
{
    waitUntil([camera] { return !camera->isLiveViewModeActive(); });
}

LoopFigures measureLoop(CameraModel *camera)
{
    if (!waitForFrames(camera, WarmUpFrames))
        return {};
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuSeconds();
    if (!waitForFrames(camera, MeasuredFrames))
        return {};
    const double seconds = clock.nsecsElapsed() / 1e9;
    return {MeasuredFrames / seconds, (threadCpuSeconds() - cpuBefore) / MeasuredFrames * 1e3};
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("KORVELLE_SIMULATED_CAMERAS", "0");
    QApplication app(argc, argv);

    LiveViewFrameRenderer chainRenderer;
    chainRenderer.renderFrame(ShotSettings()); // the scene is prepared once per renderer

    SimulatedCameraConfig config;
    config.persistState = false;
    config.liveViewFramesPerSecond = 0; // unthrottled: the loop runs as fast as it can
    config.notReadyFramesAfterStart = 0;
    CameraSimulator::instance().attachCamera(config);

    PreferenceStore preferences(home.filePath(QStringLiteral("bench.conf")));
    PreferenceDefaults::registerDefaults(preferences);
    CameraCollection collection;
    LiveViewModeViewController panel(&collection, preferences);
    panel.resize(1600, 1000 + 40);
    panel.show();
    collection.start();
    waitUntil([&] { return collection.activeCamera() && collection.activeCamera()->isSessionOpened(); });
    CameraModel *camera = collection.activeCamera().get();
    if (!camera || !camera->isSessionOpened()) {
        std::fprintf(stderr, "the simulated camera did not open its session\n");
        return 1;
    }
    // Rounds alternate the loop (live view running, without and with focus peaking) and the
    // chain limit (live view stopped, so the two do not share the cores).
    std::vector<LoopFigures> plain, peaking;
    std::vector<double> decodeMs;
    BenchRounds rounds("liveview pipeline", "chain limit", BenchRounds::roundsFromArguments(argc, argv, 5));
    const bool completed = rounds.run(
        [&] {
            camera->startLiveViewMode();
            preferences.setValue(LiveViewFocusPeakingIsOnPreferenceKey, false);
            plain.push_back(measureLoop(camera));
            preferences.setValue(LiveViewFocusPeakingIsOnPreferenceKey, true);
            peaking.push_back(measureLoop(camera));
            camera->stopLiveViewMode();
            waitForIdle(camera);
            return peaking.back().framesPerSecond > 0 ? plain.back().framesPerSecond : 0.0;
        },
        [&] {
            const ChainFigures chain = measureChainLimit(chainRenderer);
            decodeMs.push_back(chain.decodeMs);
            return chain.framesPerSecond;
        });
    collection.stop();
    if (!completed) {
        std::fprintf(stderr, "the loop did not deliver its frames\n");
        return 1;
    }

    std::vector<double> mainThreadMs, mainThreadRatio, peakingFps, peakingRatio, peakingMainThreadMs;
    for (size_t i = 0; i < plain.size(); ++i) {
        mainThreadMs.push_back(plain[i].mainThreadMsPerFrame);
        mainThreadRatio.push_back(plain[i].mainThreadMsPerFrame / decodeMs[i]);
        peakingFps.push_back(peaking[i].framesPerSecond);
        peakingRatio.push_back(peaking[i].framesPerSecond / plain[i].framesPerSecond);
        peakingMainThreadMs.push_back(peaking[i].mainThreadMsPerFrame);
    }
    const QSize frame = LiveViewFrameRenderer::frameSize();
    std::printf("frame %dx%d, panel %dx%d, %d frames per measurement, medians of %d rounds\n", frame.width(),
                frame.height(), panel.liveViewPreviewView()->width(), panel.liveViewPreviewView()->height(),
                MeasuredFrames, int(rounds.rounds().size()));
    std::printf("chain limit (generate + decode on one thread): %.1f frames/s; one decode %.2f ms\n",
                rounds.medianReference(), BenchRounds::median(decodeMs));
    std::printf("loop: %.1f frames/s\n", rounds.medianMeasured());
    std::printf("main thread per frame: %.2f ms, %.2f x one decode\n", BenchRounds::median(mainThreadMs),
                BenchRounds::median(mainThreadRatio));
    std::printf("loop with focus peaking: %.1f frames/s, %.2f x the loop without; main thread %.2f ms per frame\n",
                BenchRounds::median(peakingFps), BenchRounds::median(peakingRatio),
                BenchRounds::median(peakingMainThreadMs));
    rounds.printResult();
    return 0;
}
