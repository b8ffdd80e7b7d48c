// capture-to-screen-bench: the application as the user runs it (the real main window, offscreen)
// with a simulated body at its full picture size, the body's processing time and USB link set
// to nothing, so that only the computer's side is measured. A round takes a JPEG shot and a
// RAW + JPEG shot; each is timed from the moment the body announces the shot's first file to the
// moment the preview has painted that shot's first picture. The reference, in the same round:
// cp + sync of the same file into the same library, plus one decode of it at the scale the
// preview starts with (libjpeg-turbo; for a CR2, LibRaw's embedded preview and libjpeg-turbo).
// Rounds alternate the two; the last line is the median ratio of the rounds' sums:
//   "capture to screen: R x transfer plus decode"
//
//   capture-to-screen-bench [rounds]   (default 5)

#include "AppDelegate.h"
#include "BenchRounds.h"
#include "BenchWait.h"
#include "CameraModel.h"
#include "EDSDK.h"
#include "ImageModel.h"
#include "ImagePreviewView.h"
#include "ImagePreviewViewController.h"
#include "JpegDecoder.h"
#include "Localization.h"
#include "MainWindowController.h"
#include "NotificationCenter.h"
#include "PictureReviewPanels.h"
#include "Simulator/CameraSimulator.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <libraw/libraw.h>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr EdsInt32 JpegLargeFine = 0x0013FF0F;
constexpr EdsInt32 RawAndJpeg = 0x00640013;

// One clock for every thread: nanoseconds since the bench started.
QElapsedTimer benchClock;
qint64 now()
{
    return benchClock.nsecsElapsed();
}

// Notes when the preview widget has painted a picture of the shot under way.
class PaintWatchingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool handled = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && receiver == view && paintedAt == 0 && isShotShown && isShotShown())
            paintedAt = now();
        return handled;
    }
    QObject *view = nullptr;
    std::function<bool()> isShotShown;
    qint64 paintedAt = 0;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// libjpeg-turbo's decode of `jpeg` at the DCT scale that fits `limit`, as the preview's first pass.
bool scaledDecode(const unsigned char *jpeg, unsigned long size, int limit)
{
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    bool ok = tjDecompressHeader3(handle, jpeg, size, &width, &height, &subsampling, &colourspace) == 0;
    if (ok) {
        const tjscalingfactor factor{JpegDecoder::scaleNumerator(std::max(width, height), limit), 8};
        QImage image(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
        ok = tjDecompress2(handle, jpeg, size, image.bits(), image.width(), int(image.bytesPerLine()), image.height(),
                           TJPF_BGRX, 0) == 0;
    }
    tjDestroy(handle);
    return ok;
}

// The first preview's decode of a placed file: the JPEG itself, or a CR2's embedded preview.
bool firstPreviewDecode(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("CR2"), Qt::CaseInsensitive) != 0) {
        const QByteArray jpeg = readFile(path);
        return scaledDecode(reinterpret_cast<const unsigned char *>(jpeg.constData()), (unsigned long)jpeg.size(),
                            ImageModel::JpegPreviewSide);
    }
    LibRaw raw;
    if (raw.open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS || raw.unpack_thumb() != LIBRAW_SUCCESS)
        return false;
    int error = 0;
    libraw_processed_image_t *thumb = raw.dcraw_make_mem_thumb(&error);
    const bool ok = thumb && thumb->type == LIBRAW_IMAGE_JPEG
                    && scaledDecode(thumb->data, thumb->data_size, ImageModel::RawPreviewSide);
    LibRaw::dcraw_clear_mem(thumb);
    return ok;
}

