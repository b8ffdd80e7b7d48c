#pragma once

#include "DecodeLimit.h"

#include <QImage>
#include <QString>

// The browser's thumbnail of a library picture: at most 512 pixels on the longer side, with the
// picture's orientation applied. A JPEG gives the thumbnail its camera stored in the EXIF when
// that covers the size asked for (cut to the picture's proportions), else it is scaled down from
// the full image (decoded at a reduced DCT scale); any other picture (RAW) uses the preview
// embedded in the file when there is one, else its full image. A file that cannot be read, or
// whose picture is larger than the decode limit allows at the thumbnail's scale, gives a null
// image. Thread-safe.
class LibraryThumbnail
{
public:
    static constexpr int MaximumSize = 512;
    static QImage thumbnailForFile(const QString &path, int maximumSize = MaximumSize,
                                   const DecodeLimit &limit = DecodeLimit::forThisMachine());

private:
    static constexpr int LargestExifThumbnailSide = 1024;
    static QImage thumbnailFromExif(QByteArray bytes, int maximumSize);
    static QImage thumbnailFromEncodedImage(QByteArray bytes, int maximumSize, const QString &path, const DecodeLimit &limit);
    static QImage thumbnailFromRaw(const QByteArray &fileName, int maximumSize, const QString &path, const DecodeLimit &limit);
};
