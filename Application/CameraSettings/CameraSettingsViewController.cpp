/*
 * Assembles the camera settings panel: a collapsible pane stack with generated setting rows, the
 * bulb pane and the live-view pane, then a shutter release button and a status label. The child
 * panes only signal. This controller turns each signal into an action on the collection's active
 * camera, which it looks up at the moment of the press, and carries it out through CaptureActions,
 * LiveViewActions or the camera model directly. Observers on the active camera's session, bulb
 * mode and interval run keep the shutter button's enabled state current. A notification observer
 * with this object as context shows SDK errors in the status line until the destructor removes it.
 */
#include "CameraSettingsViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "BulbExposureSettingsView.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CameraSettingControl.h"
#include "CaptureActions.h"
#include "CollapsiblePaneView.h"
#include "Error.h"
#include "KorvelleAssert.h"
#include "LiveViewActions.h"
#include "LiveViewSettingsView.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "StatusLabelController.h"
#include "ValueTables/CameraValueTransformers.h"
#include "ValueTransformerRegistry.h"
#include "VerticalScrollArea.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One row of a settings form: the localization key of its label, the camera-model property it
// shows, the property that lists its allowed values, and the name of its registered value
// transformer.
struct SettingRow
{
    const char *label;
    const char *property;
    const char *allowedValuesProperty;
    const char *transformer;
};

// What a photographer changes between shots up front; what stays for a session further down.
constexpr SettingRow GeneralSettings[] = {
    {"Shutter speed setting", "tv", "tvPossibleValues", "tvTransformer"},
    {"Aperture setting", "av", "avPossibleValues", "avTransformer"},
    {"ISO setting", "iso", "isoPossibleValues", "isoTransformer"},
    {"Exposure compensation setting", "exposureCompensation", "exposureCompensationPossibleValues",
     "exposureCompensationTransformer"},
    {"White balance setting", "whiteBalance", "whiteBalancePossibleValues", "whiteBalanceTransformer"},
    {"Color temperature setting", "colorTemperature", "colorTemperaturePossibleValues", "colorTemperatureTransformer"},
    {"Image quality setting", "imageQuality", "imageQualityPossibleValues", "imageQualityTransformer"},
};
// Within each table, the order of entries is the order of rows in its form.
constexpr SettingRow ExtendedSettings[] = {
    {"Drive mode setting", "driveMode", "driveModePossibleValues", "driveModeTransformer"},
    {"Metering mode setting", "meteringMode", "meteringModePossibleValues", "meteringModeTransformer"},
    {"AF mode setting", "afMode", "afModePossibleValues", "afModeTransformer"},
    {"Picture style setting", "pictureStyle", "pictureStylePossibleValues", "pictureStyleTransformer"},
    {"Bracketing increment setting", "exposureBracketingIncrement", "exposureBracketingIncrementPossibleValues",
     "ExposureBracketingIncrementTransformer"},
};

// Each control takes its object name from row.property, which settingControl and the Kelvin row
// lookup below depend on; addRow hands the control to the form's widget.
void addRows(QFormLayout *form, CameraCollection *collection, const SettingRow *rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const SettingRow &row = rows[i];
        auto *control = new CameraSettingControl(collection, row.property, row.allowedValuesProperty,
                                                 QString::fromLatin1(row.transformer));
        form->addRow(LocalizedString(row.label), control);
    }
}
} // namespace

