/*
 * Helpers shared by the movie tests: locating the two fixture movies, writing any bytes as a file,
 * and naming the colour at the centre of a frame.
 */
#include "MovieFixtures.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace MovieFixtures {

QString photoJpeg()
{
    // QFINDTESTDATA looks near the test's source and binary and gives an empty string when the
    // file is not found.
    return QFINDTESTDATA("fixtures/red-blue-photojpeg.mov");
}

QString h264Aac()
{
    return QFINDTESTDATA("fixtures/red-blue-h264-aac.mov");
}

QString byName(const QString &name)
{
    // Any name other than "photo-jpeg" gives the H.264 fixture.
    return name == QLatin1String("photo-jpeg") ? photoJpeg() : h264Aac();
}

QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // An empty path reports a failed open or a short write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString colourName(const QImage &image)
{
    if (image.isNull())
        return QStringLiteral("none");
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    // Loose bounds let slightly shifted, compressed colours still count as red or blue.
    if (c.red() > 180 && c.green() < 70 && c.blue() < 70)
        return QStringLiteral("red");
    if (c.blue() > 180 && c.red() < 70 && c.green() < 70)
        return QStringLiteral("blue");
    return QStringLiteral("other");
}

} // namespace MovieFixtures
