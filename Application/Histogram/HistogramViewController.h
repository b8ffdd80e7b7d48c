#pragma once

#include <QWidget>

class HistogramView;
class HotSpotColorLabel;
class ImageModel;
class PreferenceStore;
class QMenu;
class QToolButton;

// The histogram panel: the histogram of the picture under review, the colour under the pointer
// below it, and an option menu that chooses the histogram mode and the readout form (both kept
// in the preferences, which the view and the label follow).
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

    void showPopupOptionsMenu();
    void newHistogramModeSelected(int tag);
    void newHotSpotColorModeSelected(int tag);
    // Every item enabled; a check mark on the current histogram mode and readout form.
    void validateMenuItems();

private:
    void buildMenu();

    ImageModel *m_imageModel;
    PreferenceStore &m_preferences;
    HistogramView *m_histogramView = nullptr;
    HotSpotColorLabel *m_hotSpotColorLabel = nullptr;
    QToolButton *m_optionsButton = nullptr;
    QMenu *m_popupMenu = nullptr;
};
