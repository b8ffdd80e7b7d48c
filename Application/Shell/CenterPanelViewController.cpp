/*
 * Builds the centre panel as a tab widget with the picture under review and the live view, and
 * keeps the selected tab in the preferences both ways. The preference observer turns the panel to
 * the stored tab, and a changed tab is written back under the same key. When the panel follows
 * live view, a change of the active camera's live-view state writes the matching tab into the
 * preview-tab preference.
 */
#include "CenterPanelViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "LiveViewModeViewController.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QLabel>

// The short form is the main window's panel: it keeps its tab under the preview-tab key and
// follows live view.
CenterPanelViewController::CenterPanelViewController(QWidget *previewView, CameraCollection *collection,
                                                     PreferenceStore &preferences, QWidget *parent)
    : CenterPanelViewController(previewView, collection, preferences, SelectedPreviewPanelTabPreferenceKey, true, parent)
{
}

CenterPanelViewController::CenterPanelViewController(QWidget *previewView, CameraCollection *collection,
                                                     PreferenceStore &preferences, const QString &tabPreferenceKey,
                                                     bool followsLiveView, QWidget *parent)
    : QTabWidget(parent)
    , m_liveView(new LiveViewModeViewController(collection, preferences, this))
{
    setObjectName(QStringLiteral("centerPanel"));
    setDocumentMode(true);
    // A null preview view still gives the picture tab a page, so tab 0 is always the picture and
    // tab 1 the live view.
    if (!previewView) {
        auto *placeholder = new QLabel(LocalizedString("Preview placeholder"));
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setEnabled(false);
        previewView = placeholder;
    }
    addTab(previewView, LocalizedString("Picture tab"));
    addTab(m_liveView, LocalizedString("Live view tab"));
    preferences.observe(tabPreferenceKey, this, [this](const QVariant &tab) {
        // Anything stored other than LiveViewTab shows the picture: a stored 1 gives the live
        // view, while 0, 7 or an invalid value give tab 0.
        setCurrentIndex(tab.toInt() == LiveViewTab ? LiveViewTab : PictureTab);
    }, true);
    connect(this, &QTabWidget::currentChanged, this, [&preferences, tabPreferenceKey](int tab) {
        // Writing only on a real change stops the observer and this handler from setting each
        // other off again with the same value.
        if (preferences.integerValue(tabPreferenceKey) != tab)
            preferences.setValue(tabPreferenceKey, tab);
    });
    if (!followsLiveView)
        return;
    // Only changes count: at start-up the stored tab stays.
    auto *observer = new ActiveCameraPropertyObserver(collection, "isLiveViewModeActive", this, [&preferences](const QVariant &active) {
        preferences.setValue(SelectedPreviewPanelTabPreferenceKey, active.toBool() ? LiveViewTab : PictureTab);
    });
    // Q_UNUSED only keeps the compiler quiet about the unused local.
    Q_UNUSED(observer);
}
