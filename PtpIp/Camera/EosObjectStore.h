#pragma once

#include "EDSDK.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A picture the body offers to the computer, read into memory before it is announced.
struct EosObject
{
    uint32_t handle = 0;
    std::string name;
    uint16_t format = 0;
    std::vector<uint8_t> bytes;
    // On the card, where the computer may copy it from, rather than held for the computer.
    bool onCard = false;
};

// The pictures the body holds: those waiting for the computer, and those on its card. Each
// transfer request of the camera library is read in full on the store's own thread (a PTP
// initiator expects a prompt answer to every packet, a whole-file read may take seconds), then
// kept under a new handle and announced once. A picture for the computer stays on the body
// until the initiator completes or deletes it; one on the card stays until it is deleted, or
// until the card holds too many or room is needed and it is the oldest.
// They fit in `capacity` bytes, as in a body's buffer: pictures on the card give way to new
// ones, and once the pictures waiting for the computer fill it, the body is full (no shots
// available) until the computer takes some. Past the capacity it only ever holds the pictures
// of the shots under way when it filled up.
class EosObjectStore
{
public:
    explicit EosObjectStore(uint64_t capacity = DefaultCapacity);
    ~EosObjectStore();

    static constexpr uint64_t DefaultCapacity = 512ull << 20;
    // The most shots a body tells of, however much room it has.
    static constexpr uint32_t MostShots = 999;

    // Takes over the reference `item` (any thread); `onCard`: the picture goes to the card.
    void add(EdsDirectoryItemRef item, bool onCard);
    // The most pictures the card keeps.
    static constexpr size_t CardCapacity = 32;
    uint64_t capacity() const { return m_capacity; }
    // Bytes of all the pictures held.
    uint64_t bytesHeld() const;
    // The shots there is room for, judged by the largest picture so far: 0 when full, at least 1
    // otherwise, at most MostShots.
    uint32_t availableShots() const;
    // Pictures read since the last call, oldest first.
    std::vector<std::shared_ptr<const EosObject>> takeAnnounced();
    // How many pictures could not be read since the last call (they are never announced).
    size_t takeFailures();
    std::shared_ptr<const EosObject> find(uint32_t handle) const;
    std::vector<uint32_t> handles() const;
    // The initiator has the file: EdsDownloadComplete, then forgotten. False for an unknown handle.
    bool complete(uint32_t handle);
    // Dropped without a transfer: EdsDownloadCancel, then forgotten.
    bool remove(uint32_t handle);
    // Every picture waiting for the computer, oldest first, for a new session's first look (those
    // on the card are not news); nothing stays announced.
    std::vector<std::shared_ptr<const EosObject>> takeAll();

    static uint16_t formatForName(const std::string &name);

private:
    struct Entry
    {
        std::shared_ptr<EosObject> object;
        EdsDirectoryItemRef item = nullptr;
    };
    void run();
    bool read(EdsDirectoryItemRef item, EosObject *object);
    bool finish(uint32_t handle, EdsError (*call)(EdsDirectoryItemRef));
    void dropOldestCardPicturesLocked(uint32_t newest);
    void forgetLocked(std::map<uint32_t, Entry>::iterator it);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<EdsDirectoryItemRef, bool>> m_pending;
    std::map<uint32_t, Entry> m_objects;
    std::vector<std::shared_ptr<const EosObject>> m_announced;
    uint32_t m_nextHandle = 1;
    size_t m_failures = 0;
    const uint64_t m_capacity;
    uint64_t m_bytesHeld = 0;
    uint64_t m_bytesForComputer = 0;
    uint64_t m_largestPicture = 0;
    bool m_stopping = false;
    std::thread m_thread;
};
