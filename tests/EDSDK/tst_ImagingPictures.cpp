#include "Simulator/Imaging/Cr2PictureWriter.h"
#include "Simulator/Imaging/EncodingCache.h"
#include "Simulator/Imaging/JpegPictureWriter.h"
#include "Simulator/Imaging/JpegRowEncoder.h"
#include "Simulator/Imaging/SceneCache.h"
#include "Simulator/PictureFiles.h"

#include <QRandomGenerator>
#include <QtTest>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <exiv2/exiv2.hpp>
#include <functional>
#include <libraw/libraw.h>
#include <memory>
#include <thread>
#include <vector>

// The simulated camera's picture files as other programs read them: every EXIF field through
// exiv2 (JPEG and CR2 alike), and the CR2 through LibRaw (open, embedded preview, sensor data).
class ImagingPicturesTest : public QObject
{
    Q_OBJECT

    static ShotSettings shot()
    {
        ShotSettings s;
        s.cameraName = QStringLiteral("Canon EOS 6D");
        s.lensName = QStringLiteral("EF35mm f/2 IS USM");
        s.serialNumber = 123456;
        s.aeMode = 3;        // M
        s.av = 0x38;         // f/8
        s.tv = 0x70;         // 1/125
        s.iso = 0x58;        // 400
        s.meteringMode = 1;  // spot
        s.whiteBalance = 3;  // tungsten
        s.flashFired = true;
        s.focalLength = 35;
        s.orientation = 6;
        s.pictureWidth = 480;
        s.pictureHeight = 320;
        s.dateTaken = QDateTime(QDate(2014, 3, 7), QTime(18, 30, 5));
        return s;
    }

    static const QByteArray &file(const QString &format)
    {
        static const QByteArray jpeg = JpegPictureWriter::write(shot());
        static const QByteArray cr2 = Cr2PictureWriter::write(shot());
        return format == QLatin1String("CR2") ? cr2 : jpeg;
    }

    static Exiv2::ExifData readExif(const QByteArray &bytes)
    {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()));
        image->readMetadata();
        return image->exifData();
    }

    struct LibRawDeleter { void operator()(LibRaw *raw) const { raw->recycle(); delete raw; } };

    // The JPEG a CR2 embeds as its preview, as LibRaw reads it.
    static QByteArray embeddedPreview(const QByteArray &cr2)
    {
        std::unique_ptr<LibRaw, LibRawDeleter> raw(new LibRaw);
        if (raw->open_buffer(const_cast<char *>(cr2.constData()), size_t(cr2.size())) != LIBRAW_SUCCESS
            || raw->unpack_thumb() != LIBRAW_SUCCESS || raw->imgdata.thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG)
            return QByteArray();
        return QByteArray(raw->imgdata.thumbnail.thumb, qsizetype(raw->imgdata.thumbnail.tlength));
    }

    // A JPEG file without its EXIF segment.
    static QByteArray withoutExif(const QByteArray &jpeg)
    {
        const qsizetype exif = jpeg.indexOf(QByteArray("\xFF\xE1", 2));
        if (exif < 0 || exif + 4 > jpeg.size())
            return jpeg;
        const qsizetype length = 2 + (qsizetype(uchar(jpeg[exif + 2])) << 8 | uchar(jpeg[exif + 3]));
        return jpeg.left(exif) + jpeg.mid(exif + length);
    }

