#include "FocusAnalysisRunner.h"

#include "MainThread.h"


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
        FocusPeaking::Result result = FocusPeaking::analyze(frame, withOverlay, color);
        MainThread::async(this, [this, result = std::move(result)] {
            m_busy = false;
            emit frameAnalyzed(result);
        });
    });
    return true;
}
