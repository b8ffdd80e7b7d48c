/*
 * Tests GridLayer's line geometry and painting. The data-driven test sets the line counts and
 * rectangle, then sorts lines() by whether they are horizontal and checks each spans the whole
 * rectangle. The second test paints onto a small black image and samples pixels on and next to the
 * lines.
 */
#include "GridLayer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

class TestGridLayer : public QObject
{
    Q_OBJECT
private slots:
    void linesCutTheRectIntoEqualBands_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<QList<double>>("ys");
        QTest::addColumn<QList<double>>("xs");
        // 301 / 3 is 100.33, and the expected y values 100 and 200 show the band height truncated
        // to whole units.
        QTest::newRow("thirds, truncated") << QRectF(0, 0, 400, 301) << 2 << 0 << QList<double>{100, 200} << QList<double>{};
        // Positions are offset by the rectangle's origin: 2 lines over 300 high at top 20 give 120
        // and 220, 3 lines over 400 wide at left 10 give 110, 210 and 310.
        QTest::newRow("defaults, offset box") << QRectF(10, 20, 400, 300) << 2 << 3 << QList<double>{120, 220}
                                              << QList<double>{110, 210, 310};
        QTest::newRow("no lines") << QRectF(0, 0, 400, 300) << 0 << 0 << QList<double>{} << QList<double>{};
    }

    void linesCutTheRectIntoEqualBands()
    {
        QFETCH(QRectF, rect);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(QList<double>, ys);
        QFETCH(QList<double>, xs);
        GridLayer grid;
        grid.numOfHorizontalLines = horizontal;
        grid.numOfVerticalLines = vertical;
        grid.gridRect = rect;
        QList<double> gotYs, gotXs;
        for (const QLineF &line : grid.lines()) {
            // A line with equal ends in y is horizontal; any other line is taken as vertical.
            if (line.y1() == line.y2()) {
                QCOMPARE(line.x1(), rect.left());
                QCOMPARE(line.x2(), rect.right());
                gotYs << line.y1();
            } else {
                QCOMPARE(line.y1(), rect.top());
                QCOMPARE(line.y2(), rect.bottom());
                gotXs << line.x1();
            }
        }
        QCOMPARE(gotYs, ys);
        QCOMPARE(gotXs, xs);
    }

    // One pixel wide in the line colour, nothing else touched.
    void paintsOnePixelLines()
    {
        // With 2 lines over 30 rows the lines fall on rows 10 and 20; rows 9, 11 and the band
        // middle 15 must stay black.
        QImage canvas(40, 30, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        GridLayer grid;
        grid.numOfHorizontalLines = 2;
        grid.numOfVerticalLines = 0;
        grid.lineColor = Qt::green;
        grid.gridRect = QRectF(0, 0, 40, 30);
        QPainter painter(&canvas);
        grid.paint(painter);
        painter.end();
        QCOMPARE(canvas.pixelColor(20, 10), QColor(Qt::green));
        QCOMPARE(canvas.pixelColor(20, 20), QColor(Qt::green));
        QCOMPARE(canvas.pixelColor(20, 9), QColor(Qt::black));
        QCOMPARE(canvas.pixelColor(20, 11), QColor(Qt::black));
        QCOMPARE(canvas.pixelColor(20, 15), QColor(Qt::black));
    }
};

QTEST_GUILESS_MAIN(TestGridLayer)
#include "tst_GridLayer.moc"
