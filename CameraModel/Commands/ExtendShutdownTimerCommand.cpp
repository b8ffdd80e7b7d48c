/*
 * Sends the extend-shutdown command once and reports a failure; it returns true either way.
 */
#include "ExtendShutdownTimerCommand.h"

bool ExtendShutdownTimerCommand::execute()
{
    reportError(EdsSendCommand(camera(), kEdsCameraCommand_ExtendShutDownTimer, 0));
    return true;
}
