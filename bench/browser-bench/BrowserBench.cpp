// browser-bench: fills a folder with 5,000 pictures of the simulated camera (hard links to one
// full-size JPEG, copies where links are refused), opens the real browser offscreen and prints
//   the time until the first screen of thumbnails is painted by a fresh browser, against a plain
//   libjpeg-turbo decode of the same files at the reduced DCT scale that covers the thumbnail
//   side, on as many workers as the browser uses (rounds alternate the two),
//   the longest main-thread stall while scrolling from top to bottom a screen at a time,
//   the memory the thumbnail cache holds after the scroll, and its bound,
// ending with "browser first screen: R x libjpeg-turbo reduced decode" (the median ratio).
//
//   browser-bench [rounds]   (default 7)
#include <BenchRounds.h>
#include <BenchWait.h>
#include <EDSDK.h>
#include <ImageBrowser.h>
#include <ImageBrowserViewController.h>
#include <ImageModel.h>
#include <ImagesArrayController.h>
#include <LibraryFolderObject.h>
#include <PreferenceDefaults.h>
#include <PreferenceStore.h>
#include <Simulator/Imaging/JpegPictureWriter.h>
#include <Simulator/Imaging/ShotSettings.h>
#include <ThumbnailLoader.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <ctime>
#include <sys/resource.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

// CPU time of the calling thread: what a stall costs the main thread itself, whatever else runs.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

constexpr int PictureCount = 5000;
constexpr QSize BrowserSize(1200, 800);

// Times every event the main thread handles: the longest one is the longest stall.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = timer.nsecsElapsed() / 1e6;
        if (measuring)
            longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpuStart);
        if (measuring)
            longestMs = std::max(longestMs, ms);
        return handled;
    }
    bool measuring = false;
    double longestMs = 0;
    double longestCpuMs = 0;

private:
    int m_depth = 0;
};

