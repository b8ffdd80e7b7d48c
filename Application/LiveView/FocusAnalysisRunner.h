#pragma once

#include "FocusPeaking.h"

#include <QObject>
#include <QThreadPool>

// Runs FocusPeaking on frames off the main thread, one at a time: a frame that arrives while
// the previous result has not come back yet is skipped, so the aids never queue up behind the
// live view. Results arrive on the main thread.
class FocusAnalysisRunner : public QObject
{
    Q_OBJECT
public:
    explicit FocusAnalysisRunner(QObject *parent = nullptr);
    ~FocusAnalysisRunner() override;

    // False when the frame was skipped (busy, or nothing asked for).
    bool analyze(const QImage &frame, bool withOverlay, const QColor &color);
    bool isBusy() const { return m_busy; }

signals:
    void frameAnalyzed(const FocusPeaking::Result &result);

private:
    QThreadPool m_pool;
    bool m_busy = false;
};