private slots:
    void exifFields_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        const struct { const char *key; QVariant expected; } fields[] = {
            {"Exif.Image.Make", QStringLiteral("Canon")},
            {"Exif.Image.Model", QStringLiteral("Canon EOS 6D")},
            {"Exif.Image.Orientation", 6.0},
            {"Exif.Image.DateTime", QStringLiteral("2014:03:07 18:30:05")},
            {"Exif.Photo.DateTimeOriginal", QStringLiteral("2014:03:07 18:30:05")},
            {"Exif.Photo.LensModel", QStringLiteral("EF35mm f/2 IS USM")},
            {"Exif.Photo.ExposureTime", 1.0 / 125},
            {"Exif.Photo.FNumber", 8.0},
            {"Exif.Photo.ISOSpeedRatings", 400.0},
            {"Exif.Photo.FocalLength", 35.0},
            {"Exif.Photo.Flash", 9.0},
            {"Exif.Photo.WhiteBalance", 1.0},
            {"Exif.Photo.ExposureProgram", 1.0},
            {"Exif.Photo.MeteringMode", 3.0},
            {"Exif.Photo.ExposureMode", 1.0},
            {"Exif.Photo.PixelXDimension", 480.0},
            {"Exif.Photo.PixelYDimension", 320.0},
            {"Exif.Canon.AFNumPoints", 9.0},
            {"Exif.Canon.AFImageWidth", 480.0},
            {"Exif.Canon.AFImageHeight", 320.0},
        };
        for (const char *format : {"JPEG", "CR2"})
            for (const auto &field : fields)
                QTest::addRow("%s %s", format, field.key) << QString::fromLatin1(format) << QString::fromLatin1(field.key) << field.expected;
    }
    void exifFields()
    {
        QFETCH(QString, format);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const Exiv2::ExifData exif = readExif(file(format));
        const auto it = exif.findKey(Exiv2::ExifKey(key.toStdString()));
        QVERIFY2(it != exif.end(), qPrintable(key + QLatin1String(" is missing")));
        if (expected.typeId() == QMetaType::QString)
            QCOMPARE(QString::fromStdString(it->toString()), expected.toString());
        else
            QVERIFY2(std::abs(it->toFloat(0) - expected.toDouble()) < 1e-6,
                     qPrintable(QString::fromStdString(it->toString())));
    }

    void exposureFollowsMetering_data()
    {
        QTest::addColumn<int>("aeMode");
        QTest::addColumn<int>("compensation");
        QTest::addColumn<double>("exposureTime");
        QTest::addColumn<double>("fNumber");
        // The scene needs f/5.6, 1/80 s at ISO 100; ISO 400 gives two stops, f/8 takes one back.
        QTest::newRow("Av picks the shutter speed") << 2 << 0 << 1.0 / 160 << 8.0;
        QTest::newRow("Av with +1 compensation") << 2 << 0x08 << 1.0 / 80 << 8.0;
        QTest::newRow("Tv: 1/125 leaves 1 1/3 stops for the aperture") << 1 << 0 << 1.0 / 125 << 9.0;
        QTest::newRow("Bulb keeps its own time") << 4 << 0 << 2.0 << 8.0;
    }
    void exposureFollowsMetering()
    {
        QFETCH(int, aeMode);
        QFETCH(int, compensation);
        QFETCH(double, exposureTime);
        QFETCH(double, fNumber);
        ShotSettings s = shot();
        s.aeMode = aeMode;
        s.exposureCompensation = compensation;
        if (aeMode == 4) {
            s.tv = 0x0C;
            s.bulbSeconds = 2.0;
        }
        s.pictureWidth = 96;
        s.pictureHeight = 64;
        const Exiv2::ExifData exif = readExif(JpegPictureWriter::write(s));
        const float time = exif.findKey(Exiv2::ExifKey("Exif.Photo.ExposureTime"))->toFloat(0);
        QVERIFY2(std::abs(time - exposureTime) < exposureTime * 1e-3, qPrintable(QString::number(1 / time)));
        QCOMPARE(exif.findKey(Exiv2::ExifKey("Exif.Photo.FNumber"))->toFloat(0), float(fNumber));
    }

    // The camera renders pictures on several threads at once (a RAW and a JPEG per shot, shots in
    // a sequence): results must not depend on what runs beside them.
    void concurrentRenderingGivesTheSameFiles()
    {
        ShotSettings s = shot();
        s.focusPosition = 3;
        const QByteArray jpeg = JpegPictureWriter::write(s);
        const QByteArray cr2 = Cr2PictureWriter::write(s);
        std::vector<QByteArray> results(6);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] { results[i] = i % 2 ? Cr2PictureWriter::write(s) : JpegPictureWriter::write(s); });
        for (auto &thread : threads)
            thread.join();
        for (size_t i = 0; i < results.size(); ++i)
            QVERIFY(results[i] == (i % 2 ? cr2 : jpeg));
    }

    // A camera makes each file from the scene it keeps for the shot's picture size and lens blur,
    // and from the compressed data it keeps from a shot with the same scene, exposure and colour:
    // the file must be the one a fresh rendering gives, whatever shots came before, and its
    // picture must change with every change of focus, exposure or colour and with nothing else.
    // A RAW+JPEG shot's CR2 embeds the JPEG's picture as its preview.
    void filesFromTheKeptSceneMatchAFreshRendering_data()
    {
        QTest::addColumn<QList<PictureFiles::Kind>>("kinds");
        QTest::newRow("JPEG") << QList<PictureFiles::Kind>{PictureFiles::Kind::Jpeg};
        QTest::newRow("CR2") << QList<PictureFiles::Kind>{PictureFiles::Kind::Raw};
        QTest::newRow("CR2 and JPEG") << QList<PictureFiles::Kind>{PictureFiles::Kind::Raw, PictureFiles::Kind::Jpeg};
    }
    void filesFromTheKeptSceneMatchAFreshRendering()
    {
        QFETCH(QList<PictureFiles::Kind>, kinds);
        const struct
        {
            const char *change;
            bool newPicture;
            std::function<void(ShotSettings &)> apply;
        } shots[] = {
            {"first shot", true, [](ShotSettings &) {}},
            {"the same settings a second later", false, [](ShotSettings &s) { s.dateTaken = s.dateTaken.addSecs(1); }},
            {"ISO 1600", true, [](ShotSettings &s) { s.iso = 0x68; }},
            {"focus drive", true, [](ShotSettings &s) { s.focusPosition = 12; }},
            {"f/2.8 at the same focus (more blur)", true, [](ShotSettings &s) { s.av = 0x20; }},
            {"focused again", true, [](ShotSettings &s) { s.focusPosition = 0; }},
            {"shade white balance", true, [](ShotSettings &s) { s.whiteBalance = 8; }},
            {"another lens name", false, [](ShotSettings &s) { s.lensName = QStringLiteral("EF50mm f/1.4 USM"); }},
            {"two stops less", true, [](ShotSettings &s) { s.tv = 0x80; }},
            {"back to ISO 400", true, [](ShotSettings &s) { s.iso = 0x58; }},
        };
        SceneCache scenes;
        EncodingCache encodings;
        ShotSettings s = shot();
        s.pictureWidth = 240;
        s.pictureHeight = 160;
        QList<QByteArray> previous(kinds.size());
        QList<QImage> previousPicture(kinds.size());
        for (const auto &next : shots) {
            next.apply(s);
            QByteArray cr2Preview;
            for (qsizetype i = 0; i < kinds.size(); ++i) {
                const bool raw = kinds[i] == PictureFiles::Kind::Raw;
                const QByteArray file = PictureFiles::render(s, kinds[i], scenes, encodings);
                QVERIFY2(!file.isEmpty() && file != previous[i], next.change);
                QVERIFY2(file == (raw ? Cr2PictureWriter::write(s) : JpegPictureWriter::write(s)), next.change);
                const QByteArray picture = raw ? embeddedPreview(file) : withoutExif(file);
                const QImage pixels = QImage::fromData(picture, "JPEG");
                QVERIFY2(!pixels.isNull(), next.change);
                QVERIFY2((pixels != previousPicture[i]) == next.newPicture, next.change);
                if (raw)
                    cr2Preview = picture;
                else if (!cr2Preview.isEmpty())
                    QVERIFY2(picture == cr2Preview, next.change);
                previous[i] = file;
                previousPicture[i] = pixels;
            }
        }
        QVERIFY(encodings.count() <= EncodingCache::kMaxEntries);
    }

    // What a camera encodes ahead for a shot is what the shot's files are then written from; with
    // no scene kept for the shot, nothing is encoded (and nothing painted).
    void filesPreparedAheadAreTheOnesWritten()
    {
        SceneCache scenes;
        EncodingCache encodings;
        ShotSettings s = shot();
        s.pictureWidth = 240;
        s.pictureHeight = 160;
        const QList<PictureFiles::Kind> kinds{PictureFiles::Kind::Raw, PictureFiles::Kind::Jpeg};
        for (PictureFiles::Kind kind : kinds)
            QVERIFY(!PictureFiles::prepare(s, kind, scenes, encodings));
        QCOMPARE(scenes.sceneCount(), 0);
        QCOMPARE(encodings.count(), 0);

        PictureFiles::render(s, PictureFiles::Kind::Jpeg, scenes, encodings); // keeps the scene
        encodings.clear();
        s.iso = 0x68;
        for (PictureFiles::Kind kind : kinds)
            QVERIFY(PictureFiles::prepare(s, kind, scenes, encodings));
        const int prepared = encodings.count();
        QCOMPARE(prepared, 3); // the picture (also the CR2's preview), its thumbnail, the sensor data
        QVERIFY(PictureFiles::render(s, PictureFiles::Kind::Raw, scenes, encodings) == Cr2PictureWriter::write(s));
        QVERIFY(PictureFiles::render(s, PictureFiles::Kind::Jpeg, scenes, encodings) == JpegPictureWriter::write(s));
        QCOMPARE(encodings.count(), prepared);
    }

    // The data a camera keeps for its next shots stays bounded; threads that ask for the same
    // data at once share one encoding; a failed encoding is tried again by the next shot.
    void theCameraKeepsTheLastEncodings()
    {
        EncodingCache encodings;
        std::atomic<int> encoded = 0;
        const auto encode = [&](const char *bytes) {
            return [&encoded, bytes] {
                ++encoded;
                return QByteArray(bytes);
            };
        };
        for (int i = 0; i < EncodingCache::kMaxEntries + 2; ++i)
            QCOMPARE(encodings.bytes(QByteArray::number(i), encode("data")), QByteArray("data"));
        QCOMPARE(encodings.count(), EncodingCache::kMaxEntries);
        QCOMPARE(encodings.bytes(QByteArray::number(EncodingCache::kMaxEntries + 1), encode("other")), QByteArray("data"));
        QCOMPARE(encodings.bytes("0", encode("again")), QByteArray("again")); // the oldest went first

        QCOMPARE(encodings.bytes("failing", encode("")), QByteArray());
        QCOMPARE(encodings.bytes("failing", encode("now")), QByteArray("now"));

        encodings.clear();
        QCOMPARE(encodings.count(), 0);
        encoded = 0;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::vector<QByteArray> results(4);
        std::vector<std::thread> threads;
        for (QByteArray &result : results)
            threads.emplace_back([&] {
                result = encodings.bytes("shared", [&] {
                    released.wait();
                    ++encoded;
                    return QByteArray("shared data");
                });
            });
        QTRY_COMPARE(encodings.count(), 1);
        release.set_value();
        for (auto &thread : threads)
            thread.join();
        for (const QByteArray &result : results)
            QCOMPARE(result, QByteArray("shared data"));
        QCOMPARE(encoded.load(), 1);
    }

    // A JPEG compressed in bands on several threads is the file one thread makes, for any size.
    void jpegBandsJoinIntoOneFile_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one pixel") << QSize(1, 1);
        QTest::newRow("one band") << QSize(100, 64);
        QTest::newRow("a short last band") << QSize(333, 200);
        QTest::newRow("one row past a band") << QSize(64, 129);
    }
    void jpegBandsJoinIntoOneFile()
    {
        QFETCH(QSize, size);
        QImage source(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                source.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
        const auto rows = [&](int first, int count, uchar *out, int bytesPerLine) {
            for (int i = 0; i < count; ++i)
                std::memcpy(out + i * bytesPerLine, source.constScanLine(first + i), size_t(size.width()) * 4);
        };
        const QByteArray single = JpegRowEncoder::encode(size.width(), size.height(), 92, rows, 1);
        const QImage decoded = QImage::fromData(single, "JPEG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(decoded.size(), size);
        double error = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                error += std::abs(qGreen(decoded.pixel(x, y)) - qGreen(source.pixel(x, y)));
        QVERIFY2(error / (size.width() * size.height()) < 8, qPrintable(QString::number(error)));
        for (int parts : {2, 3, 8})
            QVERIFY2(JpegRowEncoder::encode(size.width(), size.height(), 92, rows, parts) == single, qPrintable(QString::number(parts)));
    }

    // A 30 MP scene takes 120 MB: one per picture size, two sizes at most, none once cleared.
    // Threads that ask for the same scene at once share one painting.
    void theCameraKeepsOneScenePerPictureSize()
    {
        SceneCache scenes;
        EncodingCache encodings;
        ShotSettings s = shot();
        for (int focus : {0, 6, 12}) {
            s.focusPosition = focus;
            QVERIFY(!scenes.scene(s, QSize(96, 64)).isNull());
            QCOMPARE(scenes.sceneCount(), 1);
        }
        scenes.scene(s, QSize(94, 64));
        scenes.scene(s, QSize(90, 60));
        QCOMPARE(scenes.sceneCount(), 2);
        scenes.clear();
        QCOMPARE(scenes.sceneCount(), 0);

        std::vector<QImage> results(4);
        std::vector<std::thread> threads;
        for (QImage &result : results)
            threads.emplace_back([&] { result = scenes.scene(s, QSize(240, 160)); });
        for (auto &thread : threads)
            thread.join();
        for (const QImage &result : results)
            QCOMPARE(result.cacheKey(), results.front().cacheKey());
        QCOMPARE(scenes.sceneCount(), 1);
    }

    // The sensor data holds every site exactly, also across the large steps of a noisy scene:
    // a site's value depends only on its colour and the scene's value there, and grows with it.
    void sensorDataHoldsEverySiteExactly()
    {
        ShotSettings s = shot();
        s.pictureWidth = 240;
        s.pictureHeight = 160;
        s.whiteBalance = 1; // daylight
        QImage scene(240, 160, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < scene.height(); ++y)
            for (int x = 0; x < scene.width(); ++x)
                scene.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
        const QByteArray cr2 = Cr2PictureWriter::write(s, scene);
        std::unique_ptr<LibRaw, LibRawDeleter> raw(new LibRaw);
        QCOMPARE(raw->open_buffer(const_cast<char *>(cr2.constData()), size_t(cr2.size())), int(LIBRAW_SUCCESS));
        QCOMPARE(raw->unpack(), int(LIBRAW_SUCCESS));
        const ushort *sensor = raw->imgdata.rawdata.raw_image;
        const int pitch = raw->imgdata.sizes.raw_pitch / 2;
        std::array<std::array<int, 256>, 3> seen;
        for (auto &values : seen)
            values.fill(-1);
        for (int y = 0; y < scene.height(); ++y) {
            for (int x = 0; x < scene.width(); ++x) {
                // Even rows alternate red and green sites, odd rows green and blue.
                const int colour = (y & 1) + (x & 1);
                const int shift = 16 - 8 * colour;
                const int value = (scene.pixel(x, y) >> shift) & 0xFF;
                int &expected = seen[size_t(colour)][size_t(value)];
                if (expected < 0)
                    expected = sensor[y * pitch + x];
                QVERIFY2(sensor[y * pitch + x] == expected, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
        }
        for (const auto &values : seen) {
            QVERIFY(values[0] >= 0 && values[255] > 4096); // neighbours differ by more than 2^12
            for (size_t v = 1; v < values.size(); ++v)
                QVERIFY(values[v] < 0 || values[v - 1] < 0 || values[v] >= values[v - 1]);
        }
    }

    void libRawOpensPreviewAndSensorData()
    {
        const QByteArray &cr2 = file(QStringLiteral("CR2"));
        std::unique_ptr<LibRaw, LibRawDeleter> raw(new LibRaw);
        QCOMPARE(raw->open_buffer(const_cast<char *>(cr2.constData()), size_t(cr2.size())), int(LIBRAW_SUCCESS));
        QCOMPARE(QByteArray(raw->imgdata.idata.make), QByteArray("Canon"));
        QCOMPARE(raw->imgdata.sizes.raw_width, ushort(480));
        QCOMPARE(raw->imgdata.sizes.raw_height, ushort(320));

        QCOMPARE(raw->unpack_thumb(), int(LIBRAW_SUCCESS));
        QCOMPARE(raw->imgdata.thumbnail.tformat, LIBRAW_THUMBNAIL_JPEG);
        const QImage preview = QImage::fromData(reinterpret_cast<const uchar *>(raw->imgdata.thumbnail.thumb),
                                                int(raw->imgdata.thumbnail.tlength), "JPEG");
        QCOMPARE(preview.size(), QSize(480, 320));

        QCOMPARE(raw->unpack(), int(LIBRAW_SUCCESS));
        // The sensor's green sites must show the picture where it is: a slice put back in the
        // wrong place or a wrong prediction scrambles them against the preview.
        const ushort *sensor = raw->imgdata.rawdata.raw_image;
        const int pitch = raw->imgdata.sizes.raw_pitch / 2;
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        int n = 0;
        for (int y = 0; y < 320; y += 3) {
            for (int x = (y & 1) ? 0 : 1; x < 480; x += 6) {
                const double a = sensor[y * pitch + x];
                const double v = qGreen(preview.pixel(x, y)) / 255.0;
                const double b = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
                sx += a; sy += b; sxx += a * a; syy += b * b; sxy += a * b;
                ++n;
            }
        }
        const double correlation = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
        QVERIFY2(correlation > 0.95, qPrintable(QString::number(correlation)));

        QCOMPARE(raw->dcraw_process(), int(LIBRAW_SUCCESS));
        int error = 0;
        libraw_processed_image_t *image = raw->dcraw_make_mem_image(&error);
        QVERIFY(image);
        // Turned upright by the orientation (6: the camera was held with its grip up).
        QCOMPARE(int(image->width), 320);
        QCOMPARE(int(image->height), 480);
        double sum = 0;
        for (unsigned i = 0; i < image->data_size; ++i)
            sum += image->data[i];
        const double mean = sum / image->data_size;
        LibRaw::dcraw_clear_mem(image);
        QVERIFY2(mean > 40 && mean < 220, qPrintable(QString::number(mean)));
    }
};

QTEST_MAIN(ImagingPicturesTest)
#include "tst_ImagingPictures.moc"
