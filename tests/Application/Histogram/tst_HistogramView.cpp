#include "HistogramView.h"

#include <QTest>

// The histogram as drawn in a 258 x 100 view: the spike-ignoring common scale and one unit per
// bin. Tests read rendered pixels: a column is "drawn" up to the row where the channel's
// colour appears over the grey background.
class tst_HistogramView : public QObject
{
    Q_OBJECT

    using Table = Histogram::Table;

    static Table filled(quint32 count)
    {
        Table t;
        t.fill(count);
        return t;
    }

    static QImage render(const Histogram &histogram, int mode, int height = 100)
    {
        HistogramView view;
        view.setFixedSize(258, height);
        view.setHistogram(histogram);
        view.setChannelToShow(mode);
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        view.render(&image);
        return image;
    }

    // Topmost row in column x whose colour is not the plain background, -1 when none.
    static int topOfCurve(const QImage &image, int x)
    {
        const QImage empty = render(Histogram(), HC_RGB, image.height());
        for (int y = 1; y < image.height() - 1; ++y) {
            if (image.pixel(x, y) != empty.pixel(x, y))
                return y;
        }
        return -1;
    }

private slots:
    // Every bin at `base`, bin 0 at `first`: bins at ten times the (integer) average or more
    // are left out of the scale.
    void scaleIgnoresSpikes_data()
    {
        QTest::addColumn<quint32>("base");
        QTest::addColumn<quint32>("first");
        QTest::addColumn<quint32>("maximum");
        QTest::newRow("empty") << 0u << 0u << 0u;
        QTest::newRow("spike past the limit") << 10u << 110u << 10u;   // average 10, limit 100
        QTest::newRow("just below the limit") << 10u << 99u << 99u;
        QTest::newRow("flat colour") << 0u << 6000u << 0u;
    }
    void scaleIgnoresSpikes()
    {
        QFETCH(quint32, base);
        QFETCH(quint32, first);
        QFETCH(quint32, maximum);
        Table t = filled(base);
        t[0] = first;
        QCOMPARE(HistogramView::maximumChannelValue(t), maximum);
    }

    void flatColourDrawsOnlyTheBackground()
    {
        Table red{}, green{}, blue{};
        red[200] = green[30] = blue[90] = 640 * 480;
        const Histogram flat = Histogram::histogramWithDataForAlpha(filled(0), red, green, blue);
        QCOMPARE(render(flat, HC_RGB), render(Histogram(), HC_RGB));
    }

    // Half the bins at 100, half at 50, bin 255 (white) at 100000: the white column runs past
    // the top and is cut off, the 100 columns reach the top, the 50 columns half way.
    void spikeIsCutOffAtTheTop()
    {
        Table t{};
        for (int i = 0; i < 255; ++i)
            t[size_t(i)] = i < 128 ? 100 : 50;
        t[255] = 100000;
        const QImage image = render(Histogram::histogramWithDataForAlpha(filled(0), t, t, t), HC_Red);
        QVERIFY(topOfCurve(image, 255) <= 1);
        QVERIFY(topOfCurve(image, 60) <= 1);
        QVERIFY(qAbs(topOfCurve(image, 200) - 50) <= 1);
    }

    // Green mode draws green alone, scaled by the red channel's higher maximum.
    void oneChannelUsesTheCommonScale()
    {
        const Histogram h = Histogram::histogramWithDataForAlpha(filled(0), filled(40), filled(20), filled(0));
        const QImage image = render(h, HC_Green);
        QVERIFY(qAbs(topOfCurve(image, 100) - 50) <= 1);
        const QColor inside(image.pixel(100, 80));
        QVERIFY(inside.green() > inside.red() && inside.green() > inside.blue());
    }

    // Luminance mode draws one neutral area scaled by the luminance bins alone: with red twice
    // as high, the luminance curve still reaches the top.
    void luminanceUsesItsOwnScale()
    {
        const Histogram h = Histogram::histogramWithDataForAlpha(filled(0), filled(40), filled(0), filled(0), filled(20));
        const QImage image = render(h, HC_Luminance);
        QVERIFY(topOfCurve(image, 100) <= 2);
        const QColor inside(image.pixel(100, 80));
        QVERIFY2(qAbs(inside.red() - inside.green()) <= 2 && qAbs(inside.green() - inside.blue()) <= 2, qPrintable(inside.name()));
        QVERIFY(inside.lightness() > QColor(render(Histogram(), HC_Luminance).pixel(100, 80)).lightness());
    }

    // 20 000 000 x 300 units does not fit 32 bits; the curve still reaches the top.
    void largeCountsDoNotWrap()
    {
        Table t = filled(10000000);
        t[128] = 20000000;
        const QImage image = render(Histogram::histogramWithDataForAlpha(filled(0), t, filled(0), filled(0)), HC_Red, 300);
        QVERIFY(topOfCurve(image, 128) <= 1);
        QVERIFY(qAbs(topOfCurve(image, 20) - 150) <= 1);
    }
};

QTEST_MAIN(tst_HistogramView)
#include "tst_HistogramView.moc"
