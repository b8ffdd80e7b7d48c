#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// A FIFO named like a picture, and a thread that reads it. Whatever the thread still waits for
// when the fixture goes is released (the FIFO is opened for writing and closed, which ends a
// reader's wait) before the thread is joined, so a test of a reader that blocks fails instead
// of hanging.
class FifoFixture
{
public:
    explicit FifoFixture(const QString &path);
    ~FifoFixture();
    FifoFixture(const FifoFixture &) = delete;
    FifoFixture &operator=(const FifoFixture &) = delete;

    bool isCreated() const { return m_created; }
    const QString &path() const { return m_path; }

    // Runs `work` on the fixture's thread; once per fixture.
    void start(std::function<void()> work);
    bool isFinished() const { return m_finished.load(); }

private:
    QString m_path;
    bool m_created = false;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};
