/*
 * Takes the camera library's transfer requests and reads each picture on a worker thread. A
 * picture that reads in full gets a handle, is queued for announcement and counts against the
 * capacity, while a failed read is only counted. One mutex guards all shared state, but every
 * library call runs with it released. Each picture leaves through complete or remove, or is
 * dropped by the card-picture cleanup.
 */
#include "EosObjectStore.h"

#include "Protocol/PtpCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

// m_thread is declared last, so every other member is initialised before run starts.
EosObjectStore::EosObjectStore(uint64_t capacity) : m_capacity(capacity), m_thread([this] { run(); }) {}

// Any items still pending when the thread stops were never read; they are released here without a
// cancel or complete call.
EosObjectStore::~EosObjectStore()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    for (const auto &[item, onCard] : m_pending)
        EdsRelease(item);
    for (auto &[handle, entry] : m_objects)
        if (entry.item)
            EdsRelease(entry.item);
}

void EosObjectStore::add(EdsDirectoryItemRef item, bool onCard)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.emplace_back(item, onCard);
    }
    m_wake.notify_all();
}

std::vector<std::shared_ptr<const EosObject>> EosObjectStore::takeAnnounced()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_announced, {});
}

size_t EosObjectStore::takeFailures()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_failures, 0);
}

std::shared_ptr<const EosObject> EosObjectStore::find(uint32_t handle) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second.object;
}

std::vector<uint32_t> EosObjectStore::handles() const
{
    std::lock_guard lock(m_mutex);
    std::vector<uint32_t> result;
    for (const auto &[handle, entry] : m_objects)
        result.push_back(handle);
    return result;
}

uint64_t EosObjectStore::bytesHeld() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesHeld;
}

uint32_t EosObjectStore::availableShots() const
{
    std::lock_guard lock(m_mutex);
    // Pictures on the card make room when needed; those for the computer cannot.
    if (m_bytesForComputer >= m_capacity)
        return 0;
    const uint64_t room = m_capacity - m_bytesForComputer;
    // With no picture read yet, this is MostShots; otherwise, for example, 100 MiB of room over a
    // 25 MiB largest picture gives 4, and any room smaller than one picture still gives 1.
    return m_largestPicture == 0 ? MostShots
                                 : uint32_t(std::clamp<uint64_t>(room / m_largestPicture, 1, MostShots));
}

bool EosObjectStore::complete(uint32_t handle)
{
    return finish(handle, EdsDownloadComplete);
}

bool EosObjectStore::remove(uint32_t handle)
{
    return finish(handle, EdsDownloadCancel);
}

// A card picture's entry has a null item, because run already completed and released it. Only the
// bookkeeping is undone for it.
bool EosObjectStore::finish(uint32_t handle, EdsError (*call)(EdsDirectoryItemRef))
{
    EdsDirectoryItemRef item = nullptr;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_objects.find(handle);
        if (it == m_objects.end())
            return false;
        item = it->second.item;
        forgetLocked(it);
    }
    if (item) { // a picture on the card went back to the body when it was read
        call(item);
        EdsRelease(item);
    }
    return true;
}

std::vector<std::shared_ptr<const EosObject>> EosObjectStore::takeAll()
{
    std::lock_guard lock(m_mutex);
    // Clearing the announcement queue keeps a new session from hearing of the same pictures twice.
    m_announced.clear();
    std::vector<std::shared_ptr<const EosObject>> all;
    for (const auto &[handle, entry] : m_objects)
        if (!entry.object->onCard)
            all.push_back(entry.object);
    return all;
}

uint16_t EosObjectStore::formatForName(const std::string &name)
{
    // The last dot decides, so "a.tar.jpg" is a JPEG, and a name with no dot gets an empty
    // extension and FormatUndefined.
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (strcasecmp(extension.c_str(), "CR2") == 0)
        return Ptp::FormatCanonCr2;
    if (strcasecmp(extension.c_str(), "JPG") == 0 || strcasecmp(extension.c_str(), "JPEG") == 0)
        return Ptp::FormatExifJpeg;
    return Ptp::FormatUndefined;
}

