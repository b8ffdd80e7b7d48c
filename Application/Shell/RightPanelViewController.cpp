/*
 * Builds a vertical splitter with the metadata view above the histogram, restores the histogram's
 * height from the preferences and saves it again each time the user drags the divider. fitPanes
 * divides the height anew whenever the panel is resized or the metadata view asks for a new
 * layout. The histogram gives up height so the metadata gets what it wants, but it stays within
 * its minimum and maximum. m_histogramHeight, the user's choice, changes only on a drag.
 */
#include "RightPanelViewController.h"

#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

RightPanelViewController::RightPanelViewController(QWidget *metaDataView, QWidget *histogramView,
                                                   PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_splitView(new QSplitter(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("RightPanelView"));
    m_splitView->setObjectName(QStringLiteral("rightPanelSplitView"));
    // Because no child can collapse, a drag can never shrink a pane to zero; the minimum heights
    // set below are where the divider stops.
    m_splitView->setChildrenCollapsible(false);
    m_splitView->addWidget(metaDataView);
    m_splitView->addWidget(histogramView);
    metaDataView->setMinimumHeight(MetaDataMinimumHeight);
    histogramView->setMinimumHeight(HistogramMinimumHeight);
    histogramView->setMaximumHeight(HistogramMaximumHeight);
    // With stretch factors 1 and 0, any extra height of the splitter goes to the metadata, so the
    // histogram keeps its height when the window grows.
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);
    const int stored = int(preferences.integerValue(RightPanelHistogramHeightPreferenceKey));
    // A stored value of 0 or less falls back to 260; a stored 900 is cut to 480 and a stored 100
    // is raised to 140.
    m_histogramHeight = qBound(HistogramMinimumHeight, stored > 0 ? stored : 260, HistogramMaximumHeight);
    m_splitView->setSizes({1000, m_histogramHeight});
    connect(m_splitView, &QSplitter::splitterMoved, this, [this, &preferences] {
        // setSizes in fitPanes does not emit splitterMoved, so only the user's drags are
        // remembered and an automatic shrink is never saved.
        m_histogramHeight = m_splitView->sizes().value(1);
        preferences.setValue(RightPanelHistogramHeightPreferenceKey, m_histogramHeight);
    });

    metaDataView->installEventFilter(this); // its content changed: the split is fitted anew

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitView);
}

QWidget *RightPanelViewController::metaDataView() const
{
    return m_splitView->widget(0);
}

QWidget *RightPanelViewController::histogramView() const
{
    return m_splitView->widget(1);
}

void RightPanelViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event); // the split view has its new height already
    fitPanes();
}

bool RightPanelViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request from the metadata view means its size hint may have changed, for example
    // when new metadata has more lines.
    if (watched == metaDataView() && event->type() == QEvent::LayoutRequest)
        fitPanes();
    return QWidget::eventFilter(watched, event);
}

void RightPanelViewController::fitPanes()
{
    // The handle's width is taken off because setSizes shares the height between the two panes
    // only.
    const int total = m_splitView->height() - m_splitView->handleWidth();
    const int least = qMax(HistogramMinimumHeight, histogramView()->minimumSizeHint().height());
    // The metadata's lines wrap: what it needs depends on the panel's width.
    const int wanted = metaDataView()->hasHeightForWidth() ? metaDataView()->heightForWidth(m_splitView->width())
                                                           : metaDataView()->sizeHint().height();
    const int leftByMetaData = total - wanted;
    // Example: total 700 and wanted 500 leave 200; with a remembered 300, min(300, 200) gives 200,
    // bounded to 140..480 stays 200, and the sizes become 500 and 200. Once 400 is left again, the
    // histogram returns to 300.
    const int histogram = qBound(least, qMin(m_histogramHeight, leftByMetaData), HistogramMaximumHeight);
    m_splitView->setSizes({total - histogram, histogram});
}
