// Frames per second of the simulated camera's live view with no frame-rate limit, and the cost of
// one frame against a plain libjpeg-turbo encode of a frame of the same size, in the same run.
// Rounds alternate a run of live-view frames (the settings unchanged, then changing every frame
// as while a user works) with a run of plain encodes; the last line is the median ratio of the
// unchanged frames:  "liveview frame: R x plain encode".
//
//   liveview-frame-bench [rounds]   (default 9)

#include "BenchRounds.h"
#include "Simulator/Imaging/LiveViewFrameRenderer.h"
#include "Simulator/Imaging/ScenePainter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <functional>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr int FramesPerRound = 30;

// Milliseconds per call of `frame`, over a round's frames.
double msPerFrame(const std::function<void(int)> &frame)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < FramesPerRound; ++i)
        frame(i);
    return timer.nsecsElapsed() / 1e6 / FramesPerRound;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the scene's text needs the font system

    LiveViewFrameRenderer renderer;
    ShotSettings settings;
    renderer.renderFrame(settings); // the scene is prepared once per renderer
    // Settings change every frame (exposure and a focus drive back and forth), as while a user works.
    LiveViewFrameRenderer adjustingRenderer;
    ShotSettings adjusting;
    const int isoCodes[] = {0x48, 0x50, 0x58, 0x60};
    const int focusPositions[] = {0, 1, 2, 3, 2, 1};
    for (int f : focusPositions) { // blur levels are computed once, like after the first sweep
        adjusting.focusPosition = f;
        adjustingRenderer.renderFrame(adjusting);
    }

    const QSize size = LiveViewFrameRenderer::frameSize();
    const QImage image = ScenePainter::paint(size);
    tjhandle handle = tjInitCompress();
    qint64 bytes = 0;
    std::vector<double> whileAdjusting;
    BenchRounds rounds("liveview frame", "plain encode", BenchRounds::roundsFromArguments(argc, argv, 9));
    const bool completed = rounds.run(
        [&] {
            const double steady = msPerFrame([&](int) { bytes += renderer.renderFrame(settings).size(); });
            whileAdjusting.push_back(msPerFrame([&](int frame) {
                adjusting.iso = isoCodes[frame % 4];
                adjusting.focusPosition = focusPositions[frame % 6];
                bytes += adjustingRenderer.renderFrame(adjusting).size();
            }));
            return steady;
        },
        [&] {
            return msPerFrame([&](int) {
                unsigned char *jpeg = nullptr;
                unsigned long length = 0;
                tjCompress2(handle, image.constBits(), size.width(), int(image.bytesPerLine()), size.height(),
                            TJPF_BGRX, &jpeg, &length, TJSAMP_420, 80, TJFLAG_FASTDCT);
                bytes += qint64(length);
                tjFree(jpeg);
            });
        });
    tjDestroy(handle);
    if (!completed)
        return 1;

    std::vector<double> adjustingRatio;
    for (size_t i = 0; i < whileAdjusting.size(); ++i)
        adjustingRatio.push_back(whileAdjusting[i] / rounds.rounds()[i].reference);
    const double steady = rounds.medianMeasured();
    const double changing = BenchRounds::median(whileAdjusting);
    std::printf("\n%dx%d frames, %d per round, medians of %d rounds (%lld bytes made)\n", size.width(), size.height(),
                FramesPerRound, int(rounds.rounds().size()), bytes);
    std::printf("plain libjpeg-turbo encode: %.2f ms\n", rounds.medianReference());
    std::printf("live-view frame: %.2f ms (%.0f frames/s), %.2f x the plain encode\n", steady, 1e3 / steady,
                rounds.medianRatio());
    std::printf("live-view frame while adjusting: %.2f ms (%.0f frames/s), %.2f x the plain encode\n", changing,
                1e3 / changing, BenchRounds::median(adjustingRatio));
    rounds.printResult();
    return 0;
}
