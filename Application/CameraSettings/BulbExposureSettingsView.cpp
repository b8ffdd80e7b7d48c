/*
 * Builds the bulb exposure pane: a spin box tied both ways to the stored maximum exposure time,
 * start and end buttons that only re-emit as this view's signals, and a label for the running
 * exposure's count. Each change to the stored maximum, and each change to the active camera's
 * session, bulb mode, bulb capture, exposure count or interval run, leads to refresh. Refresh
 * works out the hint, the button states and the elapsed text from the active camera alone. The one
 * state the view keeps is the last count it saw, so the label can keep showing it after the
 * shutter closes.
 */
#include "BulbExposureSettingsView.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

BulbExposureSettingsView::BulbExposureSettingsView(CameraCollection *collection, PreferenceStore &preferences,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_hint(new QLabel(this))
    , m_maximumTime(new QSpinBox(this))
    , m_start(new QPushButton(LocalizedString("Start Bulb Exposure"), this))
    , m_end(new QPushButton(LocalizedString("End Bulb Exposure"), this))
    , m_elapsed(new QLabel(this))
{
    m_hint->setWordWrap(true);
    m_maximumTime->setObjectName(QStringLiteral("bulbMaximumTime"));
    // The lower bound of 1 keeps a zero-second maximum out of the store; the upper bound is 24 *
    // 3600 = 86400 seconds.
    m_maximumTime->setRange(1, MaximumTimeLimitSeconds);
    m_maximumTime->setSuffix(LocalizedString("Seconds suffix"));
    m_start->setObjectName(QStringLiteral("bulbStart"));
    m_end->setObjectName(QStringLiteral("bulbEnd"));
    m_elapsed->setObjectName(QStringLiteral("bulbElapsed"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(LocalizedString("Maximum exposure time"), m_maximumTime);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_end);
    form->addRow(buttons);
    form->addRow(LocalizedString("Elapsed exposure time"), m_elapsed);

    // The box shows the stored maximum (whole seconds, within its range); a change is stored.
    preferences.observe(BulbShootingMaximumTimePreferenceKey, this, [this](const QVariant &value) {
        // Blocking the box keeps this update from the store from going straight back into the
        // store through valueChanged.
        const QSignalBlocker blocker(m_maximumTime);
        // A stored 2.6 rounds to 3; a value outside 1..86400 is clamped by the box, and because
        // signals are blocked, that clamped value is not written back to the store.
        m_maximumTime->setValue(int(std::lround(value.toDouble())));
        refresh();
    }, true);
    // The store is captured by reference, so it must outlive this view.
    connect(m_maximumTime, &QSpinBox::valueChanged, this, [&preferences](int seconds) {
        preferences.setValue(BulbShootingMaximumTimePreferenceKey, double(seconds));
    });
    connect(m_start, &QPushButton::clicked, this, &BulbExposureSettingsView::startRequested);
    connect(m_end, &QPushButton::clicked, this, &BulbExposureSettingsView::endRequested);

    // A change to any of these five properties of the active camera reruns the whole refresh.
    for (const char *property : {"isSessionOpened", "isCameraInBulbMode", "isBulbCaptureInProgress", "bulbExposureTime",
                                 "isIntervalShootingInProgress"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refresh(); });
    // One refresh up front sets the widgets before any property reports a change.
    refresh();
}

void BulbExposureSettingsView::refresh()
{
    const CameraModel *camera = m_collection->activeCameraObject();
    // A camera without an open session counts as neither in bulb mode nor exposing, so both
    // buttons are disabled and the bulb mode hint shows.
    const bool open = camera && camera->isSessionOpened();
    const bool bulbMode = open && camera->isCameraInBulbMode();
    const bool exposing = open && camera->isBulbCaptureInProgress();
    m_hint->setText(bulbMode || exposing ? LocalizedString("Bulb exposure hint") : LocalizedString("Bulb mode hint"));
    // An interval bulb run times its own exposures: a manual one would open the shutter it holds.
    m_start->setEnabled(bulbMode && !exposing && !camera->isIntervalShootingInProgress());
    m_end->setEnabled(exposing);
    // Without a camera, the count is an invalid QVariant.
    const QVariant seconds = camera ? camera->bulbExposureTime() : QVariant();
    if (exposing) {
        // An invalid count during an exposure shows as 0. Keeping the count here is what lets the
        // next branch show it after the exposure ends; a count of 12 with a maximum of 30 fills
        // the format with 12 and 30.
        m_lastExposureSeconds = seconds.isValid() ? seconds.toInt() : 0;
        m_elapsed->setText(LocalizedString("Elapsed of maximum format")
                               .arg(m_lastExposureSeconds)
                               .arg(camera->bulbExposureMaximumTime()));
    } else if (m_lastExposureSeconds >= 0) {
        // The count's last second stays in sight once the shutter has closed.
        m_elapsed->setText(LocalizedString("Last bulb exposure format").arg(m_lastExposureSeconds));
    } else {
        // This shows only until the first exposure is seen, because m_lastExposureSeconds is never
        // set back to -1, not even when the active camera changes.
        m_elapsed->setText(LocalizedString("No bulb exposure"));
    }
}
