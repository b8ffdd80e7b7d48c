/*
 * Checks how PreviewGeometry fits a picture into the view at each quarter turn, where its
 * magnification floor lies, and how it clamps the pan. It also checks the mapping from a view
 * point back to a picture pixel. The helper make() sets the image and view sizes, then the
 * rotation, then the magnification, and sets the translation last. Because of that order, the
 * requested pan is clamped against the magnification already in force. Most cases use a 6000 x
 * 4000 or 600 x 400 picture in a 600 x 600 view, which keeps the expected numbers round.
 */
#include "PreviewGeometry.h"

#include <QTest>

// Fitting, magnification, pan clamp and the view point -> picture pixel mapping of the preview.
class tst_PreviewGeometry : public QObject
{
    Q_OBJECT

    static PreviewGeometry make(QSizeF image, QSizeF view, double angle = 0, double magnification = 1,
                                QPointF translation = {})
    {
        PreviewGeometry g;
        g.setImageSize(image);
        g.setViewSize(view);
        g.setRotationAngle(angle);
        // The same angle is given to both setRotationAngle and setDrawnRotationAngle, so fitting
        // and drawing agree on the turn.
        g.setDrawnRotationAngle(angle);
        g.setMagnification(magnification);
        g.setTranslation(translation);
        return g;
    }

private slots:
    void fitsAndFindsActualPixels_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QRectF>("onScreen");
        QTest::addColumn<double>("actualPixels");
        // A 6000 x 4000 picture fitted into 600 x 600 is scaled by 0.1 to 600 x 400 and centred,
        // which puts its top at y = 100. Showing one picture pixel per view unit then needs a
        // factor of 1 / 0.1 = 10.
        QTest::newRow("landscape") << 0.0 << QSizeF(600, 600) << QRectF(0, 100, 600, 400) << 10.0;
        // A quarter turn shows the picture as 4000 x 6000, which fits as 400 x 600 and is centred
        // at x = 100.
        QTest::newRow("turned left") << 90.0 << QSizeF(600, 600) << QRectF(100, 0, 400, 600) << 10.0;
        QTest::newRow("orientation 6") << 270.0 << QSizeF(600, 600) << QRectF(100, 0, 400, 600) << 10.0;
        QTest::newRow("upside down") << 180.0 << QSizeF(600, 600) << QRectF(0, 100, 600, 400) << 10.0;
        // A turned picture is fitted as it shows, so a portrait never overflows a wide view.
        QTest::newRow("turned in wide view") << 90.0 << QSizeF(900, 600) << QRectF(250, 0, 400, 600) << 10.0;
    }
    void fitsAndFindsActualPixels()
    {
        QFETCH(double, angle);
        QFETCH(QSizeF, view);
        QFETCH(QRectF, onScreen);
        QFETCH(double, actualPixels);
        const PreviewGeometry g = make({6000, 4000}, view, angle);
        const QRectF area = g.nonClippedViewArea();
        QCOMPARE(area.topLeft(), onScreen.topLeft());
        QCOMPARE(area.size(), onScreen.size());
        QCOMPARE(g.magnificationForActualPixels({6000, 4000}), actualPixels);
        // At that factor one picture pixel covers one view unit, whatever the magnification was.
        PreviewGeometry zoomed = make({6000, 4000}, view, angle, 3);
        // A starting magnification of 3 leaves the actual-pixels factor at 10, because that factor
        // is worked out from the fitted scale and not from the current zoom.
        QCOMPARE(zoomed.magnificationForActualPixels({6000, 4000}), actualPixels);
        zoomed.setMagnification(actualPixels);
        // At factor 10, a line one picture pixel long maps to exactly one view unit.
        QCOMPARE(zoomed.imageToView().map(QLineF(0, 0, 1, 0)).length(), 1.0);
    }

    void magnificationHasAFloorAndNoCeiling()
    {
        PreviewGeometry g = make({6000, 4000}, {600, 600}, 0, 0.6);
        // 0.6 - 0.2 = 0.4 is below the floor, so the magnification comes back as 0.5. A request
        // for 0 is lifted to 0.5 as well, while 40 is kept as it is.
        g.setMagnification(g.magnification() - 0.2);
        QCOMPARE(g.magnification(), 0.5);
        g.setMagnification(0);
        QCOMPARE(g.magnification(), 0.5);
        g.setMagnification(40);
        QCOMPARE(g.magnification(), 40.0);
    }

    void panIsClamped_data()
    {
        QTest::addColumn<double>("magnification");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("asked");
        QTest::addColumn<QPointF>("kept");
        // At fit, the 600 x 400 picture lies inside the view and has no room to move, so any
        // requested pan becomes 0.
        QTest::newRow("fit") << 1.0 << 0.0 << QPointF(50, -80) << QPointF(0, 0);
        // 2x: the picture is 1200 x 800 over a 600 x 600 view, so it can move 300 and 100.
        QTest::newRow("2x inside") << 2.0 << 0.0 << QPointF(-120, 40) << QPointF(-120, 40);
        QTest::newRow("2x past edges") << 2.0 << 0.0 << QPointF(-1000, 1000) << QPointF(-300, 100);
        // Turned 90 degrees at 2x, the picture shows as 800 x 1200, so it can move 100 across and
        // 300 down. The request (1000, -1000) is therefore clamped to (100, -300).
        QTest::newRow("2x turned") << 2.0 << 90.0 << QPointF(1000, -1000) << QPointF(100, -300);
        // Below fit the picture is smaller than the view on both axes, so the pan stays at 0.
        QTest::newRow("zoomed out") << 0.5 << 0.0 << QPointF(10, 10) << QPointF(0, 0);
    }
    void panIsClamped()
    {
        QFETCH(double, magnification);
        QFETCH(double, angle);
        QFETCH(QPointF, asked);
        QFETCH(QPointF, kept);
        const PreviewGeometry g = make({6000, 4000}, {600, 600}, angle, magnification, asked);
        QCOMPARE(g.translation(), kept);
    }

    void zoomingOutReclampsThePan()
    {
        // At 1.5x the picture covers 900 x 600, which leaves 150 of room across and none down. The
        // pan (-300, 100) is therefore reclamped to (-150, 0).
        PreviewGeometry g = make({6000, 4000}, {600, 600}, 0, 2, {-300, 100});
        g.setMagnification(1.5);
        QCOMPARE(g.translation(), QPointF(-150, 0));
    }

    void emptyPictureOrViewDividesByNothing()
    {
        // Each pair leaves one of the two sizes empty, so both an empty picture and an empty view
        // are covered.
        for (const auto &[image, view] : {std::pair{QSizeF(), QSizeF(600, 600)}, std::pair{QSizeF(600, 400), QSizeF()}}) {
            PreviewGeometry g = make(image, view, 90, 2, {30, 30});
            // With nothing to fit, the geometry gives neutral results instead of dividing by zero:
            // the pan is reset to 0, the actual-pixels factor is 1, and every view point maps to
            // (-1, -1).
            QCOMPARE(g.translation(), QPointF(0, 0));
            QCOMPARE(g.magnificationForActualPixels({6000, 4000}), 1.0);
            QCOMPARE(g.imagePointAtViewPoint({10, 10}), QPointF(-1, -1));
            QVERIFY(g.nonClippedViewArea().isEmpty());
        }
    }

    // A 600 x 400 picture in a 600 x 600 view: at fit one pixel is one unit, box at (0, 100).
    void viewPointToPicturePixel_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("magnification");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<QPointF>("viewPoint");
        QTest::addColumn<QPointF>("pixel");
        QTest::newRow("fit, top-left corner") << 0.0 << 1.0 << QPointF() << QPointF(0.5, 100.5) << QPointF(0.5, 0.5);
        // The picture spans y = 100 to 500 on screen, so y = 50 misses it, and (-1, -1) marks a
        // point outside the picture.
        QTest::newRow("fit, above the picture") << 0.0 << 1.0 << QPointF() << QPointF(300, 50) << QPointF(-1, -1);
        QTest::newRow("fit, centre") << 0.0 << 1.0 << QPointF() << QPointF(300, 300) << QPointF(300, 200);
        // Turned left (counter-clockwise): the picture's top-left corner shows at the bottom left.
        QTest::newRow("left, bottom-left") << 90.0 << 1.0 << QPointF() << QPointF(100.5, 599.5) << QPointF(0.5, 0.5);
        // After a left turn the picture's top row runs up the left side of the screen. Its far
        // end, x = 599.5, therefore shows at the top left.
        QTest::newRow("left, top-left") << 90.0 << 1.0 << QPointF() << QPointF(100.5, 0.5) << QPointF(599.5, 0.5);
        // Orientation 6 (turned right): the top-left corner shows at the top right.
        QTest::newRow("right, top-right") << 270.0 << 1.0 << QPointF() << QPointF(499.5, 0.5) << QPointF(0.5, 0.5);
        // A half turn flips both axes, so the screen's top-left corner of the box shows the
        // picture's last pixel.
        QTest::newRow("half turn") << 180.0 << 1.0 << QPointF() << QPointF(0.5, 100.5) << QPointF(599.5, 399.5);
        QTest::newRow("2x centre") << 0.0 << 2.0 << QPointF() << QPointF(300, 300) << QPointF(300, 200);
        // At 2x the 600 x 400 box becomes 1200 x 800, centred with its corner at (-300, -100).
        // View point (0, 0) is then (300, 100) / 2 = (150, 50) in the picture.
        QTest::newRow("2x view corner") << 0.0 << 2.0 << QPointF() << QPointF(0, 0) << QPointF(150, 50);
        // Panned right by 100 units: what was 50 pixels left of the centre is now at the centre.
        QTest::newRow("2x panned") << 0.0 << 2.0 << QPointF(100, 0) << QPointF(300, 300) << QPointF(250, 200);
        // Turned left, the picture's rows run left to right on screen.
        QTest::newRow("2x panned, turned left") << 90.0 << 2.0 << QPointF(100, 0) << QPointF(300, 300) << QPointF(300, 150);
    }
    void viewPointToPicturePixel()
    {
        QFETCH(double, angle);
        QFETCH(double, magnification);
        QFETCH(QPointF, translation);
        QFETCH(QPointF, viewPoint);
        QFETCH(QPointF, pixel);
        const PreviewGeometry g = make({600, 400}, {600, 600}, angle, magnification, translation);
        const QPointF p = g.imagePointAtViewPoint(viewPoint);
        // A tolerance of 1e-6 absorbs floating-point error from the rotation transforms.
        QVERIFY2(qAbs(p.x() - pixel.x()) < 1e-6 && qAbs(p.y() - pixel.y()) < 1e-6,
                 qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }

    void centringPutsAPixelInTheMiddle()
    {
        PreviewGeometry g = make({600, 400}, {600, 600}, 90, 4);
        // The point is put at the centre under a quarter turn and 4x magnification. Mapping view
        // (300, 300) back must then give (450, 100).
        g.setTranslation(g.translationCentering({450, 100}));
        const QPointF p = g.imagePointAtViewPoint({300, 300});
        QVERIFY(qAbs(p.x() - 450) < 1e-6 && qAbs(p.y() - 100) < 1e-6);
    }
};

// No widgets are needed, since only the geometry arithmetic is exercised.
QTEST_GUILESS_MAIN(tst_PreviewGeometry)
#include "tst_PreviewGeometry.moc"
