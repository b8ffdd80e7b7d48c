#include "EDSDK.h"
#include "FocusPointsPainter.h"
#include "ImagePreviewView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cstring>

// The preview as drawn: the picture's placement under orientation, user turn, zoom and drag,
// the overlays on top of it, and the pointer reports. Tests read rendered pixels.
class tst_ImagePreviewView : public QObject
{
    Q_OBJECT

    // 60 x 40 picture in four quadrants: red top-left, green top-right, blue bottom-left,
    // grey bottom-right.
    static QImage quadrants()
    {
        QImage image(60, 40, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, 30, 20, QColor(255, 0, 0));
        p.fillRect(30, 0, 30, 20, QColor(0, 255, 0));
        p.fillRect(0, 20, 30, 20, QColor(0, 0, 255));
        p.fillRect(30, 20, 30, 20, QColor(128, 128, 128));
        return image;
    }

    static QByteArray focusRecord(QSize recorded, QList<QRect> points, quint32 count = 0, quint32 justFocus = 1)
    {
        EdsFocusInfo info{};
        info.imageRect = {{0, 0}, {recorded.width(), recorded.height()}};
        info.pointNumber = count ? count : quint32(points.size());
        for (int i = 0; i < points.size(); ++i) {
            info.focusPoint[i].valid = 1;
            info.focusPoint[i].justFocus = justFocus;
            info.focusPoint[i].rect = {{points[i].x(), points[i].y()}, {points[i].width(), points[i].height()}};
        }
        QByteArray data(sizeof info, Qt::Uninitialized);
        std::memcpy(data.data(), &info, sizeof info);
        return data;
    }

