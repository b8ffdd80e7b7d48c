#include "LiveHistogramCounter.h"
#include "TimeSource.h"

#include <QSignalSpy>
#include <QTest>

// Live-view frames counted off the main thread without queueing up behind them.
class tst_LiveHistogramCounter : public QObject
{
    Q_OBJECT

    static QImage flat(int grey, QImage::Format format = QImage::Format_RGB32)
    {
        QImage frame(96, 64, format);
        frame.fill(QColor(grey, grey, grey));
        return frame;
    }

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
    }

    // A burst of frames faster than the counts: the first is counted at once, the burst's last
    // one when the count and the interval are over; none between.
    void burstCountsTheFirstAndTheLatestFrame()
    {
        LiveHistogramCounter counter;
        QSignalSpy spy(&counter, &LiveHistogramCounter::histogramCounted);
        for (int grey = 10; grey <= 40; ++grey)
            counter.count(flat(grey));
        QTRY_COMPARE(spy.size(), 2);
        QTRY_VERIFY(!counter.isBusy());
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).value<Histogram>().luminance()[10], 96u * 64u);
        QCOMPARE(spy.at(1).at(0).value<Histogram>().luminance()[40], 96u * 64u);
    }

    // Frames of other formats are counted as their colours; a cleared counter reports nothing
    // of the frame it was counting.
    void formatsAndClearing()
    {
        LiveHistogramCounter counter;
        QSignalSpy spy(&counter, &LiveHistogramCounter::histogramCounted);
        counter.count(flat(77, QImage::Format_RGB888));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<Histogram>().green()[77], 96u * 64u);
        QTRY_VERIFY(!counter.isBusy());

        counter.count(flat(120));
        counter.count(flat(121));
        counter.clear();
        QTRY_VERIFY(!counter.isBusy());
        counter.count(flat(5));
        QTRY_COMPARE(spy.size(), 2);
        QTRY_VERIFY(!counter.isBusy());
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).value<Histogram>().red()[5], 96u * 64u);
    }
};

QTEST_MAIN(tst_LiveHistogramCounter)
#include "tst_LiveHistogramCounter.moc"
