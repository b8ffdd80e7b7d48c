#include "ImageModel.h"

#include "FocusInfoTask.h"
#include "Localization.h"
#include "MainThread.h"
#include "MetaDataReader.h"
#include "MutableMetaData.h"
#include "NotificationCenter.h"
#include "PictureDecoder.h"
#include "SingleFileWatcher.h"
#include "TimeSource.h"
#include "UndecodableFileName.h"

#include <QFileInfo>
#include <latch>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

const QString ImageModelErrorNotificationString = QStringLiteral("ImageModelErrorNotification");
const QString ImageModelErrorNotificationDictionaryKeyString = QStringLiteral("errorObject");
const QString ImageModelNotificationFilePathKey = QStringLiteral("imageFilePath");
const QString ImageModelErrorDomainName = QStringLiteral("ImageModelErrorDomain");

namespace {
// Quick previews first, then the focus and histogram tasks (full-size passes have a pool of their own).
enum TaskPriority { AnalysisPriority = 1, PreviewPriority = 2 };
constexpr int PreviewStage = 1;   // then the full-size stage, when there is one

// The full-size thread runs at a lower scheduling weight: when the cores are busy, the quick
// preview of the next picture, which the user waits for, goes first.
void yieldToQuickPasses()
{
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
}

// How long a file that vanished may take to be back under its name (a tool that rewrites it
// renames the old file away first) before the picture is cleared.
constexpr double ReplacementGraceSeconds = 0.3;
} // namespace

// One picture request; tasks carry it, and its cancel marks stop their work.
struct ImageModel::Request
{
    QString path;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> fullSizeCancelled{false};   // set with `cancelled`, and alone for a stand-in
    std::latch quickPassEnded{1};
    std::atomic<bool> madeQuickPicture{false};    // set before quickPassEnded counts down
    // The other file of the same shot, whose quick picture serves as this one's.
    std::shared_ptr<Request> standIn;
    int shownStage = 0;            // main thread only
    bool reportedUnreadable = false;
};

namespace {
// The two files of a RAW + JPEG shot: the same folder and name, another extension.
bool isSameShot(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    return first.path() == second.path() && first.completeBaseName() == second.completeBaseName()
        && PictureDecoder::isJpegPath(a) != PictureDecoder::isJpegPath(b);
}
} // namespace

struct ImageModel::DecodePass
{
    DecodeOptions options;
    bool forceFullSize = false;
};

ImageModel::ImageModel(QObject *parent)
    : QObject(parent)
    , m_watcher(new SingleFileWatcher(this))
{
    MetaDataReader::initialize();
    m_pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
    m_fullSizePool.setMaxThreadCount(1);
    connect(m_watcher, &SingleFileWatcher::fileChanged, this, &ImageModel::fileChanged);
}

ImageModel::~ImageModel()
{
    cancelRequest(nullptr);
    m_pool.waitForDone();
    m_fullSizePool.waitForDone();
}

void ImageModel::processImage(const QString &path, bool isFullRawPreview)
{
    m_isFullRawPreview = isFullRawPreview;
    const bool fileChanged = std::exchange(m_fileChanged, false);
    const bool isShowable = !path.isEmpty() && QFileInfo(path).isFile() && !UndecodableFileName::isUndecodable(path);
    setFilePath(path);
    // The camera sends a RAW + JPEG shot as two files, one after the other: the second one's
    // quick picture is the first one's, which is on its way or shown (the same shot), and is
    // not decoded again. The first one's larger pass is dropped. (One stand-in at most: a
    // request standing in has none of its own.)
    std::shared_ptr<Request> standIn;
    if (isShowable && m_request && !m_request->standIn && isSameShot(m_request->path, path))
        standIn = m_request;
    cancelRequest(standIn);
    setIsLowQualityPreview(false);
    setError(Error());
    if (!isShowable) {
        m_watcher->stop();
        clearPicture();
        setFilePath(QString());
        // Its name was read lossily: the path may reach another file, whose picture and rating
        // would pass for this one's.
        if (UndecodableFileName::isUndecodable(path))
            reportError(UndecodableFileName::refusal(path));
        return;
    }
    // Watched from now on: a rewrite while the picture is read again must not go unseen.
    m_watcher->watch(path);
    // The metadata of the picture chosen is there at once, before any preview: a rating given
    // meanwhile belongs to this picture, and a picture that never yields a preview has it too.
    // It is read once per picture, and again when the file changed (a rating written comes back).
    if (fileChanged || !m_metaData || m_metaData->imageFilePath() != path)
        loadMetaData();

    auto request = std::make_shared<Request>();
    request->path = path;
    request->standIn = std::move(standIn);
    m_request = request;
    if (PictureDecoder::isJpegPath(path)) {
        queueDecode(request, {{{JpegPreviewSide, true, true}, false}, {{0, true, true}, true}});
    } else if (isFullRawPreview) {
        queueDecode(request, {{{RawPreviewSide, false, false}, false}, {{0, false, true}, true}});
    } else {
        // The embedded preview at its own size follows the quick one: the clipping maps and the
        // colour readout must see the camera's pixels, not their averages.
        queueDecode(request, {{{RawPreviewSide, false, false}, false}, {{0, false, false, RawPreviewSide}, false}});
        setIsLowQualityPreview(true);
    }
}

