// korvelle-cli set NAME TEXT: changes one setting of the active camera, given as its text.
#include "CameraModel.h"
#include "CameraSettingsCatalog.h"
#include "CliCamera.h"
#include "CliCommand.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Names in catalog order, used in both usage messages.
QStringList settingNames()
{
    QStringList names;
    for (const auto &setting : CameraSettingsCatalog::settings())
        names << setting.name;
    return names;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList rest = arguments;
    // --json is taken out wherever it stands and however often it appears. Exactly two words must
    // remain.
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    if (rest.size() != 2) {
        err << "Usage: korvelle-cli set NAME TEXT [--json]\nNAME is one of: " << settingNames().join(", ") << "\n";
        return 2;
    }
    const QString name = rest.at(0);
    const QString text = rest.at(1);
    // Both checks come before any camera is waited for, so a wrong name fails fast with exit
    // status 2.
    const CameraSettingsCatalog::Setting *setting = CameraSettingsCatalog::find(name);
    if (!setting) {
        err << "korvelle-cli set: unknown setting '" << name << "'. Settings: " << settingNames().join(", ") << "\n";
        return 2;
    }
    if (!setting->writable) {
        err << "korvelle-cli set: " << name << " is set on the camera itself (its mode dial), not from the computer\n";
        return 2;
    }

    CliCamera cli;
    const auto camera = cli.waitForReadyCamera(QStringLiteral("set"), err);
    // A camera that is not ready gives exit status 1, distinct from usage errors.
    if (!camera)
        return 1;
    QString error;
    if (!CliCamera::applySetting(camera, name, text, &error)) {
        err << "korvelle-cli set: " << error << "\n";
        return 1;
    }
    // The setting is read back from the camera after it is applied. The printed text is what the
    // camera now holds, mapped through the catalog, not the text that was given.
    const qint32 code = CameraSettingsCatalog::value(*camera, *setting).toInt();
    const QString shown = CameraSettingsCatalog::textForCode(*setting, code).trimmed();
    if (json)
        out << QJsonDocument(QJsonObject{{"name", name}, {"value", shown}}).toJson(QJsonDocument::Indented);
    else
        out << name << " = " << shown << "\n";
    return 0;
}

CliCommand::Registration registration{"set", "NAME TEXT [--json]",
                                      "change a setting of the active camera (NAME as in 'settings')", run};

} // namespace
