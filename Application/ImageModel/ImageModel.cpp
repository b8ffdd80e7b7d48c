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

#include <QFileInfo>
#include <QPointer>

const QString ImageModelErrorNotificationString = QStringLiteral("ImageModelErrorNotification");
const QString ImageModelErrorNotificationDictionaryKeyString = QStringLiteral("errorObject");
const QString ImageModelNotificationFilePathKey = QStringLiteral("imageFilePath");
const QString ImageModelErrorDomainName = QStringLiteral("ImageModelErrorDomain");

namespace {
// Decoding first, then the focus and histogram tasks.
enum TaskPriority { AnalysisPriority = 1, PreviewPriority = 2 };
constexpr int PreviewStage = 1;   // then the full-size stage, when there is one

// How long a file that vanished may take to be back under its name (a tool that rewrites it
// renames the old file away first) before the picture is cleared.
constexpr double ReplacementGraceSeconds = 0.3;
} // namespace

// One picture request; tasks carry it, and its cancel mark stops their work.
struct ImageModel::Request
{
    QString path;
    std::atomic<bool> cancelled{false};
    int shownStage = 0;            // main thread only
    bool reportedUnreadable = false;
};

struct ImageModel::DecodePass
{
    DecodeOptions options;
    bool forceFullSize = false;
};

struct ImageModel::DecodeResult
{
    PictureDecoder::Result picture;
};

ImageModel::ImageModel(QObject *parent)
    : QObject(parent)
    , m_watcher(new SingleFileWatcher(this))
{
    MetaDataReader::initialize();
    m_pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
    connect(m_watcher, &SingleFileWatcher::fileChanged, this, &ImageModel::fileChanged);
}

ImageModel::~ImageModel()
{
    if (m_request)
        m_request->cancelled = true;
    m_pool.clear();
    m_pool.waitForDone();
}

void ImageModel::processImage(const QString &path, bool isFullRawPreview)
{
    m_isFullRawPreview = isFullRawPreview;
    setFilePath(path);
    m_pool.clear();
    if (m_request)
        m_request->cancelled = true;
    m_request.reset();
    setIsLowQualityPreview(false);
    setError(Error());
    m_watcher->stop();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        clearPicture();
        setFilePath(QString());
        return;
    }

    auto request = std::make_shared<Request>();
    request->path = path;
    m_request = request;
    if (PictureDecoder::isJpegPath(path)) {
        queueDecode(request, {{{JpegPreviewSide, true, true}, false}, {{0, true, true}, true}});
    } else if (isFullRawPreview) {
        queueDecode(request, {{{RawPreviewSide, false, false}, false}, {{0, false, true}, true}});
    } else {
        queueDecode(request, {{{RawPreviewSide, false, false}, false}});
        setIsLowQualityPreview(true);
    }
}

void ImageModel::queueTask(int priority, std::function<void()> work)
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
    m_pool.start([ticket = std::move(ticket), work = std::move(work)] { work(); }, priority);
    if (!m_isProcessing) {
        m_isProcessing = true;
        emit isProcessingChanged();
    }
}

void ImageModel::queueDecode(const std::shared_ptr<Request> &request, QList<DecodePass> passes)
{
    // One task runs the passes one after the other: each result goes to the main thread at once
    // and the full-size pass starts the moment the quick one is decoded, while the quick
    // result's focus and histogram tasks run beside it.
    queueTask(PreviewPriority, [this, request, passes = std::move(passes)] {
        for (int stage = PreviewStage; stage <= int(passes.size()); ++stage) {
            if (request->cancelled)
                return;
            const DecodePass &pass = passes[stage - 1];
            DecodeResult result{PictureDecoder::decode(request->path, pass.options, pass.forceFullSize, &request->cancelled)};
            if (request->cancelled)
                return;
            MainThread::async(this, [this, request, stage, result = std::move(result)] { handlePreviewResult(request, stage, result); });
        }
    });
}

bool ImageModel::isCurrent(const std::shared_ptr<Request> &request) const
{
    // Paths are compared exactly: IMG_1.JPG and img_1.jpg are different files here.
    return request == m_request && request->path == m_filePath;
}

void ImageModel::handlePreviewResult(const std::shared_ptr<Request> &request, int stage, const DecodeResult &result)
{
    if (!isCurrent(request))
        return;
    if (!result.picture.readable) {
        handleUnreadablePicture(request);
        return;
    }
    if (result.picture.image.isNull())
        return;
    request->shownStage = stage;
    loadMetaData();
    setImage(result.picture.image);
    setImageSize(QSizeF(result.picture.fullSize));
    setFocusInfoData(QByteArray());
    sampleHotSpotColor();
    queueHistogramTask(request, stage, result.picture.image);
    queueFocusInfoTask(request);
}

void ImageModel::handleUnreadablePicture(const std::shared_ptr<Request> &request)
{
    // Never leave the previous picture on screen under this file's name.
    if (request->reportedUnreadable || request->shownStage > 0)
        return;
    request->reportedUnreadable = true;
    clearPicture();
    m_watcher->watch(m_filePath);   // a repaired or rewritten file is read again
    reportError(Error(ImageModelErrorDomainName, 1,
                      LocalizedString("Picture cannot be read error").arg(QFileInfo(m_filePath).fileName())));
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
        const Histogram histogram = Histogram::fromImage(image);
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

void ImageModel::fileChanged()
{
    if (m_filePath.isEmpty())
        return;
    if (QFileInfo(m_filePath).isFile()) {
        // Replaced or rewritten: everything shown came from the old content.
        processImage(m_filePath, m_isFullRawPreview);
        return;
    }
    const QString path = m_filePath;
    TimeSource::singleShot(ReplacementGraceSeconds, this, [this, path] {
        if (m_filePath == path && !QFileInfo(path).isFile())
            processImage(path, m_isFullRawPreview);   // gone for good: clears the model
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
    m_image = image;
    emit imageChanged();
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
