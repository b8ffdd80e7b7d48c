#pragma once

#include "EDSDK.h"

#include <mutex>

// The library's own state: whether it is initialised, and the camera-added callback.
class SdkRuntime
{
public:
    static SdkRuntime &instance();

    EdsError initialize();
    // After the last termination every camera reference is cut off from its camera.
    EdsError terminate();
    bool isInitialized() const;

    void setCameraAddedHandler(EdsCameraAddedHandler handler, EdsVoid *context);
    // Queues the camera-added callback for the main thread (when initialised and set).
    void postCameraAdded();

private:
    mutable std::mutex m_mutex;
    int m_initializations = 0;
    EdsCameraAddedHandler m_cameraAdded = nullptr;
    EdsVoid *m_cameraAddedContext = nullptr;
};
