// A plain interval run of 60 shots at 0.5 s against the simulated camera at real time (time
// scale 1). Each round runs the series and reports the mean spacing between consecutive shots
// against the planned interval (the reference side is the interval itself), the worst lateness
// of a shot against its planned date, and the CPU time the run's thread used per shot. The
// interval is below what the camera model lets a user choose (1 s), so the run command is made
// here directly.
//
//   interval-bench [rounds]    (default 3)

#include "BenchRounds.h"
#include "CameraModel.h"
#include "Commands/IntervalShootingStartCommand.h"
#include "EDSDK.h"
#include "IntervalShootingNotifications.h"
#include "NotificationCenter.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int Shots = 60;
constexpr double Interval = 0.5;

std::shared_ptr<CameraModel> openCamera()
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 640;
    config.pictureHeight = 426;
    CameraSimulator::instance().attachCamera(config);
    EdsCameraListRef list = nullptr;
    EdsCameraRef camera = nullptr;
    EdsUInt32 count = 0;
    if (EdsGetCameraList(&list) != EDS_ERR_OK)
        return nullptr;
    if (EdsGetChildCount(list, &count) == EDS_ERR_OK && count > 0)
        EdsGetChildAtIndex(list, 0, &camera);
    EdsRelease(list);
    if (!camera)
        return nullptr;
    auto model = CameraModel::create(camera);
    model->startSession();
    if (!QTest::qWaitFor([&] { return model->isSessionOpened() && model->areSettingsRead(); }, 10000))
        return nullptr;
    // Let the reads that follow the opening settle before the series.
    QTest::qWait(1500);
    return model;
}

struct Series
{
    double meanSpacing = 0;
    double worstLateness = 0;
    double cpuPerShot = 0;
};

bool runSeries(const std::shared_ptr<CameraModel> &model, Series *series)
{
    QList<QDateTime> planned, actual;
    bool finished = false;
    QObject guard;
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(IntervalShootingShotDidEndNotificationName, nullptr, [&](const Notification &n) {
        planned << n.userInfo.value(IntervalShootingShotPlannedDateKey).toDateTime();
        actual << n.userInfo.value(IntervalShootingShotActualDateKey).toDateTime();
    }, &guard);
    center.addObserver(IntervalShootingDidFinishNotificationName, nullptr, [&](const Notification &) { finished = true; }, &guard);
    auto run = std::make_shared<IntervalShootingStartCommand>(model, TimeSource::now().addSecs(1), Shots, Interval);
    model->postCommand(run);
    if (!QTest::qWaitFor([&] { return finished; }, int((Shots * Interval + 30) * 1000)) || actual.size() != Shots
        || run->numOfTakenShots() != Shots) {
        std::fprintf(stderr, "interval-bench: the series did not complete (%lld of %d shots taken)\n",
                     static_cast<long long>(run->numOfTakenShots()), Shots);
        return false;
    }
    series->meanSpacing = double(actual.first().msecsTo(actual.last())) / 1000.0 / (Shots - 1);
    for (int i = 0; i < Shots; ++i)
        series->worstLateness = std::max(series->worstLateness, double(planned[i].msecsTo(actual[i])) / 1000.0);
    series->cpuPerShot = run->threadCpuSeconds() / Shots;
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TimeSource::setScale(1.0);
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    if (EdsInitializeSDK() != EDS_ERR_OK)
        return 1;
    const auto model = openCamera();
    if (!model) {
        std::fprintf(stderr, "interval-bench: the simulated camera did not open\n");
        return 1;
    }
    const int rounds = BenchRounds::roundsFromArguments(argc, argv, 3);
    BenchRounds bench("interval precision", "planned interval", rounds);
    std::vector<double> lateness, cpu;
    const bool ok = bench.run(
        [&] {
            Series series;
            if (!runSeries(model, &series))
                return 0.0;
            std::printf("  mean spacing %.4f s, worst lateness %.1f ms, thread CPU %.3f ms per shot\n",
                        series.meanSpacing, series.worstLateness * 1000, series.cpuPerShot * 1000);
            lateness.push_back(series.worstLateness);
            cpu.push_back(series.cpuPerShot);
            return series.meanSpacing;
        },
        [] { return Interval; });
    model->stopSession();
    if (!ok)
        return 1;
    std::printf("mean spacing / interval (median) %.4f; worst lateness (median of rounds) %.1f ms; "
                "run thread CPU per shot (median) %.3f ms\n",
                bench.medianRatio(), BenchRounds::median(lateness) * 1000, BenchRounds::median(cpu) * 1000);
    bench.printResult();
    return 0;
}