    static void showAndWait(QWidget &view)
    {
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    static QImage render(ImagePreviewView &view)
    {
        return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the window system was last given to show of the view.
    static QImage onScreen(QWidget &view)
    {
        return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    static void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

private slots:
    // Where the picture's red top-left quadrant shows in a 300 x 300 view (picture 300 x 200 at fit).
    void orientationAndTurnsShowThePictureUpright_data()
    {
        QTest::addColumn<double>("orientation");
        QTest::addColumn<double>("userTurn");
        QTest::addColumn<QPoint>("redAt");
        QTest::newRow("as stored") << 0.0 << 0.0 << QPoint(60, 80);
        // Tag 6: the camera was held turned right; the stored top-left shows at the top right.
        QTest::newRow("orientation 6") << 270.0 << 0.0 << QPoint(220, 60);
        QTest::newRow("orientation 8") << 90.0 << 0.0 << QPoint(80, 240);
        QTest::newRow("rotate left") << 0.0 << 90.0 << QPoint(80, 240);
        QTest::newRow("rotate right") << 0.0 << -90.0 << QPoint(220, 60);
        QTest::newRow("orientation 6, rotate left") << 270.0 << 90.0 << QPoint(60, 80);
    }
    void orientationAndTurnsShowThePictureUpright()
    {
        QFETCH(double, orientation);
        QFETCH(double, userTurn);
        QFETCH(QPoint, redAt);
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(quadrants());
        view.setImageRotationAngle(orientation);
        view.setImageUserRotationAngle(userTurn);
        QTRY_VERIFY(!view.isRotationAnimating());
        QCOMPARE(QColor(render(view).pixel(redAt)), QColor(255, 0, 0));
    }

    void userTurnAnimatesOrientationDoesNot()
    {
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(quadrants());
        view.setImageRotationAngle(270);
        QVERIFY(!view.isRotationAnimating());
        view.setImageUserRotationAngle(90);
        QVERIFY(view.isRotationAnimating());
        QTRY_VERIFY(!view.isRotationAnimating());
        QCOMPARE(view.geometry().drawnRotationAngle(), 360.0);
    }

    // At 2x a drag of (-40, 30) moves the picture with the hand: the pixel under the press ends
    // under the release point.
    void dragMovesThePictureWithTheHand()
    {
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(quadrants());
        view.setMagnificationFactor(2);
        const QPointF start(150, 150), end(110, 180);
        const QPointF grabbed = view.geometry().imagePointAtViewPoint(start);
        sendMouse(&view, QEvent::MouseButtonPress, start, Qt::LeftButton);
        sendMouse(&view, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
        sendMouse(&view, QEvent::MouseMove, end, Qt::LeftButton);
        sendMouse(&view, QEvent::MouseButtonRelease, end, Qt::NoButton);
        QCOMPARE(view.translation(), QPointF(-40, 30));
        QCOMPARE(view.geometry().imagePointAtViewPoint(end), grabbed);
    }

    void pointerReportsThePixelUnderIt()
    {
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(quadrants());
        view.setImageRotationAngle(270);
        QSignalSpy spy(&view, &ImagePreviewView::hotSpotPointChanged);
        // The picture shows 200 x 300 at (50, 0); its top-left corner is at the top right.
        sendMouse(&view, QEvent::MouseMove, QPointF(249, 1), Qt::NoButton);
        const QPointF p = view.hotSpotPoint();
        QVERIFY2(p.x() >= 0 && p.x() < 1 && p.y() >= 0 && p.y() < 1, qPrintable(QString::number(p.x())));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&view, &leave);
        QCOMPARE(view.hotSpotPoint(), QPointF(-1, -1));
        QCOMPARE(spy.count(), 2);
    }

    void doubleClickReportsPicturePixels()
    {
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(quadrants());
        QSignalSpy spy(&view, &ImagePreviewView::mouseDoubleClickedAtImagePoint);
        sendMouse(&view, QEvent::MouseButtonDblClick, QPointF(150, 20), Qt::LeftButton);   // above the picture
        sendMouse(&view, QEvent::MouseButtonDblClick, QPointF(150, 150), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPointF(), QPointF(30, 20));
    }

    // Toggling a panel resizes the view: a zoomed picture keeps its zoom, the pan is re-clamped.
    void resizeKeepsTheMagnification()
    {
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(quadrants());
        view.setMagnificationFactor(2);
        view.setTranslation({-150, 0});
        view.resize(500, 200);   // the picture stays 600 units wide, 50 more than the view on each side
        QTRY_COMPARE(view.translation(), QPointF(-50, 0));
        QCOMPARE(view.magnificationFactor(), 2.0);
        ImagePreviewView empty;
        empty.resize(300, 300);
        showAndWait(empty);
        empty.resize(200, 100);
        QTRY_COMPARE(empty.geometry().viewSize(), QSizeF(200, 100));
        QCOMPARE(empty.magnificationFactor(), 1.0);
        QCOMPARE(empty.translation(), QPointF());
    }

    // Both maps over a picture whose top-left quadrant is pure red (blown in red, clipped in
    // green and blue): the clipped colour shows; the grey quadrant is untouched until the blown
    // threshold drops to 128, which shows on the next paint.
    void clippingMapsLieOverThePicture()
    {
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(quadrants());
        view.setMagnificationFactor(2);
        view.setImageUserRotationAngle(90);
        view.setShowBlownAreas(true, 255, QColor(255, 0, 255));
        view.setShowClippedBlackAreas(true, 0, QColor(0, 255, 255));
        const QPointF red = view.geometry().imageToView().map(QPointF(25, 17));
        const QPointF grey = view.geometry().imageToView().map(QPointF(35, 23));
        QImage shot = render(view);
        QCOMPARE(QColor(shot.pixel(red.toPoint())), QColor(0, 255, 255));
        QCOMPARE(QColor(shot.pixel(grey.toPoint())), QColor(128, 128, 128));
        view.setShowBlownAreas(true, 128, QColor(255, 255, 0));
        shot = render(view);
        QCOMPARE(QColor(shot.pixel(grey.toPoint())), QColor(255, 255, 0));
        view.setShowClippedBlackAreas(false, 0, QColor(0, 255, 255));
        QCOMPARE(QColor(render(view).pixel(red.toPoint())), QColor(255, 255, 0));
    }

    // Another file's picture reaches the screen without waiting for its clipping maps, which
    // follow in a paint of their own; a larger rendition of the shown picture brings its maps
    // in its first paint (they do not blink off).
    void newPictureIsPaintedBeforeItsMaps_data()
    {
        QTest::addColumn<bool>("isNewPicture");
        QTest::newRow("another file's picture") << true;
        QTest::newRow("the same picture, larger") << false;
    }
    void newPictureIsPaintedBeforeItsMaps()
    {
        QFETCH(bool, isNewPicture);
        ImagePreviewView view;
        view.resize(300, 300);
        view.setShowBlownAreas(true, 255, QColor(255, 0, 255));
        showAndWait(view);
        view.setImage(quadrants(), isNewPicture);
        const QPoint red = view.geometry().imageToView().map(QPointF(10, 10)).toPoint();
        QCOMPARE(QColor(render(view).pixel(red)), isNewPicture ? QColor(255, 0, 0) : QColor(255, 0, 255));
        QCOMPARE(QColor(render(view).pixel(red)), QColor(255, 0, 255));
        if (!isNewPicture)
            return;
        // On screen the maps follow in a paint that nothing else asks for.
        ImagePreviewView shown;
        shown.resize(300, 300);
        shown.setShowBlownAreas(true, 255, QColor(255, 0, 255));
        shown.setImage(quadrants(), true);
        showAndWait(shown);
        QTRY_COMPARE(QColor(onScreen(shown).pixel(red)), QColor(255, 0, 255));
    }

    // A point (3000, 2000, 100, 100) of a 6000 x 4000 record over a 600-unit box lands at
    // (300, 200, 10, 10): black outline, green one unit outside and one unit inside.
    void focusPointOutlines()
    {
        QImage canvas(620, 420, QImage::Format_RGB32);
        canvas.fill(Qt::gray);
        QPainter painter(&canvas);
        FocusPointsPainter::draw(painter, focusRecord({6000, 4000}, {{3000, 2000, 100, 100}}), QRectF(0, 0, 600, 400));
        painter.end();
        const QColor green(0, 255, 0), black(0, 0, 0), gray(Qt::gray);
        QCOMPARE(QColor(canvas.pixel(305, 200)), black);
        QCOMPARE(QColor(canvas.pixel(300, 205)), black);
        QCOMPARE(QColor(canvas.pixel(305, 199)), green);
        QCOMPARE(QColor(canvas.pixel(305, 201)), green);
        QCOMPARE(QColor(canvas.pixel(299, 205)), green);
        QCOMPARE(QColor(canvas.pixel(301, 205)), green);
        QCOMPARE(QColor(canvas.pixel(305, 205)), gray);
        QCOMPARE(QColor(canvas.pixel(305, 197)), gray);
    }

    // Records that must draw nothing: a mismatched aspect, a picture size of 0, a short record;
    // and a count past the 128 entries is clamped, a point with no width left out.
    void untrustedFocusRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<bool>("drawsPoint");
        const QList<QRect> point{{3000, 2000, 100, 100}};
        QTest::newRow("matching") << focusRecord({6000, 4000}, point) << QRectF(0, 0, 600, 400) << true;
        QTest::newRow("turned against record") << focusRecord({6000, 4000}, point) << QRectF(0, 0, 400, 600) << false;
        QTest::newRow("no picture size") << focusRecord({0, 0}, point) << QRectF(0, 0, 600, 400) << false;
        QTest::newRow("short record") << focusRecord({6000, 4000}, point).left(2000) << QRectF(0, 0, 600, 400) << false;
        QTest::newRow("huge count") << focusRecord({6000, 4000}, point, 0xFFFFFFFF) << QRectF(0, 0, 600, 400) << true;
        QTest::newRow("zero width") << focusRecord({6000, 4000}, {{3000, 2000, 0, 100}}) << QRectF(0, 0, 600, 400) << false;
    }
    void untrustedFocusRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(QRectF, box);
        QFETCH(bool, drawsPoint);
        QImage canvas(620, 620, QImage::Format_RGB32);
        canvas.fill(Qt::gray);
        QPainter painter(&canvas);
        FocusPointsPainter::draw(painter, record, box);
        painter.end();
        QImage blank(canvas.size(), canvas.format());
        blank.fill(Qt::gray);
        QCOMPARE(canvas != blank, drawsPoint);
    }

    // The grid cuts the shown picture into thirds and quarters, turned with it: a 600 x 400
    // picture turned left at fit is 200 x 300 in a 300 x 300 view, so the first horizontal
    // line of the picture runs down the screen one third from the picture's left edge.
    void gridTurnsWithThePicture()
    {
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(picture);
        view.setImageRotationAngle(90);
        view.setShowGrid(true);
        const QImage shot = render(view);
        const QColor white(255, 255, 255), grey(90, 90, 90);
        const auto whiteNear = [&](QPoint p) {
            return QColor(shot.pixel(p)) == white || QColor(shot.pixel(p + QPoint(1, 0))) == white
                || QColor(shot.pixel(p - QPoint(1, 0))) == white;
        };
        // Picture row 133 of 400 lies at x = 50 + 133 / 2, column 300 of 600 at y = 150.
        QVERIFY(whiteNear(QPoint(116, 160)));
        QVERIFY(whiteNear(QPoint(183, 40)));
        QCOMPARE(QColor(shot.pixel(100, 150)), white);
        QCOMPARE(QColor(shot.pixel(100, 160)), grey);
        view.setShowGrid(false);
        QCOMPARE(QColor(render(view).pixel(100, 150)), grey);
    }

    // Focus points turn and zoom with the picture: white when not in focus, on the point's corner.
    void focusPointsFollowThePicture()
    {
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        ImagePreviewView view;
        view.resize(300, 300);
        showAndWait(view);
        view.setImage(picture);
        view.setImageRotationAngle(270);
        view.setMagnificationFactor(2);
        view.setFocusInfoData(focusRecord({600, 400}, {{250, 150, 100, 100}}, 0, 0));
        view.setShowFocusPoints(true);
        // Turned right, the point's top-left corner (250, 150) is its top-right on screen; at 2x the
        // outer outline, one box unit away, lies two screen pixels above the black hairline.
        const QPointF corner = view.geometry().imageToView().map(QPointF(250, 150));
        const QImage shot = render(view);
        QCOMPARE(QColor(shot.pixel(corner.toPoint() + QPoint(-10, 0))), QColor(0, 0, 0));
        QCOMPARE(QColor(shot.pixel(corner.toPoint() + QPoint(-10, -2))), QColor(255, 255, 255));
        view.setShowFocusPoints(false);
        QCOMPARE(QColor(render(view).pixel(corner.toPoint() + QPoint(-10, -2))), QColor(90, 90, 90));
    }

    // A large rendition replacing a smaller one of the same picture is halved on a worker: the
    // smaller one is drawn over the picture's area until then, and the view repaints with the
    // larger one when its halvings are made. Another picture is drawn at once. The smaller
    // rendition is blue, the larger one green, so that the screen tells which is drawn.
    void largerRenditionIsHalvedOnAWorker_data()
    {
        QTest::addColumn<bool>("isNewPicture");
        QTest::newRow("larger rendition") << false;
        QTest::newRow("another picture") << true;
    }
    void largerRenditionIsHalvedOnAWorker()
    {
        QFETCH(bool, isNewPicture);
        ImagePreviewView view;
        view.resize(300, 200);
        showAndWait(view);
        QImage small(600, 400, QImage::Format_RGB32), large(2700, 1800, QImage::Format_RGB32);
        small.fill(Qt::blue);
        large.fill(Qt::green);
        QVERIFY(qint64(large.width()) * large.height() >= ClippingMaps::BackgroundPixels);
        view.setImage(small, true);
        const QPoint centre(150, 100);
        QCOMPARE(QColor(render(view).pixel(centre)), QColor(Qt::blue));

        // Before the event loop turns, the worker's halvings are not taken, done or not.
        view.setImage(large, isNewPicture);
        const QImage painted = render(view);
        const QColor first = painted.pixelColor(centre);
        const QRectF area = view.geometry().imageToView().mapRect(QRectF(large.rect()));
        const QColor corner = painted.pixelColor(area.topLeft().toPoint() + QPoint(1, 1));
        QCOMPARE(view.image().size(), large.size());
        QCOMPARE(first, isNewPicture ? QColor(Qt::green) : QColor(Qt::blue));
        QCOMPARE(corner, first);   // the smaller rendition covers the whole picture's area
        QTRY_COMPARE_WITH_TIMEOUT(QColor(onScreen(view).pixel(centre)), QColor(Qt::green), 30000);   // sanitizer builds are slow
    }
};

QTEST_MAIN(tst_ImagePreviewView)
#include "tst_ImagePreviewView.moc"
