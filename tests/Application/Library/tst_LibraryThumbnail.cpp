/*
 * Checks how LibraryThumbnail builds thumbnails: when a JPEG's embedded EXIF thumbnail is used
 * instead of decoding the picture, how its padding bands are cut off and the EXIF orientation
 * applied, the 512-pixel cap for JPEG and CR2 files, and null results for unreadable, oversized or
 * FIFO files. Test pictures go into one temporary directory, written either by the simulator's
 * picture writers or by writeCameraJpeg, which splices a hand-built EXIF APP1 segment into a JPEG
 * encoded by Qt.
 */
#include "FifoFixture.h"
#include "Localization.h"
#include "OversizedJpeg.h"

#include <LibraryImageObject.h>
#include <LibraryThumbnail.h>
#include <Simulator/Imaging/Cr2PictureWriter.h>
#include <Simulator/Imaging/JpegPictureWriter.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <exiv2/exiv2.hpp>

// Mean difference per channel of two images of the same size, 0 to 255.
static double meanDifference(const QImage &a, const QImage &b)
{
    // Both are converted to RGB32 so pixel() values compare whatever the source formats; b is read
    // at a's coordinates, so the sizes must match.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divided by three channels and the pixel count: all red against all green gives (255 + 255 +
    // 0) / 3 = 170 per pixel.
    return total / (3.0 * x.width() * x.height());
}

class TestLibraryThumbnail : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString writePicture(const QString &name, bool raw, int orientation)
    {
        ShotSettings settings;
        // 1500 x 1000 is a 3:2 frame, which is why a 512 side comes out as 512 x 341 (512 x 1000 /
        // 1500 = 341.3).
        settings.pictureWidth = 1500;
        settings.pictureHeight = 1000;
        settings.orientation = orientation;
        settings.dateTaken = QDateTime(QDate(2014, 3, 7), QTime(12, 0));
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(raw ? Cr2PictureWriter::write(settings) : JpegPictureWriter::write(settings));
        return path;
    }

    // A red 1500 x 1000 JPEG; with `thumbnail`, a green EXIF thumbnail of that size, padded
    // with black bands to the picture's proportions as a camera does, and the orientation.
    QString writeCameraJpeg(const QString &name, QSize thumbnail, int orientation)
    {
        QImage picture(1500, 1000, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        // Qt's encoder writes the two-byte start-of-image marker first; the EXIF segment is
        // inserted right after it below.
        picture.save(&out, "JPEG", 90);
        Exiv2::ExifData exif;
        exif["Exif.Image.Orientation"] = uint16_t(orientation);
        if (thumbnail.isValid()) {
            QImage small(thumbnail, QImage::Format_RGB32);
            small.fill(Qt::black);
            // The picture's shape fitted inside the thumbnail: 1500 x 1000 into 160 x 120 gives
            // 160 x 106, centred between black bands of 7 rows each.
            const QSize inside = picture.size().scaled(thumbnail, Qt::KeepAspectRatio);
            QPainter(&small).fillRect(QRect(QPoint((thumbnail.width() - inside.width()) / 2,
                                                   (thumbnail.height() - inside.height()) / 2), inside), Qt::green);
            QByteArray smallJpeg;
            QBuffer smallOut(&smallJpeg);
            smallOut.open(QIODevice::WriteOnly);
            small.save(&smallOut, "JPEG", 95);
            // The thumbnail is written into the same ExifData, so it is encoded together with the
            // orientation.
            Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(smallJpeg.constData()),
                                                     size_t(smallJpeg.size()));
        }
        Exiv2::Blob tiff;
        // Encodes the EXIF data as a big-endian TIFF structure, the body of an APP1 segment.
        Exiv2::ExifParser::encode(tiff, Exiv2::bigEndian, exif);
        // The explicit length of 6 keeps both NUL bytes of the Exif header, which a plain C string
        // would cut off.
        QByteArray segment("Exif\0\0", 6);
        segment.append(reinterpret_cast<const char *>(tiff.data()), qsizetype(tiff.size()));
        QByteArray app1("\xFF\xE1");
        // The APP1 length is big-endian and counts its own two bytes, hence segment size + 2,
        // split into a high and a low byte.
        app1.append(char((segment.size() + 2) >> 8)).append(char((segment.size() + 2) & 0xFF)).append(segment);
        // Offset 2 puts the segment right after the start-of-image marker, where a reader looks
        // for it.
        jpeg.insert(2, app1);
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(jpeg);
        return path;
    }

