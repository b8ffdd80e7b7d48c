// The libgphoto2 backend as the application uses it, measured in one run against references.
//
// Chain: the camera model → the libgphoto2 backend → PTP/IP on loopback → the responder → a
// simulated body, all in this process. Direct: the same camera model on a second simulated body
// of the same build, without libgphoto2 or sockets.
// - Live view: frames per second reaching the model (decoded), chain against direct.
// - Download of a full-size CR2: from the moment the body offers the finished file to the
//   moment the model has placed it in the library (wire transfer, staging, sync, rename),
//   against `cp` of the same file, and against libgphoto2's own reading of such a file, which no
//   program that uses libgphoto2 gets below.
// The bodies render without a frame-rate limit and hand their files over without a transfer
// limit, so that only the path is measured. The last line is the median ratio of live-view
// rounds alternating the chain and the direct path: "gphoto2 backend: R x direct live view".
//
//   gphoto2-backend-bench [rounds]   (default 5)

#include "BenchRounds.h"
#include "Camera/EosCameraBridge.h"
#include "CameraModel.h"
#include "GPhoto2/GPhoto2Backend.h"
#include "NotificationCenter.h"
#include "Server/PtpIpResponder.h"
#include "Simulator/CameraSimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>
#include <gphoto2/gphoto2.h>
#include <unistd.h>

namespace {
constexpr int WarmUpFrames = 10;
constexpr int MeasuredFrames = 100;
constexpr int Rounds = 5; // direct and chain take turns; the median ratio counts
constexpr int CopyRuns = 5;
constexpr EdsInt32 RawOnly = 0x0064FF0F;

// Runs the event loop until `done` holds or `timeoutMs` passes, looking every 2 ms.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    look.start(2);
    loop.exec();
    return done();
}

// The camera of the library's list whose port starts (or, with `exclude`, does not start)
// with `prefix`, skipping the first `skip` of them.
EdsCameraRef findCamera(const char *prefix, bool exclude, int skip)
{
    EdsCameraListRef list = nullptr;
    EdsUInt32 count = 0;
    EdsCameraRef found = nullptr;
    if (EdsGetCameraList(&list) || EdsGetChildCount(list, &count))
        return nullptr;
    for (EdsUInt32 i = 0; i < count && !found; ++i) {
        EdsCameraRef camera = nullptr;
        EdsDeviceInfo info{};
        if (EdsGetChildAtIndex(list, EdsInt32(i), &camera))
            continue;
        const bool matches = EdsGetDeviceInfo(camera, &info) == EDS_ERR_OK
                             && (std::strncmp(info.szPortName, prefix, std::strlen(prefix)) == 0) != exclude;
        if (matches && skip-- == 0)
            found = camera;
        else
            EdsRelease(camera);
    }
    EdsRelease(list);
    return found;
}

std::shared_ptr<CameraModel> openModel(EdsCameraRef camera)
{
    if (!camera)
        return nullptr;
    auto model = CameraModel::create(camera);
    model->startSession();
    if (!waitUntil([&] { return model->isSessionOpened() && model->areSettingsRead(); }, 30000))
        return nullptr;
    return model;
}

void closeModel(std::shared_ptr<CameraModel> &model)
{
    if (!model)
        return;
    model->stopSession();
    waitUntil([&] { return !model->isSessionOpened(); }, 10000);
    QCoreApplication::sendPostedEvents();
    model.reset();
}

// Frames per second of the model's live view; 0 when the frames stopped coming.
double liveViewFramesPerSecond(CameraModel &model)
{
    int frames = 0;
    const auto connection = QObject::connect(&model, &CameraModelState::evfImageChanged, [&] { ++frames; });
    model.startLiveViewMode();
    double result = 0;
    if (waitUntil([&] { return frames >= WarmUpFrames; }, 30000)) {
        const int start = frames;
        QElapsedTimer clock;
        clock.start();
        if (waitUntil([&] { return frames >= start + MeasuredFrames; }, 60000))
            result = (frames - start) / (clock.nsecsElapsed() / 1e9);
    }
    model.stopLiveViewMode();
    QObject::disconnect(connection);
    waitUntil([&] { return false; }, 300); // the last fetch comes back
    return result;
}

struct Download
{
    QString path;
    double seconds = 0;        // from the body's offer to the placed file
    double offeredSeconds = 0; // from the body's offer to the model's transfer request
};

