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
    m_tabView->addTab(makeComingTab("Library tab placeholder"), LocalizedString("Library tab"));
    m_tabView->addTab(m_cameraSettings, LocalizedString("Camera tab"));
    m_tabView->addTab(makeComingTab("Tasks tab placeholder"), LocalizedString("Tasks tab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabView);

    preferences.observe(SelectedLeftPanelTabPreferenceKey, this, [this](const QVariant &value) {
        int index = value.toInt();
        if (index < 0 || index >= m_tabView->count()) {
            qWarning() << "The stored left panel tab" << value << "names no tab; showing the camera settings";
            index = CameraSettingsTab;
        }
        const QSignalBlocker blocker(m_tabView);
        m_tabView->setCurrentIndex(index);
    }, true);
    connect(m_tabView, &QTabWidget::currentChanged, this,
            [&preferences](int index) { preferences.setValue(SelectedLeftPanelTabPreferenceKey, index); });
}

void LeftPanelViewController::setLibraryView(QWidget *libraryView)
{
    replaceTab(LibraryTab, libraryView, LocalizedString("Library tab"));
}

void LeftPanelViewController::setTasksView(QWidget *tasksView)
{
    replaceTab(TasksTab, tasksView, LocalizedString("Tasks tab"));
}

void LeftPanelViewController::replaceTab(int index, QWidget *view, const QString &title)
{
    const QSignalBlocker blocker(m_tabView); // the stored tab is not rewritten by the swap
    const int current = m_tabView->currentIndex();
    QWidget *old = m_tabView->widget(index);
    m_tabView->removeTab(index);
    m_tabView->insertTab(index, view, title);
    m_tabView->setCurrentIndex(current);
    delete old;
}
