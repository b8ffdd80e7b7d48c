/*
 * Shows and edits the star rating of one picture through the file's shared RatingWriteQueue. While
 * a rating waits or is being written, that rating is shown instead of the stored one. The factory
 * fills the object from the file before it marks it initialized, so ratings set while the file is
 * read are not written back.
 */
#include "MutableMetaData.h"

#include "RatingWriteQueue.h"

MutableMetaData::MutableMetaData(const QString &path, QObject *parent)
    : MetaData(parent)
    , m_imageFilePath(path)
    , m_queue(RatingWriteQueue::forFile(path))
{
    connect(m_queue.get(), &RatingWriteQueue::pendingRatingChanged, this, &MutableMetaData::iptcStarRatingChanged);
    connect(m_queue.get(), &RatingWriteQueue::isSavingChanged, this, &MutableMetaData::isSavingChanged);
    connect(m_queue.get(), &RatingWriteQueue::writeFinished, this, [this](int, const Error &error) {
        // A failed write leaves the file as it was: show the rating it still holds.
        if (!error.isNull() && !m_queue->pendingRating())
            MetaData::setIptcStarRating(ratingInFile(m_imageFilePath));
    });
}

MutableMetaData *MutableMetaData::mutableMetaDataForImage(const QString &path, QObject *parent)
{
    auto *metaData = new MutableMetaData(path, parent);
    metaData->retriveInfoForImage(path);
    // Set only after the file is read: setIptcStarRating then starts queueing writes.
    metaData->m_initialized = true;
    emit metaData->isInitializedChanged();
    return metaData;
}

bool MutableMetaData::isSaving() const
{
    return m_queue->isSaving();
}

QVariant MutableMetaData::iptcStarRating() const
{
    if (const std::optional<int> pending = m_queue->pendingRating())
        return *pending;
    return MetaData::iptcStarRating();
}

void MutableMetaData::setIptcStarRating(const QVariant &rating)
{
    // Compared as numbers, so an unchanged value makes no write: a current 3 and a new 3.0 queue
    // nothing. With no current rating, any valid one is queued.
    if (m_initialized && rating.isValid() && (!iptcStarRating().isValid() || rating.toDouble() != iptcStarRating().toDouble()))
        m_queue->setRating(rating.toInt());
    MetaData::setIptcStarRating(rating);
}
