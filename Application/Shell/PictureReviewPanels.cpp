#include "PictureReviewPanels.h"

#include "ApplicationMenu.h"
#include "HistogramViewController.h"
#include "ImageMetaDataViewController.h"
#include "ImageModel.h"
#include "ImagePreviewViewController.h"
#include "MainWindowController.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RightPanelViewController.h"

#include <QAction>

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
    window->setPaneView(MainWindowController::RightPanel, m_rightPanel);
    connectMenu();
}

bool PictureReviewPanels::isPictureTabShown() const
{
    return m_preferences.integerValue(SelectedPreviewPanelTabPreferenceKey) == 0;
}

void PictureReviewPanels::connectMenu()
{
    ApplicationMenu *menu = m_window->menu();
    // The turn commands belong to the picture only while its tab is shown (the live view turns its own).
    const auto route = [this](QAction *action, void (ImagePreviewViewController::*command)(), bool pictureTabOnly = false) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, command, pictureTabOnly] {
            if (!pictureTabOnly || isPictureTabShown())
                (m_preview->*command)();
        });
    };
    route(menu->zoomImageToFitAction, &ImagePreviewViewController::zoomImageToFit);
    route(menu->zoomImageToActualSizeAction, &ImagePreviewViewController::zoomImageToActualSize);
    route(menu->zoomImageInAction, &ImagePreviewViewController::zoomImageIn);
    route(menu->zoomImageOutAction, &ImagePreviewViewController::zoomImageOut);
    route(menu->rotateImageLeftAction, &ImagePreviewViewController::rotateImageLeft, true);
    route(menu->rotateImageRightAction, &ImagePreviewViewController::rotateImageRight, true);
    route(menu->showFocusPointsHUDAction, &ImagePreviewViewController::showFocusPointsHUDWindow);
    route(menu->showBlownAreasHUDAction, &ImagePreviewViewController::showBlownAreasHUDWindow);
    route(menu->showGridHUDAction, &ImagePreviewViewController::showGridHUDWindow);
}
