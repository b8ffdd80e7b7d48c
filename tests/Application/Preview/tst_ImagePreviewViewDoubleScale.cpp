#include "EDSDK.h"
#include "ImagePreviewView.h"

#include <QApplication>
#include <QTest>
#include <cstring>

// The preview on a 200 % screen: the picture, its clipping maps and its focus points are drawn
// at the screen's own pixels, and stay where the picture's pixels are.
class tst_ImagePreviewViewDoubleScale : public QObject
{
    Q_OBJECT

    // One-pixel columns, white on even columns and black on odd ones: any reduction below the
    // screen's resolution averages them to flat grey.
    static QImage stripes(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = x % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        return image;
    }

    // The view as the screen gets it, in device pixels.
    static QImage shot(ImagePreviewView &view)
    {
        QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        return image;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    // A 600 x 400 picture fitted into a 300 x 300 view covers 600 device pixels across: one
    // device pixel per picture pixel, shown as such whatever the turn. With the maps shown, each
    // white column is blown and each black one clipped, column by column.
    void picturePixelsReachTheScreen_data()
    {
        QTest::addColumn<bool>("maps");
        QTest::addColumn<double>("turn");
        QTest::newRow("picture") << false << 0.0;
        QTest::newRow("picture turned") << false << 180.0;
        QTest::newRow("clipping maps") << true << 0.0;
        QTest::newRow("clipping maps turned") << true << 180.0;
    }
    void picturePixelsReachTheScreen()
    {
        QFETCH(bool, maps);
        QFETCH(double, turn);
        ImagePreviewView view;
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setImage(stripes({600, 400}));
        view.setImageRotationAngle(turn);
        const QColor blown(255, 0, 255), clipped(0, 255, 255);
        view.setShowBlownAreas(maps, 255, blown);
        view.setShowClippedBlackAreas(maps, 0, clipped);
        const QImage screen = shot(view);
        QCOMPARE(screen.size(), QSize(600, 600));
        const QTransform toDevice = view.geometry().imageToView() * QTransform::fromScale(2, 2);
        for (int x = 200; x < 220; ++x) {
            // The device pixel's centre lies in one picture column.
            const int column = int(toDevice.inverted().map(QPointF(x + 0.5, 300.5)).x());
            const bool white = column % 2 == 0;
            const QColor expected = maps ? (white ? blown : clipped) : (white ? QColor(Qt::white) : QColor(Qt::black));
            const QColor actual = screen.pixelColor(x, 300);
            QVERIFY2(qAbs(actual.red() - expected.red()) + qAbs(actual.green() - expected.green())
                         + qAbs(actual.blue() - expected.blue()) < 60,
                     qPrintable(QStringLiteral("x %1: %2, expected %3").arg(x).arg(actual.name(), expected.name())));
        }
    }

    // A focus point drawn over the picture at 200 %: its black outline lies on the point's
    // corner, in device pixels twice the view's units.
    void focusPointsStayOnThePicture()
    {
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        ImagePreviewView view;
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setImage(picture);
        EdsFocusInfo info{};
        info.imageRect = {{0, 0}, {600, 400}};
        info.pointNumber = 1;
        info.focusPoint[0].valid = 1;
        info.focusPoint[0].rect = {{250, 150}, {100, 100}};
        QByteArray record(sizeof info, Qt::Uninitialized);
        std::memcpy(record.data(), &info, sizeof info);
        view.setFocusInfoData(record);
        view.setShowFocusPoints(true);
        const QPoint corner = (view.geometry().imageToView().map(QPointF(250, 150)) * 2).toPoint();
        const QImage screen = shot(view);
        // Down the middle of the point's top edge, the darkest device pixel is the outline's.
        const int x = corner.x() + 20;
        int darkest = -1;
        for (int y = corner.y() - 6; y <= corner.y() + 6; ++y) {
            if (darkest < 0 || qGray(screen.pixel(x, y)) < qGray(screen.pixel(x, darkest)))
                darkest = y;
        }
        QVERIFY2(qAbs(darkest - corner.y()) <= 1, qPrintable(QStringLiteral("%1 against %2").arg(darkest).arg(corner.y())));
        QCOMPARE(qGray(screen.pixel(x, darkest)), 0);
    }
};

int main(int argc, char **argv)
{
    // A 200 % screen, set before the application starts as a desktop would.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_ImagePreviewViewDoubleScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ImagePreviewViewDoubleScale.moc"
