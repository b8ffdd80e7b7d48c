#pragma once

#include "Histogram.h"

#include <QPainterPath>
#include <QWidget>

// The histogram modes, as stored in the preferences.
enum HistogramChannel { HC_RGB = 0, HC_Red = 1, HC_Green = 2, HC_Blue = 3, HC_Luminance = 4, HC_Last = 5 };

// The red, green and blue histograms of the picture, overlaid as translucent areas or one
// channel at a time, or its luminance alone, one unit per bin from the left edge. The colour
// channels share one scale that ignores spikes (bins at ten times the average bin or more, such
// as a burnt-out white), so a spike is drawn cut off at the top; luminance is scaled by the same
// rule on its own bins.
class HistogramView : public QWidget
{
    Q_OBJECT
public:
    explicit HistogramView(QWidget *parent = nullptr);

    int channelToShow() const { return m_channelToShow; }
    void setChannelToShow(int channel);
    Histogram histogram() const { return m_histogram; }
    void setHistogram(const Histogram &histogram);

    // The largest count strictly below ten times the average count; 0 when none is.
    static quint32 maximumChannelValue(const Histogram::Table &table);
    // The area of one channel in `bounds` (y downwards), scaled by `scale`; empty for scale 0.
    static QPainterPath pathForChannel(const Histogram::Table &table, quint32 scale, const QRectF &bounds);

    QSize sizeHint() const override { return {258, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_channelToShow = HC_RGB;
    Histogram m_histogram;
};
