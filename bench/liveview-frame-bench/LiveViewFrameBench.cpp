// Frames per second of the simulated camera's live view with no frame-rate limit, and the cost of
// one frame against a plain libjpeg-turbo encode of a frame of the same size, in the same run.

#include "Simulator/Imaging/LiveViewFrameRenderer.h"
#include "Simulator/Imaging/ScenePainter.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <turbojpeg.h>

namespace {

void liveViewFrame(benchmark::State &state)
{
    LiveViewFrameRenderer renderer;
    ShotSettings settings;
    renderer.renderFrame(settings); // the scene is prepared once per renderer
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.renderFrame(settings));
    state.counters["frames/s (CPU)"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Settings change every frame (exposure and a focus drive back and forth), as while a user works.
void liveViewFrameWhileAdjusting(benchmark::State &state)
{
    LiveViewFrameRenderer renderer;
    ShotSettings settings;
    const int isoCodes[] = {0x48, 0x50, 0x58, 0x60};
    const int focusPositions[] = {0, 1, 2, 3, 2, 1};
    for (int f : focusPositions) { // blur levels are computed once, like after the first sweep
        settings.focusPosition = f;
        renderer.renderFrame(settings);
    }
    int frame = 0;
    for (auto _ : state) {
        settings.iso = isoCodes[frame % 4];
        settings.focusPosition = focusPositions[frame % 6];
        benchmark::DoNotOptimize(renderer.renderFrame(settings));
        ++frame;
    }
    state.counters["frames/s (CPU)"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void plainTurboJpegEncode(benchmark::State &state)
{
    const QSize size = LiveViewFrameRenderer::frameSize();
    const QImage image = ScenePainter::paint(size);
    tjhandle handle = tjInitCompress();
    for (auto _ : state) {
        unsigned char *jpeg = nullptr;
        unsigned long length = 0;
        tjCompress2(handle, image.constBits(), size.width(), int(image.bytesPerLine()), size.height(), TJPF_BGRX,
                    &jpeg, &length, TJSAMP_420, 80, TJFLAG_FASTDCT);
        benchmark::DoNotOptimize(length);
        tjFree(jpeg);
    }
    tjDestroy(handle);
    state.counters["frames/s (CPU)"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The console report, plus the cost of a frame relative to the plain encode.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.run_name.function_name] = {run.real_accumulated_time / double(run.iterations),
                                                         run.cpu_accumulated_time / double(run.iterations)};
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        const auto plain = m_seconds.find("plainTurboJpegEncode");
        if (plain == m_seconds.end() || plain->second.real <= 0 || plain->second.cpu <= 0)
            return;
        std::printf("\nplain libjpeg-turbo encode of a %dx%d frame: %.2f ms (CPU %.2f ms)\n",
                    LiveViewFrameRenderer::frameSize().width(), LiveViewFrameRenderer::frameSize().height(),
                    plain->second.real * 1e3, plain->second.cpu * 1e3);
        for (const char *name : {"liveViewFrame", "liveViewFrameWhileAdjusting"}) {
            const auto it = m_seconds.find(name);
            if (it == m_seconds.end())
                continue;
            const Times &t = it->second;
            std::printf("%s: %.2f ms per frame (%.0f frames/s), %.2f x the plain encode; CPU %.2f ms, %.2f x\n", name,
                        t.real * 1e3, 1.0 / t.real, t.real / plain->second.real, t.cpu * 1e3, t.cpu / plain->second.cpu);
        }
    }

private:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> m_seconds;
};

} // namespace

BENCHMARK(liveViewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(liveViewFrameWhileAdjusting)->Unit(benchmark::kMillisecond);
BENCHMARK(plainTurboJpegEncode)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the scene's text needs the font system
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