void ImageModel::cancelRequest(const std::shared_ptr<Request> &standIn)
{
    // A stand-in's quick pass keeps its place in the queue.
    if (!standIn)
        m_pool.clear();
    m_fullSizePool.clear();
    for (Request *request : {m_request.get(), m_request ? m_request->standIn.get() : nullptr}) {
        if (!request)
            continue;
        request->fullSizeCancelled = true;
        if (request != standIn.get())
            request->cancelled = true;
    }
    m_request.reset();
}

void ImageModel::queueTask(int priority, std::function<void()> work)
{
    queueTask(&m_pool, priority, std::move(work));
}

void ImageModel::queueTask(QThreadPool *pool, int priority, std::function<void()> work)
{
    // The ticket leaves when the task has run or was taken off the queue unrun.
    m_taskCount->fetch_add(1);
    std::shared_ptr<void> ticket(nullptr, [this, count = m_taskCount](void *) {
        count->fetch_sub(1);
        MainThread::async(this, [this] {
            const bool processing = m_taskCount->load() > 0;
            if (processing != m_isProcessing) {
                m_isProcessing = processing;
                emit isProcessingChanged();
            }
        });
    });
    pool->start([ticket = std::move(ticket), work = std::move(work)] { work(); }, priority);
    if (!m_isProcessing) {
        m_isProcessing = true;
        emit isProcessingChanged();
    }
}

void ImageModel::queueDecode(const std::shared_ptr<Request> &request, QList<DecodePass> passes)
{
    // The full-size pass waits on a thread of its own until the quick pass has ended (with or
    // without a picture): the quick picture is what the user waits for, and the two would
    // compete for the cores and read the same large file. So the quick picture always shows first.
    for (int stage = PreviewStage; stage <= int(passes.size()); ++stage) {
        // The quick pass's task counts the latch down when it ends, run or taken off the queue.
        std::shared_ptr<void> endOfQuickPass;
        if (stage == PreviewStage)
            endOfQuickPass.reset(static_cast<void *>(nullptr), [request](void *) { request->quickPassEnded.count_down(); });
        const DecodePass pass = passes[stage - 1];
        QThreadPool *pool = stage == PreviewStage ? &m_pool : &m_fullSizePool;
        queueTask(pool, PreviewPriority, [this, request, stage, pass, endOfQuickPass = std::move(endOfQuickPass)] {
            const std::atomic<bool> &cancelled = stage == PreviewStage ? request->cancelled : request->fullSizeCancelled;
            if (cancelled)
                return;
            if (stage != PreviewStage) {
                yieldToQuickPasses();
                request->quickPassEnded.wait();
            } else if (request->standIn) {
                // Its quick pass was queued before this one: it has a thread first.
                request->standIn->quickPassEnded.wait();
                if (request->standIn->madeQuickPicture)
                    return;
            }
            if (cancelled)
                return;
            PictureDecoder::Result result = PictureDecoder::decode(request->path, pass.options, pass.forceFullSize, &cancelled);
            if (cancelled)
                return;
            if (stage == PreviewStage && !result.image.isNull())
                request->madeQuickPicture = true;
            MainThread::async(this, [this, request, stage, result = std::move(result)] { handlePreviewResult(request, stage, result); });
        });
    }
}

