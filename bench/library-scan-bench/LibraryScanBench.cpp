// library-scan-bench: builds its trees in a temporary folder and prints
//   full scan of 50,000 pictures in 500 folders against find (and the memory per file object),
//   one file added to a folder of 1,000 pictures: watcher event to added notification,
//   transfer of a ~30 MB picture from the simulated camera into the library against cp,
// ending with "library scan: R x find", R the median ratio of rounds alternating the full scan
// and find.
//
//   library-scan-bench [rounds]   (default 7)
#include <BenchRounds.h>
#include <BenchWait.h>
#include <CameraCollection.h>
#include <CameraModel.h>
#include <ImageDownloadRequestHandler.h>
#include <LibraryContentModel.h>
#include <LibraryFolderObject.h>
#include <LibraryImageObject.h>
#include <Localization.h>
#include <NotificationCenter.h>
#include <PreferenceDefaults.h>
#include <PreferenceStore.h>
#include <RecursiveFileSystemWatcher.h>
#include <Simulator/CameraSimulator.h>
#include <TimeSource.h>
#include <ValueTables/CameraValueTransformers.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

// One stream serves every section; each section flushes it after its lines, so a section's figures
// appear before the next section starts working.
QTextStream out(stdout);

// BenchRounds::median takes a std::vector, so the QList is copied into one first.
double median(const QList<double> &values)
{
    return BenchRounds::median(std::vector<double>(values.begin(), values.end()));
}

