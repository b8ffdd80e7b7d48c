/*
 * Builds the left panel as a tab widget with the camera settings, the tasks and the library, the
 * last two starting as disabled text labels until their real views arrive. The selected tab is
 * stored as its Tab number, not as its place. tabIndex maps one to the other: library 0 is at
 * place 2, camera settings 1 at place 0, tasks 2 at place 1. Stored values are read into the tab
 * view with its signals blocked, so showing a stored tab does not write it back. Replacing a
 * placeholder keeps whichever tab was selected.
 */
#include "LeftPanelViewController.h"

#include "CameraSettingsViewController.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QDebug>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// What a tab will hold, said until its view arrives.
QWidget *makeComingTab(const char *textKey)
{
    // The text is looked up by key, so each placeholder reads in the user's language; being
    // disabled makes it look inactive.
    auto *label = new QLabel(LocalizedString(textKey));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    label->setMargin(16);
    return label;
}
} // namespace

LeftPanelViewController::LeftPanelViewController(CameraCollection *collection, PreferenceStore &preferences,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_tabView(new QTabWidget(this))
    , m_cameraSettings(new CameraSettingsViewController(collection, preferences))
{
    setObjectName(QStringLiteral("LeftPanelView"));
    // What is set up before shooting, then what runs while shooting, then what was shot.
    m_tabView->addTab(m_cameraSettings, LocalizedString("Camera tab"));
    m_tabView->addTab(makeComingTab("Tasks tab placeholder"), LocalizedString("Tasks tab"));
    m_tabView->addTab(makeComingTab("Library tab placeholder"), LocalizedString("Library tab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabView);

    preferences.observe(SelectedLeftPanelTabPreferenceKey, this, [this](const QVariant &value) {
        int tab = value.toInt();
        // A value outside 0 to 2, or one that is not a number (toInt gives 0, the library), is
        // checked here; for example a stored 5 is logged and shows the camera settings.
        if (tab < LibraryTab || tab > TasksTab) {
            qWarning() << "The stored left panel tab" << value << "names no tab; showing the camera settings";
            tab = CameraSettingsTab;
        }
        // Blocking the tab view's signals keeps currentChanged from storing the tab again while
        // the stored value is being applied.
        const QSignalBlocker blocker(m_tabView);
        m_tabView->setCurrentIndex(tabIndex(Tab(tab)));
    }, true);
    // What is stored is the Tab number from currentTab, not the index: choosing the third tab
    // stores 0, the library.
    connect(m_tabView, &QTabWidget::currentChanged, this,
            [this, &preferences] { preferences.setValue(SelectedLeftPanelTabPreferenceKey, int(currentTab())); });
}

int LeftPanelViewController::tabIndex(Tab tab)
{
    switch (tab) {
    case CameraSettingsTab:
        return 0;
    case TasksTab:
        return 1;
    case LibraryTab:
        return 2;
    }
    // Only reached for a value outside the enum, which then goes to the first place.
    return 0;
}

LeftPanelViewController::Tab LeftPanelViewController::currentTab() const
{
    // Goes through every Tab and returns the one whose place is the current index; with no current
    // tab (index -1) it falls back to the camera settings.
    for (Tab tab : {LibraryTab, CameraSettingsTab, TasksTab}) {
        if (tabIndex(tab) == m_tabView->currentIndex())
            return tab;
    }
    return CameraSettingsTab;
}

void LeftPanelViewController::setLibraryView(QWidget *libraryView)
{
    replaceTab(LibraryTab, libraryView, LocalizedString("Library tab"));
}

void LeftPanelViewController::setTasksView(QWidget *tasksView)
{
    replaceTab(TasksTab, tasksView, LocalizedString("Tasks tab"));
}

void LeftPanelViewController::replaceTab(Tab tab, QWidget *view, const QString &title)
{
    const int index = tabIndex(tab);
    const QSignalBlocker blocker(m_tabView); // the stored tab is not rewritten by the swap
    // Removing the tab can move the current index, so it is read first and set again after the
    // insert.
    const int current = m_tabView->currentIndex();
    QWidget *old = m_tabView->widget(index);
    m_tabView->removeTab(index);
    m_tabView->insertTab(index, view, title);
    m_tabView->setCurrentIndex(current);
    // The old page is deleted only after it has left the tab view, so the tab view never holds a
    // deleted widget.
    delete old;
}
