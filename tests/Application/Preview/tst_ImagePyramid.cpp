#include "ImagePyramid.h"

#include <QTest>

// The halvings a picture is drawn from: each pixel the rounded mean of its 2 x 2 block per byte,
// the last column and row of an odd size standing for the missing ones.
class tst_ImagePyramid : public QObject
{
    Q_OBJECT

    // Bytes that sum past what one byte holds, and ones that round up or down.
    static QRgb pixelAt(int x, int y)
    {
        static const quint32 pattern[] = {0xFFFFFFFF, 0x00000000, 0xFF01FE02, 0x7F80FF00, 0x01020304, 0xFEFDFCFB, 0x80808080};
        return pattern[(x * 3 + y * 5) % std::size(pattern)] ^ quint32(x * 0x010307 + y * 0x0B0D00);
    }

    static QRgb expectedAverage(const QImage &image, int x, int y)
    {
        const int x1 = std::min(2 * x + 1, image.width() - 1), y1 = std::min(2 * y + 1, image.height() - 1);
        const QRgb block[4] = {image.pixel(2 * x, 2 * y), image.pixel(x1, 2 * y), image.pixel(2 * x, y1), image.pixel(x1, y1)};
        quint32 mean = 0;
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
        QCOMPARE(half.size(), QSize((size.width() + 1) / 2, (size.height() + 1) / 2));
        QCOMPARE(half.format(), base.format());
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x)
                QCOMPARE(QString::number(half.pixel(x, y), 16), QString::number(expectedAverage(base, x, y), 16));
    }
};

QTEST_MAIN(tst_ImagePyramid)
#include "tst_ImagePyramid.moc"