CameraSettingsViewController::CameraSettingsViewController(CameraCollection *collection, PreferenceStore &preferences,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("CameraSettingsView"));
    // The transformers must be registered before any CameraSettingControl is built, because each
    // control asserts that its named transformer exists.
    registerCameraValueTransformers();

    // The priority passed to addPane sets a pane's place in the stack, not the order of the calls.
    m_paneView = new CollapsiblePaneView(&preferences, QString());
    m_paneView->addPane(LocalizedString("General Camera Settings Panel Heading"), makeGeneralSettingsView(), GeneralPane);
    m_bulbView = new BulbExposureSettingsView(collection, preferences);
    m_paneView->addPane(LocalizedString("Bulb Exposure Settings Panel Heading"), m_bulbView, BulbPane);
    m_paneView->addPane(LocalizedString("Extended Camera Settings Panel Heading"), makeExtendedSettingsView(),
                        ExtendedPane);
    m_liveView = new LiveViewSettingsView(collection);
    m_paneView->addPane(LocalizedString("Live View Panel Heading"), m_liveView, LiveViewPane);
    connect(m_liveView, &LiveViewSettingsView::startRequested, this, &CameraSettingsViewController::handleStartLiveViewMode);
    connect(m_liveView, &LiveViewSettingsView::stopRequested, this, &CameraSettingsViewController::handleStopLiveViewMode);
    connect(m_liveView, &LiveViewSettingsView::focusRequested, this,
            &CameraSettingsViewController::handleChangeFocusInLiveViewMode);
    connect(m_bulbView, &BulbExposureSettingsView::startRequested, this,
            &CameraSettingsViewController::handleBulbCaptureStartButtonPress);
    connect(m_bulbView, &BulbExposureSettingsView::endRequested, this,
            &CameraSettingsViewController::handleBulbCaptureEndButtonPress);

    auto *scrollArea = new VerticalScrollArea(m_paneView);

    m_shutterReleaseButton = new QPushButton(LocalizedString("Shutter release button"));
    m_shutterReleaseButton->setObjectName(QStringLiteral("shutterRelease"));
    connect(m_shutterReleaseButton, &QPushButton::clicked, this,
            &CameraSettingsViewController::handleShutterReleaseButtonPress);
    m_statusLabel = new QLabel;
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setWordWrap(true);
    // The label controller starts by showing the active camera's name; errors later go through the
    // same controller.
    m_statusLabelController = new StatusLabelController(m_statusLabel, this);
    m_statusLabelController->observeActiveCameraName(collection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(scrollArea, 1);
    layout->addWidget(m_shutterReleaseButton);
    layout->addWidget(m_statusLabel);

    // A change to any of these three properties of the active camera recomputes whether the
    // shutter button is enabled.
    for (const char *property : {"isSessionOpened", "isCameraInBulbMode", "isIntervalShootingInProgress"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) {
            refreshShutterReleaseButton();
        });
    refreshShutterReleaseButton();

    // This object is the context, so the destructor can remove the observer; the lambda captures
    // this and must not run after the controller is gone.
    NotificationCenter::defaultCenter().addObserver(CameraModelErrorNotificationString, nullptr,
                                                    [this](const Notification &n) { handleCameraModelError(n); }, this);
}

void CameraSettingsViewController::setLiveViewMovieSettingsView(QWidget *view)
{
    // Priority 5 places this pane after the other four, whenever it is added.
    m_paneView->addPane(LocalizedString("LiveView Movie Panel Heading"), view, LiveViewMoviePane);
}

CameraSettingsViewController::~CameraSettingsViewController()
{
    // Without this removal, a later camera error would call handleCameraModelError on a destroyed
    // controller.
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
}

