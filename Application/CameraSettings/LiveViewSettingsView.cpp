/*
 * Builds the live-view pane: a start/stop pair, two rows of segmented tool buttons for focus and
 * zoom, a depth-of-field check box and a live-view AF mode control. Start, stop and focus clicks
 * are only re-emitted as this view's signals; zoom and depth-of-field clicks go straight to the
 * active camera. Refresh works out every enabled and checked state from the active camera's
 * session, live-view state, zoom and preview. It runs whenever one of those properties changes.
 */
#include "LiveViewSettingsView.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CameraSettingControl.h"
#include "Localization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
// Zoom segment i maps to ZoomFactors[i]; index 1 asks for 5x.
constexpr int ZoomFactors[] = {1, 5, 10};

// Each button's group id is its position in texts, which is the tag the focus signal carries; a
// missing tooltip gives an empty string through value().
QWidget *makeSegments(QButtonGroup *group, const QStringList &texts, const QStringList &toolTips)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int tag = 0; tag < texts.size(); ++tag) {
        auto *button = new QToolButton(row);
        button->setText(texts.at(tag));
        button->setToolTip(toolTips.value(tag));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(16); // the row shrinks with the panel instead of widening it
        group->addButton(button, tag);
        layout->addWidget(button);
    }
    return row;
}
} // namespace

LiveViewSettingsView::LiveViewSettingsView(CameraCollection *collection, QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_start(new QPushButton(LocalizedString("Start Live View"), this))
    , m_stop(new QPushButton(LocalizedString("Stop Live View"), this))
    , m_focus(new QButtonGroup(this))
    , m_zoom(new QButtonGroup(this))
    , m_depthOfFieldPreview(new QCheckBox(LocalizedString("Depth of field preview"), this))
{
    // Six texts give tags 0 to 5, the range the controller's focus handler asserts.
    m_focusRow = makeSegments(m_focus, {"◀◀◀", "◀◀", "◀", "▶", "▶▶", "▶▶▶"},
                              {LocalizedString("Focus near, large step"), LocalizedString("Focus near, medium step"),
                               LocalizedString("Focus near, small step"), LocalizedString("Focus far, small step"),
                               LocalizedString("Focus far, medium step"), LocalizedString("Focus far, large step")});
    m_zoomRow = makeSegments(m_zoom, {"1×", "5×", "10×"}, {});
    // Only zoom segments are checkable, so they can show the current zoom; focus segments stay
    // plain presses.
    for (QAbstractButton *button : m_zoom->buttons())
        button->setCheckable(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    auto *form = new QFormLayout(this);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(buttons);
    form->addRow(LocalizedString("Live view focus"), m_focusRow);
    form->addRow(LocalizedString("Live view zoom"), m_zoomRow);
    form->addRow(m_depthOfFieldPreview);
    form->addRow(LocalizedString("Live view AF mode setting"),
                 new CameraSettingControl(collection, "evfAFMode", "evfAFModePossibleValues",
                                          QStringLiteral("EvfAfModeTransformer")));

    connect(m_start, &QPushButton::clicked, this, &LiveViewSettingsView::startRequested);
    connect(m_stop, &QPushButton::clicked, this, &LiveViewSettingsView::stopRequested);
    connect(m_focus, &QButtonGroup::idClicked, this, &LiveViewSettingsView::focusRequested);
    // The index is a group id set by makeSegments, so it is 0 to 2 and falls within ZoomFactors.
    connect(m_zoom, &QButtonGroup::idClicked, this, [this](int index) {
        if (CameraModel *camera = m_collection->activeCameraObject())
            camera->changeEvfZoom(ZoomFactors[index]);
        refresh(); // the shown zoom changes when a frame reports it
    });
    connect(m_depthOfFieldPreview, &QCheckBox::clicked, this, [this](bool on) {
        if (CameraModel *camera = m_collection->activeCameraObject())
            camera->changeEvfDepthOfFieldPreview(on ? 1 : 0);
    });
    for (const char *property : {"isSessionOpened", "isLiveViewModeActive", "evfZoom", "evfDepthOfFieldPreview"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refresh(); });
    refresh();
}

void LiveViewSettingsView::refresh()
{
    const CameraModel *camera = m_collection->activeCameraObject();
    const bool open = camera && camera->isSessionOpened();
    const bool active = open && camera->isLiveViewModeActive();
    // Start is offered only with an open session that is not yet in live view; stop, focus, zoom
    // and preview are offered only while live view runs.
    m_start->setEnabled(open && !active);
    m_stop->setEnabled(active);
    m_focusRow->setEnabled(active);
    m_zoomRow->setEnabled(active);
    m_depthOfFieldPreview->setEnabled(active);

    // Without a camera or a reported zoom, the view falls back to 1x.
    const int zoom = camera && camera->evfZoom().isValid() ? camera->evfZoom().toInt() : 1;
    // Blocking the group keeps these checks made by the code from reaching anything connected to
    // the group's signals.
    const QSignalBlocker blocker(m_zoom);
    for (int index = 0; index < int(std::size(ZoomFactors)); ++index)
        m_zoom->button(index)->setChecked(ZoomFactors[index] == zoom);
    const QVariant preview = camera ? camera->evfDepthOfFieldPreview() : QVariant();
    // An invalid preview reading counts as off, and any non-zero code counts as on.
    m_depthOfFieldPreview->setChecked(preview.isValid() && preview.toInt() != 0);
}
