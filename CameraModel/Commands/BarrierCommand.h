#pragma once

#include "CameraCommand.h"

#include <functional>

// Does nothing on the camera; when the worker reaches it, `reached` runs on the model's thread.
// By then every command queued before it has run and its reports have reached the model.
class BarrierCommand : public CameraCommand
{
public:
    BarrierCommand(std::shared_ptr<CameraModel> cameraModel, std::function<void()> reached);
    bool execute() override;

private:
    std::function<void()> m_reached;
};
