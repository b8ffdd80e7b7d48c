#include "LibraryThumbnail.h"

#include "DecodeLimit.h"
#include "ExifThumbnail.h"
#include "JpegHeader.h"
#include "PictureFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTransform>

#include <libraw/libraw.h>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcThumbnail, "korvelle.library.thumbnail")

void logRefusal(const QString &path, const QString &reason)
{
    qCInfo(lcThumbnail).noquote() << QStringLiteral("No thumbnail for %1: %2").arg(path, reason);
}

// A reader of `bytes` held to the decode limit: a JPEG whose header declares more than the
// limit allows at the thumbnail's scale is refused before the decoder sees it, and any other
// picture the reader recognises may not allocate more than the largest decoded picture.
bool prepareReader(QImageReader *reader, const QByteArray &bytes, int maximumSize, const QString &path,
                   const DecodeLimit &limit)
{
    reader->setAllocationLimit(limit.maximumPictureMegabytes());
    if (PictureFile::containerOf(bytes) != PictureFile::Container::Jpeg)
        return true;
    const JpegHeader header = JpegHeader::parse(bytes);
    if (!header.isValid()) {
        logRefusal(path, QStringLiteral("no JPEG frame header"));
        return false;
    }
    const QSize declared = header.size();
    // The reader decodes at the smallest of the scales 1/8, 1/4, 1/2 and 1 that still gives at
    // least the thumbnail's size.
    const int longer = qMax(declared.width(), declared.height());
    int numerator = 1;
    while (numerator < 8 && (longer * numerator + 7) / 8 < maximumSize)
        numerator *= 2;
    const DecodeLimit::JpegPlan plan = limit.planJpeg(declared, header.components(), header.isMultiScan(), numerator);
    if (plan.isRefused() || plan.scaleNumerator < numerator) {
        logRefusal(path, plan.isRefused() ? plan.refusal
                                          : QStringLiteral("it declares %1 × %2 pixels, too many at the scale thumbnails are read at")
                                                .arg(declared.width())
                                                .arg(declared.height()));
        return false;
    }
    return true;
}

QImage fitInto(QImage image, int maximumSize)
{
    if (image.isNull() || (image.width() <= maximumSize && image.height() <= maximumSize))
        return image;
    return image.scaled(maximumSize, maximumSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// LibRaw's flip code (0 none, 3 half turn, 5 quarter turn anticlockwise, 6 quarter turn clockwise).
QImage applyRawFlip(const QImage &image, int flip)
{
    QTransform transform;
    switch (flip) {
    case 3: transform.rotate(180); break;
    case 5: transform.rotate(-90); break;
    case 6: transform.rotate(90); break;
    default: return image;
    }
    return image.transformed(transform);
}

// The EXIF orientation (1 to 8) applied, as QImageReader's automatic transform does.
QImage applyExifOrientation(const QImage &image, int orientation)
{
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.transformed(QTransform().rotate(180));
    case 4: return image.mirrored(false, true);
    case 5: return image.mirrored(false, true).transformed(quarter);
    case 6: return image.transformed(quarter);
    case 7: return image.mirrored(true, false).transformed(quarter);
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
    }
}

} // namespace

QImage LibraryThumbnail::thumbnailForFile(const QString &path, int maximumSize, const DecodeLimit &limit)
{
    // Opened without waiting: a FIFO or a device named like a picture has no thumbnail.
    PictureFile file(path);
    if (!file.isOpen())
        return {};
    if (QFileInfo(path).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) {
        // Decoded from a private copy, which another program cutting the file short cannot change.
        QByteArray bytes = file.readAll();
        const QImage fromExif = thumbnailFromExif(bytes, maximumSize);
        if (!fromExif.isNull())
            return fromExif;
        return thumbnailFromEncodedImage(bytes, maximumSize, path, limit);
    }
    return thumbnailFromRaw(file.descriptorPath(), maximumSize, path, limit);
}

