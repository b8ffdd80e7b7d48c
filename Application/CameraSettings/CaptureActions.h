#pragma once

class CameraModel;
class PreferenceStore;

// The shutter and bulb buttons' logic, shared by the capture menu command and the camera
// settings panel: each acts on the given camera and reports its usage event.
class CaptureActions
{
public:
    // A full press of the shutter (autofocus unless live view focuses manually), then
    // "Capture button pressed" with "Camera name" and, when both have texts, "Av" and "Tv".
    static void handleShutterReleaseButtonPress(CameraModel &camera);
    // A bulb exposure of "BulbShootingMaximumTime" seconds, then "Bulb capture button pressed".
    static void handleBulbCaptureStartButtonPress(CameraModel &camera, const PreferenceStore &preferences);
    // The capture menu command: a bulb exposure when the camera is in bulb mode, a shutter press
    // otherwise. Nothing without a camera.
    static void handleCaptureMenuItemPressed(CameraModel *camera, const PreferenceStore &preferences);
};
