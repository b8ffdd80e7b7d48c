/*
 * Tests the main window's left panel against a simulated camera: which tab it opens on, how that
 * choice is kept in the shared standard preference store, where a library view goes, and how the
 * camera settings answer the keyboard. Each test gets a fresh camera collection and a reset
 * simulator from init. Cleanup stops and deletes the collection, resets the simulator again and
 * removes the stored tab. The store is shared by every test, so without that last step one test's
 * tab would leak into the next.
 */
#include "ApplicationMenu.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CameraSettingControl.h"
#include "CameraSettingsViewController.h"
#include "LeftPanelViewController.h"
#include "Localization.h"
#include "MainWindowController.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RecordingDialogs.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

// The left panel in the main window: its tabs kept in the preferences, and the camera settings
// worked from the keyboard.
class tst_LeftPanelViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Localization::install();
        TimeSource::setScale(0.05);
        // Defaults are registered once, before any test, on the same store every panel reads.
        PreferenceDefaults::registerDefaults(PreferenceStore::standard());
    }

    void init()
    {
        CameraSimulator::instance().reset();
        m_collection = new CameraCollection;
    }

    void cleanup()
    {
        // The collection is stopped before it is deleted, since settingsAreWorkedFromTheKeyboard
        // starts it.
        m_collection->stop();
        delete m_collection;
        CameraSimulator::instance().reset();
        // With the key removed, the next test starts as a first start unless it stores a value
        // itself.
        PreferenceStore::standard().removeValue(SelectedLeftPanelTabPreferenceKey);
    }

    void selectedTabIsKept_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        // Stored values are tab numbers (0 library, 1 camera, 2 tasks), not places. An empty
        // QVariant means nothing was stored, and the panel opens on 1, the camera settings.
        QTest::newRow("first start: camera settings") << QVariant() << 1;
        QTest::newRow("library") << QVariant(0) << 0;
        QTest::newRow("tasks") << QVariant(2) << 2;
        // A value that names no tab (an edited or damaged settings file) shows the camera settings.
        QTest::newRow("no such tab") << QVariant(7) << 1;
        QTest::newRow("negative") << QVariant(-1) << 1;
        // QVariant("camera").toInt() gives 0, so this row checks that a non-number is not read as
        // the library tab.
        QTest::newRow("not a number") << QVariant("camera") << 1;
    }

    void selectedTabIsKept()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        PreferenceStore &preferences = PreferenceStore::standard();
        preferences.setValue(SelectedLeftPanelTabPreferenceKey, stored);
        LeftPanelViewController panel(m_collection, preferences);
        // currentTab returns the enum, so it is cast to compare with the column's tab numbers.
        QCOMPARE(int(panel.currentTab()), shown);
        // From the left: the camera, the tasks, the library.
        const QStringList titles{panel.tabView()->tabText(0), panel.tabView()->tabText(1), panel.tabView()->tabText(2)};
        QCOMPARE(titles, (QStringList{LocalizedString("Camera tab"), LocalizedString("Tasks tab"), LocalizedString("Library tab")}));
        // The tabs still to come say what they will hold.
        for (auto tab : {LeftPanelViewController::LibraryTab, LeftPanelViewController::TasksTab}) {
            // With no view set, each of these tabs holds a label, and qobject_cast yields null for
            // any other widget, so the check covers both the widget's type and its text.
            const auto *label = qobject_cast<QLabel *>(panel.tabView()->widget(LeftPanelViewController::tabIndex(tab)));
            QVERIFY(label && !label->text().isEmpty());
        }

        // The tab is kept by its number, not by its place.
        panel.tabView()->setCurrentIndex(LeftPanelViewController::tabIndex(LeftPanelViewController::TasksTab));
        // Choosing the tasks tab through the QTabWidget stores 2, its number, though it is second
        // from the left. A second panel on the same store then opens on it.
        QCOMPARE(preferences.integerValue(SelectedLeftPanelTabPreferenceKey), 2);
        LeftPanelViewController next(m_collection, preferences);
        QCOMPARE(next.currentTab(), LeftPanelViewController::TasksTab);
    }

    void libraryViewTakesTheLibraryTabAndLeavesTheSelectedTab_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("library shown") << 0;
        QTest::newRow("tasks shown") << 2;
    }

    void libraryViewTakesTheLibraryTabAndLeavesTheSelectedTab()
    {
        QFETCH(int, stored);
        PreferenceStore &preferences = PreferenceStore::standard();
        preferences.setValue(SelectedLeftPanelTabPreferenceKey, stored);
        LeftPanelViewController panel(m_collection, preferences);
        auto *libraryView = new QWidget;
        // The view replaces the label in place. The checks below hold whether the library was
        // shown (0) or not (2): the title stays, the count stays 3, and neither the shown tab nor
        // the stored value changes.
        panel.setLibraryView(libraryView);
        const int libraryIndex = LeftPanelViewController::tabIndex(LeftPanelViewController::LibraryTab);
        QCOMPARE(panel.tabView()->widget(libraryIndex), libraryView);
        QCOMPARE(panel.tabView()->tabText(libraryIndex), LocalizedString("Library tab"));
        QCOMPARE(panel.tabView()->count(), 3);
        QCOMPARE(int(panel.currentTab()), stored);
        QCOMPARE(preferences.integerValue(SelectedLeftPanelTabPreferenceKey), stored);
    }

    void settingsAreWorkedFromTheKeyboard()
    {
        CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPictures());
        m_collection->start();
        // Waits up to 10 seconds for an active camera with its settings read, before any control
        // or the ISO value is used.
        QTRY_VERIFY_WITH_TIMEOUT(m_collection->activeCameraObject()
                                     && m_collection->activeCameraObject()->areSettingsRead(), 10000);

        RecordingDialogs dialogs;
        MainWindowController window(&dialogs);
        // The panel is made with new and handed to the window; the test never deletes it.
        auto *panel = new LeftPanelViewController(m_collection, PreferenceStore::standard());
        window.setPaneView(MainWindowController::LeftPanel, panel);
        window.show();
        window.activateWindow();
        // Focus walks and the shortcut need an active window, so the test fails if it never
        // becomes one.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Tab walks through the settings down to the shutter release.
        CameraSettingsViewController *settings = panel->cameraSettingsViewController();
        settings->settingControl(QStringLiteral("tv"))->setFocus();
        QList<QWidget *> reached;
        // At most 40 presses; the walk ends once the shutter release is reached, so a focus chain
        // that never reaches it stops here and the check below fails.
        for (int press = 0; press < 40 && !reached.contains(settings->shutterReleaseButton()); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        for (const char *property : {"av", "iso", "whiteBalance", "imageQuality", "driveMode", "pictureStyle"})
            QVERIFY2(reached.contains(settings->settingControl(QString::fromLatin1(property))), property);
        QVERIFY(reached.contains(settings->shutterReleaseButton()));

        // A key changes a setting on the camera.
        CameraSettingControl *iso = settings->settingControl(QStringLiteral("iso"));
        iso->setFocus();
        const int before = m_collection->activeCameraObject()->iso().toInt();
        QTest::keyClick(iso, Qt::Key_Down);
        // The camera's own value must change within 5 seconds, not just the control.
        QTRY_VERIFY_WITH_TIMEOUT(m_collection->activeCameraObject()->iso().toInt() != before, 5000);

        // The capture shortcut still works with the focus in the panel.
        QSignalSpy captures(window.menu()->captureAction, &QAction::triggered);
        QTest::keyClick(iso, Qt::Key_K, Qt::ControlModifier);
        // Ctrl+K is sent to the ISO control itself, and the capture action must fire exactly once.
        QCOMPARE(captures.size(), 1);
    }

private:
    // Made in init and deleted in cleanup, once per test.
    CameraCollection *m_collection = nullptr;
};

QTEST_MAIN(tst_LeftPanelViewController)
#include "tst_LeftPanelViewController.moc"
