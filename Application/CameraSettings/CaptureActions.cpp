/*
 * Carries out the capture commands shared by the settings panel and the capture menu: each one
 * triggers the camera model, then logs a usage event that names the camera. The shutter press adds
 * the aperture and shutter speed texts only when both are available. The menu entry chooses
 * between bulb and shutter by the camera's current mode.
 */
#include "CaptureActions.h"

#include "CameraModel.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "UsageAnalytics.h"
#include "ValueTransformerRegistry.h"

namespace {
// Returns an empty text when the transformer is not registered or the value is invalid; the caller
// then leaves out the whole Av/Tv pair.
QString settingText(const char *transformerName, const QVariant &value)
{
    const auto transformer = ValueTransformerRegistry::transformer(QString::fromLatin1(transformerName));
    if (!transformer || !value.isValid())
        return {};
    return transformer->transformedValue(value).toString();
}
} // namespace

void CaptureActions::handleShutterReleaseButtonPress(CameraModel &camera)
{
    // false asks for a full press rather than a half press.
    camera.pressShutterButtonIsHalfPressed(false);
    QVariantMap attributes{{QStringLiteral("Camera name"), camera.cameraName().toString()}};
    const QString av = settingText("avTransformer", camera.av());
    const QString tv = settingText("tvTransformer", camera.tv());
    // Either text being empty drops both, so the event never carries one without the other.
    if (!av.isEmpty() && !tv.isEmpty()) {
        attributes.insert(QStringLiteral("Av"), av);
        attributes.insert(QStringLiteral("Tv"), tv);
    }
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Capture button pressed"), attributes);
}

void CaptureActions::handleBulbCaptureStartButtonPress(CameraModel &camera, const PreferenceStore &preferences)
{
    // The stored maximum, in seconds, is passed to the model as a double.
    camera.bulbCaptureImageStart(preferences.doubleValue(BulbShootingMaximumTimePreferenceKey));
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Bulb capture button pressed"),
                                      {{QStringLiteral("Camera name"), camera.cameraName().toString()}});
}

void CaptureActions::handleCaptureMenuItemPressed(CameraModel *camera, const PreferenceStore &preferences)
{
    if (!camera)
        return;
    if (camera->isCameraInBulbMode())
        handleBulbCaptureStartButtonPress(*camera, preferences);
    else
        handleShutterReleaseButtonPress(*camera);
}
