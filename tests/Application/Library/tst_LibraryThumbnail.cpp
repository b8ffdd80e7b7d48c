#include "FifoFixture.h"
#include "Localization.h"
#include "OversizedJpeg.h"

#include <LibraryImageObject.h>
#include <LibraryThumbnail.h>
#include <Simulator/Imaging/Cr2PictureWriter.h>
#include <Simulator/Imaging/JpegPictureWriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

// Mean difference per channel of two images of the same size, 0 to 255.
static double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * x.width() * x.height());
}

class TestLibraryThumbnail : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString writePicture(const QString &name, bool raw, int orientation)
    {
        ShotSettings settings;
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

private slots:
    void initTestCase() { Localization::install(); }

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
        const QImage upright = LibraryImageObject(writePicture("upright" + extension, raw, 1)).thumbnail();
        const QImage turned = LibraryThumbnail::thumbnailForFile(writePicture("turned" + extension, raw, 6));
        QCOMPARE(upright.size(), QSize(512, 341));
        // Orientation 6: the picture is shown turned a quarter clockwise.
        QCOMPARE(turned.size(), QSize(341, 512));
        const QImage expected = upright.transformed(QTransform().rotate(90));
        QVERIFY2(meanDifference(turned, expected) < 12, qPrintable(QString::number(meanDifference(turned, expected))));
        QVERIFY(meanDifference(turned, upright.transformed(QTransform().rotate(-90))) > meanDifference(turned, expected));
    }

    void unreadableFilesHaveNoThumbnail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << "missing.jpg" << QByteArray();
        QTest::newRow("not a JPEG") << "text.JPG" << QByteArray("just text");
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
        const QByteArray raw = Cr2PictureWriter::write(sensor, Cr2PictureWriter::EmbeddedPreview::None);
        QTest::newRow("progressive JPEG declaring 30000 x 30000")
            << "huge.jpg" << OversizedJpeg::make(QSize(30000, 30000), true) << qint64(0) << QSize();
        QTest::newRow("baseline JPEG declaring 30000 x 20000: decoded at 1/8")
            << "huge.jpg" << OversizedJpeg::make(QSize(30000, 20000)) << qint64(0) << QSize(512, 341);
        QTest::newRow("JPEG beyond the limit at the thumbnail's scale")
            << "large.jpg" << OversizedJpeg::make(QSize(4000, 3000)) << qint64(40000) << QSize();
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
        const DecodeLimit limit = maximumPixels > 0 ? DecodeLimit(maximumPixels, maximumPixels * 8) : DecodeLimit::forThisMachine();
        const QImage thumbnail = LibraryThumbnail::thumbnailForFile(file.fileName(), LibraryThumbnail::MaximumSize, limit);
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
        auto image = std::make_shared<QImage>(QImage(1, 1, QImage::Format_RGB32));
        FifoFixture fifo(m_dir.filePath(name));
        QVERIFY(fifo.isCreated());
        const QString path = fifo.path();
        fifo.start([path, image] { *image = LibraryThumbnail::thumbnailForFile(path); });
        QTRY_VERIFY_WITH_TIMEOUT(fifo.isFinished(), 20000);
        QVERIFY(image->isNull());
    }
};

QTEST_GUILESS_MAIN(TestLibraryThumbnail)
#include "tst_LibraryThumbnail.moc"
