#include "FocusPeaking.h"
#include "LiveViewPreviewView.h"

#include <QPainter>
#include <QtTest>

class TestLiveViewPreviewView : public QObject
{
    Q_OBJECT
private slots:
    // The peaking marks are drawn area by area; under every turn and mirror they must land where
    // the whole overlay would, on the picture's own edges.
    void peakingAreasLandWhereTheWholeOverlayWould_data()
    {
        QTest::addColumn<float>("rotation");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<int>("digitalZoom");
        QTest::newRow("upright") << 0.f << false << 1;
        QTest::newRow("turned left") << 90.f << false << 1;
        QTest::newRow("upside down, mirrored") << 180.f << true << 1;
        QTest::newRow("turned right, mirrored") << -90.f << true << 1;
        QTest::newRow("magnified, turned left") << 90.f << false << 2;
    }

    void peakingAreasLandWhereTheWholeOverlayWould()
    {
        QFETCH(float, rotation);
        QFETCH(bool, mirrored);
        QFETCH(int, digitalZoom);
        // A dark frame with bright shapes near the corners and the last row and column, where the
        // tiles of the marked areas are cut short.
        QImage frame(203, 131, QImage::Format_RGB32);
        frame.fill(Qt::black);
        {
            QPainter painter(&frame);
            painter.fillRect(QRect(10, 12, 20, 7), Qt::white);
            painter.fillRect(QRect(150, 40, 9, 30), Qt::white);
            painter.fillRect(QRect(195, 120, 8, 11), Qt::white);
            painter.fillRect(QRect(0, 100, 3, 3), Qt::white);
        }
        const FocusPeaking::Result result = FocusPeaking::analyze(frame, true, QColor(0, 255, 0));
        QVERIFY(!result.markedAreas.isEmpty());

        LiveViewPreviewView view;
        view.resize(320, 240);
        view.setImage(frame);
        view.setImageUserRotationAngle(rotation);
        view.setIsFlippedHorizontally(mirrored);
        view.setDigitalZoom(digitalZoom);
        view.setPeakingOverlay(result.overlay);
        const QImage whole = view.grab().toImage();
        view.setPeakingOverlay(result.overlay, result.markedAreas);
        const QImage byArea = view.grab().toImage();
        view.setPeakingOverlay({});
        const QImage unmarked = view.grab().toImage();

        QCOMPARE(byArea, whole);
        QVERIFY(byArea != unmarked);
    }
};

QTEST_MAIN(TestLiveViewPreviewView)
#include "tst_LiveViewPreviewView.moc"
