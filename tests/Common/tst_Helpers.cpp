/*
 * Checks the geometry helpers with table-driven Qt tests: each *_data slot adds named rows, and
 * the matching slot reads one row at a time through QFETCH, so one test body runs once per row.
 * The rows cover rounding a floating rectangle into integer EDS fields and back, growing and
 * shrinking by an inset, fitting a size inside bounds while keeping its ratio, scaling, and an
 * aspect-ratio comparison with a tolerance.
 */
#include "Helpers.h"

#include <QtTest>
#include <cmath>
#include <limits>

class HelpersTest : public QObject
{
    Q_OBJECT
private slots:
    void edsRectConversion_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QList<int>>("eds"); // x, y, width, height
        QTest::newRow("whole") << QRectF(10, 20, 300, 200) << QList<int>{10, 20, 300, 200};
        // The rows expect rounding to nearest with halves away from zero: 0.4 becomes 0, 0.6
        // becomes 1, 99.5 becomes 100 and -2.5 becomes -3.
        QTest::newRow("rounded") << QRectF(0.4, 0.6, 99.5, -2.5) << QList<int>{0, 1, 100, -3};
        // Coordinates beyond the int range are expected to clamp to the int limits rather than
        // wrap.
        QTest::newRow("beyond 32 bits") << QRectF(1e12, -1e12, 5, 5)
                                        << QList<int>{std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 5, 5};
        // NaN and infinity are expected to become 0.
        QTest::newRow("not finite") << QRectF(qQNaN(), qInf(), 1, 1) << QList<int>{0, 0, 1, 1};
    }
    void edsRectConversion()
    {
        QFETCH(QRectF, rect);
        QFETCH(QList<int>, eds);
        const EdsRect r = EdsRectFormNSRect(rect);
        QCOMPARE((QList<int>{r.point.x, r.point.y, r.size.width, r.size.height}), eds);
        // The round trip is compared with the integer values, so precision lost to rounding is not
        // expected back.
        QCOMPARE(NSRectFromEdsRect(r), QRectF(eds[0], eds[1], eds[2], eds[3]));
    }

    void inflate_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<qreal>("d");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("grow by one") << QRectF(10, 10, 20, 10) << qreal(1) << QRectF(9, 9, 22, 12);
        QTest::newRow("shrink by one") << QRectF(10, 10, 20, 10) << qreal(-1) << QRectF(11, 11, 18, 8);
        // Shrinking a 1x1 rect by 1 on each side would give width -1; the expected zero-size rect
        // at 10.5 keeps the old centre, so sizes clamp at zero around it.
        QTest::newRow("shrink past nothing") << QRectF(10, 10, 1, 1) << qreal(-1) << QRectF(10.5, 10.5, 0, 0);
    }
    void inflate()
    {
        QFETCH(QRectF, rect);
        QFETCH(qreal, d);
        QFETCH(QRectF, expected);
        QCOMPARE(InflateRect(rect, d, d), expected);
    }

    void inscribed_data()
    {
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QRectF>("expected");
        // 300x200 scaled to width 600 gives height 400, centred vertically in 600: top = (600 -
        // 400) / 2 = 100.
        QTest::newRow("wide picture in a square") << QSizeF(300, 200) << QRectF(0, 0, 600, 600) << QRectF(0, 100, 600, 400);
        QTest::newRow("tall picture, offset bounds") << QSizeF(200, 400) << QRectF(10, 20, 400, 400)
                                                      << QRectF(110, 20, 200, 400);
        QTest::newRow("upscaled") << QSizeF(4, 3) << QRectF(0, 0, 800, 600) << QRectF(0, 0, 800, 600);
        // A zero content size or zero-width bounds are expected to give a null QRectF.
        QTest::newRow("zero-size picture") << QSizeF(0, 200) << QRectF(0, 0, 600, 600) << QRectF();
        QTest::newRow("empty bounds") << QSizeF(300, 200) << QRectF(0, 0, 0, 600) << QRectF();
    }
    void inscribed()
    {
        QFETCH(QSizeF, content);
        QFETCH(QRectF, bounds);
        QFETCH(QRectF, expected);
        QCOMPARE(InscribedRect(content, bounds), expected);
    }

    void scale()
    {
        QCOMPARE(ScaleRect(QRectF(10, 20, 30, 40), 0.5), QRectF(5, 10, 15, 20));
    }

    void aspectComparison_data()
    {
        QTest::addColumn<QSizeF>("a");
        QTest::addColumn<QSizeF>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("same ratio, other size") << QSizeF(600, 400) << QSizeF(5184, 3456) << true;
        // 1005 / 1000 differs from 1 by 0.5 %, inside the tolerance; 1020 / 1000 differs by 2 %,
        // outside it.
        QTest::newRow("within 1 %") << QSizeF(1005, 1000) << QSizeF(1, 1) << true;
        QTest::newRow("beyond 1 %") << QSizeF(1020, 1000) << QSizeF(1, 1) << false;
        // Width and height are not interchangeable: 2:3 and 3:2 count as different.
        QTest::newRow("rotated") << QSizeF(400, 600) << QSizeF(600, 400) << false;
        QTest::newRow("zero height") << QSizeF(400, 0) << QSizeF(600, 400) << false;
    }
    void aspectComparison()
    {
        QFETCH(QSizeF, a);
        QFETCH(QSizeF, b);
        QFETCH(bool, same);
        QCOMPARE(compareWidthAndHeight(a, b), same);
    }
};

QTEST_GUILESS_MAIN(HelpersTest)
#include "tst_Helpers.moc"
