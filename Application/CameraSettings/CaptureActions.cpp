#include "CaptureActions.h"

#include "CameraModel.h"
#include "DialogPresenter.h"
#include "Error.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "UsageAnalytics.h"
#include "ValueTransformerRegistry.h"

#include <QDebug>

namespace {
QString settingText(const char *transformerName, const QVariant &value)
{
    const auto transformer = ValueTransformerRegistry::transformer(QString::fromLatin1(transformerName));
    if (!transformer || !value.isValid())
        return {};
    return transformer->transformedValue(value).toString();
}

// Bulb exposures are driven by the camera model once it offers them; until then the user is
// told instead of the press being lost silently.
template<typename Camera>
bool startBulbExposure(Camera &camera, double seconds)
{
    if constexpr (requires { camera.bulbCaptureImageStart(seconds); }) {
        camera.bulbCaptureImageStart(seconds);
        return true;
    } else {
        Q_UNUSED(camera);
        Q_UNUSED(seconds);
        return false;
    }
}
} // namespace

void CaptureActions::handleShutterReleaseButtonPress(CameraModel &camera)
{
    camera.pressShutterButtonIsHalfPressed(false);
    QVariantMap attributes{{QStringLiteral("Camera name"), camera.cameraName().toString()}};
    const QString av = settingText("avTransformer", camera.av());
    const QString tv = settingText("tvTransformer", camera.tv());
    if (!av.isEmpty() && !tv.isEmpty()) {
        attributes.insert(QStringLiteral("Av"), av);
        attributes.insert(QStringLiteral("Tv"), tv);
    }
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Capture button pressed"), attributes);
}

void CaptureActions::handleBulbCaptureStartButtonPress(CameraModel &camera, const PreferenceStore &preferences,
                                                       DialogPresenter *dialogs)
{
    const double seconds = preferences.doubleValue(BulbShootingMaximumTimePreferenceKey);
    if (!startBulbExposure(camera, seconds)) {
        qWarning() << "Bulb exposures are not available in this build";
        if (dialogs)
            dialogs->showAlert(Error(KorvelleErrorDomainName, 0, LocalizedString("Bulb capture unavailable")));
        return;
    }
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Bulb capture button pressed"),
                                      {{QStringLiteral("Camera name"), camera.cameraName().toString()}});
}

void CaptureActions::handleCaptureMenuItemPressed(CameraModel *camera, const PreferenceStore &preferences,
                                                  DialogPresenter *dialogs)
{
    if (!camera)
        return;
    if (camera->isCameraInBulbMode())
        handleBulbCaptureStartButtonPress(*camera, preferences, dialogs);
    else
        handleShutterReleaseButtonPress(*camera);
}
