#pragma once

#include "Simulator/Imaging/Cr2PictureWriter.h"
#include "Simulator/Imaging/ShotSettings.h"

#include <QColor>
#include <QString>

// Picture files for the tests, written by the simulated camera's own writers at a small size.
namespace PictureFixtures {

ShotSettings smallShot(int width = 1200, int height = 800);
// Writes the simulated camera's JPEG or CR2 (by the name's extension) of `shot` to `path`.
bool writePicture(const QString &path, const ShotSettings &shot = smallShot(),
                  Cr2PictureWriter::EmbeddedPreview preview = Cr2PictureWriter::EmbeddedPreview::FullSize);
// A plain JPEG without any metadata: its top half `top`, its bottom half `bottom`.
bool writePlainJpeg(const QString &path, QSize size, QColor top, QColor bottom);
// The file with every Canon maker-note entry taken out (no focus information left).
bool removeMakerNote(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace PictureFixtures
