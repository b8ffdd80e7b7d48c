/*
 * Paints the histogram widget. It draws a translucent dark backdrop with a one-pixel border, then
 * one filled and outlined area per shown channel. Both setters store their value and schedule a
 * repaint. paintEvent takes the vertical scale from maximumChannelValue and builds each area with
 * pathForChannel. It draws every fill before any outline, so no fill covers another channel's
 * line.
 */
#include "HistogramView.h"

#include "KorvelleAssert.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

HistogramView::HistogramView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(258, 80);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HistogramView::setChannelToShow(int channel)
{
    m_channelToShow = channel;
    update();
}

void HistogramView::setHistogram(const Histogram &histogram)
{
    m_histogram = histogram;
    update();
}

quint32 HistogramView::maximumChannelValue(const Histogram::Table &table)
{
    // Summed in 64 bits: a picture of more than four billion pixels would wrap 32.
    quint64 sum = 0;
    for (quint32 count : table)
        sum += count;
    // Integer division, so the average is rounded down first. Example: bins summing 25600 give an
    // average of 100 and a limit of 1000; a bin of 5000 is passed over, and the largest bin under
    // 1000 sets the scale. A table summing under 256 gives limit 0, so nothing passes and 0 is
    // returned, which pathForChannel turns into an empty path.
    const quint64 limit = 10 * (sum / 256);
    quint32 maximum = 0;
    for (quint32 count : table) {
        if (count < limit)
            maximum = std::max(maximum, count);
    }
    return maximum;
}

QPainterPath HistogramView::pathForChannel(const Histogram::Table &table, quint32 scale, const QRectF &bounds)
{
    QPainterPath path;
    if (scale == 0)
        return path;
    // Whole pixels only. A count equal to scale reaches the top edge; a larger count (a skipped
    // spike) goes above bounds and is cut off by the clip set in paintEvent.
    const double height = std::trunc(bounds.height());
    path.moveTo(bounds.left(), bounds.bottom());
    // Bin i sits i units from the left, so the 256 bins span 256 units, within the widget's
    // minimum width of 258.
    for (int i = 0; i < 256; ++i)
        path.lineTo(bounds.left() + i, bounds.bottom() - double(table[size_t(i)]) * height / double(scale));
    // Returning to the bottom-right corner closes the area along the baseline, so fillPath fills
    // under the curve.
    path.lineTo(bounds.right(), bounds.bottom());
    return path;
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.fillRect(bounds, QColor::fromRgbF(0, 0, 0, 0.2f));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_histogram.isNull())
        return;

    const bool luminance = m_channelToShow == HC_Luminance;
    // In red, green or blue mode the scale still comes from all three colour tables, so a single
    // channel keeps the height it has in the RGB overlay; luminance is scaled on its own table
    // only.
    const quint32 scale = luminance ? maximumChannelValue(m_histogram.luminance())
                                    : std::max({maximumChannelValue(m_histogram.red()), maximumChannelValue(m_histogram.green()),
                                                maximumChannelValue(m_histogram.blue())});
    QList<int> channels;
    if (m_channelToShow == HC_RGB)
        channels = {Histogram::Red, Histogram::Green, Histogram::Blue};
    else
        channels = {m_channelToShow};
    QList<QPainterPath> paths;
    QList<QColor> colors;
    for (int channel : channels) {
        QColor color;
        switch (channel) {
        case Histogram::Red: color = QColor(255, 0, 0); break;
        case Histogram::Green: color = QColor(0, 255, 0); break;
        case Histogram::Blue: color = QColor(0, 0, 255); break;
        case Histogram::Luminance: color = QColor(255, 255, 255); break;
        // An unknown mode is reported, then its area is drawn in black from the red table.
        default:
            KorvelleAssert::report(QStringLiteral("invalid color channel"), Q_FUNC_INFO, __FILE__, __LINE__);
            color = Qt::black;
            channel = Histogram::Red;
        }
        paths.append(pathForChannel(m_histogram.dataForChannel(channel), scale, bounds));
        colors.append(color);
    }
    // Keeps spikes that rise above the scale inside the widget.
    painter.setClipRect(bounds);
    // One area alone (luminance) is drawn stronger: there is nothing for it to overlap.
    const float fillAlpha = luminance ? 0.6f : 0.3f;
    const float strokeAlpha = luminance ? 0.9f : 0.5f;
    for (int i = 0; i < paths.size(); ++i) {
        QColor fill = colors[i];
        fill.setAlphaF(fillAlpha);
        painter.fillPath(paths[i], fill);
    }
    for (int i = 0; i < paths.size(); ++i) {
        QColor stroke = colors[i];
        stroke.setAlphaF(strokeAlpha);
        painter.strokePath(paths[i], QPen(stroke, 1));
    }
}
