// korvelle-cli night-mode on|off|--restore: night mode without the window, for rigs, and the
// way back for screens left dim when the window cannot start.

#include "AppPaths.h"
#include "CliCommand.h"
#include "NightModeModel.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "XRandrGammaFacility.h"

namespace {

const char *const Usage = "Usage: korvelle-cli night-mode on|off|--restore\n";

// Puts back the tables saved before night mode first changed the screens.
int restore(DisplayGammaFacility &facility, const QString &stateFolder, QTextStream &out, QTextStream &err)
{
    const SavedGammaTables saved(stateFolder, facility.desktopName());
    bool restored = false;
    QString message;
    if (!NightModeModel::restoreSavedTables(facility, saved, &restored, &message)) {
        err << "korvelle-cli night-mode: " << message << "\n";
        return 1;
    }
    if (restored)
        out << "The screens' colour tables are back as they were before night mode.\n";
    else
        out << "No colour tables saved in " << saved.filePath() << ": nothing to restore.\n";
    return 0;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.size() != 1 || !QStringList{"on", "off", "--restore"}.contains(arguments.first())) {
        err << Usage;
        return 2;
    }
    const QString what = arguments.first();
    const QString stateFolder = AppPaths::stateDirectory();
    if (stateFolder.isEmpty()) {
        err << "korvelle-cli night-mode: the state folder cannot be determined or created\n";
        return 1;
    }
    auto facility = std::make_unique<XRandrGammaFacility>();
    if (!facility->unavailableReason().isEmpty()) {
        err << "korvelle-cli night-mode: " << facility->unavailableReason() << "\n";
        return 1;
    }
    if (what == QLatin1String("--restore"))
        return restore(*facility, stateFolder, out, err);

    // on and off follow and store the user's night-mode preferences, as the toolbar does.
    PreferenceDefaults::registerDefaults();
    PreferenceStore &preferences = PreferenceStore::standard();
    const bool on = what == QLatin1String("on");
    NightModeModel model(std::move(facility), stateFolder);
    model.bindToPreferences(preferences);
    model.setActive(on);
    preferences.sync();
    if (!model.statusText().isEmpty()) {
        err << "korvelle-cli night-mode: " << model.statusText() << "\n";
        return 1;
    }
    if (on) {
        // X keeps the tables after this process ends; the saved ones stay for "off".
        model.leaveOnScreens();
        out << "Night mode is on: " << model.screenOriginalParameters().size() << " displays dimmed by "
            << model.dimmingPercent() << "%, redness " << model.rednessPercent() << "%"
            << (model.isGrayscale() ? ", in grey" : "") << ".\n";
    } else {
        out << "Night mode is off.\n";
    }
    return 0;
}

CliCommand::Registration reg{"night-mode", "on|off|--restore",
                             "dim and redden every screen, bring them back, or put back the colour tables a "
                             "crashed run left",
                             run};

} // namespace
