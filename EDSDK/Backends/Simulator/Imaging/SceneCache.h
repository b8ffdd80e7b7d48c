#pragma once

#include "ShotSettings.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

// The focused scene (SceneRenderer::focusedScene) of a camera's recent shots, so that a shot
// whose framing, picture size and lens blur match an earlier one only applies its exposure.
// Keeps one scene per picture size (a 30 MP scene takes 120 MB), for at most two sizes (a raw
// file may be a pixel smaller than the JPEG), and the sharp painting it was blurred from (the
// scene itself when the lens is focused), so that a change of focus only blurs again. Safe to
// use from several threads: a thread that asks for a scene another thread is painting waits for
// it instead of painting it again.
class SceneCache
{
public:
    QImage scene(const ShotSettings &settings, QSize size);
    // The scene when it is kept (or being painted), else a null image: never paints.
    QImage keptScene(const ShotSettings &settings, QSize size) const;

    // Frees every scene; one being painted is dropped once its callers have it.
    void clear();
    // Scenes held or being painted.
    int sceneCount() const;

    static constexpr int kMaxSizes = 2;

private:
    struct Entry
    {
        QSize size;
        double sigma = 0;
        std::shared_future<QImage> image;
        QImage painting; // sharp; null until painted
        uint64_t lastUse = 0;
        uint64_t id = 0; // tells a scene from a later one of the same size and blur
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    uint64_t m_uses = 0;
};
