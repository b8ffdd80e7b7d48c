#pragma once

#include "Error.h"
#include "Histogram.h"
#include "PictureDecoder.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QThreadPool>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>

class MutableMetaData;
Q_MOC_INCLUDE("MutableMetaData.h")
class SingleFileWatcher;

// Posted on the main thread when the picture cannot be read or its focus information cannot
// be read; sender: the image model, userInfo: "errorObject" (the Error) and "imageFilePath".
extern const QString ImageModelErrorNotificationString;
extern const QString ImageModelErrorNotificationDictionaryKeyString;
extern const QString ImageModelNotificationFilePathKey;
extern const QString ImageModelErrorDomainName;

// The one picture under review. Given a file it produces, in the background and in stages, a
// quick preview (a JPEG decoded at a reduced scale, a RAW file's embedded preview) and then the
// full-size picture: a JPEG's own, a RAW file's embedded preview at its own size, or, when asked
// and the embedded preview is smaller than 85 % of the picture, the developed RAW data; each
// with the picture's focus information and histogram; the metadata and file size are read when
// the picture is chosen and when its file changes. The full-size pass starts once the quick one
// has ended. The two files of a RAW + JPEG shot are one picture: chosen one after the other (as
// the camera sends them), the second takes the first one's quick preview as its own. Results of
// a picture the user has left are dropped; the file is watched and processed again when it changes.
// Properties change on the main thread only.
class ImageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(QSizeF imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(MutableMetaData *metaData READ metaData NOTIFY metaDataChanged)
    Q_PROPERTY(QVariant fileSize READ fileSize NOTIFY fileSizeChanged)
    Q_PROPERTY(QByteArray focusInfoData READ focusInfoData NOTIFY focusInfoDataChanged)
    Q_PROPERTY(Histogram histogram READ histogram NOTIFY histogramChanged)
    Q_PROPERTY(QPointF hotSpotPoint READ hotSpotPoint WRITE setHotSpotPoint NOTIFY hotSpotPointChanged)
    Q_PROPERTY(QColor hotSpotColor READ hotSpotColor NOTIFY hotSpotColorChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(bool isLowQualityPreview READ isLowQualityPreview NOTIFY isLowQualityPreviewChanged)
    Q_PROPERTY(Error error READ error NOTIFY errorChanged)

public:
    static constexpr int JpegPreviewSide = 1024;
    static constexpr int RawPreviewSide = 1600;

    explicit ImageModel(QObject *parent = nullptr);
    ~ImageModel() override;

    // Shows the picture at `path` (an empty path, a missing file or a name that was not read
    // as text clears the model); `isFullRawPreview` asks for a full-size picture of a RAW file.
    // The picture's metadata is read at once, the pictures in the background.
    void processImage(const QString &path, bool isFullRawPreview);
    // The pointer over the preview, in preview pixels from the top-left corner; samples
    // `hotSpotColor`. (-1, -1) is outside.
    void setHotSpotPoint(QPointF point);

    QString filePath() const { return m_filePath; }
    QImage image() const { return m_image; }
    QSizeF imageSize() const { return m_imageSize; }
    MutableMetaData *metaData() const { return m_metaData; }
    QVariant fileSize() const { return m_fileSize; }
    QByteArray focusInfoData() const { return m_focusInfoData; }   // empty until known
    Histogram histogram() const { return m_histogram; }
    QPointF hotSpotPoint() const { return m_hotSpotPoint; }
    QColor hotSpotColor() const { return m_hotSpotColor; }            // invalid outside the picture
    bool isProcessing() const { return m_isProcessing; }
    bool isLowQualityPreview() const { return m_isLowQualityPreview; }
    Error error() const { return m_error; }                           // the last one; null when none

signals:
    void filePathChanged();
    void imageChanged();
    void imageSizeChanged();
    void metaDataChanged();
    void fileSizeChanged();
    void focusInfoDataChanged();
    void histogramChanged();
    void hotSpotPointChanged();
    void hotSpotColorChanged();
    void isProcessingChanged();
    void isLowQualityPreviewChanged();
    void errorChanged();

private:
    struct Request;
    struct DecodePass;

    // Cancels the current request and the one standing in for it, all but `standIn`'s quick pass.
    void cancelRequest(const std::shared_ptr<Request> &standIn);
    void queueTask(int priority, std::function<void()> work);
    void queueTask(QThreadPool *pool, int priority, std::function<void()> work);
    void queueDecode(const std::shared_ptr<Request> &request, QList<DecodePass> passes);
    void handlePreviewResult(const std::shared_ptr<Request> &request, int stage, const PictureDecoder::Result &result);
    void handleUnreadablePicture(const std::shared_ptr<Request> &request, const QString &refusal);
    void queueFocusInfoTask(const std::shared_ptr<Request> &request);
    void queueHistogramTask(const std::shared_ptr<Request> &request, int stage, const QImage &image);
    bool isCurrent(const std::shared_ptr<Request> &request) const;
    void loadMetaData();
    void clearPicture();
    void sampleHotSpotColor();
    void rescaleHotSpotPoint(QSize from, QSize to);
    void reportError(const Error &error);
    void fileChanged(const QString &path);

    void setFilePath(const QString &path);
    void setImage(const QImage &image);
    void setImageSize(QSizeF size);
    void setMetaData(MutableMetaData *metaData);
    void setFileSize(const QVariant &size);
    void setFocusInfoData(const QByteArray &data);
    void setHistogram(const Histogram &histogram);
    void setHotSpotColor(const QColor &color);
    void setIsLowQualityPreview(bool value);
    void setError(const Error &error);

    QString m_filePath;
    QImage m_image;
    QSizeF m_imageSize;
    MutableMetaData *m_metaData = nullptr;
    QVariant m_fileSize;
    QByteArray m_focusInfoData;
    Histogram m_histogram;
    QPointF m_hotSpotPoint{-1, -1};
    QColor m_hotSpotColor;
    bool m_isProcessing = false;
    bool m_isLowQualityPreview = false;
    bool m_isFullRawPreview = false;
    bool m_reprocessScheduled = false;
    bool m_fileChanged = false;   // the file changed on disk since its metadata was read
    Error m_error;

    std::shared_ptr<Request> m_request;
    std::shared_ptr<std::atomic<int>> m_taskCount = std::make_shared<std::atomic<int>>(0);
    SingleFileWatcher *m_watcher = nullptr;
    QThreadPool m_pool;
    QThreadPool m_fullSizePool;
};
