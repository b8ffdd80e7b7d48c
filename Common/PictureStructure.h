#pragma once

#include <QByteArray>
#include <QString>

// Whether a picture file holds all of its parts, judged from its structure alone (for a file
// whose announced size is not known): a JPEG reaches its end marker through its segments and
// scan data; a TIFF-based file (CR2) has every IFD, every value, strip, tile and embedded JPEG
// inside the file; an ISO media file (CR3, MOV, MP4) is filled exactly by its boxes. Any other
// file, and one that cannot be read, is not shown to be whole.
class PictureStructure
{
public:
    static bool isWhole(const QString &path);
    static bool isWhole(const QByteArray &bytes);

private:
    static bool isWholeJpeg(const QByteArray &bytes);
    static bool isWholeTiff(const QByteArray &bytes);
    static bool isWholeIsoMedia(const QByteArray &bytes);
};
