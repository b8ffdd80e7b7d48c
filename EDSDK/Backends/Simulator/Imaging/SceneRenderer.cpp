#include "SceneRenderer.h"

#include "ExposureModel.h"
#include "FocusBlur.h"
#include "ScenePainter.h"
#include "ToneCurve.h"

QImage SceneRenderer::render(const ShotSettings &settings, QSize size, const QRectF &source)
{
    if (size.isEmpty())
        return QImage();
    // `source` is relative to what a picture of this shape shows of the scene.
    const QRectF visible = ScenePainter::visibleFraction(size);
    const QRectF part(visible.left() + source.left() * visible.width(), visible.top() + source.top() * visible.height(),
                      source.width() * visible.width(), source.height() * visible.height());
    QImage image = ScenePainter::paint(size, part);

    const ShotSettings metered = ExposureModel::metered(settings);
    const double sceneWidthPixels = size.width() / part.width();
    const double fNumber = ExposureModel::fNumber(metered.av);
    image = FocusBlur::blur(image, FocusBlur::sigmaPixels(settings.focusPosition, fNumber, sceneWidthPixels));

    ToneCurve(metered).apply(image, image);
    return image;
}
