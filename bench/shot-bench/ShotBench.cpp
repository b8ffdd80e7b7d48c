// The simulated camera's camera time per shot: from the command that releases the shutter to the
// shot's files being offered with their bytes ready (the transfer request and the item's
// information; for RAW+JPEG, the second file), at the body's full picture size, for JPEG, RAW and
// RAW+JPEG shots: with the settings of the shot before; pressed at once after a change of
// exposure (a third of a stop of ISO, so that nothing encoded for an earlier shot fits); and
// pressed after such a change once the camera has encoded the shot ahead (developAheadSeconds
// after the change, as when the photographer frames before pressing). The body's own processing
// delay is set to zero, so what is measured is the simulator's work alone; a real body needs
// about 0.3 s for the same, which is the goal for every figure. Beside each figure, the processor
// time the process spent on the shot, which does not depend on the machine's load. Rounds
// alternate the nine shots with the reference, a plain libjpeg-turbo encode of a picture of the
// same size (quality 92, 4:2:2, as the camera's JPEG); a round's measured figure is the mean of
// its three shots pressed at once after a change. The first shot after the camera opens paints
// the scene and is reported apart.
//
//   shot-bench [rounds]    (default 7)

#include "BenchRounds.h"
#include "BenchWait.h"
#include "EDSDK.h"
#include "Simulator/CameraSimulator.h"
#include "Simulator/SimulatedCamera.h"
#include "Simulator/Imaging/SceneRenderer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr EdsInt32 kJpegLargeFine = 0x0013FF0F;
constexpr EdsInt32 kRaw = 0x0064FF0F;
constexpr EdsInt32 kRawAndJpeg = 0x00640013;
// ISO 100 to 320 in thirds of a stop, taken in turn by the shots after an exposure change.
constexpr EdsInt32 kIsoSteps[] = {0x48, 0x4B, 0x4D, 0x50, 0x53, 0x55};
constexpr double kGoalSeconds = 0.3;

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

struct Shot
{
    double seconds = 0; // 0 when it failed
    double processorSeconds = 0;
};

struct Offer
{
    std::vector<EdsDirectoryItemRef> items;
    int expected = 1;
    QEventLoop *loop = nullptr;
};

EdsError onObject(EdsObjectEvent event, EdsBaseRef item, EdsVoid *context)
{
    auto *offer = static_cast<Offer *>(context);
    if (event != kEdsObjectEvent_DirItemRequestTransfer || !item || int(offer->items.size()) >= offer->expected) {
        if (item)
            EdsRelease(item);
        return EDS_ERR_OK;
    }
    EdsDirectoryItemInfo info{};
    EdsGetDirectoryItemInfo(item, &info); // the bytes are ready
    offer->items.push_back(item);
    if (offer->loop && int(offer->items.size()) == offer->expected)
        offer->loop->quit();
    return EDS_ERR_OK;
}

bool setProperty(EdsCameraRef camera, EdsPropertyID id, EdsInt32 value)
{
    // The camera takes settings again once the shot before is done.
    return BenchWait::until([&] { return EdsSetPropertyData(camera, id, 0, sizeof value, &value) == EDS_ERR_OK; }, 5000);
}

// The moments of a shot the bench tells apart.
enum Moment { SameSettings, AtOnceAfterChange, DevelopedAhead, Moments };
const char *const kMomentNames[Moments] = {"same settings", "at once after a change", "developed ahead"};

// From the shutter command to the shot's files offered, at `iso` when given; when `ahead` is
// given, pressed once it has encoded the shot ahead.
Shot shoot(EdsCameraRef camera, Offer &offer, EdsInt32 quality, EdsInt32 iso = -1, const SimulatedCamera *ahead = nullptr)
{
    const int developedBefore = ahead ? ahead->picturesDevelopedAhead() : 0;
    if (!setProperty(camera, kEdsPropID_ImageQuality, quality) || (iso >= 0 && !setProperty(camera, kEdsPropID_ISOSpeed, iso)))
        return {};
    if (ahead && !BenchWait::until([&] { return ahead->picturesDevelopedAhead() != developedBefore; }, 20000))
        return {};
    QEventLoop loop;
    offer = Offer{{}, quality == kRawAndJpeg ? 2 : 1, &loop};
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    const double processorStart = processorSeconds();
    if (EdsSendCommand(camera, kEdsCameraCommand_TakePicture, 0) != EDS_ERR_OK)
        return {};
    if (int(offer.items.size()) < offer.expected)
        loop.exec();
    const Shot shot{timer.nsecsElapsed() / 1e9, processorSeconds() - processorStart};
    offer.loop = nullptr;
    const bool complete = int(offer.items.size()) == offer.expected;
    for (EdsDirectoryItemRef item : offer.items) {
        EdsDownloadCancel(item);
        EdsRelease(item);
    }
    offer.items.clear();
    return complete ? shot : Shot{};
}

