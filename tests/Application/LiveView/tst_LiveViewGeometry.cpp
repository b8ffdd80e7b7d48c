/*
 * Checks how LiveViewGeometry maps a frame into a view and how LiveViewPreviewView paints it. The
 * example helper fixes a 1056 x 704 frame in a 600 x 600 view and varies rotation, mirroring and
 * the two zoom factors. The slots then check three things: the painted rectangle from
 * imageTransform, the frame-coordinate delta that zoomPositionDelta gives for a screen drag, and
 * the grabbed pixels of a real view. Each _data function feeds the slot of the same name, which
 * fetches the columns by name and type.
 */
#include "LiveViewGeometry.h"
#include "LiveViewPreviewView.h"

#include <QPainter>
#include <QtTest>

namespace {
// The example frame of the live view: 1056 x 704 in a 600 x 600 view.
LiveViewGeometry example(double rotation = 0, bool mirrored = false, double digitalZoom = 1, double cameraZoom = 1)
{
    LiveViewGeometry geometry;
    geometry.viewSize = QSizeF(600, 600);
    geometry.imageSize = QSizeF(1056, 704);
    geometry.rotationDegrees = rotation;
    geometry.isFlippedHorizontally = mirrored;
    geometry.digitalZoom = digitalZoom;
    geometry.cameraZoom = cameraZoom;
    return geometry;
}

bool fuzzyEqual(QPointF a, QPointF b)
{
    // The absolute tolerance of 1e-9 on each axis absorbs rounding in the k multiples of the drag
    // rows.
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}
} // namespace

