#include "Cr2PictureWriter.h"

#include "EncodingCache.h"
#include "ExifBuilder.h"
#include "ExposureModel.h"
#include "JpegEncoder.h"
#include "JpegPictureWriter.h"
#include "LosslessJpegEncoder.h"
#include "PainterThread.h"
#include "SceneRenderer.h"
#include "TiffDirectory.h"
#include "ToneCurve.h"

#include <QtEndian>
#include <array>
#include <cmath>
#include <future>
#include <memory>

// File layout: header, IFD0 (the full-size preview), the EXIF directory, the Canon maker note,
// the raw directory, then the preview JPEG and the lossless-JPEG sensor data. IFD0 chains to the
// raw directory, whose offset the CR2 header repeats.
namespace {

constexpr int kHeaderSize = 16;
constexpr int kRawBits = 14;
constexpr int kRawComponents = 2;
constexpr int kHalfPreviewQuality = 90;
// The sensor data is encoded in two parts at once, beside the preview.
constexpr int kSensorParts = 2;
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

using SensorTables = std::array<std::array<uint16_t, 256>, 3>;

// Focused-scene value to sensor value, per colour site, through the shot's tone curve: the same
// as developing the picture and reading the sensor values off its sRGB values.
SensorTables shotTables(const ToneCurve &tone)
{
    const auto &sensor = sensorTables();
    SensorTables tables{};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            tables[size_t(c)][size_t(i)] = sensor[size_t(c)][tone.table(c)[size_t(i)]];
    return tables;
}

// The focused scene as an RGGB mosaic in the order Canon bodies feed their lossless encoder:
// slice after slice, each slice top to bottom. `slices` is {number of full slices, slice width,
// last width}; slices start on even columns.
class MosaicStream
{
public:
    // The stream from its value `offset` on.
    MosaicStream(const QImage &scene, const SensorTables &tables, const std::array<uint16_t, 3> &slices, qint64 offset)
        : m_scene(scene), m_tables(tables), m_slices(slices)
    {
        const qint64 perSlice = qint64(scene.height()) * slices[1];
        m_slice = int(std::min<qint64>(perSlice > 0 ? offset / perSlice : 0, slices[0]));
        offset -= m_slice * perSlice;
        const int sliceWidth = m_slice < slices[0] ? slices[1] : slices[2];
        m_y = int(offset / sliceWidth);
        m_x = int(offset % sliceWidth);
    }

    // The next `count` values of the stream.
    void read(uint16_t *out, int count)
    {
        while (count > 0 && m_slice <= m_slices[0]) {
            const int first = m_slice * m_slices[1];
            const int sliceWidth = m_slice < m_slices[0] ? m_slices[1] : m_slices[2];
            const int take = std::min(count, sliceWidth - m_x);
            const auto *line = reinterpret_cast<const QRgb *>(m_scene.constScanLine(m_y)) + first + m_x;
            // Even rows alternate red and green sites, odd rows green and blue.
            const bool evenRow = (m_y & 1) == 0;
            const uint16_t *table[2] = {m_tables[evenRow ? 0 : 1].data(), m_tables[evenRow ? 1 : 2].data()};
            const int shift[2] = {evenRow ? 16 : 8, evenRow ? 8 : 0};
            int i = 0;
            if ((first + m_x) & 1) { // starts on the row's second site
                out[0] = table[1][(line[0] >> shift[1]) & 0xFF];
                i = 1;
            }
            for (; i + 1 < take; i += 2) {
                out[i] = table[0][(line[i] >> shift[0]) & 0xFF];
                out[i + 1] = table[1][(line[i + 1] >> shift[1]) & 0xFF];
            }
            if (i < take)
                out[i] = table[0][(line[i] >> shift[0]) & 0xFF];
            out += take;
            count -= take;
            m_x += take;
            if (m_x == sliceWidth) {
                m_x = 0;
                if (++m_y == m_scene.height()) {
                    m_y = 0;
                    ++m_slice;
                }
            }
        }
    }

private:
    const QImage &m_scene;
    const SensorTables &m_tables;
    const std::array<uint16_t, 3> m_slices;
    int m_slice = 0;
    int m_y = 0;
    int m_x = 0;
};

bool isValidSize(QSize size)
{
    return size.width() >= 6 && size.height() >= 2 && size.width() <= 65534 && size.height() <= 65535;
}

std::array<uint16_t, 3> slicesFor(int width)
{
    // Two slices of a third of the width (kept even), the rest in the last one.
    const int slice = (width / 3) & ~1;
    return {2, uint16_t(slice), uint16_t(width - 2 * slice)};
}

} // namespace

