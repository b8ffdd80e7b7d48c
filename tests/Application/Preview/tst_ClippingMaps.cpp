#include "ClippingMaps.h"

#include <QColorSpace>
#include <QTest>
#include <cmath>

// Which pixels the blown-highlight and clipped-black maps mark, and the overlay they draw.
class tst_ClippingMaps : public QObject
{
    Q_OBJECT

    const QColor blownColor{255, 0, 255};
    const QColor clippedColor{0, 255, 255};

    static QImage onePixel(QRgb rgb)
    {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, rgb);
        return image;
    }

private slots:
    // Any one of red, green and blue at the threshold marks the pixel.
    void marksStoredValues_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<int>("blownThreshold");
        QTest::addColumn<int>("clippedThreshold");
        QTest::addColumn<QString>("mark");
        QTest::newRow("one channel full") << qRgb(255, 10, 10) << 255 << 0 << "blown";
        QTest::newRow("white") << qRgb(255, 255, 255) << 255 << 0 << "blown";
        QTest::newRow("just below full") << qRgb(254, 254, 254) << 255 << 0 << "none";
        QTest::newRow("lowered threshold") << qRgb(252, 252, 252) << 250 << 0 << "blown";
        QTest::newRow("below lowered threshold") << qRgb(249, 120, 3) << 250 << 0 << "none";
        QTest::newRow("black") << qRgb(0, 0, 0) << 255 << 0 << "clipped";
        QTest::newRow("one channel at zero") << qRgb(1, 0, 1) << 255 << 0 << "clipped";
        QTest::newRow("just above zero") << qRgb(1, 1, 1) << 255 << 0 << "none";
        QTest::newRow("raised black threshold") << qRgb(9, 200, 200) << 255 << 10 << "clipped";
        // Pure red is both: the clipped-black map lies above and its colour shows.
        QTest::newRow("both") << qRgb(255, 0, 0) << 255 << 0 << "clipped";
    }
    void marksStoredValues()
    {
        QFETCH(QRgb, pixel);
        QFETCH(int, blownThreshold);
        QFETCH(int, clippedThreshold);
        QFETCH(QString, mark);
        ClippingMaps maps;
        maps.setImage(onePixel(pixel));
        maps.setBlown(true, blownThreshold, blownColor);
        maps.setClippedBlack(true, clippedThreshold, clippedColor);
        const QRgb expected = mark == "blown" ? blownColor.rgba() : mark == "clipped" ? clippedColor.rgba() : 0u;
        QCOMPARE(maps.markAt(0, 0), expected);
    }

    // A picture is tested on its stored values whatever its profile: stored 210 in a picture
    // tagged linear stays below 230, though it would show as 234 once encoded for the screen.
    void ignoresTheColourProfile()
    {
        QImage image = onePixel(qRgb(210, 210, 210));
        image.setColorSpace(QColorSpace(QColorSpace::SRgbLinear));
        ClippingMaps maps;
        maps.setImage(image.convertToFormat(QImage::Format_RGB888));
        maps.setBlown(true, 230, blownColor);
        QCOMPARE(maps.markAt(0, 0), 0u);
        maps.setBlown(true, 210, blownColor);
        QCOMPARE(maps.markAt(0, 0), blownColor.rgba());
    }

    void hiddenMapsMarkNothing()
    {
        ClippingMaps maps;
        maps.setImage(onePixel(qRgb(255, 255, 255)));
        maps.setBlown(false, 255, blownColor);
        maps.setClippedBlack(false, 0, clippedColor);
        QVERIFY(maps.isEmpty());
        QCOMPARE(maps.markAt(0, 0), 0u);
        QCOMPARE(maps.overlay({4, 4}, QTransform::fromScale(4, 4)).pixel(2, 2), 0u);
    }

    // The overlay samples the picture under each view pixel: a 2 x 1 picture (white, grey)
    // scaled 3x and turned into a column lies over the right view pixels, and a new threshold
    // or colour shows in the next overlay.
    void overlayFollowsTransformAndSettings()
    {
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(255, 255, 255));
        image.setPixel(1, 0, qRgb(200, 200, 200));
        ClippingMaps maps;
        maps.setImage(image);
        maps.setBlown(true, 255, blownColor);
        QTransform turn;
        turn.rotate(90);   // picture x runs down the view
        const QTransform toView = QTransform::fromScale(3, 3) * turn * QTransform::fromTranslate(3, 0);
        QImage overlay = maps.overlay({3, 6}, toView);
        QCOMPARE(overlay.pixel(1, 1), blownColor.rgba());
        QCOMPARE(overlay.pixel(1, 4), 0u);
        maps.setBlown(true, 200, QColor(Qt::red));
        overlay = maps.overlay({3, 6}, toView);
        QCOMPARE(overlay.pixel(1, 1), QColor(Qt::red).rgba());
        QCOMPARE(overlay.pixel(1, 4), QColor(Qt::red).rgba());
    }

    // Every view pixel of the overlay shows the mark of the picture pixel under its centre, for
    // straight, quarter-turned and slanted transforms.
    void overlayMatchesThePixelUnderEachViewPixel_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("scale");
        for (double angle : {0.0, 90.0, 180.0, -90.0, 30.0}) {
            for (double scale : {1.0, 3.5})
                QTest::addRow("%g deg x%g", angle, scale) << angle << scale;
        }
    }
    void overlayMatchesThePixelUnderEachViewPixel()
    {
        QFETCH(double, angle);
        QFETCH(double, scale);
        // A 23 x 17 picture of every value, so both maps mark scattered pixels.
        QImage image(23, 17, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int v = (x * 37 + y * 91) % 256;
                image.setPixel(x, y, qRgb(v, 255 - v, (v * 7) % 256));
            }
        }
        ClippingMaps maps;
        maps.setImage(image);
        maps.setBlown(true, 240, blownColor);
        maps.setClippedBlack(true, 12, clippedColor);
        QTransform turn;
        turn.rotate(angle);
        const QTransform toView = QTransform::fromTranslate(-11.3, -8.3) * QTransform::fromScale(scale, scale) * turn
            * QTransform::fromTranslate(60, 60);
        const QImage overlay = maps.overlay({120, 120}, toView);
        const QTransform toImage = toView.inverted();
        int compared = 0;
        for (int vy = 0; vy < 120; ++vy) {
            for (int vx = 0; vx < 120; ++vx) {
                const QPointF p = toImage.map(QPointF(vx + 0.5, vy + 0.5));
                const auto nearEdge = [](double v) { return qAbs(v - std::round(v)) < 1e-3; };
                if (p.x() < 0 || p.y() < 0 || p.x() >= 23 || p.y() >= 17 || nearEdge(p.x()) || nearEdge(p.y()))
                    continue;
                QCOMPARE(overlay.pixel(vx, vy), maps.markAt(int(p.x()), int(p.y())));
                ++compared;
            }
        }
        QVERIFY(compared > 0);
    }

    // Scaled down, the maps agree with the file: a clipped sky shows whole, a sky with 0.3 % of
    // its pixels at full scale shows at most a faint trace, never a solid band; at actual pixels
    // every clipped pixel shows.
    void scaledDownMapsShowTheShareThatIsClipped_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("fit (a quarter)") << 0.25;
        QTest::newRow("an eighth") << 0.125;
        QTest::newRow("actual pixels") << 1.0;
    }
    void scaledDownMapsShowTheShareThatIsClipped()
    {
        QFETCH(double, scale);
        // Top half: a clipped sky. Bottom half: grey with one pixel in 333 at full scale.
        QImage image(800, 400, QImage::Format_RGB32);
        int scattered = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 800; ++x) {
                const bool sparkle = y >= 200 && (x * 7 + y * 13) % 333 == 0;
                scattered += sparkle;
                image.setPixel(x, y, y < 200 || sparkle ? qRgb(255, 255, 255) : qRgb(200, 200, 200));
            }
        }
        QVERIFY(scattered > 0 && scattered < 800 * 200 / 250);
        ClippingMaps maps;
        maps.setImage(image);
        maps.setBlown(true, 255, blownColor);
        maps.setClippedBlack(true, 0, clippedColor);
        const QSize view(qRound(800 * scale), qRound(400 * scale));
        const QImage overlay = maps.overlay(view, QTransform::fromScale(scale, scale));

        double skyAlpha = 1, scatteredAlpha = 0, scatteredSum = 0;
        int sparklesShown = 0;
        for (int vy = 0; vy < view.height(); ++vy) {
            for (int vx = 0; vx < view.width(); ++vx) {
                const double alpha = qAlpha(overlay.pixel(vx, vy)) / 255.0;
                if (vy < view.height() / 2) {
                    skyAlpha = std::min(skyAlpha, alpha);
                } else {
                    scatteredAlpha = std::max(scatteredAlpha, alpha);
                    scatteredSum += alpha;
                    sparklesShown += overlay.pixel(vx, vy) == blownColor.rgba();
                }
            }
        }
        QCOMPARE(skyAlpha, 1.0);
        if (scale < 1) {
            QVERIFY2(scatteredAlpha <= 0.25, qPrintable(QString::number(scatteredAlpha)));
            const double scatteredPixels = view.width() * view.height() / 2.0;
            QVERIFY2(scatteredSum / scatteredPixels < 0.01, qPrintable(QString::number(scatteredSum / scatteredPixels)));
        } else {
            QCOMPARE(sparklesShown, scattered);
        }
    }

    // A large picture's maps are made on a worker thread: until they are, the overlay is empty,
    // or for a larger rendition of the picture shown the one made for the smaller rendition; once
    // they are, the owner is told and the overlay is the new picture's. Both renditions have a
    // red (blown) left half; only the larger one has a white (blown) top-right corner.
    void largePictureMapsAreMadeOnAWorker_data()
    {
        QTest::addColumn<bool>("largerRendition");
        QTest::newRow("another picture") << false;
        QTest::newRow("larger rendition of the picture shown") << true;
    }
    void largePictureMapsAreMadeOnAWorker()
    {
        QFETCH(bool, largerRendition);
        const auto picture = [](QSize size, bool whiteCorner) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(qRgb(128, 128, 128));
            for (int y = 0; y < size.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                std::fill(line, line + size.width() / 2, qRgb(255, 0, 0));
                if (whiteCorner && y < size.height() / 4)
                    std::fill(line + size.width() * 3 / 4, line + size.width(), qRgb(255, 255, 255));
            }
            return image;
        };
        const QSize view(200, 100), large(2600, 1600);
        QVERIFY(qint64(large.width()) * large.height() >= ClippingMaps::BackgroundPixels);
        QObject owner;
        int readyCalls = 0;
        ClippingMaps maps;
        maps.setBackgroundWork(&owner, [&] { ++readyCalls; });
        maps.setBlown(true, 255, blownColor);
        maps.setImage(picture(view, false));
        QCOMPARE(maps.overlay(view, QTransform()).pixel(50, 50), blownColor.rgba());
        QCOMPARE(readyCalls, 0);   // small: made at once

        // Before the event loop turns, the worker's maps are not taken, done or not.
        maps.setImage(picture(large, true), largerRendition);
        const QTransform toView = QTransform::fromScale(double(view.width()) / large.width(), double(view.height()) / large.height());
        const QImage waiting = maps.overlay(view, toView);
        QVERIFY(maps.isPreparing());
        QCOMPARE(waiting.pixel(50, 50), largerRendition ? blownColor.rgba() : 0u);
        QCOMPARE(waiting.pixel(190, 10), 0u);

        QTRY_COMPARE_WITH_TIMEOUT(readyCalls, 1, 30000);   // sanitizer builds are slow
        const QImage made = maps.overlay(view, toView);
        QVERIFY(!maps.isPreparing());
        QCOMPARE(made.pixel(50, 50), blownColor.rgba());
        QCOMPARE(made.pixel(190, 10), blownColor.rgba());
        QCOMPARE(made.pixel(190, 90), 0u);
    }
};

QTEST_GUILESS_MAIN(tst_ClippingMaps)
#include "tst_ClippingMaps.moc"
