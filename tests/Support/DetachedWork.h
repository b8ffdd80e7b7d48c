#pragma once

#include <atomic>
#include <functional>
#include <memory>

// Runs `work` on a thread of its own, left detached, and answers the flag it sets when done: a
// test waits for the flag with QTRY_* and fails, rather than hangs, when the code under test
// loops. `work` must own (capture by value) everything it touches, as it may outlive the test.
std::shared_ptr<std::atomic<bool>> runDetached(std::function<void()> work);