class TestLiveViewGeometry : public QObject
{
    Q_OBJECT
private slots:
    void fitsTheFrame_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("digitalZoom");
        QTest::addColumn<QRectF>("painted");
        // Fitting 1056 x 704 into 600 x 600 scales by 600/1056, giving 600 x 400. Centring puts it
        // at y = (600 - 400) / 2 = 100.
        QTest::newRow("upright") << 0.0 << 1.0 << QRectF(0, 100, 600, 400);
        // The quarter turn makes the frame 704 wide and 1056 tall on screen. The same scale gives
        // 400 x 600, centred at x = 100.
        QTest::newRow("quarter turn") << 90.0 << 1.0 << QRectF(100, 0, 400, 600);
        // Digital zoom doubles the fitted 600 x 400 to 1200 x 800 about the view centre (300,
        // 300). It therefore starts at 300 - 600 = -300 and 300 - 400 = -100.
        QTest::newRow("digital zoom 2, around the centre, past the edges") << 0.0 << 2.0 << QRectF(-300, -100, 1200, 800);
    }

    void fitsTheFrame()
    {
        QFETCH(double, rotation);
        QFETCH(double, digitalZoom);
        QFETCH(QRectF, painted);
        const LiveViewGeometry geometry = example(rotation, false, digitalZoom);
        // The whole frame rectangle is mapped, so its bounding box after any rotation is the
        // painted area on screen.
        const QRectF got = geometry.imageTransform().mapRect(QRectF(0, 0, 1056, 704));
        QVERIFY2(std::abs(got.x() - painted.x()) < 1e-6 && std::abs(got.y() - painted.y()) < 1e-6
                     && std::abs(got.width() - painted.width()) < 1e-6 && std::abs(got.height() - painted.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
        QCOMPARE(geometry.clippedViewArea(), geometry.nonClippedViewArea()); // the fitted box is always inside
    }

    // A drag moves the picture with the hand: the magnified area moves the other way, in the
    // frame's own axes however the picture is turned or mirrored on screen. k = 1056 / 600.
    void dragMovesTheMagnifiedArea_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<double>("digitalZoom");
        QTest::addColumn<double>("cameraZoom");
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<QPointF>("delta");
        // k converts view pixels to frame pixels at the fitted scale, so 10 view pixels are 17.6
        // frame pixels.
        const double k = 1056.0 / 600.0;
        QTest::newRow("upright, right") << 0.0 << false << 1.0 << 1.0 << QPointF(10, 0) << QPointF(-10 * k, 0);
        QTest::newRow("upright, down") << 0.0 << false << 1.0 << 1.0 << QPointF(0, 10) << QPointF(0, -10 * k);
        // Mirroring changes the sign of the horizontal component only; the vertical one keeps its
        // sign.
        QTest::newRow("mirrored, right") << 0.0 << true << 1.0 << 1.0 << QPointF(10, 0) << QPointF(10 * k, 0);
        QTest::newRow("mirrored, down") << 0.0 << true << 1.0 << 1.0 << QPointF(0, 10) << QPointF(0, -10 * k);
        // After a left turn, a drag right maps onto the frame's y axis and a drag down onto its x
        // axis.
        QTest::newRow("left turn, right") << 90.0 << false << 1.0 << 1.0 << QPointF(10, 0) << QPointF(0, -10 * k);
        QTest::newRow("left turn, down") << 90.0 << false << 1.0 << 1.0 << QPointF(0, 10) << QPointF(10 * k, 0);
        QTest::newRow("left turn mirrored, down") << 90.0 << true << 1.0 << 1.0 << QPointF(0, 10) << QPointF(-10 * k, 0);
        QTest::newRow("half turn, right") << 180.0 << false << 1.0 << 1.0 << QPointF(10, 0) << QPointF(10 * k, 0);
        QTest::newRow("half turn mirrored, right") << 180.0 << true << 1.0 << 1.0 << QPointF(10, 0) << QPointF(-10 * k, 0);
        QTest::newRow("half turn, down") << 180.0 << false << 1.0 << 1.0 << QPointF(0, 10) << QPointF(0, 10 * k);
        QTest::newRow("right turn (-90), right") << -90.0 << false << 1.0 << 1.0 << QPointF(10, 0) << QPointF(0, 10 * k);
        QTest::newRow("right turn (270), down") << 270.0 << false << 1.0 << 1.0 << QPointF(0, 10) << QPointF(-10 * k, 0);
        QTest::newRow("right turn mirrored, down") << 270.0 << true << 1.0 << 1.0 << QPointF(0, 10) << QPointF(10 * k, 0);
        // 450 degrees is one full turn plus 90, so it must give the same delta as the first
        // left-turn row.
        QTest::newRow("two left turns (450)") << 450.0 << false << 1.0 << 1.0 << QPointF(10, 0) << QPointF(0, -10 * k);
        // Magnified frames: one frame pixel is less of the camera's coordinates.
        QTest::newRow("camera 5x") << 0.0 << false << 1.0 << 5.0 << QPointF(10, 0) << QPointF(-10 * k / 5, 0);
        // Camera and digital zoom multiply, 10 x 2 = 20, so the 17.6 frame pixels of the drag
        // become 0.88.
        QTest::newRow("camera 10x, digital 2") << 0.0 << false << 2.0 << 10.0 << QPointF(10, 0) << QPointF(-10 * k / 20, 0);
    }

    void dragMovesTheMagnifiedArea()
    {
        QFETCH(double, rotation);
        QFETCH(bool, mirrored);
        QFETCH(double, digitalZoom);
        QFETCH(double, cameraZoom);
        QFETCH(QPointF, drag);
        QFETCH(QPointF, delta);
        const QPointF got = example(rotation, mirrored, digitalZoom, cameraZoom).zoomPositionDelta(drag);
        QVERIFY2(fuzzyEqual(got, delta), qPrintable(QStringLiteral("(%1, %2)").arg(got.x()).arg(got.y())));
    }

    // On screen, a left turn is counter-clockwise and the mirror swaps left and right: the
    // frame's left half (red) is found where the user expects it.
    void paintsTurnedAndMirrored_data()
    {
        QTest::addColumn<float>("rotation");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QPoint>("redAt");
        QTest::addColumn<QPoint>("blueAt");
        // The sample points sit at the centres of the view's four halves. Each lies inside the
        // painted picture for every row used, e.g. top (300, 150) is within the upright picture's
        // y range of 100 to 500.
        const QPoint left(150, 300), right(450, 300), top(300, 150), bottom(300, 450);
        QTest::newRow("upright") << 0.f << false << left << right;
        QTest::newRow("mirrored") << 0.f << true << right << left;
        // Turning counter-clockwise takes the frame's left edge to the bottom, so red is found
        // below and blue above.
        QTest::newRow("left turn") << 90.f << false << bottom << top;
        QTest::newRow("right turn") << -90.f << false << top << bottom;
        QTest::newRow("left turn, mirrored") << 90.f << true << top << bottom;
        QTest::newRow("half turn") << 180.f << false << right << left;
    }

    void paintsTurnedAndMirrored()
    {
        QFETCH(float, rotation);
        QFETCH(bool, mirrored);
        QFETCH(QPoint, redAt);
        QFETCH(QPoint, blueAt);
        QImage frame(1056, 704, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        // Red covers columns 0 to 527, the left half of the 1056-wide frame; the rest stays blue.
        QPainter(&frame).fillRect(0, 0, 528, 704, Qt::red);
        LiveViewPreviewView view;
        view.resize(600, 600);
        view.setImage(frame);
        view.setImageUserRotationAngle(rotation);
        view.setIsFlippedHorizontally(mirrored);
        // grab renders the widget into a pixmap. Converting it to RGB32 lets the pixels below be
        // compared as plain 0xRRGGBB values.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixelColor(redAt), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(blueAt), QColor(Qt::blue));
        // The picture reaches its edges, black surrounds it, and no pixel is left unpainted.
        const QRectF picture = view.geometry().nonClippedViewArea();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // Masking off alpha leaves only the RGB bits, which are compared with red, blue or
                // black.
                const QRgb pixel = shown.pixel(x, y) & 0xFFFFFF;
                // Each pixel is classed by its centre, so a pixel that straddles the picture's
                // edge counts on the side where its centre lies.
                const bool inside = picture.contains(QPointF(x + 0.5, y + 0.5));
                if (inside ? pixel != 0xFF0000 && pixel != 0x0000FF : pixel != 0)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(pixel, 6, 16, QLatin1Char('0'))));
            }
        }
    }
};

QTEST_MAIN(TestLiveViewGeometry)
#include "tst_LiveViewGeometry.moc"
