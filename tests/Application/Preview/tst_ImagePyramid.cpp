/*
 * Checks each pixel of the half-size level that ImagePyramid::levelFor(0.5) returns against a
 * reference worked out here. The references read the base image directly, so they do not depend on
 * the pyramid's own code. Colour pictures are tested with the Average reduce. 8-bit grayscale
 * planes are tested with each of the three reduce modes. The data rows cover even sizes, odd sizes
 * and one-pixel-wide or one-row sizes, so the edge handling is exercised as well as the interior.
 */
#include "ImagePyramid.h"

#include <QTest>

// The halvings a picture and its clipping marks are drawn from: each pixel the rounded mean of
// its 2 x 2 block per byte (or for 8-bit planes the mean, largest or smallest value), the last
// column and row of an odd size standing for the missing ones.
class tst_ImagePyramid : public QObject
{
    Q_OBJECT

    // Bytes that sum past what one byte holds, and ones that round up or down.
    static QRgb pixelAt(int x, int y)
    {
        static const quint32 pattern[] = {0xFFFFFFFF, 0x00000000, 0xFF01FE02, 0x7F80FF00, 0x01020304, 0xFEFDFCFB, 0x80808080};
        // The index (x * 3 + y * 5) walks through the seven entries in a pattern that shifts from
        // row to row. The XOR with position-dependent terms then varies the bytes further, so
        // neighbouring pixels in a 2 x 2 block seldom match.
        return pattern[(x * 3 + y * 5) % std::size(pattern)] ^ quint32(x * 0x010307 + y * 0x0B0D00);
    }

    static int expectedPlaneValue(const QImage &plane, int x, int y, ImagePyramid::Reduce reduce)
    {
        // Clamping to the last column and row makes an odd edge repeat itself. For example, with
        // width 7 and x = 3, both 2x and x1 are 6, so column 6 fills both halves of the block.
        const int x1 = std::min(2 * x + 1, plane.width() - 1), y1 = std::min(2 * y + 1, plane.height() - 1);
        const int block[4] = {plane.constScanLine(2 * y)[2 * x], plane.constScanLine(2 * y)[x1],
                              plane.constScanLine(y1)[2 * x], plane.constScanLine(y1)[x1]};
        switch (reduce) {
        case ImagePyramid::Reduce::Maximum: return *std::max_element(block, block + 4);
        case ImagePyramid::Reduce::Minimum: return *std::min_element(block, block + 4);
        // Adding 2 before dividing by 4 rounds to the nearest value, with halves going up. A sum
        // of 6 gives 2 (1.5 rounds up), and a sum of 5 gives 1 (1.25 rounds down).
        default: return (block[0] + block[1] + block[2] + block[3] + 2) / 4;
        }
    }

    static QRgb expectedAverage(const QImage &image, int x, int y)
    {
        const int x1 = std::min(2 * x + 1, image.width() - 1), y1 = std::min(2 * y + 1, image.height() - 1);
        const QRgb block[4] = {image.pixel(2 * x, 2 * y), image.pixel(x1, 2 * y), image.pixel(2 * x, y1), image.pixel(x1, y1)};
        quint32 mean = 0;
        // Each of the four bytes, alpha included, is averaged on its own. Because every byte is
        // masked out before it is summed, a large sum cannot carry into the next channel. The
        // largest possible mean, (1020 + 2) / 4 = 255, still fits in one byte.
        for (int shift = 0; shift < 32; shift += 8) {
            quint32 sum = 2;
            for (QRgb p : block)
                sum += (p >> shift) & 0xFF;
            mean |= (sum / 4) << shift;
        }
        return mean;
    }

private slots:
    void halvesColourPictures_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("even") << QSize(8, 6) << int(QImage::Format_RGB32);
        QTest::newRow("odd width") << QSize(7, 4) << int(QImage::Format_RGB32);
        QTest::newRow("odd height") << QSize(6, 5) << int(QImage::Format_RGB32);
        QTest::newRow("one pixel wide") << QSize(1, 6) << int(QImage::Format_RGB32);
        QTest::newRow("one row") << QSize(9, 1) << int(QImage::Format_RGB32);
        QTest::newRow("with alpha") << QSize(5, 5) << int(QImage::Format_ARGB32);
    }
    void halvesColourPictures()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QImage base(size, QImage::Format(format));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                base.setPixel(x, y, format == QImage::Format_RGB32 ? (pixelAt(x, y) | 0xFF000000) : pixelAt(x, y));
        ImagePyramid pyramid;
        pyramid.setBase(base, ImagePyramid::Reduce::Average);
        const QImage half = pyramid.levelFor(0.5);
        // The half size rounds up, so a 7-pixel side gives 4 and a 1-pixel side stays 1.
        QCOMPARE(half.size(), QSize((size.width() + 1) / 2, (size.height() + 1) / 2));
        QCOMPARE(half.format(), base.format());
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x)
                QCOMPARE(QString::number(half.pixel(x, y), 16), QString::number(expectedAverage(base, x, y), 16));
    }

    void halvesPlanes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("reduce");
        // Each reduce mode gets the same three sizes, and its name goes into the row tag.
        for (const auto &[name, reduce] : {std::pair("average", ImagePyramid::Reduce::Average),
                                           std::pair("maximum", ImagePyramid::Reduce::Maximum),
                                           std::pair("minimum", ImagePyramid::Reduce::Minimum)}) {
            QTest::addRow("%s, even", name) << QSize(8, 6) << int(reduce);
            QTest::addRow("%s, odd sizes", name) << QSize(7, 5) << int(reduce);
            QTest::addRow("%s, one pixel wide", name) << QSize(1, 4) << int(reduce);
        }
    }
    void halvesPlanes()
    {
        QFETCH(QSize, size);
        QFETCH(int, reduce);
        QImage plane(size, QImage::Format_Grayscale8);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                plane.scanLine(y)[x] = uchar(pixelAt(x, y) >> 8);
        ImagePyramid pyramid;
        // The reduce mode travels through the data column as an int, so it is cast back to the
        // enum here.
        pyramid.setBase(plane, ImagePyramid::Reduce(reduce));
        const QImage half = pyramid.levelFor(0.5);
        QCOMPARE(half.size(), QSize((size.width() + 1) / 2, (size.height() + 1) / 2));
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x)
                QCOMPARE(int(half.constScanLine(y)[x]), expectedPlaneValue(plane, x, y, ImagePyramid::Reduce(reduce)));
    }
};

QTEST_MAIN(tst_ImagePyramid)
#include "tst_ImagePyramid.moc"
