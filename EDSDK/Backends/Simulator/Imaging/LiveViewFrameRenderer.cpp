/*
 * Renders live-view frames from a per-renderer cache. The scene is painted at frame size once for
 * each magnified area. Blurred copies of it are kept by quantized sigma, and one output image and
 * one encoder are reused. Each frame reads the cached image for its sigma and writes it through
 * the tone curve into the output image. That image is then encoded at quality 80 with quarter
 * chroma.
 */
#include "LiveViewFrameRenderer.h"

#include "ExposureModel.h"
#include "FocusBlur.h"
#include "JpegEncoder.h"
#include "ScenePainter.h"
#include "ToneCurve.h"

#include <algorithm>
#include <map>

namespace {
constexpr int kFrameWidth = 1056;
constexpr int kFrameHeight = 704;
constexpr int kFrameQuality = 80;
// When the cache is full, every blurred copy is dropped rather than just one.
constexpr size_t kMaxBlurLevels = 24;
} // namespace

struct LiveViewFrameRenderer::Cache
{
    JpegEncoder encoder;
    QRect area;                       // the part of the scene `sharp` shows, live-view coordinates
    QImage sharp;                     // the scene as lit, at frame size
    std::map<double, QImage> blurred; // `sharp` blurred, by quantized sigma
    QImage output;                    // the frame after exposure and white balance, reused
};

LiveViewFrameRenderer::LiveViewFrameRenderer()
    : m_cache(std::make_unique<Cache>())
{
}

LiveViewFrameRenderer::~LiveViewFrameRenderer() = default;

QSize LiveViewFrameRenderer::frameSize()
{
    return QSize(kFrameWidth, kFrameHeight);
}

QRect LiveViewFrameRenderer::magnifiedArea(EdsInt32 zoom, QPoint position)
{
    if (zoom != kEdsEvfZoom_x5 && zoom != kEdsEvfZoom_x10)
        return QRect(0, 0, kFrameWidth, kFrameHeight);
    // The zoom value is the divisor: 5 gives 1056/5 = 211 by 704/5 = 140.
    const int width = kFrameWidth / zoom;
    const int height = kFrameHeight / zoom;
    // Keeps the area inside the frame; with a value of 5, x = 1000 becomes 1056 − 211 = 845.
    const int x = std::clamp(position.x(), 0, kFrameWidth - width);
    const int y = std::clamp(position.y(), 0, kFrameHeight - height);
    return QRect(x, y, width, height);
}

double LiveViewFrameRenderer::viewingFNumber(const ShotSettings &metered)
{
    const double set = ExposureModel::fNumber(metered.av);
    // An unknown (non-positive) set aperture falls back to the widest one.
    if (metered.depthOfFieldPreview && set > 0)
        return std::max(set, ExposureModel::kWidestAperture);
    return ExposureModel::kWidestAperture;
}

QByteArray LiveViewFrameRenderer::renderFrame(const ShotSettings &settings)
{
    Cache &cache = *m_cache;
    const QRect area = magnifiedArea(settings.evfZoom, settings.evfZoomPosition);
    // A new area invalidates the painted scene and every blurred copy made from it.
    if (cache.sharp.isNull() || area != cache.area) {
        const QRectF source(double(area.x()) / kFrameWidth, double(area.y()) / kFrameHeight,
                            double(area.width()) / kFrameWidth, double(area.height()) / kFrameHeight);
        cache.sharp = ScenePainter::paint(frameSize(), source);
        cache.area = area;
        cache.blurred.clear();
    }

    const ShotSettings metered = ExposureModel::metered(settings);
    // The whole scene's width in pixels of the magnified frame: with an area 211 wide it is 1056 ×
    // 1056 / 211 ≈ 5285, so blur grows with magnification.
    const double sceneWidthPixels = double(kFrameWidth) * kFrameWidth / area.width();
    // Quantizing lets nearby focus positions share one cache entry.
    const double sigma = FocusBlur::quantize(
        FocusBlur::sigmaPixels(settings.focusPosition, viewingFNumber(metered), sceneWidthPixels));
    const QImage *picture = &cache.sharp;
    // Zero sigma uses the sharp scene directly.
    if (sigma > 0) {
        auto it = cache.blurred.find(sigma);
        if (it == cache.blurred.end()) {
            if (cache.blurred.size() >= kMaxBlurLevels)
                cache.blurred.clear();
            it = cache.blurred.emplace(sigma, FocusBlur::blur(cache.sharp, sigma)).first;
        }
        picture = &it->second;
    }

    if (cache.output.size() != frameSize())
        cache.output = QImage(frameSize(), QImage::Format_RGB32);
    ToneCurve(metered).apply(*picture, cache.output);
    return cache.encoder.encode(cache.output, kFrameQuality, JpegEncoder::Chroma::Quarter);
}
