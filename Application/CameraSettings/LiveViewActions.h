#pragma once

class CameraModel;
class PreferenceStore;

// The live-view buttons' logic, shared by the camera settings panel and the live-view menu
// command, so that both do and report the same.
class LiveViewActions
{
public:
    // Turns the centre panel to its live-view tab, starts live view, then reports
    // "LiveView started" with "Camera name".
    static void handleStartLiveViewMode(CameraModel &camera, PreferenceStore &preferences);
    // Stops live view, then turns the centre panel back to its picture tab.
    static void handleStopLiveViewMode(CameraModel &camera, PreferenceStore &preferences);
    // The menu toggle: a stop while live view runs, a start otherwise; nothing without a camera
    // whose session is open.
    static void toggleLiveViewMenuItemPressed(CameraModel *camera, PreferenceStore &preferences);

    // The values of "selectedPreviewPanelTab".
    static constexpr int PicturePreviewTab = 0;
    static constexpr int LiveViewPreviewTab = 1;
};
