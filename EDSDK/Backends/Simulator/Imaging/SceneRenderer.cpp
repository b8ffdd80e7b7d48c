/*
 * Composes the scene pipeline: the part of the picture asked for is mapped into scene fractions,
 * painted, blurred by a sigma from focus position and metered aperture, and then put through the
 * exposure's tone curve.
 */
#include "SceneRenderer.h"

#include "ExposureModel.h"
#include "FocusBlur.h"
#include "ScenePainter.h"
#include "ToneCurve.h"

// For 1920 x 1080 with source (0.5, 0.5, 0.5, 0.5), the visible part (0, 0.078125, 1, 0.84375)
// gives (0.5, 0.5, 0.5, 0.421875).
QRectF SceneRenderer::scenePart(QSize size, const QRectF &source)
{
    const QRectF visible = ScenePainter::visibleFraction(size);
    return QRectF(visible.left() + source.left() * visible.width(), visible.top() + source.top() * visible.height(),
                  source.width() * visible.width(), source.height() * visible.height());
}

double SceneRenderer::blurSigma(const ShotSettings &settings, QSize size, const QRectF &source)
{
    if (size.isEmpty())
        return 0.0;
    // Pixels the whole scene width would span: 750 px showing half of it gives 1500.
    const double sceneWidthPixels = size.width() / scenePart(size, source).width();
    const double fNumber = ExposureModel::fNumber(ExposureModel::metered(settings).av);
    return FocusBlur::quantize(FocusBlur::sigmaPixels(settings.focusPosition, fNumber, sceneWidthPixels));
}

QImage SceneRenderer::focusedScene(QSize size, double sigma, const QRectF &source)
{
    return FocusBlur::blur(paintedScene(size, source), sigma);
}

QImage SceneRenderer::paintedScene(QSize size, const QRectF &source)
{
    if (size.isEmpty())
        return QImage();
    return ScenePainter::paint(size, scenePart(size, source));
}

QImage SceneRenderer::render(const ShotSettings &settings, QSize size, const QRectF &source)
{
    if (size.isEmpty())
        return QImage();
    QImage image = focusedScene(size, blurSigma(settings, size, source), source);
    // The tone curve is applied in place, with the image as both source and target.
    ToneCurve(ExposureModel::metered(settings)).apply(image, image);
    return image;
}
