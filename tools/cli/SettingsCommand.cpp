// korvelle-cli settings: every setting of the active camera as text, with the allowed texts.
#include "CameraModel.h"
#include "CameraSettingsCatalog.h"
#include "CliCamera.h"
#include "CliCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Returns 2 for bad arguments, 1 when no camera becomes ready and 0 after listing.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList rest = arguments;
    // Every "--json" is removed, so a repeated flag counts once; anything left over is rejected,
    // e.g. "settings --json foo" reports 'foo'.
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    if (!rest.isEmpty()) {
        err << "korvelle-cli settings: unexpected argument '" << rest.first() << "'\nUsage: korvelle-cli settings [--json]\n";
        return 2;
    }
    CliCamera cli;
    const auto camera = cli.waitForReadyCamera(QStringLiteral("settings"), err);
    if (!camera)
        return 1;

    QJsonObject settings;
    for (const CameraSettingsCatalog::Setting &setting : CameraSettingsCatalog::settings()) {
        const QVariant value = CameraSettingsCatalog::value(*camera, setting);
        const QVariant allowed = CameraSettingsCatalog::allowedValues(*camera, setting);
        // A setting is dropped only when both are invalid; one with allowed values but no current
        // value still shows, as null in JSON and "(none)" in text.
        if (!value.isValid() && !allowed.isValid())
            continue; // the camera does not have this setting (or not in this mode)
        const QStringList texts = CameraSettingsCatalog::allowedTexts(*camera, setting);
        const QJsonValue text = value.isValid() ? QJsonValue(CameraSettingsCatalog::textForCode(setting, value).trimmed())
                                                : QJsonValue(QJsonValue::Null);
        // The JSON object is filled in both modes but written only with --json; a repeated setting
        // name would overwrite the earlier entry.
        settings.insert(setting.name, QJsonObject{{"value", text}, {"allowed", QJsonArray::fromStringList(texts)}});
        if (!json) {
            out << setting.name << ": " << (value.isValid() ? text.toString() : QStringLiteral("(none)"));
            // A read-only setting shows a note instead of its list, even when allowed texts exist.
            if (!setting.writable)
                out << "  (set on the camera)";
            else if (texts.isEmpty())
                out << "  (no choice in this mode)";
            else
                out << "  [" << texts.join(QStringLiteral(" | ")) << "]";
            out << "\n";
        }
    }
    // QJsonObject orders keys by name, so JSON output can differ from the catalog order used for
    // text.
    if (json)
        out << QJsonDocument(settings).toJson(QJsonDocument::Indented);
    return 0;
}

// Built at static initialization, handing run to CliCommand under "settings" with the usage and
// summary shown in the help.
CliCommand::Registration registration{"settings", "[--json]",
                                      "show every setting of the active camera with its allowed values", run};

} // namespace
