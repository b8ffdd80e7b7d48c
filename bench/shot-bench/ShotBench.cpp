// The simulated camera's camera time per shot: from the command that releases the shutter to the
// file being offered with its bytes ready (the transfer request and the item's information), at
// the body's full picture size, for a JPEG and for a RAW shot. The body's own processing delay
// is set to zero, so what is measured is the simulator's work alone; a real body needs about
// 0.3 s for the same. Rounds alternate a JPEG shot and a RAW shot with the reference, a plain
// libjpeg-turbo encode of a picture of the same size (quality 92, 4:2:2, as the camera's JPEG).
// The first shot after the camera opens paints the scene and is reported apart.
//
//   shot-bench [rounds]    (default 7)

#include "BenchRounds.h"
#include "EDSDK.h"
#include "Simulator/CameraSimulator.h"
#include "Simulator/Imaging/SceneRenderer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr EdsInt32 kJpegLargeFine = 0x0013FF0F;
constexpr EdsInt32 kRaw = 0x0064FF0F;

struct Offer
{
    EdsDirectoryItemRef item = nullptr;
    EdsUInt64 size = 0;
    QEventLoop *loop = nullptr;
};

EdsError onObject(EdsObjectEvent event, EdsBaseRef item, EdsVoid *context)
{
    auto *offer = static_cast<Offer *>(context);
    if (event != kEdsObjectEvent_DirItemRequestTransfer || !item || offer->item) {
        if (item)
            EdsRelease(item);
        return EDS_ERR_OK;
    }
    EdsDirectoryItemInfo info{};
    if (EdsGetDirectoryItemInfo(item, &info) == EDS_ERR_OK) // the bytes are ready
        offer->size = info.size;
    offer->item = item;
    if (offer->loop)
        offer->loop->quit();
    return EDS_ERR_OK;
}

// Seconds from the shutter command to the file offered; 0 when it failed.
double shoot(EdsCameraRef camera, Offer &offer, EdsInt32 quality, EdsUInt64 *bytes)
{
    if (EdsSetPropertyData(camera, kEdsPropID_ImageQuality, 0, sizeof quality, &quality) != EDS_ERR_OK)
        return 0;
    QEventLoop loop;
    offer = Offer{nullptr, 0, &loop};
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (EdsSendCommand(camera, kEdsCameraCommand_TakePicture, 0) != EDS_ERR_OK)
        return 0;
    if (!offer.item)
        loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    offer.loop = nullptr;
    if (!offer.item)
        return 0;
    *bytes = offer.size;
    EdsDownloadCancel(offer.item);
    EdsRelease(offer.item);
    offer.item = nullptr;
    // The camera takes commands again once the shot is done.
    for (int i = 0; i < 1000; ++i) {
        if (EdsSetPropertyData(camera, kEdsPropID_ImageQuality, 0, sizeof quality, &quality) == EDS_ERR_OK)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return seconds;
}

double referenceEncode(tjhandle handle, const QImage &picture, unsigned long *bytes)
{
    QElapsedTimer timer;
    timer.start();
    unsigned char *jpeg = nullptr;
    tjCompress2(handle, picture.constBits(), picture.width(), int(picture.bytesPerLine()), picture.height(), TJPF_BGRX,
                &jpeg, bytes, TJSAMP_422, 92, TJFLAG_FASTDCT);
    tjFree(jpeg);
    return timer.nsecsElapsed() / 1e9;
}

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

    EdsUInt64 jpegBytes = 0, rawBytes = 0;
    unsigned long referenceBytes = 0;
    const double first = shoot(camera, offer, kJpegLargeFine, &jpegBytes);
    std::printf("first JPEG after the camera opened: %.0f ms\n", first * 1e3);

    // A round's measured figure is the mean of a JPEG shot and a RAW shot.
    std::vector<double> jpeg, raw, jpegRatio, rawRatio;
    BenchRounds rounds("shot-bench", "reference", BenchRounds::roundsFromArguments(argc, argv, 7));
    const bool completed = rounds.run(
        [&] {
            const double j = shoot(camera, offer, kJpegLargeFine, &jpegBytes);
            const double w = shoot(camera, offer, kRaw, &rawBytes);
            if (j <= 0 || w <= 0)
                return 0.0;
            jpeg.push_back(j);
            raw.push_back(w);
            return (j + w) / 2;
        },
        [&] { return referenceEncode(handle, picture, &referenceBytes); });
    if (!completed)
        return 1;
    for (size_t i = 0; i < rounds.rounds().size(); ++i) {
        jpegRatio.push_back(jpeg[i] / rounds.rounds()[i].reference);
        rawRatio.push_back(raw[i] / rounds.rounds()[i].reference);
    }
    tjDestroy(handle);
    EdsCloseSession(camera);
    EdsRelease(camera);
    EdsTerminateSDK();

    std::printf("\n%dx%d, medians of %d rounds; files of %.1f MB (JPEG), %.1f MB (RAW), reference %.1f MB\n",
                size.width(), size.height(), int(rounds.rounds().size()), jpegBytes / 1e6, rawBytes / 1e6,
                referenceBytes / 1e6);
    std::printf("JPEG press to file offered: %.0f ms, %.2f x reference\n", BenchRounds::median(jpeg) * 1e3,
                BenchRounds::median(jpegRatio));
    std::printf("RAW press to file offered: %.0f ms, %.2f x reference\n", BenchRounds::median(raw) * 1e3,
                BenchRounds::median(rawRatio));
    std::printf("reference encode: %.0f ms\n", rounds.medianReference() * 1e3);
    rounds.printResult();
    return 0;
}
