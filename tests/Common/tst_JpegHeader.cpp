/*
 * Checks JpegHeader::parse, which reads a JPEG's markers without decoding and reports the declared
 * size, the component count and whether several scans are needed. Rows come from
 * OversizedJpeg::make, whose headers declare sizes far too large to decode, and from markers(),
 * which builds a start marker, a frame header and one scan header by hand. Truncated, misframed
 * and empty inputs must give an invalid header with a null size and no multi-scan flag.
 */
#include "JpegHeader.h"
#include "OversizedJpeg.h"

#include <QtTest>

// What a JPEG's markers declare, read without decoding: the size, and whether a decoder must
// hold the whole picture's coefficients (several scans).
class JpegHeaderTest : public QObject
{
    Q_OBJECT

    // SOI, a frame header of `marker` declaring 3 components, then a scan of `scanComponents`.
    static QByteArray markers(uchar marker, int scanComponents)
    {
        QByteArray bytes("\xFF\xD8", 2);
        bytes += QByteArray("\xFF\xFF", 2);   // fill bytes may come before a marker
        bytes += QByteArray("\xFF", 1) + char(marker);
        bytes += QByteArray("\x00\x11\x08\x03\x20\x04\x00\x03", 8);   // 17 bytes: 1024 wide, 800 high
        bytes += QByteArray("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9);
        // The scan header's length counts its own two length bytes, the count byte, two bytes per
        // component and three trailing bytes, which is 6 + 2 * n; the zero bytes appended next
        // fill in the last 2 * n + 3.
        bytes += QByteArray("\xFF\xDA\x00", 3) + char(6 + 2 * scanComponents) + char(scanComponents);
        bytes += QByteArray(2 * scanComponents + 3, '\0');
        return bytes;
    }

private slots:
    void declaredSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("multiScan");
        QTest::newRow("baseline, patched to 30000 x 30000") << OversizedJpeg::make(QSize(30000, 30000)) << QSize(30000, 30000) << false;
        QTest::newRow("progressive, patched to 65500 x 100") << OversizedJpeg::make(QSize(65500, 100), true) << QSize(65500, 100) << true;
        QTest::newRow("baseline, one scan for all components") << markers(0xC0, 3) << QSize(1024, 800) << false;
        // A scan that names fewer components than the frame declares means more scans must follow,
        // so even a baseline frame counts as multi-scan.
        QTest::newRow("baseline, one scan per component") << markers(0xC0, 1) << QSize(1024, 800) << true;
        QTest::newRow("stray bytes before the frame header, skipped as decoders do")
            << markers(0xC0, 3).insert(2, QByteArray("\x00\x00\x00", 3)) << QSize(1024, 800) << false;
        QTest::newRow("extended progressive (SOF6)") << markers(0xC6, 3) << QSize(1024, 800) << true;
        // The first 12 bytes end inside the frame header.
        QTest::newRow("cut inside the frame header") << markers(0xC0, 3).left(12) << QSize() << false;
        QTest::newRow("segment length beyond the data") << QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF\x00\x00", 8) << QSize() << false;
        QTest::newRow("no start marker") << markers(0xC0, 3).mid(2) << QSize() << false;
        QTest::newRow("empty") << QByteArray() << QSize() << false;
    }
    void declaredSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(bool, multiScan);
        const JpegHeader header = JpegHeader::parse(bytes);
        QCOMPARE(header.isValid(), size.isValid());
        QCOMPARE(header.size(), size);
        QCOMPARE(header.isMultiScan(), multiScan);
        // The component count is only checked for valid headers, and the test requires 3 on every
        // valid row.
        if (header.isValid())
            QCOMPARE(header.components(), 3);
    }
};

QTEST_GUILESS_MAIN(JpegHeaderTest)
#include "tst_JpegHeader.moc"