// The reference: a plain libjpeg-turbo decode of each file at the smallest DCT scale that still
// covers `side`, on `workers` threads at the browser workers' priority; returns the time.
double decodeOnWorkers(const QStringList &paths, int side, int workers)
{
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    std::atomic<int> left = int(paths.size());
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths)
        pool.start([path, side, &left] {
            thread_local bool lowered = false;
            if (!lowered) {
                lowered = true;
                setpriority(PRIO_PROCESS, id_t(gettid()), std::min(getpriority(PRIO_PROCESS, id_t(gettid())) + 4, 19));
            }
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray jpeg = file.readAll();
            const auto *bytes = reinterpret_cast<const unsigned char *>(jpeg.constData());
            tjhandle handle = tjInitDecompress();
            int width = 0, height = 0, subsampling = 0, colourspace = 0;
            if (tjDecompressHeader3(handle, bytes, (unsigned long)jpeg.size(), &width, &height, &subsampling, &colourspace) == 0) {
                int numerator = 1;
                while (numerator < 8 && std::max(TJSCALED(width, (tjscalingfactor{numerator, 8})),
                                                 TJSCALED(height, (tjscalingfactor{numerator, 8}))) < side)
                    ++numerator;
                const tjscalingfactor factor{numerator, 8};
                QImage image(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
                tjDecompress2(handle, bytes, (unsigned long)jpeg.size(), image.bits(), image.width(),
                              int(image.bytesPerLine()), image.height(), TJPF_BGRX, 0);
            }
            tjDestroy(handle);
            left.fetch_sub(1);
        });
    BenchWait::until([&] { return left.load() == 0; });
    const double elapsed = timer.nsecsElapsed() / 1e6;
    pool.waitForDone();
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folderPath = dir.filePath(QStringLiteral("Folder_2026-01-01"));
    QDir().mkpath(folderPath);

    ShotSettings shot;   // the simulated camera's full-size picture
    shot.dateTaken = QDateTime::currentDateTime();
    const QString original = dir.filePath(QStringLiteral("original.JPG"));
    {
        QFile file(original);
        if (!file.open(QIODevice::WriteOnly) || file.write(JpegPictureWriter::write(shot)) <= 0) {
            std::fprintf(stderr, "cannot write the picture\n");
            return 1;
        }
    }
    int copies = 0;
    for (int i = 1; i <= PictureCount; ++i) {
        const QString path = QDir(folderPath).filePath(QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0) {
            QFile::copy(original, path);
            ++copies;
        }
    }
    LibraryFolderObject folder(folderPath);
    folder.populateWithFilesAndFolders();

    PreferenceStore preferences(dir.filePath(QStringLiteral("prefs.conf")));
    PreferenceDefaults::registerDefaults(preferences);
    ImageModel imageModel;

    // The first screen: a fresh browser (its cache empty) from showing the folder until every
    // cell in sight is painted. The reference decodes the same files on as many workers.
    int browsers = 0;
    QStringList firstScreen;
    int side = 0;
    int workers = 0;
    const auto showFirstScreen = [&] {
        ImageBrowserViewController browser(&imageModel, preferences,
                                           dir.filePath(QStringLiteral("state-%1").arg(++browsers)));
        browser.resize(BrowserSize);
        browser.show();
        ImageBrowser *grid = browser.imageBrowser();
        BenchWait::until([&] { return grid->isVisible(); });
        QCoreApplication::processEvents();
        QElapsedTimer firstScreenTimer;
        firstScreenTimer.start();
        browser.setFolders({&folder});
        if (!BenchWait::until([&] { return grid->isScreenComplete(); })) {
            std::fprintf(stderr, "the first screen was never complete\n");
            return 0.0;
        }
        const double ms = firstScreenTimer.nsecsElapsed() / 1e6;
        if (firstScreen.isEmpty()) {
            for (int row : grid->visibleRows())
                firstScreen.append(browser.imagesArrayController()->filePathAt(row));
            side = grid->thumbnailLoader()->thumbnailSide();
            workers = grid->thumbnailLoader()->workerCount();
        }
        return ms;
    };
    showFirstScreen();   // the first one also learns the files in sight and the side; not counted
    BenchRounds rounds("browser first screen", "libjpeg-turbo reduced decode", BenchRounds::roundsFromArguments(argc, argv, 7));
    if (!rounds.run(showFirstScreen, [&] { return decodeOnWorkers(firstScreen, side, workers); }))
        return 1;

    ImageBrowserViewController browser(&imageModel, preferences, dir.filePath(QStringLiteral("state")));
    browser.resize(BrowserSize);
    browser.show();
    ImageBrowser *grid = browser.imageBrowser();
    ThumbnailLoader *loader = grid->thumbnailLoader();
    BenchWait::until([&] { return grid->isVisible(); });
    browser.setFolders({&folder});
    BenchWait::until([&] { return grid->isScreenComplete(); });

    // Scrolling from top to bottom a screen at a time, one screen every 50 ms. A stall is the
    // longest event the main thread handles; its CPU time tells the work done from the time
    // spent waiting for a core on a busy machine.
    QScrollBar *bar = grid->verticalScrollBar();
    const int step = grid->viewport()->height();
    int screens = 0;
    app.longestMs = 0;
    app.longestCpuMs = 0;
    app.measuring = true;
    QTimer scroller;
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + step));
        ++screens;
        if (bar->value() >= bar->maximum())
            scroller.stop();
    });
    scroller.start(50);
    BenchWait::until([&] { return !scroller.isActive(); }, 120000);
    BenchWait::until([&] { return grid->isScreenComplete(); });
    app.measuring = false;

    std::printf("pictures: %d of %d x %d JPEG (%lld bytes each, %s), browser %d x %d, %lld thumbnails of %d px in the "
                "first screen, %d workers\n",
                PictureCount, shot.pictureWidth, shot.pictureHeight, qlonglong(QFileInfo(original).size()),
                copies ? "copies" : "hard links", BrowserSize.width(), BrowserSize.height(), qlonglong(firstScreen.size()),
                side, workers);
    std::printf("plain libjpeg-turbo reduced decode of the first screen on %d workers: %.1f ms\n", workers,
                rounds.medianReference());
    std::printf("longest main-thread stall while scrolling %d screens: %.1f ms (goal 16 ms), of it the main thread's own "
                "CPU time: %.1f ms\n",
                screens, app.longestMs, app.longestCpuMs);
    double loads[3] = {};
    if (getloadavg(loads, 3) > 0)
        std::printf("machine load while measuring: %.1f on %d cores\n", loads[0], QThread::idealThreadCount());
    std::printf("thumbnail cache after the scroll: %.1f MB held, bound %.1f MB\n", loader->cacheBytes() / 1048576.0,
                loader->cacheLimit() / 1048576.0);
    std::printf("browser first screen: %.1f ms, reduced decode: %.1f ms (medians of %d rounds)\n",
                rounds.medianMeasured(), rounds.medianReference(), int(rounds.rounds().size()));
    rounds.printResult();
    return 0;
}
