#pragma once

#include "MainThread.h"
#include "SequenceThread.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The process-wide slot of one kind of shooting sequence (`T`, a command with a SequenceThread
// member): the sequence running now, and every one whose thread may still be going (a sequence
// replaced by a newer one finishes its current step on its own). A newer sequence cancels the
// one in the slot; a sequence that ends clears the slot only while it still holds it. All of it
// is kept under one mutex; callbacks given to it run under that mutex and must not call the
// slot again. Any thread.
template <class T>
class SequenceSlot
{
public:
    constexpr explicit SequenceSlot(SequenceThread T::*thread)
        : m_threadOf(thread)
    {
    }

    std::shared_ptr<T> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

    // Puts `sequence` in the slot (nullptr empties it) and cancels the one it held.
    void put(std::shared_ptr<T> sequence)
    {
        std::shared_ptr<T> previous;
        {
            std::lock_guard lock(m_mutex);
            previous = std::exchange(m_current, std::move(sequence));
        }
        cancel(previous);
    }

    // Registers `sequence` and starts it under the lock, so that a teardown sees either no
    // sequence or a started one: it becomes the one in the slot and one of the live ones, then
    // `begin(previous)` starts its thread; the one the slot held before is cancelled after. A
    // sequence asked for once the application quits would start after the quit's teardown and
    // call a camera whose session is closing: it does not start, only `refused()` runs (under
    // the lock too) and the answer is false.
    template <class Begin, class Refused>
    bool start(const std::shared_ptr<T> &sequence, Begin &&begin, Refused &&refused)
    {
        std::shared_ptr<T> previous;
        {
            std::lock_guard lock(m_mutex);
            if (MainThread::isShuttingDown()) {
                refused();
                return false;
            }
            std::erase_if(m_live, [](const std::weak_ptr<T> &one) { return one.expired(); });
            m_live.push_back(sequence);
            previous = std::exchange(m_current, sequence);
            begin(previous);
        }
        cancel(previous);
        return true;
    }
    template <class Begin>
    bool start(const std::shared_ptr<T> &sequence, Begin &&begin)
    {
        return start(sequence, std::forward<Begin>(begin), [] {});
    }

    // Clears the slot if it still holds `sequence` (a successor is never cancelled here); true
    // when it did. `alsoUnderLock(isNewest)` runs under the same lock, so that no newer
    // sequence starts meanwhile; `isNewest`: no sequence was started after this one.
    template <class F>
    bool release(const T *sequence, F &&alsoUnderLock)
    {
        std::lock_guard lock(m_mutex);
        const bool held = clearIfHeld(sequence);
        alsoUnderLock(!m_live.empty() && m_live.back().lock().get() == sequence);
        return held;
    }
    bool release(const T *sequence)
    {
        std::lock_guard lock(m_mutex);
        return clearIfHeld(sequence);
    }

    // Runs `f(sequence)` under the lock with the sequence in the slot, when there is one.
    template <class F>
    void withCurrent(F &&f) const
    {
        std::lock_guard lock(m_mutex);
        if (m_current)
            f(*m_current);
    }

    // Runs `f` under the lock: for state kept beside the slot that changes in step with it.
    template <class F>
    decltype(auto) locked(F &&f) const
    {
        std::lock_guard lock(m_mutex);
        return f();
    }

    bool isEmpty() const
    {
        std::lock_guard lock(m_mutex);
        return m_current == nullptr;
    }

    // Every sequence still going: the one in the slot and any older one still ending, oldest first.
    std::vector<std::shared_ptr<T>> live() const
    {
        std::vector<std::shared_ptr<T>> sequences;
        std::lock_guard lock(m_mutex);
        for (const auto &weak : m_live) {
            if (auto one = weak.lock())
                sequences.push_back(std::move(one));
        }
        return sequences;
    }

    // Cancels every one of `sequences`, then waits for their threads. Never from one of them.
    void cancelAndJoin(const std::vector<std::shared_ptr<T>> &sequences) const
    {
        for (const auto &one : sequences)
            cancel(one);
        // A cancelled sequence never waits for the main thread, so this cannot deadlock there.
        for (const auto &one : sequences)
            ((*one).*m_threadOf).join();
    }
    void cancelAndJoinAll() const
    {
        cancelAndJoin(live());
    }

private:
    bool clearIfHeld(const T *sequence)
    {
        if (m_current.get() != sequence)
            return false;
        m_current.reset();
        return true;
    }
    void cancel(const std::shared_ptr<T> &sequence) const
    {
        if (sequence)
            ((*sequence).*m_threadOf).cancel();
    }

    SequenceThread T::*m_threadOf;
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_current;
    std::vector<std::weak_ptr<T>> m_live;
};
