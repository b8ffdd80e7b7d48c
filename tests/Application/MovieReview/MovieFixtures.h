#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The test movies: two seconds, 64 x 48, red for the first second and blue for the second.
namespace MovieFixtures {
QString photoJpeg();
QString h264Aac();
// The fixture named in a test's data table ("photo-jpeg" or "h264-aac").
QString byName(const QString &name);
// A copy of the first bytes of a fixture (a movie cut short) or other bytes, written under `folder`.
QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes);
// "red", "blue" or "other" for the colour in the middle of a picture.
QString colourName(const QImage &image);
} // namespace MovieFixtures