QImage LibraryThumbnail::thumbnailFromExif(QByteArray bytes, int maximumSize)
{
    ExifThumbnail::Found found = ExifThumbnail::find(bytes);
    if (found.jpeg.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader pictureReader(&buffer);
    const QSize picture = pictureReader.size();   // read from the header: nothing is decoded
    // A stored thumbnail is small (160 x 120 on Canon bodies); one that says otherwise is not
    // decoded, whatever its few bytes claim.
    QBuffer thumbnailBuffer(&found.jpeg);
    thumbnailBuffer.open(QIODevice::ReadOnly);
    QImageReader thumbnailReader(&thumbnailBuffer, "JPEG");
    const QSize stored = thumbnailReader.size();
    if (!picture.isValid() || !stored.isValid() || stored.width() > LargestExifThumbnailSide
        || stored.height() > LargestExifThumbnailSide)
        return {};
    QImage thumbnail = thumbnailReader.read();
    if (thumbnail.isNull())
        return {};
    // A camera pads the thumbnail of a 3:2 picture to 4:3 with black bands: cut them off.
    const QSize inside = picture.scaled(thumbnail.size(), Qt::KeepAspectRatio);
    thumbnail = thumbnail.copy(QRect(QPoint((thumbnail.width() - inside.width()) / 2,
                                            (thumbnail.height() - inside.height()) / 2), inside));
    if (std::max(thumbnail.width(), thumbnail.height()) < std::min(maximumSize, std::max(picture.width(), picture.height())))
        return {};
    return applyExifOrientation(fitInto(thumbnail, maximumSize), found.orientation);
}

QImage LibraryThumbnail::thumbnailFromEncodedImage(QByteArray bytes, int maximumSize, const QString &path,
                                                   const DecodeLimit &limit)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!prepareReader(&reader, bytes, maximumSize, path, limit))
        return {};
    reader.setAutoTransform(true);   // EXIF orientation
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maximumSize || size.height() > maximumSize)) {
        // Decoding at the reduced size lets the JPEG decoder skip most of the work; the size
        // is that of the stored image, before the orientation is applied.
        reader.setScaledSize(size.scaled(maximumSize, maximumSize, Qt::KeepAspectRatio));
    }
    return fitInto(reader.read(), maximumSize);
}

QImage LibraryThumbnail::thumbnailFromRaw(const QByteArray &fileName, int maximumSize, const QString &path,
                                          const DecodeLimit &limit)
{
    auto raw = std::make_unique<LibRaw>();
    raw->imgdata.params.max_raw_memory_mb = unsigned(limit.maximumWorkingMegabytes());
    if (raw->open_file(fileName.constData()) != LIBRAW_SUCCESS)
        return {};
    const int flip = raw->imgdata.sizes.flip;

    if (raw->unpack_thumb() == LIBRAW_SUCCESS) {
        int error = 0;
        libraw_processed_image_t *thumb = raw->dcraw_make_mem_thumb(&error);
        QImage image;
        if (thumb && thumb->type == LIBRAW_IMAGE_JPEG) {
            QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(thumb->data), thumb->data_size);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            if (prepareReader(&reader, bytes, maximumSize, path, limit)) {
                reader.setAutoTransform(false);   // the raw file's orientation applies, below
                const QSize size = reader.size();
                if (size.isValid())
                    reader.setScaledSize(size.scaled(maximumSize, maximumSize, Qt::KeepAspectRatio).boundedTo(size));
                image = reader.read();
            }
        } else if (thumb && thumb->type == LIBRAW_IMAGE_BITMAP && thumb->colors == 3 && thumb->bits == 8) {
            const QString refusal = limit.refusalForBitmap(QSize(thumb->width, thumb->height));
            if (refusal.isEmpty())
                image = QImage(thumb->data, thumb->width, thumb->height, thumb->width * 3, QImage::Format_RGB888).copy();
            else
                logRefusal(path, refusal);
        }
        LibRaw::dcraw_clear_mem(thumb);
        if (!image.isNull())
            return applyRawFlip(fitInto(image, maximumSize), flip);
    }

    // No usable embedded preview: develop the raw data at half size, if even that is within the limit.
    const DecodeLimit::RawPlan plan = limit.planRaw(QSize(raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height));
    if (plan.refused) {
        logRefusal(path, plan.refusal);
        return {};
    }
    raw->imgdata.params.half_size = 1;
    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
        return {};
    int error = 0;
    libraw_processed_image_t *developed = raw->dcraw_make_mem_image(&error);
    if (!developed)
        return {};
    QImage image(developed->data, developed->width, developed->height, developed->width * 3, QImage::Format_RGB888);
    image = fitInto(image.copy(), maximumSize);   // dcraw_make_mem_image already applied the flip
    LibRaw::dcraw_clear_mem(developed);
    return image;
}
