/*
 * Builds a camera JPEG from a focused scene. The scene is converted to RGB32 and a tone curve is
 * made from the metered settings. The picture is compressed in bands on two threads, with the tone
 * applied to each band as it is read. A 160 x 120 thumbnail is made the same way, and the EXIF is
 * spliced in as an APP1 segment. The picture and thumbnail go through EncodingCache, keyed by
 * kind, scene and tone, so prepare() can encode them ahead of time and a later write() with the
 * same scene and tone only adds the EXIF.
 */
#include "JpegPictureWriter.h"

#include "EncodingCache.h"
#include "ExifBuilder.h"
#include "ExposureModel.h"
#include "JpegEncoder.h"
#include "JpegRowEncoder.h"
#include "SceneRenderer.h"
#include "ToneCurve.h"

#include <QPainter>
#include <exiv2/exiv2.hpp>

namespace {

constexpr int kQuality = 92;
// The picture is compressed in two bands at once.
constexpr int kParts = 2;
const QSize kThumbnailSize(160, 120);

// Length of the marker segment at `offset` (marker included), 0 when there is none.
qsizetype segmentLength(const QByteArray &jpeg, qsizetype offset)
{
    if (offset + 4 > jpeg.size() || uchar(jpeg[offset]) != 0xFF)
        return 0;
    // The big-endian length field counts itself but not the marker, so bytes FF E0 00 10 give 2 +
    // 16 = 18.
    return 2 + (qsizetype(uchar(jpeg[offset + 2])) << 8 | uchar(jpeg[offset + 3]));
}

} // namespace

QByteArray JpegPictureWriter::write(const ShotSettings &settings)
{
    const QSize size(settings.pictureWidth, settings.pictureHeight);
    return write(settings, SceneRenderer::focusedScene(size, SceneRenderer::blurSigma(settings, size)));
}

bool JpegPictureWriter::fits(const ShotSettings &settings, const QImage &focusedScene)
{
    return !focusedScene.isNull() && focusedScene.size() == QSize(settings.pictureWidth, settings.pictureHeight);
}

QByteArray JpegPictureWriter::write(const ShotSettings &settings, const QImage &focusedScene, EncodingCache *cache)
{
    // A null scene or one of another size makes write() return empty and prepare() do nothing.
    if (!fits(settings, focusedScene))
        return QByteArray();
    const QImage scene = focusedScene.convertToFormat(QImage::Format_RGB32);
    const ToneCurve tone(ExposureModel::metered(settings));
    const QByteArray jpeg = encodePicture(scene, tone, cache);
    // A failed encoding is returned as it is, with no EXIF added.
    if (jpeg.isEmpty())
        return jpeg;
    return withExif(jpeg, settings, keptThumbnail(scene, tone, cache));
}

void JpegPictureWriter::prepare(const ShotSettings &settings, const QImage &focusedScene, EncodingCache &cache)
{
    if (!fits(settings, focusedScene))
        return;
    const QImage scene = focusedScene.convertToFormat(QImage::Format_RGB32);
    const ToneCurve tone(ExposureModel::metered(settings));
    // The results are discarded: only the cache entries matter, and they carry the same keys
    // write() looks up.
    encodePicture(scene, tone, &cache);
    keptThumbnail(scene, tone, &cache);
}

QByteArray JpegPictureWriter::keptThumbnail(const QImage &scene, const ToneCurve &tone, EncodingCache *cache)
{
    const auto thumbnail = [&] { return exifThumbnail(scene, tone); };
    return cache ? cache->bytes(EncodingCache::key("thumbnail", scene, tone), thumbnail) : thumbnail();
}

