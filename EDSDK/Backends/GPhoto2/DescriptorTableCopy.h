#pragma once

#include <functional>

// Runs work on a thread of its own whose descriptor table is a copy of the process's, then closes
// in the process's table what the work closed in its copy, except `spared`. A library that closes
// a descriptor it never opened (libgphoto2 closes descriptor 0 when it leaves a network camera)
// thereby cannot close, even for an instant, a descriptor that the rest of the process holds, nor
// release the process's record locks on its file. False if no copy could be made (the work has
// not run).
class DescriptorTableCopy
{
public:
    static bool run(const std::function<void()> &work, int spared);
};
