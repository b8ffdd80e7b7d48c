/*
 * Checks the image model's building blocks one slot at a time: PictureDecoder::decode against a
 * DecodeLimit for JPEG and CR2 files written into m_dir, JpegDecoder's n/8 scale choice,
 * Histogram's channel and luminance tables, FocusPoints' reading of raw EdsFocusInfo bytes, and
 * decoding a FIFO from another thread. Each data-driven slot gets its rows from the _data function
 * of the same name through QFETCH. initTestCase runs first: it installs Localization and checks
 * that m_dir, which the decode slots write into, exists.
 */
#include "EDSDK.h"
#include "FifoFixture.h"
#include "FocusPoints.h"
#include "Histogram.h"
#include "JpegDecoder.h"
#include "Localization.h"
#include "OversizedJpeg.h"
#include "PictureDecoder.h"
#include "PictureFixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

// The pieces the image model is built from: the DCT scale of the quick preview, the
// histogram's channel labels, focus records that cannot be trusted, and files that are no
// pictures, and pictures larger than the decode limit.
class PictureAnalysisTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The struct's in-memory bytes, the form FocusPoints::fromRecord takes; sizeof info makes the
    // array exactly one whole record.
    static QByteArray recordBytes(const EdsFocusInfo &info)
    {
        return QByteArray(reinterpret_cast<const char *>(&info), sizeof info);
    }

    static EdsFocusInfo emptyRecord()
    {
        EdsFocusInfo info;
        // Zeroes every byte, padding included, so any field a row leaves unset holds 0 and
        // recordBytes copies no indeterminate bytes.
        std::memset(&info, 0, sizeof info);
        return info;
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        QVERIFY(m_dir.isValid());
    }

    // A JPEG declaring more pixels than the limit allows comes at the largest scale that fits,
    // or, when even 1/8 or a progressive picture's coefficients do not fit, not at all, with the
    // declared size in the reason. Both review passes go through the same rule.
    void oversizedJpeg_data()
    {
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<qint64>("maximumPixels");   // 0: this machine's limit
        QTest::addColumn<bool>("fullSizePass");
        QTest::addColumn<QSize>("expected");         // empty: refused
        // 800 × 600 is 480000 pixels; 3/8 would give 300 × 225 = 67500, above 40000, while 1/4
        // gives 200 × 150 = 30000, which fits.
        QTest::newRow("full-size pass beyond the limit: quarter scale")
            << QSize(800, 600) << false << qint64(40000) << true << QSize(200, 150);
        // The quick pass passes 400, where 2/8 gives 300 × 240 = 72000, beyond 20000, so it drops
        // to 1/8: 150 × 120 = 18000.
        QTest::newRow("quick pass beyond the limit: below the preview's scale")
            << QSize(1200, 960) << false << qint64(20000) << false << QSize(150, 120);
        // Even 1/8 is 500 × 375 = 187500 pixels, above 40000, so no scale fits.
        QTest::newRow("beyond the limit even at 1/8: refused")
            << QSize(4000, 3000) << false << qint64(40000) << true << QSize();
        QTest::newRow("progressive within the limit: full size")
            << QSize(640, 480) << true << qint64(0) << true << QSize(640, 480);
        // Refused under this machine's own limit, on the full-size pass here and on the quick pass
        // in the next row.
        QTest::newRow("progressive 30000 x 30000, full-size pass: refused")
            << QSize(30000, 30000) << true << qint64(0) << true << QSize();
        QTest::newRow("progressive 30000 x 30000, quick pass: refused")
            << QSize(30000, 30000) << true << qint64(0) << false << QSize();
    }
    void oversizedJpeg()
    {
        QFETCH(QSize, declared);
        QFETCH(bool, progressive);
        QFETCH(qint64, maximumPixels);
        QFETCH(bool, fullSizePass);
        QFETCH(QSize, expected);
        const QString path = m_dir.filePath(QStringLiteral("OVERSIZED.JPG"));
        QVERIFY(PictureFixtures::writeBytes(path, OversizedJpeg::make(declared, progressive)));
        // A row's 0 takes DecodeLimit::forThisMachine(); otherwise the second value is set to
        // eight times the pixel limit.
        const DecodeLimit limit = maximumPixels > 0 ? DecodeLimit(maximumPixels, maximumPixels * 8) : DecodeLimit::forThisMachine();
        // The quick pass passes 400 in the first field and the full-size pass 0; the two flags are
        // the same in every row.
        DecodeOptions options{fullSizePass ? 0 : 400, true, true};
        const PictureDecoder::Result result = PictureDecoder::decode(path, options, fullSizePass, nullptr, limit);
        // A null image counts as an empty size, so refused rows compare equal to QSize().
        QCOMPARE(result.image.isNull() ? QSize() : result.image.size(), expected);
        // A refusal text is present exactly when no image is expected.
        QCOMPARE(result.refusal.isEmpty(), expected.isValid());
        // The reason must name the declared size as width × height, for example "4000 × 3000".
        if (!expected.isValid())
            QVERIFY2(result.refusal.contains(QStringLiteral("%1 × %2").arg(declared.width()).arg(declared.height())),
                     qPrintable(result.refusal));
    }

    // RAW data beyond the limit is developed at half size, and not at all beyond that; the
    // embedded preview, if any, stays the picture shown.
    void oversizedRaw_data()
    {
        QTest::addColumn<qint64>("maximumPixels");
        QTest::addColumn<int>("divisor");   // of the full size; 0: refused
        QTest::newRow("within the limit: full size") << qint64(4000000) << 1;
        // 1200 × 800 is 960000 pixels: 800000 is too few for that but enough for 600 × 400 =
        // 240000, and 100000 is too few even for the half size.
        QTest::newRow("beyond it: half size") << qint64(800000) << 2;
        QTest::newRow("beyond it at half size: refused") << qint64(100000) << 0;
    }
    void oversizedRaw()
    {
        QFETCH(qint64, maximumPixels);
        QFETCH(int, divisor);
        const QString path = m_dir.filePath(QStringLiteral("SENSOR.CR2"));
        // With EmbeddedPreview::None there is no preview to fall back on, so the image compared is
        // the developed one.
        QVERIFY(PictureFixtures::writePicture(path, PictureFixtures::smallShot(1200, 800), Cr2PictureWriter::EmbeddedPreview::None));
        DecodeOptions options;
        options.always = true;
        const PictureDecoder::Result result = PictureDecoder::decode(path, options, true, nullptr,
                                                                     DecodeLimit(maximumPixels, maximumPixels * 8));
        // fullSize reports the sensor's size even when the image is halved or refused.
        QCOMPARE(result.fullSize, QSize(1200, 800));
        QCOMPARE(result.image.isNull() ? QSize() : result.image.size(), divisor ? result.fullSize / divisor : QSize());
        QCOMPARE(result.refusal.isEmpty(), divisor != 0);
    }

    // The largest n/8 whose longer side still fits the limit.
    void previewScale_data()
    {
        QTest::addColumn<int>("longerSide");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("numerator");
        QTest::newRow("6720 into 1024: 1/8") << 6720 << 1024 << 1;
        // 2400 × 3/8 = 900 fits 1024, while 4/8 would give 1200; against 1600, 5/8 gives 1500 and
        // 6/8 would give 1800.
        QTest::newRow("2400 into 1024: 3/8") << 2400 << 1024 << 3;
        QTest::newRow("2400 into 1600: 5/8") << 2400 << 1600 << 5;
        QTest::newRow("exactly the limit at 1/2") << 2048 << 1024 << 4;
        QTest::newRow("already small: full scale") << 1000 << 1024 << 8;
        // 20000/8 = 2500 still exceeds 1024, yet the numerator stops at 1 and never reaches 0.
        QTest::newRow("larger than 8 x the limit: 1/8") << 20000 << 1024 << 1;
        // A limit of 0 means no limit, so the full 8/8.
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
        // 40 pixels: rows 0 to 2 (30 pixels) keep (250, 100, 7), and row 3 (10 pixels) is set to
        // (0, 1, 2).
        QImage image(10, 4, QImage::Format_RGB32);
        image.fill(QColor(250, 100, 7));
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, 3, QColor(0, 1, 2));
        const Histogram histogram = Histogram::fromImage(image);
        // Format_RGB32 is opaque, so all 40 pixels land in alpha bin 255.
        QCOMPARE(histogram.alpha()[255], 40u);
        QCOMPARE(histogram.red()[250], 30u);
        QCOMPARE(histogram.green()[100], 30u);
        QCOMPARE(histogram.blue()[7], 30u);
        QCOMPARE(histogram.red()[0], 10u);
        QCOMPARE(histogram.green()[1], 10u);
        QCOMPARE(histogram.blue()[2], 10u);
        // Comparing addresses proves dataForChannel hands back the named accessor's own table, not
        // a copy.
        QCOMPARE(&histogram.dataForChannel(Histogram::Green), &histogram.green());
        // A single-channel grayscale image gives a null histogram.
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
        // 5 × 3 = 15 pixels of one colour, so the whole count sits in the one expected bin.
        QCOMPARE(histogram.luminance()[size_t(bin)], 15u);
        QCOMPARE(&histogram.dataForChannel(Histogram::Luminance), &histogram.luminance());
    }

    void untrustedFocusRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QList<QRectF>>("expected");
        // A 400 × 200 picture with three points, of which only the first is valid and has both a
        // width and a height.
        EdsFocusInfo good = emptyRecord();
        good.imageRect = {{0, 0}, {400, 200}};
        good.pointNumber = 3;
        // (100, 50, 40, 20) divided by 400 across and 200 down gives (0.25, 0.25, 0.1, 0.1).
        good.focusPoint[0] = {1, 1, 0, {{100, 50}, {40, 20}}, 0};
        good.focusPoint[1] = {0, 0, 0, {{0, 0}, {10, 10}}, 0};         // not valid
        good.focusPoint[2] = {1, 0, 1, {{200, 100}, {0, 20}}, 0};      // no width
        QTest::newRow("valid points with a side") << recordBytes(good) << QList<QRectF>{{0.25, 0.25, 0.1, 0.1}};

        EdsFocusInfo huge = good;
        // A count far past the array is clamped, not rejected: point 127 is read and covers the
        // whole picture as (0, 0, 1, 1), while the zeroed slots in between are not valid.
        huge.pointNumber = 0xFFFFFFFF;
        huge.focusPoint[127] = {1, 0, 0, {{0, 0}, {400, 200}}, 0};
        QTest::newRow("point count beyond the array") << recordBytes(huge)
                                                      << QList<QRectF>{{0.25, 0.25, 0.1, 0.1}, {0, 0, 1, 1}};

        EdsFocusInfo noSize = good;
        // Without a positive picture size the rects cannot be normalized, so no point is returned.
        noSize.imageRect.size = {0, 200};
        QTest::newRow("picture width 0") << recordBytes(noSize) << QList<QRectF>{};
        noSize.imageRect.size = {400, -5};
        QTest::newRow("negative picture height") << recordBytes(noSize) << QList<QRectF>{};
        // A record shorter than the struct yields no points.
        QTest::newRow("record cut short") << recordBytes(good).left(100) << QList<QRectF>{};
        // An all-zero record gives an empty list, not an error.
        QTest::newRow("all zero, as a picture without focus information") << QByteArray(4120, '\0') << QList<QRectF>{};
    }
    void untrustedFocusRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(QList<QRectF>, expected);
        QList<QRectF> rects;
        // Only the normalized rects are compared; the points' other members are not checked.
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
        // Shared with the worker lambda so the result outlives either side; readable starts true
        // so only decode can turn it false.
        auto result = std::make_shared<PictureDecoder::Result>();
        result->readable = true;
        FifoFixture fifo(dir.filePath(name));
        QVERIFY(fifo.isCreated());
        const QString path = fifo.path();
        // The decode runs on FifoFixture's thread; with no writer on the FIFO, an open that waited
        // would block that thread.
        fifo.start([path, always, result] {
            DecodeOptions options;
            options.always = always;
            *result = PictureDecoder::decode(path, options, false);
        });
        // Polls up to 20 s for the worker to return, which is what the test proves.
        QTRY_VERIFY_WITH_TIMEOUT(fifo.isFinished(), 20000);
        QVERIFY(!result->readable);
        QVERIFY(result->image.isNull());
    }
};

QTEST_MAIN(PictureAnalysisTest)
#include "tst_PictureAnalysis.moc"
