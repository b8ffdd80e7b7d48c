#include "Cr2PictureWriter.h"

#include "ExifBuilder.h"
#include "JpegEncoder.h"
#include "LosslessJpegEncoder.h"
#include "SceneRenderer.h"
#include "TiffDirectory.h"

#include <QtEndian>
#include <array>
#include <cmath>

// File layout: header, IFD0 (the full-size preview), the EXIF directory, the Canon maker note,
// the raw directory, then the preview JPEG and the lossless-JPEG sensor data. IFD0 chains to the
// raw directory, whose offset the CR2 header repeats.
namespace {

constexpr int kHeaderSize = 16;
constexpr int kRawBits = 14;
constexpr int kRawComponents = 2;
// Linear scene white lands a little below the sensor's clipping point.
constexpr double kSceneWhite = 12000.0;
// A Canon sensor's red and blue sites collect less daylight than its green ones.
constexpr double kDaylightMultipliers[3] = {2.2, 1.0, 1.3};

// sRGB value to linear sensor value, per colour site (red, green, blue).
const std::array<std::array<uint16_t, 256>, 3> &sensorTables()
{
    static const auto tables = [] {
        std::array<std::array<uint16_t, 256>, 3> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            for (int c = 0; c < 3; ++c)
                t[c][i] = uint16_t(std::lround(linear * kSceneWhite / kDaylightMultipliers[c]));
        }
        return t;
    }();
    return tables;
}

// The picture as an RGGB mosaic, written slice after slice (each slice top to bottom), as Canon
// bodies feed their lossless encoder. `slices` is {number of full slices, slice width, last width}.
std::vector<uint16_t> mosaicInSlices(const QImage &picture, const std::array<uint16_t, 3> &slices)
{
    const auto &sensor = sensorTables();
    const int width = picture.width();
    const int height = picture.height();
    std::vector<uint16_t> stream;
    stream.reserve(size_t(width) * size_t(height));
    for (int slice = 0; slice <= slices[0]; ++slice) {
        const int first = slice * slices[1];
        const int sliceWidth = slice < slices[0] ? slices[1] : slices[2];
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = first; x < first + sliceWidth; ++x) {
                const QRgb px = line[x];
                const bool evenRow = (y & 1) == 0;
                const bool evenColumn = (x & 1) == 0;
                if (evenRow && evenColumn)
                    stream.push_back(sensor[0][qRed(px)]);
                else if (!evenRow && !evenColumn)
                    stream.push_back(sensor[2][qBlue(px)]);
                else
                    stream.push_back(sensor[1][qGreen(px)]);
            }
        }
    }
    return stream;
}

std::array<uint16_t, 3> slicesFor(int width)
{
    // Two slices of a third of the width (kept even), the rest in the last one.
    const int slice = (width / 3) & ~1;
    return {2, uint16_t(slice), uint16_t(width - 2 * slice)};
}

} // namespace

QByteArray Cr2PictureWriter::write(const ShotSettings &settings, EmbeddedPreview embedded)
{
    const int width = settings.pictureWidth & ~1;
    const int height = settings.pictureHeight & ~1;
    if (width < 6 || height < 2 || width > 65534 || height > 65535)
        return QByteArray();
    const QImage picture = SceneRenderer::render(settings, QSize(width, height));
    JpegEncoder encoder;
    const QByteArray preview = embedded == EmbeddedPreview::None ? QByteArray()
                             : encoder.encode(embedded == EmbeddedPreview::HalfSize ? picture.scaled(width / 2, height / 2) : picture, 90);
    const std::array<uint16_t, 3> slices = slicesFor(width);
    const QByteArray sensor = LosslessJpegEncoder::encode(mosaicInSlices(picture, slices), width / kRawComponents,
                                                          height, kRawComponents, kRawBits);
    if ((preview.isEmpty() && embedded != EmbeddedPreview::None) || sensor.isEmpty())
        return QByteArray();

    ShotSettings shot = settings;
    shot.pictureWidth = width;
    shot.pictureHeight = height;
    const Exiv2::ExifData exif = ExifBuilder::build(shot);

    TiffDirectory ifd0, exifIfd, makerNote, rawIfd;
    makerNote.addGroup(exif, "Canon");
    exifIfd.addGroup(exif, "Photo");
    ifd0.addGroup(exif, "Image");
    const QSize previewSize = embedded == EmbeddedPreview::HalfSize ? QSize(width / 2, height / 2) : QSize(width, height);
    ifd0.addLong(0x0100, uint32_t(previewSize.width()));
    ifd0.addLong(0x0101, uint32_t(previewSize.height()));
    ifd0.addShorts(0x0102, {8, 8, 8});
    ifd0.addShorts(0x0103, {6});
    rawIfd.addShorts(0x0103, {6});
    rawIfd.addShorts(0xC640, {slices[0], slices[1], slices[2]});

    // Offsets and sizes are fixed-size values, so every directory's size is known before the
    // offsets are filled in.
    if (!preview.isEmpty()) {
        ifd0.addLong(0x0111, 0);
        ifd0.addLong(0x0117, uint32_t(preview.size()));
    }
    ifd0.addLong(0x8769, 0);
    exifIfd.addExternal(0x927C, TiffDirectory::Undefined, makerNote.size(), 0);
    rawIfd.addLong(0x0111, 0);
    rawIfd.addLong(0x0117, uint32_t(sensor.size()));

    const uint32_t ifd0Offset = kHeaderSize;
    const uint32_t exifOffset = ifd0Offset + ifd0.size();
    const uint32_t makerNoteOffset = exifOffset + exifIfd.size();
    const uint32_t rawIfdOffset = makerNoteOffset + makerNote.size();
    const uint32_t previewOffset = rawIfdOffset + rawIfd.size();
    const uint32_t sensorOffset = previewOffset + uint32_t(preview.size() + (preview.size() & 1));
    if (!preview.isEmpty())
        ifd0.addLong(0x0111, previewOffset);
    ifd0.addLong(0x8769, exifOffset);
    exifIfd.addExternal(0x927C, TiffDirectory::Undefined, makerNote.size(), makerNoteOffset);
    rawIfd.addLong(0x0111, sensorOffset);

    QByteArray file;
    file.reserve(qsizetype(sensorOffset) + sensor.size());
    file.append("II*\0", 4);
    char word[4];
    qToLittleEndian(ifd0Offset, word);
    file.append(word, 4);
    file.append("CR\x02\0", 4);
    qToLittleEndian(rawIfdOffset, word);
    file.append(word, 4);
    file.append(ifd0.serialize(ifd0Offset, rawIfdOffset));
    file.append(exifIfd.serialize(exifOffset, 0));
    file.append(makerNote.serialize(makerNoteOffset, 0));
    file.append(rawIfd.serialize(rawIfdOffset, 0));
    file.append(preview);
    if (preview.size() & 1)
        file.append('\0');
    file.append(sensor);
    return file;
}