void touch(const QString &path)
{
    // O_CREAT without O_TRUNC leaves an existing file as it is. A failed open is ignored, so a
    // missing file only shows up later as a missing count or notification.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

double timeCommand(const QString &program, const QStringList &arguments)
{
    // The figure is wall time from start to exit, process launch included. Standard output goes to
    // the null device, so printing to the terminal is not part of it, and waitForFinished(-1)
    // waits with no time limit.
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

void buildLibrary(const QString &root, int folders, int filesPerFolder)
{
    for (int f = 0; f < folders; ++f) {
        // Folder numbers are padded to four digits and file numbers to five. For example, f = 7
        // and i = 3 give Folder_0007/IMG_00003.CR2. Odd numbers get CR2 and even ones JPG, so 100
        // files per folder are half of each.
        const QString folder = QStringLiteral("%1/Folder_%2").arg(root).arg(f, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < filesPerFolder; ++i)
            touch(QStringLiteral("%1/IMG_%2.%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(i % 2 ? "CR2" : "JPG"));
    }
}

// A fresh model loading `root` completely: from enabling to the last added notification.
double timeFullReload(const QString &root, size_t *heapBytes = nullptr)
{
    if (heapBytes)
        malloc_trim(0);
    // The baseline is read on every call but is only used when a heap figure is asked for.
    const size_t before = mallinfo2().uordblks;
    auto model = std::make_unique<LibraryContentModel>();
    model->setLibraryPath(root);
    bool done = false;
    QObject guard;
    // The observer listens only to this model, with the local guard as its owner. Its single flag
    // turns on the first did-change notification.
    NotificationCenter::defaultCenter().addObserver(LibraryContentModelDidChangeNotificationString, model.get(),
                                                    [&](const Notification &) { done = true; }, &guard);
    QElapsedTimer timer;
    timer.start();
    // The timer starts before reloading is enabled, so the figure covers everything from enabling
    // onward.
    model->setIsReloadingEnabled(true);
    // The wait's result is not checked. If it times out after 120 s, the elapsed time is still
    // returned.
    BenchWait::until([&] { return done; }, 120000);
    // The added notifications follow the did-change notification in the same main-thread step.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (heapBytes) {
        // The heap is read while the model still exists (it is destroyed on return), so its file
        // and folder objects are counted.
        malloc_trim(0);
        *heapBytes = mallinfo2().uordblks - before;
    }
    return ms;
}

double timeScanOnly(const QString &root)
{
    QElapsedTimer timer;
    timer.start();
    // This is the folder walk on its own: a stack object with no model and no notifications.
    LibraryFolderObject folder(root);
    folder.populateWithFilesAndFolders();
    return timer.nsecsElapsed() / 1e6;
}

bool fullScan(const QString &base, BenchRounds &rounds)
{
    const QString root = base + QStringLiteral("/full");
    // 500 folders of 100 files gives the 50,000 pictures named in the output and used as the
    // divisor below.
    buildLibrary(root, 500, 100);
    timeCommand(QStringLiteral("find"), {root});   // warm the caches
    // Neither warm-up run is recorded. They bring the tree into the caches before the rounds.
    timeFullReload(root);
    // find's figure is its walk of the tree: the cost of starting a process, measured with
    // find over an empty folder just before, is taken off.
    const QString empty = base + QStringLiteral("/empty");
    QDir().mkpath(empty);

    QList<double> scanOnly, find, launch;
    const bool completed = rounds.run([&] {
        scanOnly << timeScanOnly(root);
        return timeFullReload(root);
    }, [&] {
        launch << timeCommand(QStringLiteral("find"), {empty});
        find << timeCommand(QStringLiteral("find"), {root});
        // For example, a walk of 120 ms less a 2 ms launch gives a reference of 118 ms.
        return find.last() - launch.last();
    });
    if (!completed)
        return false;
    size_t heap = 0;
    // The heap figure comes from one extra reload after the rounds, so the trimming does not enter
    // any timed round.
    timeFullReload(root, &heap);
    out << QStringLiteral("full scan, 50000 pictures in 500 folders: reload %1 ms (scan alone %2 ms), find %3 ms "
                          "(%4 ms less %5 ms to start it; medians of %6)\n")
               .arg(rounds.medianMeasured(), 0, 'f', 1).arg(median(scanOnly), 0, 'f', 1).arg(rounds.medianReference(), 0, 'f', 1)
               .arg(median(find), 0, 'f', 1).arg(median(launch), 0, 'f', 1).arg(rounds.rounds().size());
    out << QStringLiteral("memory per file object: %1 bytes of heap (object %2 bytes plus its path text and list slot; folders included)\n")
               .arg(double(heap) / 50000, 0, 'f', 0).arg(sizeof(LibraryImageObject));
    out.flush();
    return true;
}

void addedFile(const QString &base)
{
    // The scale is never set back, so it also holds for the transfer section that runs next.
    TimeSource::setScale(0.01);   // the watcher's 1 s latency is not part of this figure
    const QString root = base + QStringLiteral("/added");
    buildLibrary(root, 1, 1000);
    const QString folder = root + QStringLiteral("/Folder_0000");
    LibraryContentModel model;
    model.setLibraryPath(root);
    model.setIsReloadingEnabled(true);
    // Waiting for the first load to finish means the touched files arrive as additions, not as
    // part of the initial scan.
    BenchWait::until([&] { return model.libraryRootFolder() != nullptr && !model.isLibraryModifying(); }, 120000);

    QElapsedTimer timer;
    bool added = false;
    double elapsed = 0;
    QObject guard;
    // Starting the timer at the watcher's folder signal keeps any delay before the event out of
    // the figure.
    QObject::connect(model.pathWatcher(), &RecursiveFileSystemWatcher::folderChanged, &guard, [&] { timer.start(); });
    NotificationCenter::defaultCenter().addObserver(LibraryContentModelFileAddedNotificationString, &model,
        [&](const Notification &) {
            elapsed = timer.nsecsElapsed() / 1e6;
            added = true;
        }, &guard);
    QList<double> ours, find;
    // Each run creates a new name, NEW_0 through NEW_14. A timed-out wait is not checked, so that
    // run reuses the previous elapsed value.
    for (int run = 0; run < 15; ++run) {
        added = false;
        touch(QStringLiteral("%1/NEW_%2.JPG").arg(folder).arg(run));
        BenchWait::until([&] { return added; }, 10000);
        ours << elapsed;
        // This find walks the folder after the addition: 1,000 pictures plus the run + 1 new
        // files.
        find << timeCommand(QStringLiteral("find"), {folder});
    }
    out << QStringLiteral("one file added to a folder of 1000 pictures: watcher event to added notification %1 ms, find of the folder %2 ms: %3 x find\n")
               .arg(median(ours), 0, 'f', 2).arg(median(find), 0, 'f', 2).arg(median(ours) / median(find), 0, 'f', 2);
    out.flush();
}

void transfer(const QString &base)
{
    CameraSimulator::instance().reset();
    SimulatedCameraConfig config;
    config.persistState = false;
    config.transferMegabytesPerSecond = 0;   // the simulated USB link is not what is measured
    config.processingSeconds = 0.01;
    const int cameraId = CameraSimulator::instance().attachCamera(config);
    CameraSimulator::instance().setPropertyValue(cameraId, kEdsPropID_ImageQuality, 0x0064FF0F);   // RAW
    CameraCollection collection;
    collection.start();
    // The camera's settings must be read before the download destination is set and shots are
    // taken.
    BenchWait::until([&] { return collection.activeCamera() && collection.activeCamera()->areSettingsRead(); }, 120000);
    const auto camera = collection.activeCamera();
    camera->setImageDownloadDestination(2);

    LibraryContentModel library;
    library.setPreferenceStore(&PreferenceStore::standard());
    // The default file-name tokens decide the stored name that the completed notification reports.
    library.fileNameTokenString()->setTokens(PathTokenString::defaultFileNameTokens());
    library.setLibraryPath(base + QStringLiteral("/transfer"));
    ImageDownloadRequestHandler handler(&collection, &library);
    handler.subscribe();

    QElapsedTimer timer;
    QString stored;
    QObject guard;
    // The figure runs from the handler queuing the download to the completed notification.
    QObject::connect(&handler, &ImageDownloadRequestHandler::downloadQueued, &guard, [&] { timer.start(); });
    double elapsed = 0;
    double lastProgress = 0;
    // This keeps overwriting the time, so what remains is the last progress notice before
    // completion, from any sender.
    NotificationCenter::defaultCenter().addObserver(CameraModelImageDownloadingProgressNotificationString, nullptr,
        [&](const Notification &) { lastProgress = timer.nsecsElapsed() / 1e6; }, &guard);
    NotificationCenter::defaultCenter().addObserver(CameraModelImageDownloadingCompletedNotificationString, nullptr,
        [&](const Notification &n) {
            elapsed = timer.nsecsElapsed() / 1e6;
            stored = n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
        }, &guard);

    QList<double> ours, cp, progress;
    qint64 size = 0;
    for (int run = 0; run < 5; ++run) {
        stored.clear();
        camera->pressShutterButtonIsHalfPressed(false);
        // A run that does not complete within 300 s ends the loop early. The medians then use
        // fewer runs, and the size comes from the last finished one.
        if (!BenchWait::until([&] { return !stored.isEmpty(); }, 300000))
            break;
        ours << elapsed;
        progress << lastProgress;
        size = QFileInfo(stored).size();
        // cp copies the stored picture within the work folder, giving a reference for the same
        // bytes.
        cp << timeCommand(QStringLiteral("cp"), {stored, base + QStringLiteral("/copy-%1").arg(run)});
    }
    collection.stop();
    // QString::arg fills the lowest placeholder first, so the five calls fill %1 to %5 in call
    // order: size, ours, cp, ratio, then progress for the out-of-order %5.
    out << QStringLiteral("transfer of a %1 MB picture from the simulated camera into the library: %2 ms "
                          "(last progress notice after %5 ms), cp %3 ms: %4 x cp\n")
               .arg(size / 1e6, 0, 'f', 1).arg(median(ours), 0, 'f', 1).arg(median(cp), 0, 'f', 1)
               .arg(median(cp) > 0 ? median(ours) / median(cp) : 0, 0, 'f', 2)
               .arg(median(progress), 0, 'f', 1);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // Everything, settings included, lives in a temporary home.
    QTemporaryDir home;
    // All five variables point at one folder, so settings, data, state and cache of this run share
    // the temporary home.
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toLocal8Bit());
    // The offscreen platform lets QGuiApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvelle"));
    Localization::install();
    PreferenceDefaults::registerDefaults();
    registerCameraValueTransformers();

    QTemporaryDir work;
    // Only the full scan feeds these rounds, so the final line reports the scan against find
    // alone.
    BenchRounds rounds("library scan", "find", BenchRounds::roundsFromArguments(argc, argv, 7));
    if (!fullScan(work.path(), rounds))
        return 1;
    // The added-file and transfer sections print their own lines but do not change the exit
    // status.
    addedFile(work.path());
    transfer(work.path());
    rounds.printResult();
    return 0;
}
