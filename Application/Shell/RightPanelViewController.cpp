#include "RightPanelViewController.h"

#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QSplitter>
#include <QVBoxLayout>

RightPanelViewController::RightPanelViewController(QWidget *metaDataView, QWidget *histogramView,
                                                   PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_splitView(new QSplitter(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("RightPanelView"));
    m_splitView->setObjectName(QStringLiteral("rightPanelSplitView"));
    m_splitView->setChildrenCollapsible(false);
    m_splitView->addWidget(metaDataView);
    m_splitView->addWidget(histogramView);
    metaDataView->setMinimumHeight(MetaDataMinimumHeight);
    histogramView->setMinimumHeight(HistogramMinimumHeight);
    histogramView->setMaximumHeight(HistogramMaximumHeight);
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);
    const int stored = int(preferences.integerValue(RightPanelHistogramHeightPreferenceKey));
    const int histogramHeight = qBound(HistogramMinimumHeight, stored > 0 ? stored : 260, HistogramMaximumHeight);
    m_splitView->setSizes({1000, histogramHeight});
    connect(m_splitView, &QSplitter::splitterMoved, this, [this, &preferences] {
        preferences.setValue(RightPanelHistogramHeightPreferenceKey, m_splitView->sizes().value(1));
    });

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
