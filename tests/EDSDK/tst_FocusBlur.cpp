/*
 * Compares FocusBlur::blur on random pictures of three sizes and sigmas with an expected result
 * built here pixel by pixel. Below sigma 1 that result comes from a three-tap kernel along rows,
 * then columns; otherwise from three box passes each way. The helpers clamp reads to repeat edges
 * and apply one kernel per colour channel, leaving alpha opaque.
 */
#include "Simulator/Imaging/FocusBlur.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <functional>

// The lens blur against a plain rendering of its definition: three box filters along the rows,
// then three down the columns (a three-tap kernel each way below one pixel), edges repeated,
// every mean rounded. Random pixels make any misplaced or misrounded sum show.
class FocusBlurTest : public QObject
{
    Q_OBJECT

    using Kernel = std::function<int(const QImage &, int x, int y, int c, bool down)>;

    // Clamping both coordinates repeats the edge pixels for any out-of-range read. c values 0, 1
    // and 2 pick the blue, green and red bytes of the 0xAARRGGBB value.
    static int channel(const QImage &image, int x, int y, int c)
    {
        x = std::clamp(x, 0, image.width() - 1);
        y = std::clamp(y, 0, image.height() - 1);
        return (image.pixel(x, y) >> (8 * c)) & 0xFF;
    }

    // Applies the kernel to each of the three colour channels at every pixel and writes an opaque
    // RGB32 image. The input is left untouched, so passes can be chained.
    static QImage pass(const QImage &image, bool down, const Kernel &kernel)
    {
        QImage out(image.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QRgb pixel = 0xFF000000u;
                for (int c = 0; c < 3; ++c)
                    pixel |= QRgb(kernel(image, x, y, c, down)) << (8 * c);
                out.setPixel(x, y, pixel);
            }
        return out;
    }

private slots:
    void blurMatchesItsDefinition_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("sigma");
        QTest::newRow("below a pixel") << QSize(37, 23) << 0.5;
        QTest::newRow("a few pixels") << QSize(61, 40) << 3.0;
        // Sigma 20 gives a window wider than the 29 x 17 picture in both directions, so most reads
        // land on clamped edges.
        QTest::newRow("wider than the picture") << QSize(29, 17) << 20.0;
    }
    void blurMatchesItsDefinition()
    {
        QFETCH(QSize, size);
        QFETCH(double, sigma);
        QImage image(size, QImage::Format_RGB32);
        // A fixed seed makes every run use the same pixels.
        QRandomGenerator random(11);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));

        QImage expected = image;
        if (sigma < 1.0) {
            // Side weight in 1/256 units. Sigma 0.5 gives 0.25 / 2 = 0.125, times 256 = 32, so
            // each pixel becomes (32 x (left + right) + 192 x centre + 128) >> 8. The 1/3 cap
            // gives 85 per side and 86 for the centre, so the centre never weighs less than a
            // side.
            const int wa = int(std::lround(std::min(sigma * sigma / 2.0, 1.0 / 3.0) * 256));
            const Kernel taps = [wa](const QImage &in, int x, int y, int c, bool down) {
                const int dx = down ? 0 : 1, dy = down ? 1 : 0;
                return (wa * (channel(in, x - dx, y - dy, c) + channel(in, x + dx, y + dy, c))
                        + (256 - 2 * wa) * channel(in, x, y, c) + 128) >> 8;
            };
            expected = pass(pass(expected, false, taps), true, taps);
        } else {
            // Radius from sigma, never below 1. Sigma 3 gives sqrt(9.25) - 0.5 = 2.54, rounded to
            // 3, for a 7-wide window. Sigma 20 gives 19.51, rounded to 20, for a 41-wide window.
            const int radius = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
            const int window = 2 * radius + 1;
            const Kernel box = [=](const QImage &in, int x, int y, int c, bool down) {
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += down ? channel(in, x, y + i, c) : channel(in, x + i, y, c);
                // Adding half the window rounds to the nearest value: with window 7, a sum of 10
                // gives (10 + 3) / 7 = 1.
                return (sum + window / 2) / window;
            };
            for (bool down : {false, false, false, true, true, true})
                expected = pass(expected, down, box);
        }
        // QImage equality compares every pixel, so a single misrounded channel fails the test.
        QCOMPARE(FocusBlur::blur(image, sigma), expected);
    }
};

QTEST_GUILESS_MAIN(FocusBlurTest)
#include "tst_FocusBlur.moc"
