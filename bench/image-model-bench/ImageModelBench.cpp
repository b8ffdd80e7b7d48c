// How fast the image model shows the picture that just arrived: its first preview and full-size
// picture of a full-size JPEG, the first preview of a CR2, the histogram of the first preview,
// and a burst of selections, each against a plain decode or loop measured in the same run.
// Results are taken as the views see them: on the main thread, when the model's properties change.
// Rounds alternate the model and the plain decodes; the last line is the median of the rounds'
// first-preview ratios: "image model: R x scaled decode".
//
//   image-model-bench [rounds]   (default 7)

#include "BenchRounds.h"
#include "Histogram.h"
#include "ImageModel.h"
#include "JpegDecoder.h"
#include "Simulator/Imaging/Cr2PictureWriter.h"
#include "Simulator/Imaging/JpegPictureWriter.h"
#include "TimeSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libraw/libraw.h>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr int Runs = 7;

double median(const std::vector<double> &values)
{
    return BenchRounds::median(values);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A plain libjpeg-turbo decode at the scale n/8, file reading included.
QImage turboDecode(const QString &path, int numerator)
{
    const QByteArray jpeg = readFile(path);
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, reinterpret_cast<const unsigned char *>(jpeg.constData()), (unsigned long)jpeg.size(),
                        &width, &height, &subsampling, &colourspace);
    const tjscalingfactor factor{numerator, 8};
    QImage image(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
    tjDecompress2(handle, reinterpret_cast<const unsigned char *>(jpeg.constData()), (unsigned long)jpeg.size(),
                  image.bits(), image.width(), int(image.bytesPerLine()), image.height(), TJPF_BGRX, 0);
    tjDestroy(handle);
    return image;
}

// LibRaw's embedded preview of a CR2, decoded by libjpeg-turbo to fit `limit`.
QImage rawPreview(const QString &path, int limit)
{
    LibRaw raw;
    raw.open_file(QFile::encodeName(path).constData());
    raw.unpack_thumb();
    int error = 0;
    libraw_processed_image_t *thumb = raw.dcraw_make_mem_thumb(&error);
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, thumb->data, thumb->data_size, &width, &height, &subsampling, &colourspace);
    const tjscalingfactor factor{JpegDecoder::scaleNumerator(std::max(width, height), limit), 8};
    QImage image(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
    tjDecompress2(handle, thumb->data, thumb->data_size, image.bits(), image.width(), int(image.bytesPerLine()),
                  image.height(), TJPF_BGRX, 0);
    tjDestroy(handle);
    LibRaw::dcraw_clear_mem(thumb);
    return image;
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void waitUntil(ImageModel &model, const std::function<bool()> &done)
{
    QEventLoop loop;
    while (!done())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    (void)model;
}

void waitUntilIdle(ImageModel &model)
{
    waitUntil(model, [&] { return !model.isProcessing(); });
}

struct Shown
{
    double firstPreview = 0;
    double fullSize = 0;
    double histogramAfterPreview = 0;
    QImage preview;
};

// Selects `path` from a model with nothing to do and times its results as the main thread sees them.
Shown timeSelection(ImageModel &model, const QString &path, bool fullRaw, bool waitForFullSize)
{
    model.processImage(QString(), false);
    waitUntilIdle(model);
    Shown shown;
    QElapsedTimer timer;
    int images = 0;
    double previewAt = 0;
    const auto imageConnection = QObject::connect(&model, &ImageModel::imageChanged, &model, [&] {
        ++images;
        if (images == 1) {
            previewAt = timer.nsecsElapsed() / 1e6;
            shown.firstPreview = previewAt;
            shown.preview = model.image();
        } else {
            shown.fullSize = timer.nsecsElapsed() / 1e6;
        }
    });
    const auto histogramConnection = QObject::connect(&model, &ImageModel::histogramChanged, &model, [&] {
        if (images == 1 && shown.histogramAfterPreview == 0)
            shown.histogramAfterPreview = timer.nsecsElapsed() / 1e6 - previewAt;
    });
    timer.start();
    model.processImage(path, fullRaw);
    waitUntil(model, [&] { return waitForFullSize ? images >= 2 : images >= 1; });
    waitUntilIdle(model);
    QObject::disconnect(imageConnection);
    QObject::disconnect(histogramConnection);
    return shown;
}

void printFigure(const char *name, double measured, double reference, const char *referenceName)
{
    std::printf("%s: %.1f ms, %s: %.1f ms\n", name, measured, referenceName, reference);
    std::printf("%s: %.2f x %s\n", name, measured / reference, referenceName);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TimeSource::setScale(1.0);
    QTemporaryDir dir;
    ShotSettings shot;   // the simulated camera's full-size picture, 6720 x 4480
    shot.dateTaken = QDateTime::currentDateTime();
    const QString jpeg = dir.filePath(QStringLiteral("IMG_0001.JPG"));
    const QString cr2 = dir.filePath(QStringLiteral("IMG_0002.CR2"));
    {
        QFile out(jpeg);
        out.open(QIODevice::WriteOnly);
        out.write(JpegPictureWriter::write(shot));
        QFile raw(cr2);
        raw.open(QIODevice::WriteOnly);
        raw.write(Cr2PictureWriter::write(shot));
    }
    QStringList burst;
    for (int i = 0; i < 10; ++i) {
        burst.append(dir.filePath(QStringLiteral("BURST_%1.JPG").arg(i)));
        QFile::copy(jpeg, burst.last());
    }
    std::printf("pictures: %d x %d JPEG (%lld bytes), CR2 (%lld bytes)\n", shot.pictureWidth, shot.pictureHeight,
                qlonglong(QFileInfo(jpeg).size()), qlonglong(QFileInfo(cr2).size()));

    ImageModel model;
    const int numerator = JpegDecoder::scaleNumerator(std::max(shot.pictureWidth, shot.pictureHeight), ImageModel::JpegPreviewSide);
    std::vector<double> full, plainFull, rawFirst, rawPlain, histogram, counting, histogramShown;
    quint64 counted = 0;
    QImage preview;
    // The model's side: the JPEG until its full size, the CR2 until its first preview.
    const auto modelSide = [&] {
        const Shown jpegShown = timeSelection(model, jpeg, false, true);
        const Shown rawShown = timeSelection(model, cr2, false, false);
        preview = jpegShown.preview;
        full.push_back(jpegShown.fullSize);
        rawFirst.push_back(rawShown.firstPreview);
        histogramShown.push_back(jpegShown.histogramAfterPreview);
        histogram.push_back(millisecondsOf([&] { counted += Histogram::fromImage(preview).red()[128]; }));
        return jpegShown.firstPreview;
    };
    // The plain side: the same decodes, and a plain counting loop over the preview's pixels.
    const auto plainSide = [&] {
        const double scaledDecode = millisecondsOf([&] { turboDecode(jpeg, numerator); });
        plainFull.push_back(millisecondsOf([&] { turboDecode(jpeg, 8); }));
        rawPlain.push_back(millisecondsOf([&] { rawPreview(cr2, ImageModel::RawPreviewSide); }));
        const QImage pixels = preview.isNull() ? turboDecode(jpeg, numerator) : preview;
        counting.push_back(millisecondsOf([&] {
            std::vector<quint32> tables(4 * 256);
            for (int y = 0; y < pixels.height(); ++y) {
                const auto *line = reinterpret_cast<const quint32 *>(pixels.constScanLine(y));
                for (int x = 0; x < pixels.width(); ++x) {
                    const quint32 pixel = line[x];
                    ++tables[pixel >> 24];
                    ++tables[256 + ((pixel >> 16) & 0xFF)];
                    ++tables[512 + ((pixel >> 8) & 0xFF)];
                    ++tables[768 + (pixel & 0xFF)];
                }
            }
            counted += tables[256 + 128];
        }));
        return scaledDecode;
    };
    modelSide();   // warm-up: file cache, decoder tables, thread start
    plainSide();
    for (std::vector<double> *figures : {&full, &plainFull, &rawFirst, &rawPlain, &histogram, &counting, &histogramShown})
        figures->clear();
    BenchRounds rounds("image model", "scaled decode", BenchRounds::roundsFromArguments(argc, argv, Runs));
    if (!rounds.run(modelSide, plainSide))
        return 1;

    // Ten pictures selected 50 ms apart; the last one until its full size shows, against it alone.
    std::vector<double> bursts, alone;
    for (int run = 0; run < 3; ++run) {
        alone.push_back(timeSelection(model, burst.last(), false, true).fullSize);
        model.processImage(QString(), false);
        waitUntilIdle(model);
        QElapsedTimer timer;
        double shownAt = 0;
        const auto connection = QObject::connect(&model, &ImageModel::imageChanged, &model, [&] {
            if (model.filePath() == burst.last() && model.image().width() == shot.pictureWidth)
                shownAt = timer.nsecsElapsed() / 1e6;
        });
        for (int i = 0; i < burst.size(); ++i) {
            model.processImage(burst[i], false);
            if (i + 1 < burst.size()) {
                bool next = false;
                TimeSource::singleShot(0.05, &model, [&] { next = true; });
                waitUntil(model, [&] { return next; });
            }
        }
        timer.start();
        waitUntil(model, [&] { return shownAt > 0; });
        waitUntilIdle(model);
        QObject::disconnect(connection);
        bursts.push_back(shownAt);
    }

    std::printf("(%llu pixels of value 128 counted)\n", (unsigned long long)counted);
    printFigure("full size", median(full), median(plainFull), "full decode");
    printFigure("raw first preview", median(rawFirst), median(rawPlain), "embedded preview decode");
    // The histogram task's counting against the plain loop; then, for information, how long after
    // the first preview its histogram reached the main thread (a worker's turn and the hand-over).
    printFigure("histogram", median(histogram), median(counting), "counting loop");
    std::printf("histogram shown %.1f ms after the first preview\n", median(histogramShown));
    printFigure("burst", median(bursts), median(alone), "single picture");
    printFigure("first preview", rounds.medianMeasured(), rounds.medianReference(), "scaled decode");
    rounds.printResult();
    return 0;
}
