#pragma once

#include "CameraCommand.h"

// Ends the session. The model runs it directly on the thread that stops the session.
class CloseSessionCommand : public CameraCommand
{
public:
    using CameraCommand::CameraCommand;
    bool execute() override;
};