bool ImageModel::isCurrent(const std::shared_ptr<Request> &request) const
{
    // Paths are compared exactly: IMG_1.JPG and img_1.jpg are different files here.
    return request == m_request && request->path == m_filePath;
}

void ImageModel::handlePreviewResult(const std::shared_ptr<Request> &request, int stage, const PictureDecoder::Result &result)
{
    if (!isCurrent(request)) {
        // The quick picture of the shot's other file stands in for the current file's own.
        if (stage == PreviewStage && m_request && m_request->standIn == request && m_request->shownStage == 0
            && isCurrent(m_request) && !result.image.isNull())
            handlePreviewResult(m_request, stage, result);
        return;
    }
    if (!result.readable || (result.image.isNull() && !result.refusal.isEmpty())) {
        handleUnreadablePicture(request, result.refusal);
        return;
    }
    if (result.image.isNull())
        return;
    request->shownStage = stage;
    // The pointer stays on the same spot of the picture when a larger rendition replaces the
    // shown one.
    rescaleHotSpotPoint(m_image.size(), result.image.size());
    setImage(result.image);
    setImageSize(QSizeF(result.fullSize));
    setFocusInfoData(QByteArray());
    sampleHotSpotColor();
    queueHistogramTask(request, stage, result.image);
    queueFocusInfoTask(request);
}

void ImageModel::handleUnreadablePicture(const std::shared_ptr<Request> &request, const QString &refusal)
{
    // Never leave the previous picture on screen under this file's name.
    if (request->reportedUnreadable || request->shownStage > 0)
        return;
    request->reportedUnreadable = true;
    clearPicture();
    m_watcher->watch(m_filePath);   // a repaired or rewritten file is read again
    const QString name = QFileInfo(m_filePath).fileName();
    if (refusal.isEmpty())
        reportError(Error(ImageModelErrorDomainName, 1, LocalizedString("Picture cannot be read error").arg(name)));
    else
        reportError(Error(ImageModelErrorDomainName, 2, LocalizedString("Picture too large error").arg(name, refusal)));
}

void ImageModel::queueFocusInfoTask(const std::shared_ptr<Request> &request)
{
    queueTask(AnalysisPriority, [this, request] {
        if (request->cancelled)
            return;
        QByteArray record;
        const EdsError error = FocusInfoTask::read(request->path, &record);
        MainThread::async(this, [this, request, error, record] {
            if (!isCurrent(request))
                return;
            if (error == EDS_ERR_OK || error == EDS_ERR_MISSING_SUBCOMPONENT)
                setFocusInfoData(record);   // all zero bytes when the file has no focus information
            else
                reportError(Error::errorWithCanonSDKError(error));
        });
    });
}

void ImageModel::queueHistogramTask(const std::shared_ptr<Request> &request, int stage, const QImage &image)
{
    queueTask(AnalysisPriority, [this, request, stage, image] {
        if (request->cancelled)
            return;
        const Histogram histogram = Histogram::fromImage(image, &request->cancelled);
        if (histogram.isNull())
            return;
        MainThread::async(this, [this, request, stage, histogram] {
            if (isCurrent(request) && stage == request->shownStage)
                setHistogram(histogram);
        });
    });
}

void ImageModel::loadMetaData()
{
    const QFileInfo info(m_filePath);
    if (!info.exists()) {
        setMetaData(nullptr);
        setFileSize(QVariant());
        return;
    }
    setMetaData(MutableMetaData::mutableMetaDataForImage(m_filePath, this));
    m_watcher->watch(m_filePath);
    setFileSize(info.size());
}

