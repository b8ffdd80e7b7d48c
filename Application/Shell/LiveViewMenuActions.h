#pragma once

class ApplicationMenu;
class CameraCollection;
class CenterPanelViewController;
class PreferenceStore;
class QObject;

// The live-view menu commands: start or stop live view (the item's title follows the camera),
// the six focus steps (enabled while live view runs) and the live branch of the rotate
// commands (while the live-view tab is shown).
class LiveViewMenuActions
{
public:
    static void install(ApplicationMenu *menu, CameraCollection *collection, CenterPanelViewController *centerPanel,
                        PreferenceStore &preferences, QObject *context);
    // The toggle's work: stop when the camera's live view runs, start otherwise; the centre
    // panel shows the matching tab at once.
    static void toggleLiveViewMenuItemPressed(CameraCollection *collection, PreferenceStore &preferences);
};
