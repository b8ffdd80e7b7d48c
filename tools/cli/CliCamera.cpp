/*
 * Prepares the camera side of a command and writes settings to it. The constructor registers the
 * value transformers and starts the backend before creating and starting the camera collection,
 * which the destructor stops. waitForReadyCamera hands the collection to ActiveCameraWaiter.
 * applySetting checks the name, whether the setting is writable and whether the value is allowed,
 * sets the property, then calls confirmWrite. confirmWrite queues a read-back and a barrier behind
 * the write and waits for the barrier or for an error from this camera.
 */
#include "CliCamera.h"

#include "ActiveCameraWaiter.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CameraSettingsCatalog.h"
#include "CliBackend.h"
#include "Commands/BarrierCommand.h"
#include "Error.h"
#include "EventLoopWait.h"
#include "NotificationCenter.h"
#include "TimeSource.h"
#include "ValueTables/CameraValueTransformers.h"

#include <algorithm>


namespace {
// Real seconds: opening a session and reading the settings is work done at the machine's pace,
// whatever the program clock's scale.
constexpr double ReadyRealTimeout = 10.0;
constexpr double ConfirmTimeout = 10.0;

enum class WriteResult { Confirmed, Refused, Failed };

// Waits until the write has run and the camera's value has been read back. Refused with
// `reason` when the camera kept another value; failed when it reported an error or did not
// answer in time.
WriteResult confirmWrite(const std::shared_ptr<CameraModel> &camera, const CameraSettingsCatalog::Setting &setting,
                         qint32 code, QString *reason)
{
    // The read-back's report may arrive after this wait has given up: it must find its flag alive.
    const auto readBack = std::make_shared<bool>(false);
    // Set by any error notification from this camera during the wait, not only by errors from this
    // write.
    QString cameraError;
    QObject guard;
    NotificationCenter::defaultCenter().addObserver(CameraModelErrorNotificationString, camera.get(),
        [&](const Notification &n) {
            cameraError = n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription();
        }, &guard);
    // Queued behind the write: read the value back, then stop waiting once that read has reported.
    camera->refreshPropertyValue(setting.propertyID);
    camera->postCommand(std::make_shared<BarrierCommand>(camera, [readBack] { *readBack = true; }));
    // The result is ignored: the flags below tell how the wait ended. An error is checked first,
    // so it wins even if the barrier also ran.
    EventLoopWait::until([&] { return *readBack || !cameraError.isEmpty(); }, ConfirmTimeout);
    if (!cameraError.isEmpty()) {
        *reason = cameraError;
        return WriteResult::Failed;
    }
    if (!*readBack) {
        *reason = QStringLiteral("the camera did not answer in time");
        return WriteResult::Failed;
    }
    const QVariant value = CameraSettingsCatalog::value(*camera, setting);
    // A missing value counts as refused, as does a mismatch; e.g. writing code 5 and reading back
    // 3 gives "it kept " followed by the text for 3.
    if (!value.isValid() || value.toInt() != code) {
        *reason = QStringLiteral("it kept ") +
                  (value.isValid() ? CameraSettingsCatalog::textForCode(setting, value).trimmed() : QStringLiteral("no value"));
        return WriteResult::Refused;
    }
    return WriteResult::Confirmed;
}
} // namespace

CliCamera::CliCamera()
{
    registerCameraValueTransformers();
    CliBackend::start();
    m_collection = std::make_unique<CameraCollection>();
    m_collection->start();
}

CliCamera::~CliCamera()
{
    m_collection->stop();
}

std::shared_ptr<CameraModel> CliCamera::waitForReadyCamera(const QString &command, QTextStream &err)
{
    QString error;
    // Divides by the clock scale only when the scale is below 1: a scale of 0.5 waits 20 s, while
    // a scale of 4 still waits 10 s.
    const double timeout = ReadyRealTimeout / std::min(1.0, TimeSource::scale());
    auto camera = ActiveCameraWaiter::waitForReadyCamera(*m_collection, timeout, &error);
    if (!camera)
        err << "korvelle-cli " << command << ": " << error << "\n";
    return camera;
}

bool CliCamera::applySetting(const std::shared_ptr<CameraModel> &camera, const QString &name, const QString &text,
                             QString *error)
{
    const CameraSettingsCatalog::Setting *setting = CameraSettingsCatalog::find(name);
    if (!setting) {
        *error = QStringLiteral("unknown setting '%1'").arg(name);
        return false;
    }
    if (!setting->writable) {
        *error = QStringLiteral("%1 is set on the camera itself (its mode dial), not from the computer").arg(name);
        return false;
    }
    // Taken from the camera's current mode, so the same text can be allowed in one mode and
    // rejected in another.
    const QVariantList allowedCodes = CameraSettingsCatalog::allowedValues(*camera, *setting).toList();
    if (allowedCodes.isEmpty()) {
        *error = QStringLiteral("the camera offers no choice of %1 in its current mode").arg(name);
        return false;
    }
    const std::optional<qint32> code = CameraSettingsCatalog::codeForText(*setting, text, allowedCodes);
    // codeForText may return a code that is not in the list, so membership is checked again.
    if (!code || !allowedCodes.contains(QVariant(*code))) {
        *error = QStringLiteral("'%1' is not an allowed value of %2. Allowed: %3")
                     .arg(text, name, CameraSettingsCatalog::allowedTexts(*camera, *setting).join(QStringLiteral(" | ")));
        return false;
    }
    if (setting->propertyID == kEdsPropID_Evf_AFMode && *code == CameraModel::ManualFocusEvfAFMode) {
        *error = QStringLiteral("manual focus in live view is kept by the running application, not by the camera; "
                                "choose it in the application");
        return false;
    }
    // The catalog name is used as the name of a CameraModel Qt property.
    camera->QObject::setProperty(name.toLatin1().constData(), *code);
    QString reason;
    switch (confirmWrite(camera, *setting, *code, &reason)) {
    case WriteResult::Confirmed:
        return true;
    case WriteResult::Refused:
        *error = QStringLiteral("the camera refused %1 = %2: %3").arg(name, text, reason);
        return false;
    case WriteResult::Failed:
        *error = QStringLiteral("could not write %1 = %2: %3").arg(name, text, reason);
        return false;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}