// One RAW shot through the chain: the time from the body's offer to the placed file.
Download downloadRaw(CameraModel &model, EosCameraBridge &bridge, const QString &folder, int shot)
{
    Download result;
    QElapsedTimer clock;
    std::atomic<bool> offered = false;
    std::atomic<bool> done = false;
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    center.addObserver(CameraModelImageDownloadingRequestNotificationString, &model, [&](const Notification &n) {
        if (offered)
            result.offeredSeconds = clock.nsecsElapsed() / 1e9;
        const auto item = n.userInfo.value(CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString).value<EdsDirectoryItemRef>();
        const QString extension = QFileInfo(model.getDirectoryItemPath(item)).suffix();
        model.downloadImage(item, QDir(folder).filePath(QStringLiteral("shot%1.%2").arg(shot).arg(extension)));
    }, &context);
    center.addObserver(CameraModelImageDownloadingCompletedNotificationString, &model, [&](const Notification &n) {
        result.seconds = clock.nsecsElapsed() / 1e9;
        result.path = n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
    }, &context);
    center.addObserver(CameraModelErrorNotificationString, &model, [&](const Notification &) {
        std::fprintf(stderr, "the camera model reported an error during the download\n");
    }, &context);
    // The body renders the picture before it offers it; the clock starts with the offer. The
    // file stays with the body until its transfer is complete, far longer than a look takes.
    std::thread offerWatch([&] {
        while (!done && !offered) {
            if (!bridge.objects().handles().empty()) {
                clock.start();
                offered = true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    model.pressShutterButtonIsHalfPressed(false);
    const bool completed = waitUntil([&] { return !result.path.isEmpty(); }, 60000);
    done = true;
    offerWatch.join();
    if (!completed || !offered)
        result = {};
    return result;
}

// libgphoto2 alone, without Korvelle: a connection of its own to the served body takes a RAW shot
// for the computer. libgphoto2 reads the whole picture into its memory inside the event wait that
// tells of it, so that wait is the least any program using libgphoto2 spends on the picture.
double libgphoto2ReadSeconds(const QString &port)
{
    GPContext *context = gp_context_new();
    Camera *camera = nullptr;
    CameraAbilitiesList *abilitiesList = nullptr;
    GPPortInfoList *portList = nullptr;
    gp_camera_new(&camera);
    gp_abilities_list_new(&abilitiesList);
    gp_abilities_list_load(abilitiesList, context);
    gp_port_info_list_new(&portList);
    gp_port_info_list_load(portList);
    CameraAbilities abilities;
    GPPortInfo portInfo;
    const int model = gp_abilities_list_lookup_model(abilitiesList, "Canon EOS (WLAN)");
    const int portIndex = gp_port_info_list_lookup_path(portList, port.toUtf8().constData());
    double seconds = 0;
    if (model >= GP_OK && portIndex >= GP_OK && gp_abilities_list_get_abilities(abilitiesList, model, &abilities) >= GP_OK
        && gp_port_info_list_get_info(portList, portIndex, &portInfo) >= GP_OK) {
        gp_camera_set_abilities(camera, abilities);
        gp_camera_set_port_info(camera, portInfo);
    }
    CameraWidget *target = nullptr;
    if (gp_camera_init(camera, context) >= GP_OK
        && gp_camera_get_single_config(camera, "capturetarget", &target, context) >= GP_OK
        && gp_widget_set_value(target, "Internal RAM") >= GP_OK
        && gp_camera_set_single_config(camera, "capturetarget", target, context) >= GP_OK
        && gp_camera_trigger_capture(camera, context) >= GP_OK) {
        QElapsedTimer patience;
        patience.start();
        while (seconds == 0 && patience.elapsed() < 60000) {
            CameraEventType type = GP_EVENT_TIMEOUT;
            void *data = nullptr;
            QElapsedTimer clock;
            clock.start();
            if (gp_camera_wait_for_event(camera, 0, &type, &data, context) < GP_OK)
                break;
            if (type == GP_EVENT_FILE_ADDED)
                seconds = clock.nsecsElapsed() / 1e9;
            free(data);
            // The body hands its pictures over through this thread's event loop.
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (target)
        gp_widget_free(target);
    // libgphoto2 2.5.30 also closes descriptor 0 when it leaves a PTP/IP camera: keep it.
    const int standardInput = ::dup(0);
    gp_camera_exit(camera, context);
    gp_camera_free(camera);
    ::dup2(standardInput, 0);
    ::close(standardInput);
    gp_port_info_list_free(portList);
    gp_abilities_list_free(abilitiesList);
    gp_context_unref(context);
    return seconds;
}

// The best of a few copies with cp; with `sync`, each copy is also flushed to the disk, as the
// library does with every picture before it gives it its name.
double copySeconds(const QString &from, const QString &to, bool sync)
{
    double best = 1e9;
    for (int run = 0; run < CopyRuns; ++run) {
        QFile::remove(to);
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(QStringLiteral("cp"), {from, to}) != 0
            || (sync && QProcess::execute(QStringLiteral("sync"), {to}) != 0))
            return 0;
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best;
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
    QGuiApplication app(argc, argv);

    SimulatedCameraConfig config;
    config.persistState = false;
    config.liveViewFramesPerSecond = 0;
    config.notReadyFramesAfterStart = 0;
    config.processingSeconds = 0;
    config.transferMegabytesPerSecond = 0;
    // The first body is served over PTP/IP, the second is driven directly.
    const int servedBody = CameraSimulator::instance().attachCamera(config);
    CameraSimulator::instance().attachCamera(config);
    EosCameraBridge bridge;
    PtpIpResponder responder(bridge);
    std::string reason;
    if (bridge.open() != EDS_ERR_OK || !responder.listen(0, &reason)) {
        std::fprintf(stderr, "the responder did not start: %s\n", reason.c_str());
        return 1;
    }

    auto direct = openModel(findCamera("ptpip:", true, 1));
    if (!direct) {
        std::fprintf(stderr, "the directly driven body did not open its session\n");
        return 1;
    }
    const QString port = QString::number(responder.port());
    GPhoto2Backend backend(QStringLiteral("ptpip:127.0.0.1:%1:%1").arg(port));
    EdsCameraRef served = nullptr;
    waitUntil([&] { return (served = findCamera("ptpip:", false, 0)) != nullptr; }, 30000);
    auto chain = openModel(served);
    if (!chain) {
        std::fprintf(stderr, "libgphoto2 did not reach the responder\n");
        return 1;
    }
    // Other work on the machine comes and goes: the two paths take turns.
    BenchRounds rounds("gphoto2 backend", "direct live view", BenchRounds::roundsFromArguments(argc, argv, Rounds));
    const bool liveViewCompleted = rounds.run([&] { return liveViewFramesPerSecond(*chain); },
                                              [&] { return liveViewFramesPerSecond(*direct); });
    const double directFps = liveViewCompleted ? rounds.medianReference() : 0;
    const double chainFps = liveViewCompleted ? rounds.medianMeasured() : 0;
    closeModel(direct);

    CameraSimulator::instance().setPropertyValue(servedBody, kEdsPropID_ImageQuality, RawOnly);
    chain->setImageDownloadDestination(2); // the computer only
    QTemporaryDir library;
    const Download raw = downloadRaw(*chain, bridge, library.path(), 1);
    closeModel(chain);
    if (directFps <= 0 || chainFps <= 0 || raw.path.isEmpty()) {
        std::fprintf(stderr, "the bench did not complete (live view %.1f / %.1f fps, download %s)\n", directFps,
                     chainFps, raw.path.isEmpty() ? "missing" : "done");
        return 1;
    }
    const double libgphoto2Alone = libgphoto2ReadSeconds(QStringLiteral("ptpip:127.0.0.1:%1:%1").arg(port));
    const double megabytes = QFileInfo(raw.path).size() / 1e6;
    const double copy = copySeconds(raw.path, library.filePath(QStringLiteral("copy.CR2")), false);
    const double durableCopy = copySeconds(raw.path, library.filePath(QStringLiteral("copy.CR2")), true);
    if (copy <= 0 || durableCopy <= 0 || libgphoto2Alone <= 0) {
        std::fprintf(stderr, "cp or libgphoto2's own read failed\n");
        return 1;
    }

    std::printf("live view: direct %.1f fps, through libgphoto2 %.1f fps (medians of %d rounds)\n", directFps,
                chainFps, int(rounds.rounds().size()));
    std::printf("CR2 download (%.1f MB): through libgphoto2 %.0f MB/s (%.0f ms: %.0f ms to the offer to the model, "
                "%.0f ms to the placed file), cp %.0f MB/s (%.1f ms): %.2f x cp\n",
                megabytes, megabytes / raw.seconds, raw.seconds * 1e3, raw.offeredSeconds * 1e3,
                (raw.seconds - raw.offeredSeconds) * 1e3, megabytes / copy, copy * 1e3, copy / raw.seconds);
    std::printf("CR2 download against cp + sync of the file (%.0f MB/s, %.0f ms): %.2f x\n", megabytes / durableCopy,
                durableCopy * 1e3, durableCopy / raw.seconds);
    std::printf("libgphoto2 alone, reading the same file into its memory: %.0f ms, %.0f MB/s: %.2f x cp; the whole "
                "download takes %.2f x that\n",
                libgphoto2Alone * 1e3, megabytes / libgphoto2Alone, copy / libgphoto2Alone, raw.seconds / libgphoto2Alone);
    rounds.printResult();
    return 0;
}
