/*
 * Builds the auxiliary window from three controllers, each wrapping the previous one: the picture
 * preview, the preview view, and the tabbed center panel that remembers its tab under the aux
 * preview panel preference. Its place on the screens is restored only on the first show and stored
 * on every hide. A close by the user clears the visibility preference and emits windowClosed.
 */
#include "AuxWindowController.h"

#include "CenterPanelViewController.h"
#include "ImagePreviewViewController.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "PreviewViewController.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QVBoxLayout>

AuxWindowController::AuxWindowController(ImageModel *imageModel, CameraCollection *collection,
                                         PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_preferences(preferences)
    , m_imagePreview(new ImagePreviewViewController(imageModel, preferences))
    , m_previewViewController(new PreviewViewController(m_imagePreview, imageModel, collection))
    , m_centerPanel(new CenterPanelViewController(m_previewViewController, collection, preferences,
                                                  SelectedAuxPreviewPanelTabPreferenceKey, false))
{
    setObjectName(QStringLiteral("AuxWindow"));
    resize(960, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_centerPanel);
    // An empty name gives the not-connected title part; because the title is still empty here, the
    // early return in setActiveCameraName cannot skip this first title.
    setActiveCameraName({});
}

void AuxWindowController::setActiveCameraName(const QString &name)
{
    const QString part = name.isEmpty() ? LocalizedString("Not Connected Title Part")
                                        : LocalizedString("Connected to Title Part").arg(name);
    // Unchanged parts are skipped only once a title exists, so the signal fires only on real
    // changes.
    if (part == m_cameraConnectedTitlePart && !windowTitle().isEmpty())
        return;
    m_cameraConnectedTitlePart = part;
    setWindowTitle(LocalizedString("Window title format").arg(LocalizedString("Aux window name"), part));
    emit cameraConnectedTitlePartChanged();
}

void AuxWindowController::setWindowShown(bool shown)
{
    if (!shown) {
        hide();
        return;
    }
    // The stored geometry is read once; when none is stored, the default 960 by 700 size stays,
    // and the window is then fitted onto the present screens.
    if (!m_geometryRestored) {
        m_geometryRestored = true;
        const QByteArray geometry = m_preferences.dataValue(AuxWindowGeometryPreferenceKey);
        if (!geometry.isEmpty())
            restoreGeometry(geometry);
        WindowPlacement::fitOnScreens(this);
    }
    show();
    raise();
}

void AuxWindowController::keepGeometry()
{
    // Nothing is stored before the first show, so a hide before then cannot overwrite the kept
    // geometry with the default size.
    if (m_geometryRestored)
        m_preferences.setValue(AuxWindowGeometryPreferenceKey, saveGeometry());
}

void AuxWindowController::hideEvent(QHideEvent *event)
{
    keepGeometry();
    QWidget::hideEvent(event);
}

void AuxWindowController::closeEvent(QCloseEvent *event)
{
    // Only an accepted close stores false; hiding through setWindowShown(false) does not pass
    // through here and leaves the preference as it is.
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_preferences.setValue(IsAuxWindowVisiblePreferenceKey, false);
    emit windowClosed();
}
