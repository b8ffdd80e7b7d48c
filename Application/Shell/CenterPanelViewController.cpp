#include "CenterPanelViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "LiveViewModeViewController.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QLabel>

CenterPanelViewController::CenterPanelViewController(QWidget *previewView, CameraCollection *collection,
                                                     PreferenceStore &preferences, QWidget *parent)
    : QTabWidget(parent)
    , m_liveView(new LiveViewModeViewController(collection, preferences, this))
{
    setObjectName(QStringLiteral("centerPanel"));
    setDocumentMode(true);
    if (!previewView) {
        auto *placeholder = new QLabel(LocalizedString("Preview placeholder"));
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setEnabled(false);
        previewView = placeholder;
    }
    addTab(previewView, LocalizedString("Picture tab"));
    addTab(m_liveView, LocalizedString("Live view tab"));
    preferences.observe(SelectedPreviewPanelTabPreferenceKey, this, [this](const QVariant &tab) {
        setCurrentIndex(tab.toInt() == LiveViewTab ? LiveViewTab : PictureTab);
    }, true);
    connect(this, &QTabWidget::currentChanged, this, [&preferences](int tab) {
        if (preferences.integerValue(SelectedPreviewPanelTabPreferenceKey) != tab)
            preferences.setValue(SelectedPreviewPanelTabPreferenceKey, tab);
    });
    // Only changes count: at start-up the stored tab stays.
    auto *observer = new ActiveCameraPropertyObserver(collection, "isLiveViewModeActive", this, [&preferences](const QVariant &active) {
        preferences.setValue(SelectedPreviewPanelTabPreferenceKey, active.toBool() ? LiveViewTab : PictureTab);
    });
    Q_UNUSED(observer);
}
