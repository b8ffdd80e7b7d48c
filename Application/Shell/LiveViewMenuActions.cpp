/*
 * Wires the application menu's live-view commands to the active camera and the centre panel. The
 * toggle calls into LiveViewActions. Its enabled state and title, and the enabled state of the six
 * focus steps, follow the active camera's properties through observers attached to the toggle
 * action. The rotate commands act on the live image only while the stored preview tab is not the
 * picture tab. install must run after the menu and the centre panel exist, since it reads their
 * actions and live view directly.
 */
#include "LiveViewMenuActions.h"

#include "ActiveCameraPropertyObserver.h"
#include "ApplicationMenu.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CenterPanelViewController.h"
#include "LiveModeStateToMenuItemTitleTransformer.h"
#include "LiveViewActions.h"
#include "LiveViewModeViewController.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "ValueTransformerRegistry.h"

#include <QAction>

void LiveViewMenuActions::toggleLiveViewMenuItemPressed(CameraCollection *collection, PreferenceStore &preferences)
{
    // A null collection passes no camera on to LiveViewActions.
    LiveViewActions::toggleLiveViewMenuItemPressed(collection ? collection->activeCamera().get() : nullptr, preferences);
}

void LiveViewMenuActions::install(ApplicationMenu *menu, CameraCollection *collection, CenterPanelViewController *centerPanel,
                                  PreferenceStore &preferences, QObject *context)
{
    // The title transformer is registered before the observer below looks it up by name.
    LiveModeStateToMenuItemTitleTransformer::registerTransformer();
    // The camera is fetched again at each press, so the focus steps always act on whichever camera
    // is active then.
    const auto camera = [collection] { return collection->activeCamera().get(); };

    QAction *toggle = menu->toggleLiveViewAction;
    QObject::connect(toggle, &QAction::triggered, context,
                     [collection, &preferences] { toggleLiveViewMenuItemPressed(collection, preferences); });
    // The toggle is usable only while the active camera has an open session; the observer is given
    // the action, so it belongs to the menu item.
    new ActiveCameraPropertyObserver(collection, "isSessionOpened", toggle,
                                     [toggle](const QVariant &open) { toggle->setEnabled(open.toBool()); }, true);

    QAction *const focusSteps[] = {menu->focusLargeStepCloserAction,  menu->focusMediumStepCloserAction,
                                   menu->focusSmallStepCloserAction,  menu->focusSmallStepFurtherAction,
                                   menu->focusMediumStepFurtherAction, menu->focusLargeStepFurtherAction};
    // The array order is the order of the steps: index 0 (largest step closer) passes 10 to the
    // camera and index 5 (largest step further) passes 15.
    for (int step = 0; step < 6; ++step) {
        QObject::connect(focusSteps[step], &QAction::triggered, context, [camera, step] {
            // With no active camera a focus step does nothing.
            if (CameraModel *active = camera())
                active->changeFocusInLiveViewMode(10 + step);
        });
    }
    new ActiveCameraPropertyObserver(collection, "isLiveViewModeActive", toggle, [toggle, focusSteps](const QVariant &active) {
        const auto title = ValueTransformerRegistry::transformer(QString::fromLatin1(LiveModeStateToMenuItemTitleTransformer::Name));
        // With no active camera the property can come back invalid, and it is then titled as if
        // live view were stopped.
        toggle->setText(title->transformedValue(active.isValid() ? active : QVariant(false)).toString());
        for (QAction *step : focusSteps)
            step->setEnabled(active.toBool());
    }, true);

    // On the picture tab the same commands turn the reviewed picture (PictureReviewPanels).
    LiveViewModeViewController *liveView = centerPanel->liveViewModeViewController();
    QObject::connect(menu->rotateImageLeftAction, &QAction::triggered, context, [liveView, &preferences] {
        // The picture tab's rotation is left to the picture review panels; here only the live
        // image turns.
        if (preferences.integerValue(SelectedPreviewPanelTabPreferenceKey) != CenterPanelViewController::PictureTab)
            liveView->rotateLiveImageLeft();
    });
    QObject::connect(menu->rotateImageRightAction, &QAction::triggered, context, [liveView, &preferences] {
        if (preferences.integerValue(SelectedPreviewPanelTabPreferenceKey) != CenterPanelViewController::PictureTab)
            liveView->rotateLiveImageRight();
    });
    // Both rotate items stay enabled on either tab, because each tab handles them in its own way.
    menu->rotateImageLeftAction->setEnabled(true);
    menu->rotateImageRightAction->setEnabled(true);
}
