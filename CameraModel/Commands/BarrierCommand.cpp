/*
 * Only queues its callback through notifyModel and reports done at once, so it marks a point in
 * the command queue.
 */
#include "BarrierCommand.h"

BarrierCommand::BarrierCommand(std::shared_ptr<CameraModel> cameraModel, std::function<void()> reached)
    : CameraCommand(std::move(cameraModel))
    , m_reached(std::move(reached))
{
}

bool BarrierCommand::execute()
{
    auto reached = m_reached;
    notifyModel([reached](CameraModel *) {
        if (reached)
            reached();
    });
    return true;
}
