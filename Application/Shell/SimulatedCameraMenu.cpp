/*
 * Adds a menu whose Mode Dial submenu holds one action per listed dial position. Triggering an
 * action sets that position on every simulated camera the simulator lists at that moment. The
 * menu's visibility is decided once, in the constructor, from the cameras listed then.
 */
#include "SimulatedCameraMenu.h"

#include "Localization.h"
#include "Simulator/CameraSimulator.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

SimulatedCameraMenu::SimulatedCameraMenu(QMainWindow *window)
    : QObject(window)
{
    QMenu *menu = window->menuBar()->addMenu(LocalizedString("Simulated Camera menu"));
    // A run started without simulated bodies has nothing for it to turn.
    menu->menuAction()->setVisible(!CameraSimulator::instance().cameraIds().isEmpty());
    QMenu *dial = menu->addMenu(LocalizedString("Mode Dial menu"));
    const std::pair<const char *, EdsInt32> positions[] = {
        {"P", 0}, {"Tv", 1}, {"Av", 2}, {"M", 3}, {"B", 4}, {"Auto", 0x16},
    };
    for (const auto &[name, aeMode] : positions) {
        QAction *action = dial->addAction(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [aeMode] {
            CameraSimulator &simulator = CameraSimulator::instance();
            // The list is read again at each trigger, so cameras listed later are turned too.
            for (int cameraId : simulator.cameraIds())
                simulator.setModeDial(cameraId, aeMode);
        });
    }
}
