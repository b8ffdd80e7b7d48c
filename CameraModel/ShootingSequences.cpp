#include "ShootingSequences.h"

void ShootingSequences::tearDown(Reason)
{
}

bool ShootingSequences::isAnyRunning()
{
    return false;
}
