/*
 * Carries out the live-view commands, so the settings panel and the menu toggle do the same thing;
 * each one switches the stored preview tab around the start or stop call.
 */
#include "LiveViewActions.h"

#include "CameraModel.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "UsageAnalytics.h"

void LiveViewActions::handleStartLiveViewMode(CameraModel &camera, PreferenceStore &preferences)
{
    // The tab turns before live view starts, while the stop turns it back only after the camera
    // call.
    preferences.setValue(SelectedPreviewPanelTabPreferenceKey, LiveViewPreviewTab);
    camera.startLiveViewMode();
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("LiveView started"),
                                      {{QStringLiteral("Camera name"), camera.cameraName().toString()}});
}

void LiveViewActions::handleStopLiveViewMode(CameraModel &camera, PreferenceStore &preferences)
{
    camera.stopLiveViewMode();
    preferences.setValue(SelectedPreviewPanelTabPreferenceKey, PicturePreviewTab);
}

void LiveViewActions::toggleLiveViewMenuItemPressed(CameraModel *camera, PreferenceStore &preferences)
{
    // Without an open session, the toggle does nothing, even when live view is reported active.
    if (!camera || !camera->isSessionOpened())
        return;
    if (camera->isLiveViewModeActive())
        handleStopLiveViewMode(*camera, preferences);
    else
        handleStartLiveViewMode(*camera, preferences);
}