private slots:
    void initTestCase() { Localization::install(); }

    // The camera's EXIF thumbnail serves when it covers the size asked for (bands cut off,
    // orientation applied); else the picture itself is decoded.
    void jpegUsesItsExifThumbnailWhenLargeEnough_data()
    {
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<bool>("fromThumbnail");
        // Side 160 against a thumbnail 160 wide: its 160 x 106 picture area, bands removed, covers
        // the request, so the green thumbnail is used.
        QTest::newRow("4:3 thumbnail of 160, side 160") << QSize(160, 120) << 1 << 160 << QSize(160, 106) << true;
        // Orientation 6 turns the result, swapping width and height.
        QTest::newRow("4:3 thumbnail of 160, side 160, turned") << QSize(160, 120) << 6 << 160 << QSize(106, 160) << true;
        // A side below the thumbnail's width is served by scaling the cropped thumbnail down.
        QTest::newRow("4:3 thumbnail of 160, side 150") << QSize(160, 120) << 1 << 150 << QSize(150, 99) << true;
        // Side 512 is beyond the 160-pixel thumbnail, so the red picture itself is decoded.
        QTest::newRow("4:3 thumbnail of 160, side 512") << QSize(160, 120) << 1 << 512 << QSize(512, 341) << false;
        QTest::newRow("4:3 thumbnail of 160, side 512, turned") << QSize(160, 120) << 8 << 512 << QSize(341, 512) << false;
        QTest::newRow("no thumbnail, side 160") << QSize() << 1 << 160 << QSize(160, 106) << false;
        // Larger than any camera stores: not decoded, whatever it claims.
        QTest::newRow("thumbnail of 1100, side 512") << QSize(1100, 825) << 1 << 512 << QSize(512, 341) << false;
    }
    void jpegUsesItsExifThumbnailWhenLargeEnough()
    {
        QFETCH(QSize, thumbnail);
        QFETCH(int, orientation);
        QFETCH(int, side);
        QFETCH(QSize, expectedSize);
        QFETCH(bool, fromThumbnail);
        // The same file name is rewritten for each row in the shared temporary directory.
        const QImage image = LibraryThumbnail::thumbnailForFile(writeCameraJpeg("camera.JPG", thumbnail, orientation), side);
        QCOMPARE(image.size(), expectedSize);
        // Every edge is the source's colour (green thumbnail, red picture), softened at most by
        // the JPEG's ringing: no black band is left of the padding.
        for (const QPoint &at : {QPoint(image.width() / 2, 0), QPoint(image.width() / 2, image.height() - 1),
                                 QPoint(0, image.height() / 2), QPoint(image.width() - 1, image.height() / 2)}) {
            const QColor seen = image.pixelColor(at);
            // main is the channel of the expected source and other the one of the source that must
            // not show; a leftover black band fails main > 170.
            const int main = fromThumbnail ? seen.green() : seen.red();
            const int other = fromThumbnail ? seen.red() : seen.green();
            QVERIFY2(main > 170 && other < 100, qPrintable(QStringLiteral("%1 at %2,%3").arg(seen.name()).arg(at.x()).arg(at.y())));
        }
    }

    void thumbnailIsAtMost512AndOriented_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("JPEG, from the full image") << false;
        QTest::newRow("CR2, from the embedded preview") << true;
    }
    void thumbnailIsAtMost512AndOriented()
    {
        QFETCH(bool, raw);
        const QString extension = raw ? ".CR2" : ".jpg";
        // Both entry points are exercised: LibraryImageObject for the upright picture,
        // thumbnailForFile for the turned one.
        const QImage upright = LibraryImageObject(writePicture("upright" + extension, raw, 1)).thumbnail();
        const QImage turned = LibraryThumbnail::thumbnailForFile(writePicture("turned" + extension, raw, 6));
        QCOMPARE(upright.size(), QSize(512, 341));
        // Orientation 6: the picture is shown turned a quarter clockwise.
        QCOMPARE(turned.size(), QSize(341, 512));
        // The upright thumbnail turned 90 degrees is what orientation 6 should display.
        const QImage expected = upright.transformed(QTransform().rotate(90));
        QVERIFY2(meanDifference(turned, expected) < 12, qPrintable(QString::number(meanDifference(turned, expected))));
        // The opposite turn must match worse, so a rotation in the wrong direction is caught even
        // on a nearly symmetric picture.
        QVERIFY(meanDifference(turned, upright.transformed(QTransform().rotate(-90))) > meanDifference(turned, expected));
    }

    void unreadableFilesHaveNoThumbnail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // An empty byte array means nothing is written, so the path does not exist.
        QTest::newRow("missing") << "missing.jpg" << QByteArray();
        QTest::newRow("not a JPEG") << "text.JPG" << QByteArray("just text");
        // Contents that do not parse give a null image whether the extension says JPEG or raw, in
        // either case.
        QTest::newRow("not a raw file") << "text.cr2" << QByteArray("just text");
    }
    void unreadableFilesHaveNoThumbnail()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        if (!bytes.isEmpty()) {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QVERIFY(LibraryThumbnail::thumbnailForFile(m_dir.filePath(name)).isNull());
    }

    // A picture declaring more pixels than the decode limit allows at the thumbnail's scale has
    // no thumbnail (a progressive one would take gigabytes for its coefficients alone); one that
    // fits at the thumbnail's scale has its thumbnail, whatever its full size.
    void oversizedPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maximumPixels");   // 0: this machine's limit
        QTest::addColumn<QSize>("expected");         // empty: no thumbnail
        ShotSettings sensor;
        sensor.pictureWidth = 1200;
        sensor.pictureHeight = 800;
        // With no embedded preview, a thumbnail of this CR2 needs its 1200 x 800 sensor data
        // decoded.
        const QByteArray raw = Cr2PictureWriter::write(sensor, Cr2PictureWriter::EmbeddedPreview::None);
        QTest::newRow("progressive JPEG declaring 30000 x 30000")
            << "huge.jpg" << OversizedJpeg::make(QSize(30000, 30000), true) << qint64(0) << QSize();
        // Decoded at 1/8, 30000 x 20000 is 3750 x 2500, still enough for a 512 x 341 thumbnail.
        QTest::newRow("baseline JPEG declaring 30000 x 20000: decoded at 1/8")
            << "huge.jpg" << OversizedJpeg::make(QSize(30000, 20000)) << qint64(0) << QSize(512, 341);
        // A small row limit rejects even an ordinary 4000 x 3000 JPEG.
        QTest::newRow("JPEG beyond the limit at the thumbnail's scale")
            << "large.jpg" << OversizedJpeg::make(QSize(4000, 3000)) << qint64(40000) << QSize();
        // Half of 1200 x 800 is 600 x 400 = 240000 pixels: within 800000 here, beyond 100000 in
        // the next row.
        QTest::newRow("CR2 without preview, half size within the limit")
            << "sensor.cr2" << raw << qint64(800000) << QSize(512, 341);
        QTest::newRow("CR2 without preview, beyond the limit at half size")
            << "sensor.cr2" << raw << qint64(100000) << QSize();
    }
    void oversizedPictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maximumPixels);
        QFETCH(QSize, expected);
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        // A positive row value caps pixels at maximumPixels with eight times that as the second
        // bound; 0 uses this machine's limit.
        const DecodeLimit limit = maximumPixels > 0 ? DecodeLimit(maximumPixels, maximumPixels * 8) : DecodeLimit::forThisMachine();
        const QImage thumbnail = LibraryThumbnail::thumbnailForFile(file.fileName(), LibraryThumbnail::MaximumSize, limit);
        // A null image maps to an empty QSize so that the no-thumbnail rows compare equal.
        QCOMPARE(thumbnail.isNull() ? QSize() : thumbnail.size(), expected);
    }

    // A FIFO named like a picture has no thumbnail, and the thumbnail thread does not wait for it.
    void fifoHasNoThumbnail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("JPEG") << "IMG_0001.JPG";
        QTest::newRow("CR2") << "IMG_0001.CR2";
    }
    void fifoHasNoThumbnail()
    {
        QFETCH(QString, name);
        // Shared with the worker lambda so the result outlives it; it starts as a non-null 1 x 1
        // image, so isNull afterwards shows the call returned and replaced it.
        auto image = std::make_shared<QImage>(QImage(1, 1, QImage::Format_RGB32));
        FifoFixture fifo(m_dir.filePath(name));
        QVERIFY(fifo.isCreated());
        const QString path = fifo.path();
        // The call runs on the fixture's thread; finishing within the timeout shows it did not
        // wait on the FIFO.
        fifo.start([path, image] { *image = LibraryThumbnail::thumbnailForFile(path); });
        // Twenty seconds is only the bound for failure; a passing run finishes as soon as the call
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(fifo.isFinished(), 20000);
        QVERIFY(image->isNull());
    }
};

// A core application without a GUI is enough to build and compare images.
QTEST_GUILESS_MAIN(TestLibraryThumbnail)
#include "tst_LibraryThumbnail.moc"
