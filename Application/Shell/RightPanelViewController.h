#pragma once

#include <QWidget>

class PreferenceStore;
class QSplitter;

// The right panel: the picture's metadata above its histogram, split by a divider whose place
// (the histogram's height, within its limits) is kept across runs. In a short window the
// histogram gives way first, down to its minimum, so that the metadata down to the rating
// stays in sight; with room again it takes back the height the user gave it.
class RightPanelViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MetaDataMinimumHeight = 120;
    static constexpr int HistogramMinimumHeight = 140;
    static constexpr int HistogramMaximumHeight = 480;

    RightPanelViewController(QWidget *metaDataView, QWidget *histogramView, PreferenceStore &preferences,
                             QWidget *parent = nullptr);

    QSplitter *splitView() const { return m_splitView; }
    QWidget *metaDataView() const;
    QWidget *histogramView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitPanes();

    QSplitter *m_splitView;
    int m_histogramHeight; // as the user left it
};
