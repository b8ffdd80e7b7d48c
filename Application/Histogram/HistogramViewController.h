#pragma once

#include <QWidget>

class HistogramView;
class HotSpotColorLabel;
class ImageModel;
class LiveHistogramCounter;
class PreferenceStore;
class QImage;
class QLabel;
class QMenu;
class QToolButton;

// The histogram panel: the histogram of the picture under review, the colour under the pointer
// below it, and an option menu that chooses the histogram mode and the readout form (both kept
// in the preferences, which the view and the label follow). While live view is shown the panel
// follows the live-view frames instead, counted a few times a second off the main thread; a
// panel nobody sees counts nothing.
class HistogramViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PopupMenuHistogramTagBaseIndex = 10;
    static constexpr int PopupMenuHotSpotColorTagBaseIndex = 20;

    HistogramViewController(ImageModel *imageModel, PreferenceStore &preferences, QWidget *parent = nullptr);

    HistogramView *histogramView() const { return m_histogramView; }
    HotSpotColorLabel *hotSpotColorLabel() const { return m_hotSpotColorLabel; }
    QMenu *popupMenu() const { return m_popupMenu; }

    LiveHistogramCounter *liveHistogramCounter() const { return m_liveHistogramCounter; }
    QLabel *titleLabel() const { return m_titleLabel; }

    // The latest live-view frame while live view is shown; a null frame when it ends or is not
    // shown, which brings the picture's histogram back.
    void setLiveViewFrame(const QImage &frame);
    bool isShowingLiveView() const { return m_isShowingLiveView; }

    void showPopupOptionsMenu();
    void newHistogramModeSelected(int tag);
    void newHotSpotColorModeSelected(int tag);
    // Every item enabled; a check mark on the current histogram mode and readout form.
    void validateMenuItems();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildMenu();
    void showPictureHistogram();

    ImageModel *m_imageModel;
    PreferenceStore &m_preferences;
    HistogramView *m_histogramView = nullptr;
    HotSpotColorLabel *m_hotSpotColorLabel = nullptr;
    QToolButton *m_optionsButton = nullptr;
    QMenu *m_popupMenu = nullptr;
    QLabel *m_titleLabel = nullptr;
    LiveHistogramCounter *m_liveHistogramCounter = nullptr;
    bool m_isShowingLiveView = false;
};
