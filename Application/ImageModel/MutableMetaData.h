#pragma once

#include "MetaData.h"

#include <memory>

class RatingWriteQueue;

// The metadata of the picture under review, with the star rating editable: a changed rating is
// handed to the file's write queue, and until the file holds it the rating shown is the one
// waiting to be written. Main thread only.
class MutableMetaData : public MetaData
{
    Q_OBJECT
    Q_PROPERTY(QString imageFilePath READ imageFilePath CONSTANT)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY isInitializedChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QVariant iptcStarRating READ iptcStarRating WRITE setIptcStarRating NOTIFY iptcStarRatingChanged)

public:
    // A new object for the file at `path`, filled from the file.
    static MutableMetaData *mutableMetaDataForImage(const QString &path, QObject *parent = nullptr);

    QString imageFilePath() const { return m_imageFilePath; }
    bool isInitialized() const { return m_initialized; }
    bool isSaving() const;

    QVariant iptcStarRating() const override;
    // A rating that differs from the current one is written into the file; changes made before
    // the object is filled are not.
    void setIptcStarRating(const QVariant &rating) override;

signals:
    void isInitializedChanged();
    void isSavingChanged();

private:
    MutableMetaData(const QString &path, QObject *parent);

    QString m_imageFilePath;
    bool m_initialized = false;
    std::shared_ptr<RatingWriteQueue> m_queue;
};