// cp + sync of the file into the library's folder, plus its first preview's decode; seconds,
// and in `copied` the seconds until the copy was synced.
double transferPlusDecode(const QString &path, std::vector<double> *copied)
{
    const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("reference-copy.") + QFileInfo(path).suffix());
    QFile::remove(copy);
    const qint64 start = now();
    if (QProcess::execute(QStringLiteral("cp"), {path, copy}) != 0 || QProcess::execute(QStringLiteral("sync"), {copy}) != 0)
        return 0;
    const qint64 synced = now();
    const bool decoded = firstPreviewDecode(copy);
    const double seconds = (now() - start) / 1e9;
    QFile::remove(copy);
    if (!decoded)
        return 0;
    copied->push_back((synced - start) / 1e9);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    benchClock.start();
    // Everything, settings and library included, lives in a temporary home.
    QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVELLE_SIMULATED_CAMERAS", "0");
    PaintWatchingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelle"));
    Localization::install();

    SimulatedCameraConfig config;
    config.persistState = false;
    config.processingSeconds = 0;
    config.transferMegabytesPerSecond = 0;
    const int cameraId = CameraSimulator::instance().attachCamera(config);

    // The shot under way: its announcement and its files as they are placed. Observed before
    // the application subscribes, so the announcement is noted before the application acts on it.
    std::atomic<qint64> announcedAt = 0;
    qint64 firstPlacedAt = 0;
    QStringList placed;
    QObject observer;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(CameraModelImageDownloadingRequestNotificationString, nullptr, [&](const Notification &) {
        qint64 none = 0;
        announcedAt.compare_exchange_strong(none, now());
    }, &observer);
    center.addObserver(CameraModelImageDownloadingCompletedNotificationString, nullptr, [&](const Notification &n) {
        if (placed.isEmpty())
            firstPlacedAt = now();
        placed.append(n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString());
    }, &observer);
    AppDelegate::Options options;
    options.systemBus = QDBusConnection(QStringLiteral("no-system-bus"));
    options.sessionBus = QDBusConnection(QStringLiteral("no-session-bus"));
    options.analyticsFilePath = home.filePath(QStringLiteral("events.jsonl"));
    AppDelegate delegate(options);
    delegate.applicationDidFinishLaunching();
    MainWindowController *window = delegate.mainWindowController();
    window->resize(1600, 1000);
    if (!BenchWait::until([&] { return delegate.activeCamera() && delegate.activeCamera()->isSessionOpened()
                                && delegate.activeCamera()->av().isValid(); })) {
        std::fprintf(stderr, "the simulated camera did not open its session\n");
        return 1;
    }
    ImageModel *model = delegate.imageModel();
    ImagePreviewView *view = delegate.pictureReviewPanels()->imagePreviewViewController()->imagePreviewView();

    // The shot's own first picture: the model keeps the previous one on screen under the new
    // name until the new file's first preview replaces it.
    qint64 shotImageKey = 0;
    qint64 shotImageAt = 0;
    QObject::connect(model, &ImageModel::imageChanged, &observer, [&] {
        if (shotImageKey == 0 && placed.contains(model->filePath()) && !model->image().isNull()) {
            shotImageKey = model->image().cacheKey();
            shotImageAt = now();
        }
    });
    app.view = view;
    app.isShotShown = [&] { return shotImageKey != 0 && view->image().cacheKey() == shotImageKey; };

    // One shot: seconds from the announcement to the first painted preview, and the shot's
    // first placed file; 0 when it failed. The parts until that file was placed and until its
    // first preview reached the window are kept apart.
    QString firstFile;
    std::vector<double> toPlaced[2], toDecoded[2];
    const auto shoot = [&](EdsInt32 quality, int files) {
        CameraSimulator::instance().setPropertyValue(cameraId, kEdsPropID_ImageQuality, quality);
        if (!BenchWait::until([&] { return delegate.activeCamera()->imageQuality().toInt() == quality; }, 10000))
            return 0.0;
        announcedAt = 0;
        app.paintedAt = 0;
        shotImageKey = 0;
        placed.clear();
        delegate.handleCaptureMenuItemPressed();
        if (!BenchWait::until([&] { return app.paintedAt != 0 && placed.size() >= files; }))
            return 0.0;
        // The next shot starts once the camera, the model and the preview are done with this one.
        BenchWait::until([&] {
            return !delegate.activeCamera()->isImageCaptureInProgress() && !model->isProcessing() && !view->isPreparing();
        });
        firstFile = placed.first();
        toPlaced[files - 1].push_back((firstPlacedAt - announcedAt) / 1e9);
        toDecoded[files - 1].push_back((shotImageAt - announcedAt) / 1e9);
        return (app.paintedAt - announcedAt) / 1e9;
    };

    std::vector<double> jpegShots, pairShots, jpegReferences, pairReferences, referenceCopied[2];
    QStringList referenceFiles;
    // A shot of each kind first, not counted: the window's first pictures, the decoders' tables.
    // Each round's reference copies and decodes the files of the shots taken last.
    if (shoot(JpegLargeFine, 1) <= 0) {
        std::fprintf(stderr, "the first JPEG did not reach the screen\n");
        return 1;
    }
    referenceFiles.append(firstFile);
    if (shoot(RawAndJpeg, 2) <= 0) {
        std::fprintf(stderr, "the first RAW + JPEG did not reach the screen\n");
        return 1;
    }
    referenceFiles.append(firstFile);
    BenchRounds rounds("capture to screen", "transfer plus decode", BenchRounds::roundsFromArguments(argc, argv, 5));
    const bool completed = rounds.run(
        [&] {
            referenceFiles.clear();
            const double jpeg = shoot(JpegLargeFine, 1);
            referenceFiles.append(firstFile);
            const double pair = jpeg > 0 ? shoot(RawAndJpeg, 2) : 0;
            referenceFiles.append(firstFile);
            if (jpeg <= 0 || pair <= 0)
                return 0.0;
            jpegShots.push_back(jpeg);
            pairShots.push_back(pair);
            return jpeg + pair;
        },
        [&] {
            const double jpeg = transferPlusDecode(referenceFiles[0], &referenceCopied[0]);
            const double pair = transferPlusDecode(referenceFiles[1], &referenceCopied[1]);
            if (jpeg <= 0 || pair <= 0)
                return 0.0;
            jpegReferences.push_back(jpeg);
            pairReferences.push_back(pair);
            return jpeg + pair;
        });
    if (!completed)
        return 1;

    std::vector<double> jpegRatio, pairRatio;
    for (size_t i = 0; i < jpegShots.size(); ++i) {
        jpegRatio.push_back(jpegShots[i] / jpegReferences[i]);
        pairRatio.push_back(pairShots[i] / pairReferences[i]);
    }
    std::printf("\n%d x %d pictures, window %d x %d, medians of %d rounds\n", config.pictureWidth, config.pictureHeight,
                window->width(), window->height(), int(rounds.rounds().size()));
    std::printf("JPEG: announcement to first preview painted %.0f ms (placed after %.0f ms, preview decoded after "
                "%.0f ms), cp + sync + scaled decode %.0f ms (synced after %.0f ms): %.2f x\n",
                BenchRounds::median(jpegShots) * 1e3, BenchRounds::median(toPlaced[0]) * 1e3,
                BenchRounds::median(toDecoded[0]) * 1e3, BenchRounds::median(jpegReferences) * 1e3,
                BenchRounds::median(referenceCopied[0]) * 1e3, BenchRounds::median(jpegRatio));
    std::printf("RAW + JPEG: announcement to first preview painted %.0f ms (CR2 placed after %.0f ms, preview "
                "decoded after %.0f ms), cp + sync + embedded preview decode of the CR2 %.0f ms (synced after %.0f ms): "
                "%.2f x\n",
                BenchRounds::median(pairShots) * 1e3, BenchRounds::median(toPlaced[1]) * 1e3,
                BenchRounds::median(toDecoded[1]) * 1e3, BenchRounds::median(pairReferences) * 1e3,
                BenchRounds::median(referenceCopied[1]) * 1e3, BenchRounds::median(pairRatio));
    rounds.printResult();
    return 0;
}
