/*
 * Closes the camera's session and hands its code to reportError; without a camera nothing is sent.
 */
#include "CloseSessionCommand.h"

bool CloseSessionCommand::execute()
{
    if (!camera())
        return true;
    reportError(EdsCloseSession(camera()));
    return true;
}
