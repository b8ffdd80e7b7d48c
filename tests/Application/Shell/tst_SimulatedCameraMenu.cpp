/*
 * Checks that the simulated-camera menu is added to the main window's menu bar for any number of
 * simulated bodies, is visible only when at least one is attached, and that its mode dial reaches
 * every body. Each data row resets the simulator singleton, attaches that many bodies, builds the
 * menu inside a fresh window, then triggers the dial's "B" position and reads the AE mode back
 * from each body.
 */
#include "SimulatedCameraMenu.h"

#include "Simulator/CameraSimulator.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// The simulated bodies' menu: in the menu bar only while there is a body to turn, and its mode
// dial reaches every attached body.
class tst_SimulatedCameraMenu : public QObject
{
    Q_OBJECT

    static QAction *menuAction(QMainWindow &window)
    {
        const auto menus = window.menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
        return menus.size() == 1 ? menus.first()->menuAction() : nullptr;
    }

private slots:
    // The simulator is a process-wide singleton, so bodies attached by one row would otherwise
    // remain for the next.
    void cleanup() { CameraSimulator::instance().reset(); }

    void shownOnlyWithSimulatedBodies_data()
    {
        QTest::addColumn<int>("bodies");
        QTest::newRow("none attached") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }
    void shownOnlyWithSimulatedBodies()
    {
        QFETCH(int, bodies);
        CameraSimulator &simulator = CameraSimulator::instance();
        simulator.reset();
        for (int i = 0; i < bodies; ++i)
            simulator.attachCamera();
        QMainWindow window;
        // Parented to the window, so it is deleted with the window at the end of the row.
        new SimulatedCameraMenu(&window);
        QAction *action = menuAction(window);
        QVERIFY(action);
        // The menu exists even with no bodies attached; only its visibility depends on the count.
        QCOMPARE(action->isVisible(), bodies > 0);

        // The mode dial must be the one and only submenu directly under the menu.
        const auto dial = action->menu()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(dial.size(), 1);
        const auto positions = dial.first()->actions();
        const auto bulb = std::find_if(positions.begin(), positions.end(),
                                       [](QAction *a) { return a->text() == QLatin1String("B"); });
        QVERIFY(bulb != positions.end());
        (*bulb)->trigger();
        // With no bodies this loop is empty, so the "none attached" row only checks that "B" can
        // be triggered; otherwise every body must report the value 4 for its AE mode.
        for (int id : simulator.cameraIds())
            QCOMPARE(simulator.propertyValue(id, kEdsPropID_AEMode), 4);
    }
};

QTEST_MAIN(tst_SimulatedCameraMenu)
#include "tst_SimulatedCameraMenu.moc"
