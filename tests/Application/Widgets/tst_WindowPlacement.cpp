/*
 * Checks WindowPlacement::fittedToScreens against a table of saved window rectangles, the
 * available areas of today's screens, a minimum window size and the expected result. Each row is
 * one case of a window coming back: already fitting, too large, over an edge, under a desktop bar,
 * on a screen now gone, or across two screens. An empty QSize means no minimum applies.
 */
#include "WindowPlacement.h"

#include <QTest>

// A window's kept place against the screens of today: it comes back whole on one screen.
class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void savedPlaceComesBackOnTodaysScreens_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QSize>("minimumSize");
        QTest::addColumn<QRect>("expected");
        const QRect laptop(0, 0, 1280, 720);
        // A desktop bar along the top: the available area starts below it.
        const QRect laptopUnderBar(0, 32, 1280, 688);
        const QRect wide(0, 0, 2560, 1440);
        const QRect rightOfWide(2560, 0, 1920, 1080);
        const QRect leftOfLaptop(-1920, 0, 1920, 1080);

        QTest::newRow("fits: unchanged") << QRect(100, 50, 1000, 600) << QList{laptop} << QSize() << QRect(100, 50, 1000, 600);
        QTest::newRow("from a larger screen: shrunk and moved in")
            << QRect(300, 200, 2200, 1200) << QList{laptop} << QSize() << laptop;
        // The window keeps its size and is pushed back inside: x becomes 1280 - 800 = 480 and y
        // becomes 720 - 500 = 220.
        QTest::newRow("over the right and bottom edges: moved back")
            << QRect(900, 500, 800, 500) << QList{laptop} << QSize() << QRect(480, 220, 800, 500);
        QTest::newRow("above the top and left of the screen: moved back")
            << QRect(-200, -40, 800, 500) << QList{laptop} << QSize() << QRect(0, 0, 800, 500);
        QTest::newRow("under a desktop bar: below the bar")
            << QRect(0, 0, 1280, 720) << QList{laptopUnderBar} << QSize() << QRect(0, 32, 1280, 688);
        QTest::newRow("on a screen since unplugged: onto the nearest")
            << QRect(2700, 100, 1600, 900) << QList{laptop, leftOfLaptop} << QSize() << QRect(0, 0, 1280, 720);
        QTest::newRow("on a screen since unplugged, left of the rest: onto the nearest")
            << QRect(-3000, 100, 1000, 600) << QList{laptop, leftOfLaptop} << QSize() << QRect(-1920, 100, 1000, 600);
        // Spanning 2200 to 3200, 360 pixels of it lie on the wide screen and 640 on the right one,
        // so it goes onto the right one, starting at its left edge 2560.
        QTest::newRow("across two screens: onto the one that shows most of it")
            << QRect(2200, 100, 1000, 600) << QList{wide, rightOfWide} << QSize() << QRect(2560, 100, 1000, 600);
        // Spanning 1800 to 2800, 760 pixels lie on the wide screen and 240 on the right one, so it
        // stays on the wide screen, moved left to 2560 - 1000 = 1560.
        QTest::newRow("across two screens, mostly on the first")
            << QRect(1800, 100, 1000, 600) << QList{wide, rightOfWide} << QSize() << QRect(1560, 100, 1000, 600);
        // The height is cut to the screen's 1080, so y becomes 0, and x becomes 4480 - 1900 = 2580
        // so the right edge meets the screen's.
        QTest::newRow("on the second screen: stays there")
            << QRect(2600, 40, 1900, 1200) << QList{wide, rightOfWide} << QSize() << QRect(2580, 0, 1900, 1080);
        // The minimum outranks the screen: the window is 900 by 650 even though the screen is 800
        // by 600, and it is pinned at the top-left corner.
        QTest::newRow("minimum larger than the screen: title bar in sight")
            << QRect(400, 300, 1000, 800) << QList{QRect(0, 0, 800, 600)} << QSize(900, 650) << QRect(0, 0, 900, 650);
        // With no screen to fit against, the saved place is returned as it is.
        QTest::newRow("no screens: unchanged") << QRect(10, 10, 500, 400) << QList<QRect>{} << QSize() << QRect(10, 10, 500, 400);
    }
    void savedPlaceComesBackOnTodaysScreens()
    {
        QFETCH(QRect, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QSize, minimumSize);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::fittedToScreens(saved, screens, minimumSize), expected);
    }
};

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
