/*
 * Builds the preview, histogram and metadata controllers on one image model and one preference
 * store, hands the right panel (metadata and histogram) to the main window, and wires the window's
 * view-menu actions to the preview. Following the live view starts only with followLiveView. From
 * then on, both a new camera frame and a change of the selected preview tab recompute the
 * histogram's live-view frame from the stored tab preference. The menu actions are enabled and
 * connected once, in the constructor.
 */
#include "PictureReviewPanels.h"

#include "ActiveCameraPropertyObserver.h"
#include "ApplicationMenu.h"
#include "CenterPanelViewController.h"
#include "HistogramViewController.h"
#include "ImageMetaDataViewController.h"
#include "ImageModel.h"
#include "ImagePreviewViewController.h"
#include "MainWindowController.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RightPanelViewController.h"

#include <QAction>
#include <QImage>

PictureReviewPanels::PictureReviewPanels(ImageModel *imageModel, PreferenceStore &preferences,
                                         MainWindowController *window, QObject *parent)
    : QObject(parent)
    , m_imageModel(imageModel)
    , m_preferences(preferences)
    , m_window(window)
    , m_preview(new ImagePreviewViewController(imageModel, preferences))
    , m_histogram(new HistogramViewController(imageModel, preferences))
    , m_metaData(new ImageMetaDataViewController(imageModel, preferences))
    , m_rightPanel(new RightPanelViewController(m_metaData, m_histogram, preferences))
{
    // Only the right panel is placed here; the preview controller is made but left for others to
    // place, through imagePreviewViewController.
    window->setPaneView(MainWindowController::RightPanel, m_rightPanel);
    connectMenu();
}

void PictureReviewPanels::followLiveView(CameraCollection *collection)
{
    // Both callbacks ignore the value they receive and reread the current frame instead.
    // m_liveViewFrames must exist before the preference callback or the direct call below runs,
    // because updateLiveViewHistogram dereferences it.
    m_liveViewFrames = new ActiveCameraPropertyObserver(collection, "evfImage", this,
                                                        [this](const QVariant &) { updateLiveViewHistogram(); });
    m_preferences.observe(SelectedPreviewPanelTabPreferenceKey, this, [this](const QVariant &) { updateLiveViewHistogram(); });
    updateLiveViewHistogram();
}

void PictureReviewPanels::updateLiveViewHistogram()
{
    // On any tab other than the live view, the histogram is given an empty image rather than the
    // last frame.
    const bool liveViewTab = m_preferences.integerValue(SelectedPreviewPanelTabPreferenceKey) == CenterPanelViewController::LiveViewTab;
    m_histogram->setLiveViewFrame(liveViewTab ? m_liveViewFrames->currentValue().value<QImage>() : QImage());
}

bool PictureReviewPanels::isPictureTabShown() const
{
    // Tab index 0 counts as the picture tab.
    return m_preferences.integerValue(SelectedPreviewPanelTabPreferenceKey) == 0;
}

void PictureReviewPanels::connectMenu()
{
    ApplicationMenu *menu = m_window->menu();
    ImagePreviewViewController *preview = m_preview;
    // Plain calls, not a pointer to member called on a member (`(m_preview->*command)()`): GCC 12
    // with -fsanitize=vptr checks the object of such a call through a register that it loads only
    // when the member is virtual, so the sanitizer build reads the stack there.
    route(menu->zoomImageToFitAction, [preview] { preview->zoomImageToFit(); });
    route(menu->zoomImageToActualSizeAction, [preview] { preview->zoomImageToActualSize(); });
    route(menu->zoomImageInAction, [preview] { preview->zoomImageIn(); });
    route(menu->zoomImageOutAction, [preview] { preview->zoomImageOut(); });
    // The turn commands belong to the picture only while its tab is shown (the live view turns its own).
    route(menu->rotateImageLeftAction, [preview] { preview->rotateImageLeft(); }, true);
    route(menu->rotateImageRightAction, [preview] { preview->rotateImageRight(); }, true);
    route(menu->showFocusPointsHUDAction, [preview] { preview->showFocusPointsHUDWindow(); });
    route(menu->showBlownAreasHUDAction, [preview] { preview->showBlownAreasHUDWindow(); });
    route(menu->showGridHUDAction, [preview] { preview->showGridHUDWindow(); });
}

void PictureReviewPanels::route(QAction *action, std::function<void()> command, bool pictureTabOnly)
{
    // Each routed action is switched on here, and nothing in these files switches it off again.
    action->setEnabled(true);
    // The tab is checked at trigger time, so switching tabs takes effect without reconnecting.
    // Passing true limits a command to the picture tab.
    connect(action, &QAction::triggered, this, [this, command = std::move(command), pictureTabOnly] {
        if (!pictureTabOnly || isPictureTabShown())
            command();
    });
}