QWidget *CameraSettingsViewController::makeGeneralSettingsView()
{
    auto *view = new QWidget;
    auto *form = new QFormLayout(view);
    auto *mode = new QLabel;
    mode->setObjectName(QStringLiteral("aeMode"));
    mode->setWordWrap(true); // "Scene Intelligent Auto" and the like take two lines, not a wider panel
    // The shooting mode is display-only: a label filled through the transformer, not a control the
    // user can change.
    new ActiveCameraPropertyObserver(m_collection, "aeMode", mode, [mode](const QVariant &code) {
        const auto transformer = ValueTransformerRegistry::transformer(QStringLiteral("aeModeTransformer"));
        mode->setText(transformer->transformedValue(code).toString());
    }, true);
    form->addRow(LocalizedString("Shooting mode setting"), mode);
    addRows(form, m_collection, GeneralSettings, std::size(GeneralSettings));
    // The Kelvin value belongs to the "Color temperature" white balance: the camera reports one
    // only while that is chosen.
    QWidget *kelvin = view->findChild<CameraSettingControl *>(QStringLiteral("colorTemperature"));
    // The Kelvin control is found by the object name CameraSettingControl gives itself; its row is
    // hidden whenever the camera reports no valid colour temperature.
    new ActiveCameraPropertyObserver(m_collection, "colorTemperature", kelvin, [form, kelvin](const QVariant &value) {
        form->setRowVisible(kelvin, value.isValid());
    }, true);
    return view;
}

QWidget *CameraSettingsViewController::makeExtendedSettingsView()
{
    auto *view = new QWidget;
    // The layout is created on the view itself, so the rows' controls end up owned by the view.
    addRows(new QFormLayout(view), m_collection, ExtendedSettings, std::size(ExtendedSettings));
    return view;
}

CameraSettingControl *CameraSettingsViewController::settingControl(const QString &property) const
{
    // Searches all descendants, the panes included, by object name; a property with no row gives
    // null.
    return findChild<CameraSettingControl *>(property);
}

CameraModel *CameraSettingsViewController::activeCamera() const
{
    return m_collection->activeCameraObject();
}

void CameraSettingsViewController::refreshShutterReleaseButton()
{
    // In bulb mode a press and release would be a bulb exposure of no length: the bulb pane
    // takes the picture instead. An interval run owns the shutter while it is in progress.
    const CameraModel *camera = activeCamera();
    m_shutterReleaseButton->setEnabled(camera && camera->isSessionOpened() && !camera->isCameraInBulbMode()
                                       && !camera->isIntervalShootingInProgress());
}

void CameraSettingsViewController::handleShutterReleaseButtonPress()
{
    // The camera is looked up at the press, so the action always goes to the camera that is active
    // at that moment.
    if (CameraModel *camera = activeCamera())
        CaptureActions::handleShutterReleaseButtonPress(*camera);
}

void CameraSettingsViewController::handleBulbCaptureStartButtonPress()
{
    if (CameraModel *camera = activeCamera())
        CaptureActions::handleBulbCaptureStartButtonPress(*camera, m_preferences);
}

void CameraSettingsViewController::handleBulbCaptureEndButtonPress()
{
    // Ending needs no preferences, so the camera model is called directly.
    if (CameraModel *camera = activeCamera())
        camera->bulbCaptureImageFinish();
}

void CameraSettingsViewController::handleStartLiveViewMode()
{
    if (CameraModel *camera = activeCamera())
        LiveViewActions::handleStartLiveViewMode(*camera, m_preferences);
}

void CameraSettingsViewController::handleStopLiveViewMode()
{
    if (CameraModel *camera = activeCamera())
        LiveViewActions::handleStopLiveViewMode(*camera, m_preferences);
}

void CameraSettingsViewController::handleChangeFocusInLiveViewMode(int tag)
{
    // A tag below zero means no segment and is dropped before the range check.
    if (tag < 0)
        return;
    KORVELLE_ASSERT(tag <= 5, QStringLiteral("Invalid parameter not satisfying: %1").arg(QStringLiteral("FALSE")));
    if (CameraModel *camera = activeCamera())
        camera->changeFocusInLiveViewMode(10 + tag);
}

void CameraSettingsViewController::handleCameraModelError(const Notification &notification)
{
    // A missing or mismatched user-info entry converts to a default-constructed Error.
    const Error error = notification.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>();
    // A running bulb exposure is left alone: most errors have nothing to do with it (a refused
    // setting, a download), and the model itself retries a refused end.
    if (error.isCanonSDKError())
        m_statusLabelController->setErrorMessage(error.localizedDescription());
}