QSize Cr2PictureWriter::pictureSize(const ShotSettings &settings)
{
    return QSize(settings.pictureWidth & ~1, settings.pictureHeight & ~1);
}

QByteArray Cr2PictureWriter::write(const ShotSettings &settings, EmbeddedPreview embedded)
{
    const QSize size = pictureSize(settings);
    if (!isValidSize(size))
        return QByteArray();
    return write(settings, SceneRenderer::focusedScene(size, SceneRenderer::blurSigma(settings, size)), embedded);
}

bool Cr2PictureWriter::fits(const ShotSettings &settings, const QImage &focusedScene)
{
    const QSize size = pictureSize(settings);
    return isValidSize(size) && focusedScene.size() == size && focusedScene.format() == QImage::Format_RGB32;
}

Cr2PictureWriter::Encoded Cr2PictureWriter::encode(const QImage &focusedScene, const ToneCurve &tone,
                                                   EmbeddedPreview embedded, EncodingCache *cache)
{
    const int width = focusedScene.width();
    const int height = focusedScene.height();
    // The preview and the sensor data are independent: the preview is developed and encoded on
    // threads of its own while this one and another encode the sensor data.
    std::future<QByteArray> developing;
    if (embedded != EmbeddedPreview::None)
        developing = std::async(std::launch::async, [&] {
            if (embedded == EmbeddedPreview::HalfSize) {
                QImage picture;
                tone.apply(focusedScene, picture);
                PainterThread::run([&] { picture = picture.scaled(width / 2, height / 2); });
                return JpegEncoder().encode(picture, kHalfPreviewQuality);
            }
            return JpegPictureWriter::encodePicture(focusedScene, tone, cache);
        });
    const std::array<uint16_t, 3> slices = slicesFor(width);
    const SensorTables tables = shotTables(tone);
    const auto rowsFrom = [&](int firstRow) -> LosslessJpegEncoder::RowSource {
        auto mosaic = std::make_shared<MosaicStream>(focusedScene, tables, slices, qint64(firstRow) * width);
        return [mosaic, width](uint16_t *row) { mosaic->read(row, width); };
    };
    const auto encodeSensor = [&] {
        return LosslessJpegEncoder::encode(rowsFrom, width / kRawComponents, height, kRawComponents, kRawBits, kSensorParts);
    };
    Encoded encoded;
    encoded.sensor = cache ? cache->bytes(EncodingCache::key("sensor data", focusedScene, tone), encodeSensor)
                           : encodeSensor();
    encoded.preview = developing.valid() ? developing.get() : QByteArray();
    return encoded;
}

void Cr2PictureWriter::prepare(const ShotSettings &settings, const QImage &focusedScene, EncodingCache &cache)
{
    if (fits(settings, focusedScene))
        encode(focusedScene, ToneCurve(ExposureModel::metered(settings)), EmbeddedPreview::FullSize, &cache);
}

QByteArray Cr2PictureWriter::write(const ShotSettings &settings, const QImage &focusedScene, EmbeddedPreview embedded,
                                   EncodingCache *cache)
{
    if (!fits(settings, focusedScene))
        return QByteArray();
    const int width = focusedScene.width();
    const int height = focusedScene.height();
    const Encoded encoded = encode(focusedScene, ToneCurve(ExposureModel::metered(settings)), embedded, cache);
    const QByteArray &preview = encoded.preview;
    const QByteArray &sensor = encoded.sensor;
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
    const std::array<uint16_t, 3> slices = slicesFor(width);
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
