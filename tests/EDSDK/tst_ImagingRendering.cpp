/*
 * Renders the simulated scene, as stills from SceneRenderer and as JPEG live-view frames from
 * LiveViewFrameRenderer, and turns the pixels into numbers through small static helpers, so that
 * each test can compare a default render with one whose settings differ, within a tolerance.
 * Two-image helpers read the second image at the first one's coordinates, so both must be at least
 * the same size.
 */
#include "Simulator/Imaging/LiveViewFrameRenderer.h"
#include "Simulator/Imaging/SceneRenderer.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

// How the simulated scene reacts to the camera's settings, in pictures and live-view frames:
// measured on the rendered pixels (brightness in stops, colour balance, sharpness, content),
// never on exact bytes.
class ImagingRenderingTest : public QObject
{
    Q_OBJECT

    static constexpr QSize kPictureSize{240, 160};

    // Undoes the sRGB curve so that ratios of results are ratios of light: 255 gives 1.0, 188
    // gives about 0.5, and values up to 10 take the straight segment (10 gives about 0.003).
    static double linear(int value)
    {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }

    // Median brightness change from `a` to `b` in stops, over pixels that are neither black nor
    // near clipping in either image.
    static double stopsBetween(const QImage &a, const QImage &b)
    {
        std::vector<double> ratios;
        for (int y = 0; y < a.height(); y += 2) {
            for (int x = 0; x < a.width(); x += 2) {
                const double la = linear(qGreen(a.pixel(x, y)));
                const double lb = linear(qGreen(b.pixel(x, y)));
                // In linear light, 0.02 drops near-black pixels and 0.7 drops those near clipping,
                // whose ratios would be noisy or squeezed; la 0.1 and lb 0.2 record log2 2 = 1
                // stop.
                if (la > 0.02 && la < 0.7 && lb > 0.02 && lb < 0.7)
                    ratios.push_back(std::log2(lb / la));
            }
        }
        // Under 100 usable samples the result is NaN, and any comparison with NaN is false, so the
        // caller's tolerance check fails.
        if (ratios.size() < 100)
            return std::nan("");
        // nth_element puts the median (the upper middle for an even count) in the middle slot
        // without a full sort.
        std::nth_element(ratios.begin(), ratios.begin() + qsizetype(ratios.size() / 2), ratios.end());
        return ratios[ratios.size() / 2];
    }

    // log(blue / red) over the whole image: grows as the picture turns bluer.
    static double blueness(const QImage &image)
    {
        double red = 0, blue = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                red += linear(qRed(image.pixel(x, y)));
                blue += linear(qBlue(image.pixel(x, y)));
            }
        // Doubling blue relative to red raises the result by ln 2 ≈ 0.69; the tests' 0.1 threshold
        // is a shift of about 10 %.
        return std::log(blue / red);
    }

    // Mean absolute difference between horizontal neighbours: falls as the image blurs.
    static double sharpness(const QImage &image)
    {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 1; x < image.width(); ++x)
                sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
        // There are width − 1 neighbour pairs per row; the result is in gray levels, and 0 for a
        // flat fill.
        return sum / (image.height() * (image.width() - 1));
    }

    static double meanDifference(const QImage &a, const QImage &b)
    {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        return sum / (a.width() * a.height());
    }

    static QImage frame(LiveViewFrameRenderer &renderer, const ShotSettings &settings)
    {
        const QByteArray jpeg = renderer.renderFrame(settings);
        return QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
    }

