/*
 * Keeps one entry per picture size under one mutex. A size and blur match hands back the entry's
 * shared future; a miss puts the caller's own promise in the entry, reuses its sharp painting, and
 * paints outside the lock. Waiters block on the future, not on the mutex, and the painting thread
 * then stores its sharp painting only if the entry still carries its id.
 */
#include "SceneCache.h"

#include "FocusBlur.h"
#include "SceneRenderer.h"

#include <algorithm>

QImage SceneCache::scene(const ShotSettings &settings, QSize size)
{
    if (size.isEmpty())
        return QImage();
    const double sigma = SceneRenderer::blurSigma(settings, size);
    std::promise<QImage> scenePainted;
    std::shared_future<QImage> image;
    QImage painting;
    uint64_t paintingId = 0;
    {
        std::lock_guard lock(m_mutex);
        auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.size == size; });
        // The same size with another blur keeps the entry and its sharp painting, so that only the
        // blur is done again.
        if (entry != m_entries.end() && entry->sigma == sigma) {
            entry->lastUse = ++m_uses;
            image = entry->image;
        } else {
            // The scene of another blur goes before the new one is painted, so that at most one
            // per size is kept.
            if (entry == m_entries.end()) {
                // With two sizes kept and a third asked for, the least recently used goes: of
                // lastUse 5 and 7, the entry with 5 is erased.
                if (int(m_entries.size()) >= kMaxSizes)
                    m_entries.erase(std::min_element(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
                        return a.lastUse < b.lastUse;
                    }));
                entry = m_entries.insert(m_entries.end(), Entry{size, sigma, {}, {}, 0, 0});
            }
            painting = entry->painting;
            entry->sigma = sigma;
            entry->image = scenePainted.get_future().share();
            entry->lastUse = paintingId = ++m_uses;
            entry->id = paintingId;
        }
    }
    // Waited on outside the lock, because the painting thread needs the lock again to finish.
    if (image.valid())
        return image.get();

    if (painting.isNull())
        painting = SceneRenderer::paintedScene(size);
    const QImage focused = painting.isNull() ? QImage() : FocusBlur::blur(painting, sigma);
    scenePainted.set_value(focused);
    std::lock_guard lock(m_mutex);
    // Found by id rather than size: a later call with another blur, an eviction or clear() may
    // have replaced the entry meanwhile, and then the painting is not stored.
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.id == paintingId; });
    if (entry != m_entries.end()) {
        if (focused.isNull()) // out of memory: the next shot tries again
            m_entries.erase(entry);
        else
            entry->painting = painting;
    }
    return focused;
}

QImage SceneCache::keptScene(const ShotSettings &settings, QSize size) const
{
    const double sigma = SceneRenderer::blurSigma(settings, size);
    std::shared_future<QImage> image;
    {
        std::lock_guard lock(m_mutex);
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry &e) { return e.size == size && e.sigma == sigma; });
        if (entry == m_entries.end())
            return QImage();
        image = entry->image;
    }
    return image.get();
}

void SceneCache::clear()
{
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out so that the images are freed after the lock is released.
        dropped.swap(m_entries);
    }
}

int SceneCache::sceneCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}
