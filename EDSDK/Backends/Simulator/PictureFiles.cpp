/*
 * Maps a shot to the files the simulated camera writes: which kinds an image-quality code asks
 * for, their names and object formats, and their bytes. render() takes the focused scene from
 * SceneCache, painting it when needed, and passes it with the EncodingCache to the CR2 or JPEG
 * writer. prepare() does the same encoding ahead of time, but only from a scene the cache already
 * keeps, so a later render() of that shot can take the compressed data from the cache.
 */
#include "PictureFiles.h"

#include "Imaging/Cr2PictureWriter.h"
#include "Imaging/EncodingCache.h"
#include "Imaging/JpegPictureWriter.h"
#include "Imaging/SceneCache.h"

namespace {
// The picture format bytes of an image-quality code: a raw format, or a JPEG one.
bool isRawFormat(int byte)
{
    return (byte & 0xF0) == 0x60 || byte == 0x24 || byte == 0x2F;
}

bool isJpegFormat(int byte)
{
    return (byte & 0xF0) == 0x10;
}
} // namespace

QList<PictureFiles::Kind> PictureFiles::filesForQuality(EdsInt32 imageQuality)
{
    // The code carries one format byte in bits 16..23 and another in bits 0..7. Only the first can
    // ask for a raw file, while either can ask for a JPEG, so a raw first byte with a JPEG second
    // byte yields Raw, then Jpeg.
    const int first = (imageQuality >> 16) & 0xFF;
    const int second = imageQuality & 0xFF;
    QList<Kind> files;
    if (isRawFormat(first))
        files << Kind::Raw;
    if (isJpegFormat(first) || isJpegFormat(second))
        files << Kind::Jpeg;
    if (files.isEmpty())
        files << Kind::Jpeg; // an unknown code: the camera still writes a picture
    return files;
}

QString PictureFiles::fileName(int fileNumber, Kind kind)
{
    // Numbers are zero-padded to four digits, so 7 gives IMG_0007.JPG; larger numbers keep all
    // their digits.
    return QStringLiteral("IMG_%1.%2")
        .arg(fileNumber, 4, 10, QLatin1Char('0'))
        .arg(kind == Kind::Raw ? QStringLiteral("CR2") : QStringLiteral("JPG"));
}

EdsUInt32 PictureFiles::objectFormat(Kind kind)
{
    return kind == Kind::Raw ? 0xB103 : 0x3801; // CR2, EXIF/JPEG
}

QByteArray PictureFiles::render(const ShotSettings &settings, Kind kind, SceneCache &scenes, EncodingCache &encodings)
{
    if (kind == Kind::Raw) {
        // Raw files use the CR2 writer's own picture size rather than pictureWidth ×
        // pictureHeight, and an empty size yields an empty file without painting a scene.
        const QSize size = Cr2PictureWriter::pictureSize(settings);
        return size.isEmpty() ? QByteArray()
                              : Cr2PictureWriter::write(settings, scenes.scene(settings, size),
                                                        Cr2PictureWriter::EmbeddedPreview::FullSize, &encodings);
    }
    return JpegPictureWriter::write(settings, scenes.scene(settings, QSize(settings.pictureWidth, settings.pictureHeight)),
                                    &encodings);
}

bool PictureFiles::prepare(const ShotSettings &settings, Kind kind, const SceneCache &scenes, EncodingCache &encodings)
{
    const bool raw = kind == Kind::Raw;
    const QSize size = raw ? Cr2PictureWriter::pictureSize(settings) : QSize(settings.pictureWidth, settings.pictureHeight);
    // keptScene() is used so that prepare() never paints; an empty size and a scene missing from
    // the cache both end in false.
    const QImage scene = size.isEmpty() ? QImage() : scenes.keptScene(settings, size);
    if (scene.isNull())
        return false;
    if (raw)
        Cr2PictureWriter::prepare(settings, scene, encodings);
    else
        JpegPictureWriter::prepare(settings, scene, encodings);
    return true;
}