QByteArray JpegPictureWriter::encodePicture(const QImage &focusedScene, const ToneCurve &tone, EncodingCache *cache)
{
    // The row source below reads raw scanlines as BGRX, which holds only for RGB32.
    const QImage scene = focusedScene.convertToFormat(QImage::Format_RGB32);
    const auto encode = [&] {
        return JpegRowEncoder::encode(scene.width(), scene.height(), kQuality,
                                      [&](int first, int count, uchar *rows, int bytesPerLine) {
            // Runs on both encoding threads at once; each call reads only the scene's rows [first,
            // first + count) and writes only into its own band.
            tone.apply(scene.constScanLine(first), int(scene.bytesPerLine()), rows, bytesPerLine, scene.width(), count);
        }, kParts);
    };
    return cache ? cache->bytes(EncodingCache::key("picture", scene, tone), encode) : encode();
}

// The thumbnail a Canon body stores in the EXIF: 160 x 120, a 3:2 picture between black bands.
QByteArray JpegPictureWriter::exifThumbnail(const QImage &scene, const ToneCurve &tone)
{
    // By Qt's integer arithmetic a 6000 x 4000 scene scales to 160 x 106 and is drawn 7 rows down.
    // The tone is applied after scaling, to the small image.
    QImage small = scene.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    tone.apply(small, small);
    QImage thumbnail(kThumbnailSize, QImage::Format_RGB32);
    thumbnail.fill(Qt::black);
    QPainter(&thumbnail).drawImage(QPoint((kThumbnailSize.width() - small.width()) / 2,
                                          (kThumbnailSize.height() - small.height()) / 2), small);
    // A fresh encoder for each thumbnail, so no encoder is shared between threads.
    JpegEncoder encoder;
    return encoder.encode(thumbnail, kQuality);
}

// The EXIF goes in as an APP1 segment after the start of image and the encoder's JFIF segment,
// where exiv2 puts it; the picture's bytes are copied once and never parsed.
QByteArray JpegPictureWriter::withExif(const QByteArray &jpeg, const ShotSettings &settings, const QByteArray &thumbnail)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return QByteArray();
    Exiv2::Blob tiff;
    try {
        Exiv2::ExifData exif = ExifBuilder::build(settings);
        if (!thumbnail.isEmpty())
            Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(thumbnail.constData()),
                                                     size_t(thumbnail.size()));
        // exiv2 reports failures by throwing, which ends in an empty result.
        Exiv2::ExifParser::encode(tiff, Exiv2::littleEndian, exif);
    } catch (const std::exception &e) {
        qWarning("Could not write the picture's EXIF: %s", e.what());
        return QByteArray();
    }
    // sizeof counts the literal's implicit terminator, so subtracting one leaves the six bytes
    // "Exif" and two zeros.
    static const char kExifHeader[] = "Exif\0\0";
    const qsizetype payload = qsizetype(sizeof kExifHeader - 1 + tiff.size());
    // The 16-bit length field counts itself, so the payload plus 2 must fit in 0xFFFF.
    if (tiff.empty() || payload + 2 > 0xFFFF) {
        qWarning("Could not write the picture's EXIF: %zu bytes do not fit in a JPEG segment", tiff.size());
        return QByteArray();
    }
    qsizetype insertAt = 2;
    // The EXIF goes after a JFIF APP0 segment at offset 2; with none there, it goes straight after
    // the start of image.
    if (jpeg.mid(2, 2) == "\xFF\xE0" && jpeg.mid(6, 5) == QByteArray("JFIF\0", 5))
        insertAt += segmentLength(jpeg, 2);

    QByteArray file;
    file.reserve(jpeg.size() + payload + 4);
    file.append(jpeg.constData(), insertAt);
    file.append(char(0xFF)).append(char(0xE1));
    file.append(char((payload + 2) >> 8)).append(char((payload + 2) & 0xFF));
    file.append(kExifHeader, sizeof kExifHeader - 1);
    file.append(reinterpret_cast<const char *>(tiff.data()), qsizetype(tiff.size()));
    // The rest of the encoder's output follows unchanged.
    file.append(jpeg.constData() + insertAt, jpeg.size() - insertAt);
    return file;
}
