/*
 * Writes the picture files the model tests read: simulated-camera JPEG or CR2 bytes chosen by the
 * name's extension, plain two-colour JPEGs painted into a QImage, or given raw bytes.
 * removeMakerNote instead edits an existing file's Exif in place through Exiv2.
 */
#include "PictureFixtures.h"

#include "Simulator/Imaging/JpegEncoder.h"
#include "Simulator/Imaging/JpegPictureWriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <exiv2/exiv2.hpp>

namespace PictureFixtures {

ShotSettings smallShot(int width, int height)
{
    ShotSettings shot;
    shot.pictureWidth = width;
    shot.pictureHeight = height;
    // A fixed capture time keeps the written metadata the same on every run.
    shot.dateTaken = QDateTime(QDate(2014, 3, 7), QTime(18, 30, 5));
    return shot;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writePicture(const QString &path, const ShotSettings &shot, Cr2PictureWriter::EmbeddedPreview preview)
{
    const bool raw = path.endsWith(QLatin1String(".cr2"), Qt::CaseInsensitive);
    const QByteArray bytes = raw ? Cr2PictureWriter::write(shot, preview) : JpegPictureWriter::write(shot);
    return !bytes.isEmpty() && writeBytes(path, bytes);
}

bool writePlainJpeg(const QString &path, QSize size, QColor top, QColor bottom)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width(), size.height() / 2, top);
    // The bottom band takes the remainder, so odd heights are covered: 101 rows give 50 top and 51
    // bottom.
    painter.fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2, bottom);
    painter.end();
    JpegEncoder encoder;
    return writeBytes(path, encoder.encode(image, 95));
}

bool removeMakerNote(const QString &path)
{
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        for (auto it = exif.begin(); it != exif.end();)
            it = (it->groupName() == "Canon" || it->key() == "Exif.Photo.MakerNote") ? exif.erase(it) : std::next(it);
        image->setExifData(exif);
        image->writeMetadata();
        return true;
    } catch (const std::exception &) {
        // Any std::exception thrown while opening, reading or writing the file becomes false.
        return false;
    }
}

} // namespace PictureFixtures