double referenceEncode(tjhandle handle, const QImage &picture)
{
    QElapsedTimer timer;
    timer.start();
    unsigned char *jpeg = nullptr;
    unsigned long bytes = 0;
    tjCompress2(handle, picture.constBits(), picture.width(), int(picture.bytesPerLine()), picture.height(), TJPF_BGRX,
                &jpeg, &bytes, TJSAMP_422, 92, TJFLAG_FASTDCT);
    tjFree(jpeg);
    return timer.nsecsElapsed() / 1e9;
}

struct ShotKind
{
    const char *name;
    EdsInt32 quality;
    std::vector<double> seconds[Moments], processorSeconds[Moments];
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the scene's text needs the font system

    SimulatedCameraConfig config;
    config.persistState = false;
    config.processingSeconds = 0;
    CameraSimulator::instance().attachCamera(config);
    EdsCameraListRef list = nullptr;
    EdsCameraRef camera = nullptr;
    EdsUInt32 count = 0;
    if (EdsInitializeSDK() != EDS_ERR_OK || EdsGetCameraList(&list) != EDS_ERR_OK || EdsGetChildCount(list, &count) != EDS_ERR_OK
        || count == 0 || EdsGetChildAtIndex(list, 0, &camera) != EDS_ERR_OK || EdsOpenSession(camera) != EDS_ERR_OK) {
        std::fprintf(stderr, "shot-bench: no simulated camera\n");
        return 1;
    }
    EdsRelease(list);
    Offer offer;
    const EdsInt32 toComputer = kEdsSaveTo_Host;
    EdsSetPropertyData(camera, kEdsPropID_SaveTo, 0, sizeof toComputer, &toComputer);
    EdsSetObjectEventHandler(camera, kEdsObjectEvent_All, onObject, &offer);

    const QSize size(config.pictureWidth, config.pictureHeight);
    const QImage picture = SceneRenderer::render(ShotSettings(), size);
    tjhandle handle = tjInitCompress();

    const Shot first = shoot(camera, offer, kJpegLargeFine);
    std::printf("first JPEG after the camera opened: %.0f ms (processor %.0f ms)\n", first.seconds * 1e3,
                first.processorSeconds * 1e3);

    const std::shared_ptr<SimulatedCamera> simulated = CameraSimulator::instance().attachedCameras().value(0);
    ShotKind kinds[] = {{"JPEG", kJpegLargeFine, {}, {}}, {"RAW", kRaw, {}, {}}, {"RAW+JPEG", kRawAndJpeg, {}, {}}};
    constexpr size_t kKinds = std::size(kinds);
    size_t isoStep = 0;
    const auto nextIso = [&] { return kIsoSteps[isoStep++ % std::size(kIsoSteps)]; };
    BenchRounds rounds("shot-bench", "reference", BenchRounds::roundsFromArguments(argc, argv, 7));
    const bool completed = rounds.run(
        [&] {
            Shot shots[Moments][kKinds];
            for (size_t k = 0; k < kKinds; ++k)
                shots[AtOnceAfterChange][k] = shoot(camera, offer, kinds[k].quality, nextIso());
            for (size_t k = 0; k < kKinds; ++k)
                shots[SameSettings][k] = shoot(camera, offer, kinds[k].quality);
            for (size_t k = 0; k < kKinds; ++k)
                shots[DevelopedAhead][k] = shoot(camera, offer, kinds[k].quality, nextIso(), simulated.get());
            double sum = 0;
            for (size_t k = 0; k < kKinds; ++k) {
                for (int m = 0; m < Moments; ++m) {
                    if (shots[m][k].seconds <= 0)
                        return 0.0;
                    kinds[k].seconds[m].push_back(shots[m][k].seconds);
                    kinds[k].processorSeconds[m].push_back(shots[m][k].processorSeconds);
                }
                sum += shots[AtOnceAfterChange][k].seconds;
            }
            return sum / kKinds;
        },
        [&] { return referenceEncode(handle, picture); });
    tjDestroy(handle);
    EdsCloseSession(camera);
    EdsRelease(camera);
    EdsTerminateSDK();
    if (!completed)
        return 1;

    std::printf("\n%dx%d, press to files offered, medians of %d rounds (goal: %.0f ms):\n", size.width(), size.height(),
                int(rounds.rounds().size()), kGoalSeconds * 1e3);
    std::printf("  %-10s", "");
    for (const char *moment : kMomentNames)
        std::printf(" %-33s", moment);
    std::printf("\n");
    for (const ShotKind &kind : kinds) {
        std::printf("  %-10s", kind.name);
        for (int m = 0; m < Moments; ++m) {
            const double seconds = BenchRounds::median(kind.seconds[m]);
            std::printf(" %5.0f ms %-4s (processor %4.0f ms)", seconds * 1e3, seconds <= kGoalSeconds ? "ok" : "SLOW",
                        BenchRounds::median(kind.processorSeconds[m]) * 1e3);
        }
        std::printf("\n");
    }
    std::printf("reference encode: %.0f ms\n", rounds.medianReference() * 1e3);
    rounds.printResult();
    return 0;
}
