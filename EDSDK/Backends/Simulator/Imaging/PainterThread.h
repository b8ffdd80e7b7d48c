#pragma once

#include <functional>

// Runs large QPainter and QImage work on a thread of QThreadPool::globalInstance().
//
// Qt 6.4's raster engine splits big fills, and smooth scaling splits big images, over that pool
// and waits for the pieces, unless it is called from one of the pool's own threads. Painting the
// scene from a pool thread keeps the work on one thread: the simulated camera's painting does not
// compete with the application for the pool, and every hand-over is one the sanitizers see (Qt's
// own are invisible to ThreadSanitizer).
class PainterThread
{
public:
    // Runs `work` on a pool thread (directly when called from one) and returns when it is done.
    static void run(const std::function<void()> &work);
};
