/*
 * Counts live-view histograms on a pool limited to one thread. count keeps only the newest frame
 * in m_pending. startNext begins a job only when no count runs and the rest interval has passed.
 * Both the interval timer and each job's completion call startNext again, so a waiting frame
 * starts as soon as both gates open. Each job has its own cancel flag, which clear sets.
 */
#include "LiveHistogramCounter.h"

#include "MainThread.h"
#include "TimeSource.h"

LiveHistogramCounter::LiveHistogramCounter(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("Live histogram"));
}

LiveHistogramCounter::~LiveHistogramCounter()
{
    clear();
    // Waits for a running job, so no pool thread is left running after the counter is destroyed.
    m_pool.waitForDone();
}

void LiveHistogramCounter::count(const QImage &frame)
{
    if (frame.isNull())
        return;
    m_pending = frame;
    startNext();
}

void LiveHistogramCounter::clear()
{
    m_pending = QImage();
    if (m_cancelled)
        m_cancelled->store(true);
}

void LiveHistogramCounter::startNext()
{
    // m_counting guards against two counts at once, and m_resting enforces CountInterval between
    // starts.
    if (m_counting || m_resting || m_pending.isNull())
        return;
    m_counting = true;
    m_resting = true;
    TimeSource::singleShot(CountInterval, this, [this] {
        m_resting = false;
        startNext();
    });
    // A fresh flag per job: clear cancels only the count running now, and later counts start
    // uncancelled.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancelled = cancelled;
    QImage frame = std::move(m_pending);
    m_pending = QImage();
    m_pool.start([this, frame = std::move(frame), cancelled] {
        // Frames come as decoded; a format the counter does not read is converted here, off the main thread.
        const bool readable = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                           || frame.format() == QImage::Format_ARGB32_Premultiplied;
        const Histogram histogram = Histogram::fromImage(readable ? frame : frame.convertToFormat(QImage::Format_RGB32),
                                                         cancelled.get());
        MainThread::async(this, [this, histogram, cancelled] {
            m_counting = false;
            // Cancelled or null results are not emitted, but startNext still runs so a waiting
            // frame gets counted.
            if (!cancelled->load() && !histogram.isNull())
                emit histogramCounted(histogram);
            startNext();
        });
    });
}