void ImageModel::fileChanged(const QString &path)
{
    if (QFileInfo(path).isFile()) {
        // Replaced or rewritten: everything shown came from the old content.
        m_fileChanged = true;
        processImage(path, m_isFullRawPreview);
        return;
    }
    TimeSource::singleShot(ReplacementGraceSeconds, this, [this, path] {
        if (m_watcher->path() != path || QFileInfo(path).isFile())
            return;   // another picture by now, or back under its name (which is reported too)
        // Gone: nothing of it stays on screen. The name stays watched, so that a file that comes
        // back under it is shown.
        cancelRequest(nullptr);
        clearPicture();
        setFilePath(QString());
    });
}

void ImageModel::clearPicture()
{
    setImage(QImage());
    setImageSize(QSizeF());
    setMetaData(nullptr);
    setFocusInfoData(QByteArray());
    setFileSize(QVariant());
    setHistogram(Histogram());
    setHotSpotColor(QColor());
}

void ImageModel::setHotSpotPoint(QPointF point)
{
    if (point != m_hotSpotPoint) {
        m_hotSpotPoint = point;
        emit hotSpotPointChanged();
    }
    sampleHotSpotColor();
}

void ImageModel::rescaleHotSpotPoint(QSize from, QSize to)
{
    if (from.isEmpty() || to.isEmpty() || from == to || m_hotSpotPoint.x() < 0 || m_hotSpotPoint.y() < 0)
        return;
    m_hotSpotPoint = QPointF(m_hotSpotPoint.x() * to.width() / from.width(),
                             m_hotSpotPoint.y() * to.height() / from.height());
    emit hotSpotPointChanged();
}

void ImageModel::sampleHotSpotColor()
{
    // The pixel under the pointer, counted from the top-left corner as the views count.
    const double x = m_hotSpotPoint.x();
    const double y = m_hotSpotPoint.y();
    if (m_image.isNull() || x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) {
        setHotSpotColor(QColor());
        return;
    }
    setHotSpotColor(m_image.pixelColor(int(x), int(y)));
}

void ImageModel::reportError(const Error &error)
{
    setError(error);
    NotificationCenter::defaultCenter().post(ImageModelErrorNotificationString, this,
                                             {{ImageModelErrorNotificationDictionaryKeyString, QVariant::fromValue(error)},
                                              {ImageModelNotificationFilePathKey, m_filePath}});
}

void ImageModel::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    m_filePath = path;
    emit filePathChanged();
}

void ImageModel::setImage(const QImage &image)
{
    if (image.isNull() && m_image.isNull())
        return;
    QImage previous = std::exchange(m_image, image);
    emit imageChanged();
    // The views have let go of the previous picture by now, and this is its last holder: its
    // pixels (hundreds of megabytes for a full-size picture) are freed off the main thread
    // rather than before the new picture is painted.
    if (!previous.isNull())
        QThreadPool::globalInstance()->start([previous = std::move(previous)] {});
}

void ImageModel::setImageSize(QSizeF size)
{
    if (size == m_imageSize)
        return;
    m_imageSize = size;
    emit imageSizeChanged();
}

void ImageModel::setMetaData(MutableMetaData *metaData)
{
    if (metaData == m_metaData)
        return;
    if (m_metaData)
        m_metaData->deleteLater();   // a view may still be reading it in this turn
    m_metaData = metaData;
    emit metaDataChanged();
}

void ImageModel::setFileSize(const QVariant &size)
{
    if (size == m_fileSize)
        return;
    m_fileSize = size;
    emit fileSizeChanged();
}

void ImageModel::setFocusInfoData(const QByteArray &data)
{
    if (data == m_focusInfoData)
        return;
    m_focusInfoData = data;
    emit focusInfoDataChanged();
}

void ImageModel::setHistogram(const Histogram &histogram)
{
    if (histogram.isNull() && m_histogram.isNull())
        return;
    m_histogram = histogram;
    emit histogramChanged();
}

void ImageModel::setHotSpotColor(const QColor &color)
{
    if (color == m_hotSpotColor)
        return;
    m_hotSpotColor = color;
    emit hotSpotColorChanged();
}

void ImageModel::setIsLowQualityPreview(bool value)
{
    if (value == m_isLowQualityPreview)
        return;
    m_isLowQualityPreview = value;
    emit isLowQualityPreviewChanged();
}

void ImageModel::setError(const Error &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}
