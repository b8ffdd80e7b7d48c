/*
 * Implements the cache's find-or-encode step under one mutex. On a miss, the entry is recorded
 * with a shared future before encoding starts, so other callers asking for the same key block on
 * that future instead of encoding again. The encoding itself runs outside the lock. Eviction is
 * least-recently-used, going by a counter stamped on every lookup.
 */
#include "EncodingCache.h"

#include "ToneCurve.h"

#include <QImage>

#include <algorithm>
#include <exception>

QByteArray EncodingCache::bytes(const QByteArray &key, const std::function<QByteArray()> &encode)
{
    std::promise<QByteArray> encoding;
    std::shared_future<QByteArray> kept;
    // Each call takes a fresh counter value. On a miss it also becomes the new entry's id, so the
    // cleanup below removes exactly this entry.
    uint64_t use = 0;
    {
        std::lock_guard lock(m_mutex);
        use = ++m_uses;
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.key == key; });
        if (entry != m_entries.end()) {
            entry->lastUse = use;
            kept = entry->bytes;
        } else {
            // When the cache is full, the entry with the smallest lastUse is dropped. That may be
            // one still being encoded; its waiters hold their own copies of the future.
            if (int(m_entries.size()) >= kMaxEntries)
                m_entries.erase(std::min_element(m_entries.begin(), m_entries.end(),
                                                 [](const Entry &a, const Entry &b) { return a.lastUse < b.lastUse; }));
            m_entries.push_back(Entry{key, encoding.get_future().share(), use, use});
            ++m_encodings;
        }
    }
    // A hit returns here, blocking until the thread that made the entry calls set_value.
    if (kept.valid())
        return kept.get();

    QByteArray encoded;
    try {
        encoded = encode();
    } catch (const std::exception &) { // out of memory or threads
        encoded = QByteArray(); // waiting threads get nothing, as on any failure
    }
    encoding.set_value(encoded);
    // Removal goes by id rather than key, so a newer entry for the same key made in the meantime
    // survives.
    if (encoded.isEmpty()) { // the next shot tries again
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [&](const Entry &e) { return e.id == use; });
    }
    return encoded;
}

QByteArray EncodingCache::key(const char *what, const QImage &scene, const ToneCurve &tone)
{
    // A scene's cache key changes with every painting and every change to its pixels.
    return QByteArray(what) + ':' + QByteArray::number(scene.cacheKey()) + ':' + tone.tableBytes();
}

void EncodingCache::clear()
{
    // Entries are moved into a local vector and destroyed only after the lock is released.
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_entries);
    }
}

int EncodingCache::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

int EncodingCache::encodings() const
{
    std::lock_guard lock(m_mutex);
    return m_encodings;
}
