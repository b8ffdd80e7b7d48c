// korvelle-cli set NAME TEXT: changes one setting of the active camera, given as its text.
#include "ActiveCameraWaiter.h"
#include "CameraCollection.h"
#include "CameraSettingsCatalog.h"
#include "CliCommand.h"
#include "Commands/BarrierCommand.h"
#include "Error.h"
#include "NotificationCenter.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"
#include "ValueTables/CameraValueTransformers.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
constexpr double ReadyTimeout = 10.0;
constexpr double ConfirmTimeout = 10.0;

QStringList settingNames()
{
    QStringList names;
    for (const auto &setting : CameraSettingsCatalog::settings())
        names << setting.name;
    return names;
}

// Waits until the write has run and the camera's value has been read back; false with `error`
// when the camera refused the write or did not answer in time.
bool confirmWrite(const std::shared_ptr<CameraModel> &camera, const CameraSettingsCatalog::Setting &setting,
                  qint32 code, QString *error)
{
    QEventLoop loop;
    bool readBack = false;
    QObject guard;
    NotificationCenter::defaultCenter().addObserver(CameraModelErrorNotificationString, camera.get(),
        [&](const Notification &n) {
            *error = n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription();
            loop.quit();
        }, &guard);
    // Queued behind the write: read the value back, then stop waiting once that read has reported.
    camera->refreshPropertyValue(setting.propertyID);
    camera->postCommand(std::make_shared<BarrierCommand>(camera, [&] {
        readBack = true;
        loop.quit();
    }));
    QTimer::singleShot(TimeSource::realMilliseconds(ConfirmTimeout), &loop, &QEventLoop::quit);
    if (error->isEmpty() && !readBack)
        loop.exec();
    if (!error->isEmpty())
        return false;
    if (!readBack) {
        *error = QStringLiteral("the camera did not answer in time");
        return false;
    }
    const QVariant value = CameraSettingsCatalog::value(*camera, setting);
    if (!value.isValid() || value.toInt() != code) {
        *error = QStringLiteral("the camera kept ") +
                 (value.isValid() ? CameraSettingsCatalog::textForCode(setting, value) : QStringLiteral("no value"));
        return false;
    }
    return true;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList rest = arguments;
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    if (rest.size() != 2) {
        err << "Usage: korvelle-cli set NAME TEXT [--json]\nNAME is one of: " << settingNames().join(", ") << "\n";
        return 2;
    }
    const QString name = rest.at(0);
    const QString text = rest.at(1);
    const CameraSettingsCatalog::Setting *setting = CameraSettingsCatalog::find(name);
    if (!setting) {
        err << "korvelle-cli set: unknown setting '" << name << "'. Settings: " << settingNames().join(", ") << "\n";
        return 2;
    }
    if (!setting->writable) {
        err << "korvelle-cli set: " << name << " is set on the camera itself (its mode dial), not from the computer\n";
        return 2;
    }

    registerCameraValueTransformers();
    CameraSimulator::instance().attachDefaultCameras();
    CameraCollection collection;
    collection.start();
    QString error;
    const auto camera = ActiveCameraWaiter::waitForReadyCamera(collection, ReadyTimeout, &error);
    if (!camera) {
        err << "korvelle-cli set: " << error << "\n";
        collection.stop();
        return 1;
    }

    const QVariantList allowedCodes = CameraSettingsCatalog::allowedValues(*camera, *setting).toList();
    const QStringList allowedTexts = CameraSettingsCatalog::allowedTexts(*camera, *setting);
    const std::optional<qint32> code = CameraSettingsCatalog::codeForText(*setting, text, allowedCodes);
    if (allowedCodes.isEmpty()) {
        err << "korvelle-cli set: the camera offers no choice of " << name << " in its current mode\n";
        collection.stop();
        return 1;
    }
    if (!code || !allowedCodes.contains(QVariant(*code))) {
        err << "korvelle-cli set: '" << text << "' is not an allowed value of " << name << ". Allowed: "
            << allowedTexts.join(QStringLiteral(" | ")) << "\n";
        collection.stop();
        return 1;
    }

    if (setting->propertyID == kEdsPropID_Evf_AFMode && *code == CameraModel::ManualFocusEvfAFMode) {
        err << "korvelle-cli set: manual focus in live view is kept by the running application, not by the camera; "
               "choose it in the application\n";
        collection.stop();
        return 1;
    }
    camera->QObject::setProperty(name.toLatin1().constData(), *code);
    if (!confirmWrite(camera, *setting, *code, &error)) {
        err << "korvelle-cli set: the camera did not accept " << name << " = " << text << ": " << error << "\n";
        collection.stop();
        return 1;
    }
    const QString shown = CameraSettingsCatalog::textForCode(*setting, *code);
    if (json)
        out << QJsonDocument(QJsonObject{{"name", name}, {"value", shown}}).toJson(QJsonDocument::Indented);
    else
        out << name << " = " << shown << "\n";
    collection.stop();
    return 0;
}

CliCommand::Registration registration{"set", "NAME TEXT [--json]",
                                      "change a setting of the active camera (NAME as in 'settings')", run};

} // namespace
