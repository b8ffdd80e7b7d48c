/*
 * Checks the focus-peaking analysis and the live-view JPEG decoder, using frames from the
 * simulated camera renderer and hand-made byte streams. Rendered frames arrive as JPEG, are
 * decoded by LiveViewJpegDecoder and then passed to FocusPeaking::analyze, whose sharpness figure
 * and overlay image are checked. Oversized and damaged inputs go straight to the decoder, with
 * either an explicit DecodeLimit or the machine's own. QtTest runs initTestCase, which installs
 * localization, before any other slot.
 */
#include "FocusPeaking.h"
#include "Localization.h"
#include "LiveViewJpegDecoder.h"
#include "OversizedJpeg.h"
#include "Simulator/Imaging/LiveViewFrameRenderer.h"

#include <QPainter>
#include <QtTest>

namespace {
// A live-view frame of the simulated camera with the lens at `focusPosition` (0 = sharp).
QImage simulatedFrame(LiveViewFrameRenderer &renderer, int focusPosition)
{
    ShotSettings settings;
    settings.focusPosition = focusPosition;
    // Only the focus position is set, and every other setting keeps its default.
    const QByteArray jpeg = renderer.renderFrame(settings);
    return LiveViewJpegDecoder::decode(reinterpret_cast<const unsigned char *>(jpeg.constData()), std::size_t(jpeg.size()));
}

// Counts the overlay pixels with non-zero alpha inside area. QRect's right() and bottom() are
// inclusive, hence the <= bounds.
int markedPixels(const QImage &overlay, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(overlay.pixel(x, y)) != 0;
    return count;
}
} // namespace

class TestFocusPeaking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Localization::install(); }

    // The figure rises as the lens comes to the subject, whichever side it comes from.
    void sharpnessPeaksAtBestFocus()
    {
        LiveViewFrameRenderer renderer;
        QList<double> figures;
        // The positions mirror each other around 0, so the two checks below test the rise towards
        // best focus from both sides.
        for (int focus : {-16, -4, 0, 4, 16}) {
            const QImage frame = simulatedFrame(renderer, focus);
            QVERIFY(!frame.isNull());
            figures << FocusPeaking::analyze(frame, false, Qt::red).sharpness;
        }
        QVERIFY(figures[0] < figures[1] && figures[1] < figures[2]);
        QVERIFY(figures[2] > figures[3] && figures[3] > figures[4]);
    }

    // A frame whose left half is in focus and right half is not: only the left half is marked.
    void peakingMarksTheSharpPartOnly()
    {
        LiveViewFrameRenderer renderer;
        const QImage sharp = simulatedFrame(renderer, 0);
        const QImage blurred = simulatedFrame(renderer, 8);
        QImage frame = sharp.copy();
        const int half = frame.width() / 2;
        // The temporary QPainter copies the blurred frame's right half over the same columns of
        // the sharp copy. It is destroyed at the end of the statement, which ends the paint before
        // analysis.
        QPainter(&frame).drawImage(QPoint(half, 0), blurred, QRect(half, 0, frame.width() - half, frame.height()));

        const FocusPeaking::Result result = FocusPeaking::analyze(frame, true, QColor(255, 0, 0));
        QCOMPARE(result.overlay.size(), frame.size());
        // Columns half-2 to half+1 fall in neither count, so marks along the seam between the
        // sharp and blurred halves are left out.
        const int inFocus = markedPixels(result.overlay, QRect(0, 0, half - 2, frame.height()));
        const int outOfFocus = markedPixels(result.overlay, QRect(half + 2, 0, frame.width() - half - 2, frame.height()));
        QVERIFY2(inFocus > 500, qPrintable(QString::number(inFocus)));
        // The blurred side must have fewer than one twentieth of the sharp side's marks. For
        // example, 600 marks in focus allow at most 29 out of focus.
        QVERIFY2(outOfFocus * 20 < inFocus, qPrintable(QStringLiteral("%1 vs %2").arg(outOfFocus).arg(inFocus)));
        // The marks carry the chosen colour.
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < half; ++x)
                if (qAlpha(result.overlay.pixel(x, y)) != 0) {
                    QCOMPARE(QColor(result.overlay.pixel(x, y)), QColor(255, 0, 0));
                    // Only the first marked pixel of the left half is compared, and the slot
                    // returns there.
                    return;
                }
    }

    void tinyOrMissingFramesGiveNothing()
    {
        QCOMPARE(FocusPeaking::analyze(QImage(), true, Qt::red).sharpness, 0.0);
        // Even with the overlay requested, a 2 x 2 frame yields a null overlay.
        QVERIFY(FocusPeaking::analyze(QImage(2, 2, QImage::Format_RGB32), true, Qt::red).overlay.isNull());
    }

    // A frame is held to the decode limit: beyond it, it comes at a reduced scale, or not at all.
    void oversizedFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maximumPixels");   // 0: this machine's limit
        QTest::addColumn<QSize>("expected");         // empty: dropped
        QTest::newRow("within the limit") << OversizedJpeg::make(QSize(640, 480)) << qint64(0) << QSize(640, 480);
        // 800 x 600 is 480000 pixels. Half scale (400 x 300, 120000 pixels) still exceeds 40000,
        // and quarter scale (200 x 150, 30000 pixels) is the first that fits.
        QTest::newRow("beyond it: quarter scale") << OversizedJpeg::make(QSize(800, 600)) << qint64(40000) << QSize(200, 150);
        // Even at one eighth, 500 x 375 is 187500 pixels, which is above 40000, so the frame is
        // dropped.
        QTest::newRow("beyond it at 1/8") << OversizedJpeg::make(QSize(4000, 3000)) << qint64(40000) << QSize();
        QTest::newRow("progressive 30000 x 30000") << OversizedJpeg::make(QSize(30000, 30000), true) << qint64(0) << QSize();
    }
    void oversizedFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maximumPixels);
        QFETCH(QSize, expected);
        // A positive row value builds the limit from that value and eight times it. Zero takes the
        // machine's own limit.
        const DecodeLimit limit = maximumPixels > 0 ? DecodeLimit(maximumPixels, maximumPixels * 8) : DecodeLimit::forThisMachine();
        const QImage frame = LiveViewJpegDecoder::decode(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                         std::size_t(bytes.size()), limit);
        // A null frame is compared as an empty QSize, which matches the rows that expect the frame
        // to be dropped.
        QCOMPARE(frame.isNull() ? QSize() : frame.size(), expected);
    }

    void damagedJpegDecodesToNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The explicit length of 10 keeps every byte of the literal, including its two leading
        // marker bytes.
        QTest::newRow("start marker only") << QByteArray("\xff\xd8 damaged", 10);
        QTest::newRow("not a picture") << QByteArray("hello, world");
    }

    void damagedJpegDecodesToNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(LiveViewJpegDecoder::decode(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size())).isNull());
    }
};

QTEST_MAIN(TestFocusPeaking)
#include "tst_FocusPeaking.moc"
