#include "EDSDK.h"
#include "FifoFixture.h"
#include "FocusPoints.h"
#include "Histogram.h"
#include "JpegDecoder.h"
#include "PictureDecoder.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

// The pieces the image model is built from: the DCT scale of the quick preview, the
// histogram's channel labels, focus records that cannot be trusted, and files that are no
// pictures.
class PictureAnalysisTest : public QObject
{
    Q_OBJECT

    static QByteArray recordBytes(const EdsFocusInfo &info)
    {
        return QByteArray(reinterpret_cast<const char *>(&info), sizeof info);
    }

    static EdsFocusInfo emptyRecord()
    {
        EdsFocusInfo info;
        std::memset(&info, 0, sizeof info);
        return info;
    }

private slots:
    // The largest n/8 whose longer side still fits the limit.
    void previewScale_data()
    {
        QTest::addColumn<int>("longerSide");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("numerator");
        QTest::newRow("6720 into 1024: 1/8") << 6720 << 1024 << 1;
        QTest::newRow("2400 into 1024: 3/8") << 2400 << 1024 << 3;
        QTest::newRow("2400 into 1600: 5/8") << 2400 << 1600 << 5;
        QTest::newRow("exactly the limit at 1/2") << 2048 << 1024 << 4;
        QTest::newRow("already small: full scale") << 1000 << 1024 << 8;
        QTest::newRow("larger than 8 x the limit: 1/8") << 20000 << 1024 << 1;
        QTest::newRow("no limit") << 6720 << 0 << 8;
    }
    void previewScale()
    {
        QFETCH(int, longerSide);
        QFETCH(int, limit);
        QFETCH(int, numerator);
        QCOMPARE(JpegDecoder::scaleNumerator(longerSide, limit), numerator);
    }

    // Each table counts the channel it is named after.
    void histogramChannels()
    {
        QImage image(10, 4, QImage::Format_RGB32);
        image.fill(QColor(250, 100, 7));
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, 3, QColor(0, 1, 2));
        const Histogram histogram = Histogram::fromImage(image);
        QCOMPARE(histogram.alpha()[255], 40u);
        QCOMPARE(histogram.red()[250], 30u);
        QCOMPARE(histogram.green()[100], 30u);
        QCOMPARE(histogram.blue()[7], 30u);
        QCOMPARE(histogram.red()[0], 10u);
        QCOMPARE(histogram.green()[1], 10u);
        QCOMPARE(histogram.blue()[2], 10u);
        QCOMPARE(&histogram.dataForChannel(Histogram::Green), &histogram.green());
        QVERIFY(Histogram::fromImage(QImage(4, 4, QImage::Format_Grayscale8)).isNull());
    }

    // Luminance weighs green most and blue least: pure primaries land far apart, greys on their value.
    void histogramLuminance_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("bin");
        QTest::newRow("white") << QColor(255, 255, 255) << 255;
        QTest::newRow("black") << QColor(0, 0, 0) << 0;
        QTest::newRow("mid grey") << QColor(128, 128, 128) << 128;
        QTest::newRow("red") << QColor(255, 0, 0) << 54;
        QTest::newRow("green") << QColor(0, 255, 0) << 182;
        QTest::newRow("blue") << QColor(0, 0, 255) << 19;
        QTest::newRow("a sky") << QColor(90, 150, 230) << 143;
    }
    void histogramLuminance()
    {
        QFETCH(QColor, color);
        QFETCH(int, bin);
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(color);
        const Histogram histogram = Histogram::fromImage(image);
        QCOMPARE(histogram.luminance()[size_t(bin)], 15u);
        QCOMPARE(&histogram.dataForChannel(Histogram::Luminance), &histogram.luminance());
    }

    void untrustedFocusRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QList<QRectF>>("expected");
        EdsFocusInfo good = emptyRecord();
        good.imageRect = {{0, 0}, {400, 200}};
        good.pointNumber = 3;
        good.focusPoint[0] = {1, 1, 0, {{100, 50}, {40, 20}}, 0};
        good.focusPoint[1] = {0, 0, 0, {{0, 0}, {10, 10}}, 0};         // not valid
        good.focusPoint[2] = {1, 0, 1, {{200, 100}, {0, 20}}, 0};      // no width
        QTest::newRow("valid points with a side") << recordBytes(good) << QList<QRectF>{{0.25, 0.25, 0.1, 0.1}};

        EdsFocusInfo huge = good;
        huge.pointNumber = 0xFFFFFFFF;
        huge.focusPoint[127] = {1, 0, 0, {{0, 0}, {400, 200}}, 0};
        QTest::newRow("point count beyond the array") << recordBytes(huge)
                                                      << QList<QRectF>{{0.25, 0.25, 0.1, 0.1}, {0, 0, 1, 1}};

        EdsFocusInfo noSize = good;
        noSize.imageRect.size = {0, 200};
        QTest::newRow("picture width 0") << recordBytes(noSize) << QList<QRectF>{};
        noSize.imageRect.size = {400, -5};
        QTest::newRow("negative picture height") << recordBytes(noSize) << QList<QRectF>{};
        QTest::newRow("record cut short") << recordBytes(good).left(100) << QList<QRectF>{};
        QTest::newRow("all zero, as a picture without focus information") << QByteArray(4120, '\0') << QList<QRectF>{};
    }
    void untrustedFocusRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(QList<QRectF>, expected);
        QList<QRectF> rects;
        for (const FocusPoints::Point &point : FocusPoints::fromRecord(record))
            rects.append(point.rect);
        QCOMPARE(rects, expected);
    }

    // A FIFO named like a picture is not readable, and the decoding thread does not wait for it.
    void fifoIsNoPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("always");
        QTest::newRow("JPEG") << "IMG_0001.JPG" << false;
        QTest::newRow("CR2, embedded preview") << "IMG_0001.CR2" << false;
        QTest::newRow("CR2, developed") << "IMG_0001.CR2" << true;
    }
    void fifoIsNoPicture()
    {
        QFETCH(QString, name);
        QFETCH(bool, always);
        QTemporaryDir dir;
        auto result = std::make_shared<PictureDecoder::Result>();
        result->readable = true;
        FifoFixture fifo(dir.filePath(name));
        QVERIFY(fifo.isCreated());
        const QString path = fifo.path();
        fifo.start([path, always, result] {
            DecodeOptions options;
            options.always = always;
            *result = PictureDecoder::decode(path, options, false);
        });
        QTRY_VERIFY_WITH_TIMEOUT(fifo.isFinished(), 20000);
        QVERIFY(!result->readable);
        QVERIFY(result->image.isNull());
    }
};

QTEST_MAIN(PictureAnalysisTest)
#include "tst_PictureAnalysis.moc"