private slots:
    // As the row names show, aeMode is 0 P, 1 Tv, 2 Av, 3 M and 4 Bulb, and 8 steps of the av, tv
    // or iso code make one stop (tv 0x6B to 0x63, iso 0x48 to 0x50).
    void exposure_data()
    {
        QTest::addColumn<int>("aeMode");
        QTest::addColumn<int>("av");
        QTest::addColumn<int>("tv");
        QTest::addColumn<int>("iso");
        QTest::addColumn<int>("compensation");
        QTest::addColumn<double>("bulbSeconds");
        QTest::addColumn<double>("expectedStops");
        // Reference: M, f/5.6, 1/80 s, ISO 100.
        QTest::newRow("M: 1/40 s is one stop more") << 3 << 0x30 << 0x63 << 0x48 << 0 << 0.0 << 1.0;
        QTest::newRow("M: ISO 200 is one stop more") << 3 << 0x30 << 0x6B << 0x50 << 0 << 0.0 << 1.0;
        QTest::newRow("M: f/8 is one stop less") << 3 << 0x38 << 0x6B << 0x48 << 0 << 0.0 << -1.0;
        QTest::newRow("M: 1/160 s and f/8 are two less") << 3 << 0x38 << 0x73 << 0x48 << 0 << 0.0 << -2.0;
        QTest::newRow("M ignores compensation") << 3 << 0x30 << 0x6B << 0x48 << 0x08 << 0.0 << 0.0;
        // tv 0x7B is two stops faster than 0x6B; with iso 0x00 the row expects no change, so auto
        // ISO must make up both stops.
        QTest::newRow("M with auto ISO meters 1/320 s back") << 3 << 0x30 << 0x7B << 0x00 << 0 << 0.0 << 0.0;
        QTest::newRow("Av meters a closed aperture back") << 2 << 0x48 << 0x6B << 0x48 << 0 << 0.0 << 0.0;
        QTest::newRow("Av with -1 compensation") << 2 << 0x28 << 0x6B << 0x48 << 0xF8 << 0.0 << -1.0;
        QTest::newRow("Tv with +2/3 compensation") << 1 << 0x30 << 0x70 << 0x48 << 0x05 << 0.0 << 2.0 / 3;
        // Despite the +2/3 compensation, the row expects 2/3 stop darker, because time 0x80 would
        // need a wider aperture than the lens gives.
        QTest::newRow("Tv: 1/500 s needs more than the lens's f/2.8") << 1 << 0x30 << 0x80 << 0x48 << 0x05 << 0.0 << -2.0 / 3;
        QTest::newRow("P with -1/3 compensation") << 0 << 0x30 << 0x6B << 0x58 << 0xFD << 0.0 << -1.0 / 3;
        // 0.05 s against 1/80 s is 0.05 × 80 = 4 times the light, and log2 4 = 2 stops.
        QTest::newRow("Bulb: 0.05 s is two stops over 1/80 s") << 4 << 0x30 << 0x0C << 0x48 << 0 << 0.05 << 2.0;
    }
    void exposure()
    {
        QFETCH(int, aeMode);
        QFETCH(int, av);
        QFETCH(int, tv);
        QFETCH(int, iso);
        QFETCH(int, compensation);
        QFETCH(double, bulbSeconds);
        QFETCH(double, expectedStops);
        const ShotSettings reference;
        ShotSettings s;
        s.aeMode = aeMode;
        s.av = av;
        s.tv = tv;
        s.iso = iso;
        s.exposureCompensation = compensation;
        s.bulbSeconds = bulbSeconds;
        const double stops = stopsBetween(SceneRenderer::render(reference, kPictureSize), SceneRenderer::render(s, kPictureSize));
        QVERIFY2(std::abs(stops - expectedStops) < 0.2, qPrintable(QString::number(stops)));
    }

    void whiteBalance_data()
    {
        QTest::addColumn<int>("whiteBalance");
        QTest::addColumn<int>("kelvin");
        QTest::addColumn<int>("direction"); // +1 bluer than auto, -1 warmer, 0 the same
        QTest::newRow("daylight matches the light") << 1 << 0 << 0;
        QTest::newRow("tungsten under daylight turns blue") << 3 << 0 << 1;
        QTest::newRow("fluorescent turns slightly blue") << 4 << 0 << 1;
        QTest::newRow("shade turns warm") << 8 << 0 << -1;
        QTest::newRow("2500 K turns blue") << 9 << 2500 << 1;
        QTest::newRow("10000 K turns warm") << 9 << 10000 << -1;
    }
    void whiteBalance()
    {
        QFETCH(int, whiteBalance);
        QFETCH(int, kelvin);
        QFETCH(int, direction);
        ShotSettings s;
        const double automatic = blueness(SceneRenderer::render(s, kPictureSize));
        s.whiteBalance = whiteBalance;
        s.colorTemperature = kelvin;
        const double shift = blueness(SceneRenderer::render(s, kPictureSize)) - automatic;
        // Multiplying by direction lets one check cover both sides: a warm shift is negative and
        // passes only when direction is -1.
        if (direction == 0)
            QVERIFY2(std::abs(shift) < 0.02, qPrintable(QString::number(shift)));
        else
            QVERIFY2(shift * direction > 0.1, qPrintable(QString::number(shift)));
    }

    // Renders at 480×320, twice kPictureSize each way; the lambda sets av itself, so s.av only
    // seeds the copy.
    void focusAndAperture()
    {
        ShotSettings s;
        s.av = 0x20; // f/2.8
        const auto sharpnessAt = [&](int focusPosition, int av) {
            ShotSettings shot = s;
            shot.focusPosition = focusPosition;
            shot.av = av;
            return sharpness(SceneRenderer::render(shot, QSize(480, 320)));
        };
        const double sharp = sharpnessAt(0, 0x20);
        const double near3 = sharpnessAt(-3, 0x20);
        const double far3 = sharpnessAt(3, 0x20);
        const double far20 = sharpnessAt(20, 0x20);
        QVERIFY2(near3 < sharp * 0.95 && far3 < sharp * 0.95, qPrintable(QStringLiteral("%1 %2 %3").arg(sharp).arg(near3).arg(far3)));
        QVERIFY(std::abs(near3 - far3) < sharp * 0.05); // blur depends on the distance, not the side
        QVERIFY(far20 < far3 * 0.8);
        // Stopping down to f/16 deepens the sharp zone.
        QVERIFY(sharpnessAt(20, 0x48) > far20 * 1.2);
    }

    void liveViewFrames()
    {
        LiveViewFrameRenderer renderer;
        ShotSettings s;
        s.av = 0x48; // f/16: live view still looks through the open lens
        const QImage reference = frame(renderer, s);
        QCOMPARE(reference.size(), LiveViewFrameRenderer::frameSize());
        QVERIFY2(sharpness(reference) > 1.5, qPrintable(QString::number(sharpness(reference)))); // detail, not a flat fill

        ShotSettings brighter = s;
        brighter.iso = 0x58; // +2 stops
        const double stops = stopsBetween(reference, frame(renderer, brighter));
        QVERIFY2(std::abs(stops - 2) < 0.25, qPrintable(QString::number(stops)));

        ShotSettings defocused = s;
        defocused.focusPosition = 10;
        const double blurred = sharpness(frame(renderer, defocused));
        QVERIFY(blurred < sharpness(reference) * 0.8);
        defocused.depthOfFieldPreview = true; // stops down to f/16
        // With the preview on, the same defocus must come back at least 20 % sharper, since the
        // frame then uses the f/16 in s.av.
        QVERIFY(sharpness(frame(renderer, defocused)) > blurred * 1.2);

        ShotSettings tungsten = s;
        tungsten.whiteBalance = 3;
        QVERIFY(blueness(frame(renderer, tungsten)) > blueness(reference) + 0.1);
    }

    // Position is the area's top-left in whole-frame pixels (1056×704, the fit row's area). The
    // size is the frame divided by the zoom and rounded down (1056/5 = 211.2 → 211, 704/5 = 140.8
    // → 140). The corner is then clamped inside: (1000, 900) at x5 becomes (1056 − 211, 704 − 140)
    // = (845, 564), and negative coordinates become 0.
    void liveViewZoom_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QRect>("area");
        QTest::newRow("x5 at the chart") << 5 << QPoint(400, 250) << QRect(400, 250, 211, 140);
        QTest::newRow("x10 at the star") << 10 << QPoint(480, 320) << QRect(480, 320, 105, 70);
        QTest::newRow("x5 past the corner stays inside") << 5 << QPoint(1000, 900) << QRect(845, 564, 211, 140);
        QTest::newRow("x10 at negative coordinates") << 10 << QPoint(-30, -5) << QRect(0, 0, 105, 70);
        QTest::newRow("fit ignores the position") << 1 << QPoint(300, 300) << QRect(0, 0, 1056, 704);
    }
    void liveViewZoom()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, position);
        QFETCH(QRect, area);
        QCOMPARE(LiveViewFrameRenderer::magnifiedArea(zoom, position), area);

        LiveViewFrameRenderer renderer;
        ShotSettings s;
        const QImage whole = frame(renderer, s);
        s.evfZoom = zoom;
        s.evfZoomPosition = position;
        const QImage zoomed = frame(renderer, s);
        QCOMPARE(zoomed.size(), LiveViewFrameRenderer::frameSize());
        // The magnified frame shows the area it claims (compared at the whole frame's scale), and
        // in more detail than the whole frame has.
        const QImage reduced = zoomed.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Shrinking the zoomed frame to the area's size puts it at the whole frame's scale; a mean
        // gap under 12 gray levels shows it matches that crop.
        const double same = meanDifference(reduced, whole.copy(area));
        QVERIFY2(same < 12, qPrintable(QString::number(same)));
        if (zoom == 1)
            return;
        // Moves the area by half the frame and wraps within the room left: x5 at (400, 250) gives
        // (928 % 845, 602 % 564) = (83, 38), clear of the area.
        const QRect elsewhere(QPoint((area.x() + 528) % (1056 - area.width()), (area.y() + 352) % (704 - area.height())), area.size());
        const double different = meanDifference(reduced, whole.copy(elsewhere));
        QVERIFY2(same < different * 0.5, qPrintable(QStringLiteral("%1 %2").arg(same).arg(different)));
        // Enlarging the crop adds no detail, so the zoomed frame must beat it on sharpness.
        const QImage enlarged = whole.copy(area).scaled(zoomed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(sharpness(zoomed) > sharpness(enlarged));
    }
};

QTEST_MAIN(ImagingRenderingTest)
#include "tst_ImagingRendering.moc"