void EosObjectStore::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The stop check comes before the queue, so pending items are left for the destructor.
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_stopping)
            return;
        const auto [item, onCard] = m_pending.front();
        m_pending.pop_front();
        // The read happens without the lock, so polls and lookups are not held up while a whole
        // file comes in.
        lock.unlock();
        auto object = std::make_shared<EosObject>();
        object->onCard = onCard;
        const bool ok = read(item, object.get());
        if (!ok) {
            EdsDownloadCancel(item);
            EdsRelease(item);
        } else if (onCard) {
            // A picture on the card is the card's now, whatever becomes of it on the computer.
            EdsDownloadComplete(item);
            EdsRelease(item);
        }
        lock.lock();
        if (!ok) {
            ++m_failures;
            continue;
        }
        // Handles are given only to pictures that were read, and they only grow, which
        // dropOldestCardPicturesLocked relies on.
        object->handle = m_nextHandle++;
        m_objects[object->handle] = {object, onCard ? nullptr : item};
        m_announced.push_back(object);
        m_bytesHeld += object->bytes.size();
        if (!onCard)
            m_bytesForComputer += object->bytes.size();
        // The largest size never shrinks, even after that picture is forgotten.
        m_largestPicture = std::max<uint64_t>(m_largestPicture, object->bytes.size());
        dropOldestCardPicturesLocked(object->handle);
    }
}

// Removing the handle from the announcement queue means a picture dropped before the next poll is
// never reported.
void EosObjectStore::forgetLocked(std::map<uint32_t, Entry>::iterator it)
{
    const uint32_t handle = it->first;
    const uint64_t size = it->second.object->bytes.size();
    m_bytesHeld -= size;
    if (!it->second.object->onCard)
        m_bytesForComputer -= size;
    std::erase_if(m_announced, [handle](const auto &o) { return o->handle == handle; });
    m_objects.erase(it);
}

// Only card pictures are dropped, never the one just added. For example, a 33rd card picture makes
// the oldest go. Pictures for the computer stay, so the bytes held can remain past the capacity.
void EosObjectStore::dropOldestCardPicturesLocked(uint32_t newest)
{
    size_t onCard = 0;
    for (const auto &[handle, entry] : m_objects)
        onCard += entry.object->onCard;
    // Handles grow with every picture: the first ones found are the oldest.
    for (auto it = m_objects.begin(); it != m_objects.end() && it->first != newest;) {
        if (onCard <= CardCapacity && m_bytesHeld <= m_capacity)
            return;
        if (it->second.object->onCard) {
            forgetLocked(it++);
            --onCard;
        } else {
            ++it;
        }
    }
}

bool EosObjectStore::read(EdsDirectoryItemRef item, EosObject *object)
{
    EdsDirectoryItemInfo info{};
    EdsError error = EdsGetDirectoryItemInfo(item, &info);
    EdsStreamRef stream = nullptr;
    if (!error)
        error = EdsCreateMemoryStream(0, &stream);
    if (!error)
        error = EdsDownload(item, info.size, stream);
    EdsVoid *pointer = nullptr;
    EdsUInt64 length = 0;
    if (!error)
        error = EdsGetPointer(stream, &pointer);
    if (!error)
        error = EdsGetLength(stream, &length);
    // A short stream counts as a failed read.
    if (!error && length != info.size)
        error = EDS_ERR_FILE_READ_ERROR;
    if (!error) {
        object->name = info.szFileName;
        object->format = formatForName(object->name);
        const auto *bytes = static_cast<const uint8_t *>(pointer);
        object->bytes.assign(bytes, bytes + length);
    } else {
        // If the directory item info could not be read, the zeroed info gives an empty name here.
        std::fprintf(stderr, "ptpip: reading %s from the camera failed (0x%x); the picture is not offered\n",
                     info.szFileName, unsigned(error));
    }
    if (stream)
        EdsRelease(stream);
    return !error;
}
