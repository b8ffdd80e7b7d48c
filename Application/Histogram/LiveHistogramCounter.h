#pragma once

#include "Histogram.h"

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>

// Counts the histograms of live-view frames off the main thread, a few times a second: one
// count at a time and at most one every CountInterval seconds. A frame that comes while a count
// runs or before the next one is due waits as the one pending frame, and a newer frame takes its
// place, so counting never queues up behind the frames and the latest frame is always counted.
// Results arrive on the main thread.
class LiveHistogramCounter : public QObject
{
    Q_OBJECT
public:
    static constexpr double CountInterval = 0.2;

    explicit LiveHistogramCounter(QObject *parent = nullptr);
    ~LiveHistogramCounter() override;

    void count(const QImage &frame);
    // Forgets the pending frame and drops the result of a count that runs.
    void clear();
    // A count runs, or a frame waits for one.
    bool isBusy() const { return m_counting || !m_pending.isNull(); }

signals:
    void histogramCounted(const Histogram &histogram);

private:
    void startNext();

    QThreadPool m_pool;
    QImage m_pending;
    bool m_counting = false;
    bool m_resting = false;   // the interval since the last start has not passed yet
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
