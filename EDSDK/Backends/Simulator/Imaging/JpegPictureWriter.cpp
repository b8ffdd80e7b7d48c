#include "JpegPictureWriter.h"

#include "ExifBuilder.h"
#include "JpegEncoder.h"
#include "SceneRenderer.h"

#include <exiv2/exiv2.hpp>

QByteArray JpegPictureWriter::write(const ShotSettings &settings)
{
    const QImage picture = SceneRenderer::render(settings, QSize(settings.pictureWidth, settings.pictureHeight));
    JpegEncoder encoder;
    const QByteArray jpeg = encoder.encode(picture, 92);
    if (jpeg.isEmpty())
        return jpeg;
    return withExif(jpeg, settings);
}

QByteArray JpegPictureWriter::withExif(const QByteArray &jpeg, const ShotSettings &settings)
{
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
        image->setExifData(ExifBuilder::build(settings));
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf data = io.read(long(io.size()));
        return QByteArray(reinterpret_cast<const char *>(data.pData_), qsizetype(data.size_));
    } catch (const std::exception &e) {
        qWarning("Could not write the picture's EXIF: %s", e.what());
        return QByteArray();
    }
}
