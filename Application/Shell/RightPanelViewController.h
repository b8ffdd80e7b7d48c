#pragma once

#include <QWidget>

class PreferenceStore;
class QSplitter;

// The right panel: the picture's metadata above its histogram, split by a divider whose place
// (the histogram's height, within its limits) is kept across runs.
class RightPanelViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MetaDataMinimumHeight = 120;
    static constexpr int HistogramMinimumHeight = 160;
    static constexpr int HistogramMaximumHeight = 480;

    RightPanelViewController(QWidget *metaDataView, QWidget *histogramView, PreferenceStore &preferences,
                             QWidget *parent = nullptr);

    QSplitter *splitView() const { return m_splitView; }
    QWidget *metaDataView() const;
    QWidget *histogramView() const;

private:
    QSplitter *m_splitView;
};
