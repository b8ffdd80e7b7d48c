#include "FocusAnalysisRunner.h"

#include "MainThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The aids are best effort: when the cores are busy, the frame loop and the painting go first
// and the aids skip frames.
void yieldToTheFrameLoop()
{
    thread_local bool lowered = false;
    if (!lowered)
        lowered = setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5) == 0;
}
} // namespace

FocusAnalysisRunner::FocusAnalysisRunner(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("Focus analysis"));
}

FocusAnalysisRunner::~FocusAnalysisRunner()
{
    m_pool.clear();
    m_pool.waitForDone();
}

bool FocusAnalysisRunner::analyze(const QImage &frame, bool withOverlay, const QColor &color)
{
    if (m_busy || frame.isNull())
        return false;
    m_busy = true;
    m_pool.start([this, frame, withOverlay, color] {
        yieldToTheFrameLoop();
        FocusPeaking::Result result = FocusPeaking::analyze(frame, withOverlay, color);
        MainThread::async(this, [this, result = std::move(result)] {
            m_busy = false;
            emit frameAnalyzed(result);
        });
    });
    return true;
}
