#pragma once

#include <QObject>

class QMainWindow;

// A "Simulated Camera" menu in the window's menu bar that turns the simulated bodies' mode dial,
// as a photographer would turn a real camera's. Only for the simulated cameras: hidden when none
// is attached.
class SimulatedCameraMenu : public QObject
{
    Q_OBJECT
public:
    explicit SimulatedCameraMenu(QMainWindow *window);
};
