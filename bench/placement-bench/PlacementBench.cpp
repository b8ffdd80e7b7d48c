// The download path of a picture, from the transfer's command to the completion notice: the
// transfer journal, a staging file beside the target, its sync and size check, the rename that
// never replaces and the sync of the folder; for the simulated camera's full-size JPEG and CR2.
// The reference is a durable write of the same bytes in the same folder: write, fsync, rename,
// fsync of the folder. The camera's transfer speed is unlimited and the picture's bytes are on
// the computer before the clock starts, so what is measured is the computer's side alone.
// Rounds alternate a JPEG and a CR2 with their references; the last line is the median ratio of
// the rounds' sums: "placement: R x durable write".
//
//   placement-bench [rounds] [folder]    (default 5 rounds, a temporary folder)

#include "BenchRounds.h"
#include "BenchWait.h"
#include "CameraModel.h"
#include "EDSDK.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "Simulator/CameraSimulator.h"
#include "ValueTables/CameraValueTransformers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr EdsInt32 kJpegLargeFine = 0x0013FF0F;
constexpr EdsInt32 kRaw = 0x0064FF0F;

// The event loop sleeps until the next event, as the application's does: a waiting thread
// that spun would take a core from the transfer on a busy machine.
bool waitFor(const std::function<bool()> &condition)
{
    return BenchWait::until(condition, 120000);
}

// Seconds for a durable write of `bytes` as `path`; 0 when it failed.
double durableWrite(const QByteArray &bytes, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray staged = QFile::encodeName(path + QStringLiteral(".tmp"));
    const int fd = ::open(staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, QFile::encodeName(path).constData(), RENAME_NOREPLACE) == 0;
    const int folder = ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(path);
    return ok ? seconds : 0;
}

class Bench
{
public:
    Bench(std::shared_ptr<CameraModel> model, int cameraId, QString folder)
        : m_model(std::move(model)), m_cameraId(cameraId), m_folder(std::move(folder))
    {
        auto &center = NotificationCenter::defaultCenter();
        center.addObserver(CameraModelImageDownloadingRequestNotificationString, nullptr, [this](const Notification &n) {
            const auto item = n.userInfo.value(CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString).value<EdsDirectoryItemRef>();
            EdsDirectoryItemInfo info{};
            EdsGetDirectoryItemInfo(item, &info);   // the bytes are on the computer from here on
            EdsRetain(item);
            m_item = item;
        });
        center.addObserver(CameraModelImageDownloadingCompletedNotificationString, nullptr, [this](const Notification &n) {
            m_stored = n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
        });
        center.addObserver(CameraModelErrorNotificationString, nullptr, [](const Notification &n) {
            std::fprintf(stderr, "placement-bench: %s\n",
                         qPrintable(n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription()));
        });
    }

    // Seconds from the transfer's command to its completion notice; the stored bytes in `bytes`.
    double download(EdsInt32 quality, QByteArray *bytes)
    {
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_ImageQuality, quality);
        if (!waitFor([&] { return m_model->imageQuality().toInt() == quality; }))
            return 0;
        m_item = nullptr;
        m_stored.clear();
        m_model->pressShutterButtonIsHalfPressed(false);
        if (!waitFor([&] { return m_item != nullptr; }))
            return 0;
        const QString target = QDir(m_folder).filePath(QStringLiteral("IMG_%1.%2").arg(++m_shot).arg(quality == kRaw ? "CR2" : "JPG"));
        QElapsedTimer timer;
        timer.start();
        m_model->downloadImage(m_item, target);
        if (!waitFor([&] { return !m_stored.isEmpty(); }))
            return 0;
        const double seconds = timer.nsecsElapsed() / 1e9;
        EdsRelease(m_item);
        QFile file(m_stored);
        *bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QFile::remove(m_stored);
        return seconds;
    }

    QString folder() const { return m_folder; }

private:
    std::shared_ptr<CameraModel> m_model;
    int m_cameraId;
    QString m_folder;
    EdsDirectoryItemRef m_item = nullptr;
    QString m_stored;
    int m_shot = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // The staging area and the journal go to a home of the bench's own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("share")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath("state")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // the scene's text needs the font system
    QTemporaryDir scratch;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    Localization::install();
    registerCameraValueTransformers();

    SimulatedCameraConfig config;
    config.persistState = false;
    config.processingSeconds = 0;
    config.transferMegabytesPerSecond = 0;
    EdsInitializeSDK();
    const int cameraId = CameraSimulator::instance().attachCamera(config);
    EdsCameraListRef list = nullptr;
    EdsCameraRef camera = nullptr;
    EdsUInt32 count = 0;
    if (EdsGetCameraList(&list) != EDS_ERR_OK || EdsGetChildCount(list, &count) != EDS_ERR_OK || count == 0
        || EdsGetChildAtIndex(list, 0, &camera) != EDS_ERR_OK) {
        std::fprintf(stderr, "placement-bench: no simulated camera\n");
        return 1;
    }
    EdsRelease(list);
    std::shared_ptr<CameraModel> model = CameraModel::create(camera);
    model->startSession();
    if (!waitFor([&] { return model->areSettingsRead(); })) {
        std::fprintf(stderr, "placement-bench: the camera's settings were not read\n");
        return 1;
    }
    model->setImageDownloadDestination(2);

    Bench bench(model, cameraId, folder);
    // A round's figures are the sums of a JPEG and a CR2; each kind's ratio is kept apart.
    std::vector<double> jpegTimes, rawTimes, jpegWrites, rawWrites, jpegRatio, rawRatio;
    qsizetype jpegBytes = 0, rawBytes = 0;
    QByteArray jpeg, raw;
    BenchRounds rounds("placement", "durable write", BenchRounds::roundsFromArguments(argc, argv, 5));
    const bool completed = rounds.run(
        [&] {
            const double j = bench.download(kJpegLargeFine, &jpeg);
            const double r = j > 0 ? bench.download(kRaw, &raw) : 0;
            jpegTimes.push_back(j);
            rawTimes.push_back(r);
            return j > 0 && r > 0 ? j + r : 0.0;
        },
        [&] {
            // The bytes downloaded last (the first round downloads before it writes).
            const double j = durableWrite(jpeg, QDir(folder).filePath(QStringLiteral("reference.JPG")));
            const double r = durableWrite(raw, QDir(folder).filePath(QStringLiteral("reference.CR2")));
            jpegWrites.push_back(j);
            rawWrites.push_back(r);
            return j > 0 && r > 0 ? j + r : 0.0;
        });
    if (!completed) {
        std::fprintf(stderr, "placement-bench: a download or a write failed\n");
        return 1;
    }
    jpegBytes = jpeg.size();
    rawBytes = raw.size();
    for (size_t i = 0; i < jpegWrites.size(); ++i) {
        jpegRatio.push_back(jpegTimes[i] / jpegWrites[i]);
        rawRatio.push_back(rawTimes[i] / rawWrites[i]);
    }
    model->stopSession();
    QCoreApplication::sendPostedEvents();
    model.reset();
    EdsRelease(camera);
    EdsTerminateSDK();

    std::printf("\nfiles of %.1f MB (JPEG) and %.1f MB (CR2) in %s, medians of %d rounds\n", jpegBytes / 1e6,
                rawBytes / 1e6, qPrintable(folder), int(rounds.rounds().size()));
    std::printf("JPEG: %.2f x durable write\n", BenchRounds::median(jpegRatio));
    std::printf("CR2: %.2f x durable write\n", BenchRounds::median(rawRatio));
    rounds.printResult();
    return 0;
}
