/*
 * Checks how DecodeLimit::forMemory turns a machine's memory size into a decoding budget. It
 * covers the pixel ceiling and its working bytes, the JPEG scale numerator chosen for a declared
 * size, and whether a raw picture is developed at full size, at half size or not at all. Each row
 * builds its own limit from a memory figure, so nothing carries over between rows.
 */
#include "DecodeLimit.h"
#include "Localization.h"

#include <QtTest>

// The rule every decoder follows: how many pixels a decoded picture may have on a machine, and
// at which scale, if any, a picture declaring a given size is decoded.
class DecodeLimitTest : public QObject
{
    Q_OBJECT

    static constexpr qint64 GiB = 1024LL * 1024 * 1024;

private slots:
    void initTestCase() { Localization::install(); }

    // Twice the largest camera picture, less on a machine whose memory cannot hold that.
    void limitFollowsCamerasAndMemory_data()
    {
        QTest::addColumn<qint64>("memory");
        QTest::addColumn<qint64>("pixels");
        // 8192 × 5464 is 44,761,088 pixels, so this bound is 89,522,176; the rows expect the
        // smaller of it and memory / 64. At 24 GiB that is 402,653,184, so the bound wins; at 4
        // GiB it is 67,108,864, so memory wins.
        const qint64 cameraBound = 2 * 8192LL * 5464;
        QTest::newRow("24 GB: twice a 45 MP picture") << 24 * GiB << cameraBound;
        QTest::newRow("64 GB: still twice a 45 MP picture") << 64 * GiB << cameraBound;
        QTest::newRow("4 GB: an eighth of memory at 8 bytes a pixel") << 4 * GiB << 4 * GiB / 64;
        QTest::newRow("1 GB") << GiB << GiB / 64;
    }
    void limitFollowsCamerasAndMemory()
    {
        QFETCH(qint64, memory);
        QFETCH(qint64, pixels);
        const DecodeLimit limit = DecodeLimit::forMemory(memory);
        QCOMPARE(limit.maximumPixels(), pixels);
        // Eight bytes a pixel: at 4 GiB this is 536,870,912 bytes, the eighth of memory the row
        // names.
        QCOMPARE(limit.maximumWorkingBytes(), pixels * 8);
        // The largest camera picture decodes at full size on any of these machines but the smallest.
        if (memory >= 4 * GiB)
            QCOMPARE(limit.planJpeg(QSize(8192, 5464), 3, true).scaleNumerator, 8);
    }

    void jpegScale_data()
    {
        QTest::addColumn<qint64>("memory");
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<bool>("multiScan");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("numerator");   // 0: refused
        QTest::newRow("45 MP camera picture: full size") << 24 * GiB << QSize(8192, 5464) << false << 8 << 8;
        QTest::newRow("45 MP progressive: full size") << 24 * GiB << QSize(8192, 5464) << true << 8 << 8;
        // 30000 × 30000 is 900,000,000 pixels; at 2/8 it is 7500 × 7500 = 56,250,000, under the
        // 89,522,176 bound, while 3/8 gives 11250 × 11250 = 126,562,500, over it.
        QTest::newRow("30000 x 30000: quarter scale") << 24 * GiB << QSize(30000, 30000) << false << 8 << 2;
        // An eighth of 65500 is about 8188, some 67 million pixels, which fits the 24 GiB bound;
        // on 1 GiB the bound is 16,777,216, so the row below expects refusal even at an eighth.
        QTest::newRow("65500 x 65500: eighth scale") << 24 * GiB << QSize(65500, 65500) << false << 8 << 1;
        QTest::newRow("a smaller scale asked for is kept") << 24 * GiB << QSize(30000, 30000) << false << 1 << 1;
        QTest::newRow("65500 x 65500 on a 1 GB machine: refused") << GiB << QSize(65500, 65500) << false << 8 << 0;
        // The 45 MP progressive row decodes at full size, yet here asking for 1/8 gives no way
        // out: a multi-scan picture of this declared size is expected refused at any scale.
        QTest::newRow("30000 x 30000 progressive: refused at any scale") << 24 * GiB << QSize(30000, 30000) << true << 1 << 0;
        QTest::newRow("empty size: refused") << 24 * GiB << QSize(0, 100) << false << 8 << 0;
    }
    void jpegScale()
    {
        QFETCH(qint64, memory);
        QFETCH(QSize, declared);
        QFETCH(bool, multiScan);
        QFETCH(int, wanted);
        QFETCH(int, numerator);
        const DecodeLimit::JpegPlan plan = DecodeLimit::forMemory(memory).planJpeg(declared, 3, multiScan, wanted);
        QCOMPARE(plan.scaleNumerator, numerator);
        QCOMPARE(plan.isRefused(), numerator == 0);
        // A refusal of a real size tells the size, so the user knows which file and why.
        if (numerator == 0 && !declared.isEmpty())
            QVERIFY2(plan.refusal.contains(QStringLiteral("%1 × %2").arg(declared.width()).arg(declared.height())),
                     qPrintable(plan.refusal));
    }

    void rawDevelopment_data()
    {
        QTest::addColumn<QSize>("raw");
        QTest::addColumn<bool>("halfSize");
        QTest::addColumn<bool>("refused");
        QTest::newRow("45 MP sensor: full size") << QSize(8192, 5464) << false << false;
        QTest::newRow("50 MP sensor: full size") << QSize(8688, 5792) << false << false;
        QTest::newRow("100 MP: half size (LibRaw would hold 1.3 GB at full size)") << QSize(12000, 8400) << true << false;
        QTest::newRow("192 MP: refused (LibRaw would hold 900 MB at half size)") << QSize(16000, 12000) << false << true;
        QTest::newRow("900 MP: refused") << QSize(30000, 30000) << false << true;
    }
    void rawDevelopment()
    {
        QFETCH(QSize, raw);
        QFETCH(bool, halfSize);
        QFETCH(bool, refused);
        // Every raw row uses the 24 GiB limit, whose pixel bound is 89,522,176; the 100 MP row
        // (100,800,000 pixels) exceeds it and is expected at half size.
        const DecodeLimit::RawPlan plan = DecodeLimit::forMemory(24 * GiB).planRaw(raw);
        QCOMPARE(plan.halfSize, halfSize);
        QCOMPARE(plan.refused, refused);
        QCOMPARE(plan.refusal.isEmpty(), !refused);
    }
};

QTEST_GUILESS_MAIN(DecodeLimitTest)
#include "tst_DecodeLimit.moc"
