#pragma once

#include <QByteArray>

// The thumbnail a camera stores in a JPEG's EXIF (the second image directory's JPEG), found by
// walking the file's marker segments up to the EXIF one and its TIFF directories; nothing of
// the picture itself is decoded. Damaged or cut directories give no thumbnail.
class ExifThumbnail
{
public:
    struct Found
    {
        QByteArray jpeg;       // empty when the file has none
        int orientation = 1;   // the picture's EXIF orientation (1 to 8), which the thumbnail shares
    };
    static Found find(const QByteArray &file);
};
